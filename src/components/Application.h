#pragma once

#include <QString>

class QWidget;

namespace scrivane {

/// The few application-wide settings that the class library keeps: the title
/// shown on the taskbar and as the caption of the error box.
namespace Application {
void setTitle(const QString &title);
QString title();
} // namespace Application

} // namespace scrivane
