#pragma once

#include <QTextBlockFormat>

class QTextCursor;
class QTextList;

namespace scrivane {

/// A paragraph's indents as the document keeps them, in twentieths of a
/// point: the left indent of its lines after the first, and the first line's
/// indent relative to that (negative for a hanging indent). They are kept on
/// the block format and drawn from there: a bulleted paragraph draws its
/// bullet at the first line's start and its text at the left indent.
struct ParagraphIndents {
    int left = 0;
    int first = 0;
    int right = 0;
};

ParagraphIndents indentsOf(const QTextBlockFormat &format);
void setIndents(QTextBlockFormat &format, const ParagraphIndents &indents, bool bulleted);

/// Puts the cursor's paragraph in `list`, or in a new list of this style and
/// level when there is none yet or it has another style; returns the list it is in.
QTextList *addToBulletList(QTextCursor &cursor, QTextList *list,
                           QTextListFormat::Style style = QTextListFormat::ListDisc, int level = 0);
/// The same for a list item of a file: in `list` when its numbering is
/// `wanted`, else in a new list of that numbering.
QTextList *addToList(QTextCursor &cursor, QTextList *list, const QTextListFormat &wanted);

} // namespace scrivane
