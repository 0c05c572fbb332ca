#pragma once

#include <vector>

class QTextDocument;
class QTextFormat;
class QTextLine;

namespace scrivane {

class FootnoteRoom;

/// Breaks a laid-out copy into pages as word processors do, beyond Qt's own
/// breaks (a line that does not fit goes on the next page; a paragraph whose
/// lines are kept together, whole): a paragraph kept with the next one (a
/// heading) goes on the page that one starts on, with the paragraphs kept
/// with it before it on its page; a paragraph under widow control leaves
/// neither its first line alone at a page's foot nor, when it has three
/// lines or fewer, its last alone at the next page's head (the whole
/// paragraph goes on the next page; one holding pictures or other objects is
/// left where the layout put it). Paragraphs in tables keep Qt's breaks,
/// but for a row kept on one page (`\trkeep`) that would be split and fits
/// on one: it starts the next page (a later row of a table with the rest of
/// the table, cut off as a table of its own under its header rows).
/// `pageHeight` in the copy's units.
/// With `footnotes`, each page's text ends above the notes marked on it:
/// a line that reaches into their room goes to the next page (its paragraph
/// split there), with its own notes; lines in tables are not moved.
/// Where the copy is given characters the document does not have (a table
/// cut in two), they are counted as the notes' splits are, or, without
/// notes, in `added` (positions in the copy, one for each character).
void keepParagraphsOnTheirPages(QTextDocument &document, double pageHeight, FootnoteRoom *footnotes = nullptr,
                                std::vector<int> *added = nullptr);

/// Whether a paragraph's or a table's format asks for a page break before it.
bool breaksPageBefore(const QTextFormat &format);

/// The page (from 0) a line of a laid-out copy is on: the one its middle is
/// on. The layout moves a line that does not fit to the next page's top,
/// which it reaches give or take a rounding, and starts a line of an exact
/// height lower than its face's above its paragraph's top. `paragraphTop`
/// is where the line's paragraph starts, in the copy's units.
int pageOfLine(double paragraphTop, const QTextLine &line, double pageHeight);

} // namespace scrivane
