/*
 * Words a file failure in French from errno, or from Qt's own text when errno is zero.
 */
#include "FileErrors.h"

#include "ErrorBox.h"

#include <QFileDevice>
#include <QFileInfo>
#include <cerrno>
#include <cstring>

namespace scrivane {

namespace {
QString frenchErrno(int error)
{
    switch (error) {
    case ENOENT: return QStringLiteral("Le fichier spécifié est introuvable");
    case EACCES:
    case EPERM: return QStringLiteral("Accès refusé");
    case EROFS: return QStringLiteral("Le système de fichiers est en lecture seule");
    case ENOSPC: return QStringLiteral("Espace insuffisant sur le disque");
    case EISDIR: return QStringLiteral("Le nom désigne un dossier");
    case ENAMETOOLONG: return QStringLiteral("Le nom de fichier est trop long");
    case ENOTDIR: return QStringLiteral("Le chemin d'accès spécifié est introuvable");
    // Other codes get the C library's text, in the language of the process's locale.
    default: return QString::fromLocal8Bit(std::strerror(error));
    }
}
} // namespace

QString systemErrorText(const QFileDevice &file, const QString &path)
{
    // Read before anything else, because the file query below may overwrite errno. Callers must
    // likewise call this right after the failure, before another call changes errno.
    const int saved = errno;
    QString text;
    // A folder is reported as such whatever errno says.
    if (QFileInfo(path).isDir())
        text = frenchErrno(EISDIR);
    else if (saved != 0)
        text = frenchErrno(saved);
    else
        text = file.errorString();
    return withoutFinalBlanksAndStops(text);
}

} // namespace scrivane
