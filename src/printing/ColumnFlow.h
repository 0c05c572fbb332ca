#pragma once

#include <memory>
#include <vector>

class QTextDocument;

namespace scrivane {

class FootnoteRoom;

/// A part of a printed copy set in columns, laid out in one flow at a
/// column's width (no pages) and cut at its lines into columns, page after
/// page: what does not fit in a column goes on in the next, the last column
/// of a page on the next page. Heights in the flow's units.
///
/// What the flow is cut at: each line of a paragraph outside tables, and
/// each table whole; with the room its footnotes take at its page's foot.
struct FlowUnit {
    double top = 0, bottom = 0;
    bool newColumn = false; // a column break before it
    bool newPage = false;   // a page break before it
    std::vector<std::shared_ptr<QTextDocument>> notes;
    int block = -1; // the paragraph's number in the flow, and its line; -1 for a table
    int line = -1;
    double spaceAfter = 0; // below a paragraph's last line, the paragraph's own space
    // Kept in the column of the unit after it: a line of a paragraph kept
    // whole, and the lines a widow or an orphan would be parted from; the
    // last line of a paragraph kept with the next (not where a page's columns
    // are balanced, as LibreOffice balances them).
    bool withNext = false;
    bool withNextParagraph = false;
    bool emptyEnd = false; // the flow's last paragraph, empty: it opens no column of its own
};
std::vector<FlowUnit> unitsOf(const QTextDocument &flow, FootnoteRoom *footnotes);

/// The flow's part from `top` to `bottom`, printed in column `column` of
/// page `page` (from the flow's first page) at `at` below that page's top.
struct ColumnCut {
    double top = 0, bottom = 0;
    int page = 0;
    int column = 0;
    double at = 0;
    size_t firstUnit = 0, lastUnit = 0;
};

struct ColumnsPlaced {
    std::vector<ColumnCut> cuts;
    int pages = 1;                                                  // the pages it is printed on, its first included
    double bottom = 0;                                              // how far down its last page its columns reach
    std::vector<std::vector<std::shared_ptr<QTextDocument>>> notes; // by page
};

/// Places `units` in `columns` columns, the first page's starting `firstTop`
/// below its top, pages `pageHeight` high, the notes of each page at its
/// foot under a rule `separator` high. With `balance`, the columns of the
/// last page are made as even as the lines allow (the text after them goes
/// on below them, on the same page).
ColumnsPlaced placeInColumns(const std::vector<FlowUnit> &units, int columns, double firstTop, double pageHeight,
                             double separator, bool balance);

} // namespace scrivane
