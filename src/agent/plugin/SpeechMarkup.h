#pragma once

#include <QList>
#include <QString>

namespace scrivane::agent {

/// A line as the voice is given it: SSML with a mark before each word, so
/// that the voice says when it reaches one; and where each word stands in
/// the line (its first character and the one after its last). Characters
/// that are markup in SSML are escaped: the text is spoken as written.
struct MarkedLine {
    QString ssml;
    struct Word {
        int start = 0, end = 0;
    };
    QList<Word> words; // the mark named "i" stands before words[i]
};
MarkedLine markWords(const QString &line);

} // namespace scrivane::agent
