#pragma once

#include <QList>
#include <QString>
#include <utility>

class QWidget;

namespace scrivane {

/// The faces the windows were designed with, each with the free face that
/// stands in for it where the designed one is not installed: (designed, stand-in).
const QList<std::pair<QString, QString>> &designedFaces();

/// Gives every control of the window whose description sets a designed face
/// that face's stand-in to fall back on, ahead of whatever the system's font
/// configuration would pick. A document's fonts are not touched.
void applyDesignedFonts(QWidget *window);

} // namespace scrivane
