#pragma once

#include <QHash>
#include <QString>

class QTextDocument;

namespace scrivane {

class ComposedPages;

/// Footnotes numbered anew on each page: their marks are read numbered on
/// through the document (as the window shows them), and only the printed
/// pages say which note is the first of its page.

/// The property of a laid-out footnote that holds the mark it was read with.
inline constexpr char ReadMarkProperty[] = "scrivaneReadMark";

/// The number (from 1) each footnote has on the page `composed` prints it
/// on, by the mark it was read with; none when the marks read cannot tell
/// the notes apart.
QHash<QString, int> footnoteNumbersByPage(const ComposedPages &composed);

/// Gives the footnote marks of a piece the numbers `byPage` says, each in
/// its note's own numbering.
void renumberFootnotes(QTextDocument &piece, const QHash<QString, int> &byPage);

} // namespace scrivane
