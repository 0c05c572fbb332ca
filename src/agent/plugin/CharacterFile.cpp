/*
 * Turns the JSON of a character into checked frames and animations, and finds such a file on disk.
 * readCharacterFile() reads the frames before the animations, because each step is checked against
 * the frame names already read. It stops at the first fault and fills the caller's character only
 * after the last check, so a failed read leaves it as it was. locateCharacterFile() walks
 * characterFolders() in order, and the first match wins.
 */
#include "CharacterFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>

namespace scrivane::agent {

bool readCharacterFile(const QByteArray &bytes, CharacterData *character, QString *error)
{
    QJsonParseError parse{};
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &parse);
    // Sets the text and gives false, so that a check can report and leave in one statement. The
    // error pointer is not tested: the caller must pass one.
    auto fail = [error](const QString &why) {
        *error = why;
        return false;
    };
    if (parse.error != QJsonParseError::NoError || !doc.isObject())
        return fail(QStringLiteral("ce n'est pas un fichier de personnage"));
    const QJsonObject root = doc.object();
    if (root.value(QStringLiteral("format")).toString() != QLatin1String("scrivane-character"))
        return fail(QStringLiteral("ce n'est pas un fichier de personnage"));
    // A missing or non-numeric version reads as 0 and is refused here too.
    if (root.value(QStringLiteral("version")).toInt() != 1)
        return fail(QStringLiteral("version de fichier inconnue"));

    CharacterData data;
    data.name = root.value(QStringLiteral("name")).toString();
    data.size = QSize(root.value(QStringLiteral("width")).toInt(), root.value(QStringLiteral("height")).toInt());
    // A missing width or height reads as 0 and falls under the lower bound. The upper bound keeps
    // each rendered frame to 1024 by 1024 pixels.
    if (data.name.isEmpty() || data.size.width() < 8 || data.size.height() < 8 || data.size.width() > 1024 ||
        data.size.height() > 1024)
        return fail(QStringLiteral("nom ou taille du personnage incorrects"));

    const QJsonObject frames = root.value(QStringLiteral("frames")).toObject();
    for (auto it = frames.begin(); it != frames.end(); ++it) {
        const QString svg = it.value().toString();
        // Only the start of the text is looked at: an XML declaration or a blank before the tag is
        // refused, and so is a value that is not a text. The drawing itself is not parsed here.
        if (!svg.startsWith(QLatin1String("<svg")))
            return fail(QStringLiteral("image « %1 » incorrecte").arg(it.key()));
        data.frames.insert(it.key(), svg.toUtf8());
    }
    if (data.frames.isEmpty())
        return fail(QStringLiteral("aucune image"));

    const QJsonObject animations = root.value(QStringLiteral("animations")).toObject();
    for (auto it = animations.begin(); it != animations.end(); ++it) {
        const QJsonObject object = it.value().toObject();
        Animation animation;
        animation.loop = object.value(QStringLiteral("loop")).toBool();
        const QJsonArray steps = object.value(QStringLiteral("steps")).toArray();
        for (qsizetype i = 0; i < steps.size(); ++i) {
            const QJsonObject step = steps.at(i).toObject();
            const QString frame = step.value(QStringLiteral("frame")).toString();
            const int ms = step.value(QStringLiteral("ms")).toInt();
            // Refusing unknown frames here lets the window look up a step's frame without
            // checking. Both bounds are allowed values; a missing time reads as 0 and fails.
            if (!data.frames.contains(frame) || ms < 10 || ms > 60000)
                return fail(QStringLiteral("animation « %1 » incorrecte").arg(it.key()));
            animation.steps.append({frame, ms});
        }
        if (animation.steps.isEmpty())
            return fail(QStringLiteral("animation « %1 » vide").arg(it.key()));
        data.animations.insert(it.key(), animation);
    }
    // Animations under other names are optional; with these four present, playing one of them by
    // name finds it.
    for (const char *needed : {"show", "read", "speak", "idle"})
        if (!data.animations.contains(QLatin1String(needed)))
            return fail(QStringLiteral("animation « %1 » absente").arg(QLatin1String(needed)));
    *character = std::move(data);
    return true;
}

QStringList characterFolders()
{
    const QString forced = qEnvironmentVariable("SCRIVANE_CHARACTER_PATH");
    // The variable replaces the usual folders, it does not add to them. Empty parts are dropped,
    // so a value of ":" alone leaves no folder to search.
    if (!forced.isEmpty())
        return forced.split(QLatin1Char(':'), Qt::SkipEmptyParts);
    QStringList folders{QDir::currentPath(),
                        QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../share/scrivane"))};
    for (const QString &data : QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation))
        folders << data + QStringLiteral("/scrivane");
    return folders;
}

QString locateCharacterFile(const QString &file)
{
    if (QFileInfo(file).isAbsolute())
        return QFileInfo::exists(file) ? file : QString();
    for (const QString &folder : characterFolders()) {
        const QString candidate = QDir(folder).filePath(file);
        // A folder that bears the file's name is passed over, and the search goes on.
        if (QFileInfo(candidate).isFile())
            return QFileInfo(candidate).absoluteFilePath();
    }
    return {};
}

} // namespace scrivane::agent
