#pragma once

#include <QString>

namespace scrivane {

/// Reads one field of the program's version data ("FileVersion", "CompanyName" …).
QString versionField(const QString &key);

/// Sets the version data on the application object.
void applyVersionData();

} // namespace scrivane
