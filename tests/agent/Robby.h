/*
 * Reads the character file at the path in the ROBBY_FILE macro anew on each call, for use in
 * tests.
 */
#pragma once

// Robby as the program ships him.
#include "CharacterFile.h"

#include <QFile>

inline scrivane::agent::CharacterData robby()
{
    QFile file(QStringLiteral(ROBBY_FILE));
    file.open(QIODevice::ReadOnly);
    scrivane::agent::CharacterData data;
    QString error;
    scrivane::agent::readCharacterFile(file.readAll(), &data, &error);
    return data;
}
