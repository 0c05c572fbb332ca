#pragma once

#include <QString>

class QFileDevice;

namespace scrivane {

/// The system's description of why a file could not be opened or created, in
/// French, without trailing blanks or full stops.
QString systemErrorText(const QFileDevice &file, const QString &path);

} // namespace scrivane
