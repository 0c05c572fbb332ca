#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QSize>
#include <QString>

namespace scrivane::agent {

/// One step of an animation: a frame shown for a time.
struct AnimationStep {
    QString frame;
    int milliseconds = 0;
};

struct Animation {
    QList<AnimationStep> steps;
    bool loop = false;
};

/// A character as its file describes it: a name, a size, frames drawn as SVG
/// and named animations. The format is documented in docs/character-file.md.
struct CharacterData {
    QString name;
    QSize size;
    QHash<QString, QByteArray> frames;
    QHash<QString, Animation> animations;
};

/// Reads a character file. On failure returns false with `error` set to a
/// French text naming the problem.
bool readCharacterFile(const QByteArray &bytes, CharacterData *character, QString *error);

/// Where a bare character file name is looked for: SCRIVANE_CHARACTER_PATH
/// (folders separated by ":") when set; otherwise the current folder, the
/// program's data folder (../share/scrivane beside the program) and the
/// system's data folders (…/share/scrivane).
QStringList characterFolders();

/// The full path of a character file, or an empty text when it is nowhere.
QString locateCharacterFile(const QString &file);

} // namespace scrivane::agent
