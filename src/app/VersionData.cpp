/*
 * Reads version fields from an INI file in the Qt resources and copies three of them to the
 * application object.
 */
#include "VersionData.h"

#include <QCoreApplication>
#include <QSettings>

namespace scrivane {

QString versionField(const QString &key)
{
    const QSettings data(QStringLiteral(":/version.ini"), QSettings::IniFormat);
    // A field that is not in the data comes back as an empty string.
    return data.value(QStringLiteral("Version/") + key).toString();
}

void applyVersionData()
{
    QCoreApplication::setApplicationName(versionField(QStringLiteral("OriginalFilename")));
    QCoreApplication::setApplicationVersion(versionField(QStringLiteral("FileVersion")));
    QCoreApplication::setOrganizationName(versionField(QStringLiteral("CompanyName")));
}

} // namespace scrivane
