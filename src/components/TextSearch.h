#pragma once

#include <QList>
#include <QString>

namespace scrivane {

struct SearchOptions {
    bool wholeWord = false;
    bool matchCase = false;
    bool down = true;
};

/// Word characters for the whole-word option: ASCII letters and digits. Every
/// other character (accented letters included) separates words.
bool isWordCharacter(QChar c);

/// Searches `text` for `find` from the selection (start, length): downwards
/// from its end, or upwards from start − length of `find`, never wrapping.
/// Without match case both sides are turned into capitals character by
/// character. With whole word the first position is tried as it is, later
/// ones only at word starts, and a match needs a separator after it.
/// Returns the position of the match, or -1.
qsizetype searchText(const QString &text, qsizetype selectionStart, qsizetype selectionLength, const QString &find,
                     const SearchOptions &options);

/// The replacements that replace-all makes, as positions in `text`: the
/// selection first when it equals `find` exactly, then each match found by a
/// downward search starting after the text just inserted. Later positions see
/// the text as the earlier replacements left it (the character before a
/// candidate may be the end of a replacement).
QList<qsizetype> replaceAllPositions(const QString &text, qsizetype selectionStart, qsizetype selectionLength,
                                     const QString &find, const QString &replacement, const SearchOptions &options);

} // namespace scrivane
