/*
 * Turns a laid-out text flow into the pieces printed column by column. `unitsOf` reads the layout
 * into a list of units that can't be split, with their breaks, notes and keeping rules;
 * `placeInColumns` hands that list to `fill`, which packs it greedily, in order, into columns and
 * pages. To balance the last page, the same `fill` is run again from that page's first unit under
 * trial heights. Cuts refer to units by index, so the list must stay unchanged between the two
 * calls.
 */
#include "ColumnFlow.h"

#include "FootnoteRoom.h"
#include "PageKeeping.h"
#include "ParagraphKeeping.h"
#include "SectionFormats.h"
#include "TextObjects.h"

#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextLayout>
#include <algorithm>

namespace scrivane {

namespace {

// A rounding's worth of the layout's units: a line that ends this far past a
// column's foot still fits in it.
constexpr double Tolerance = 0.25;

// Hangs each note marked in `block` on one of the units from `firstUnit` on, so the block's units
// must already be in the list. Without `footnotes` nothing is hung.
void notesOfBlock(const QTextBlock &block, FootnoteRoom *footnotes, std::vector<FlowUnit> &units, size_t firstUnit)
{
    if (footnotes == nullptr)
        return;
    const QTextLayout *layout = block.layout();
    for (const FootnoteRoom::Mark &mark : footnotes->marksIn(block)) {
        size_t unit = firstUnit;
        // A paragraph's note goes with the line of its mark; a table's with the table.
        if (layout != nullptr && layout->lineCount() > 0 && firstUnit + size_t(layout->lineCount()) == units.size()) {
            // The mark's position counts from the document's start, the layout's from the block's,
            // hence the subtraction. A one-line paragraph in a table also comes here, but its line
            // is 0, so its note stays on the table's unit.
            const int line = layout->lineForTextPosition(mark.position - block.position()).lineNumber();
            unit += size_t(std::max(0, line));
        }
        if (unit < units.size())
            units.at(unit).notes.push_back(mark.note);
    }
}

double heightOfNotes(const FlowUnit &unit)
{
    double height = 0;
    for (const std::shared_ptr<QTextDocument> &note : unit.notes)
        height += FootnoteRoom::heightOf(*note);
    return height;
}

// The units filled into columns in their order: each column as tall as its
// page lets it be (and no taller than `limit`, when above 0).
struct Filling {
    std::vector<ColumnCut> cuts;
    // Without the rule's height. It grows only when a page gets a note, so it may be shorter than
    // the count of pages.
    std::vector<double> room; // the notes' height, by page
    std::vector<std::vector<std::shared_ptr<QTextDocument>>> notes;
    int lastPage = 0;
};

// Fills greedily from unit `from`, starting in the first column of `firstPage`; only that page
// starts at `firstTop`. A column is open once it holds a unit, and a break counts only while one
// is open, so a page break on the very first unit makes no blank page.
Filling fill(const std::vector<FlowUnit> &units, size_t from, int columns, int firstPage, double firstTop,
             double pageHeight, double separator, double limit)
{
    Filling filled;
    int page = firstPage, column = 0;
    const auto topOf = [&](int p) { return p == firstPage ? firstTop : 0.0; };
    const auto roomOn = [&](int p) { return size_t(p) < filled.room.size() ? filled.room.at(size_t(p)) : 0.0; };
    bool open = false;
    ColumnCut cut;
    const auto close = [&] {
        if (open) {
            filled.cuts.push_back(cut);
            open = false;
        }
    };
    const auto next = [&](bool newPage) {
        close();
        if (newPage || ++column >= columns) {
            ++page;
            column = 0;
        }
    };
    for (size_t i = from; i < units.size(); ++i) {
        const FlowUnit &unit = units.at(i);
        if (open && unit.newPage)
            next(true);
        else if (open && unit.newColumn)
            next(false);
        const double notes = heightOfNotes(unit);
        bool movedBack = false; // or left out
        for (;;) {
            // The unit's own notes count before it is placed, so a line moves on when its note has
            // no room. On a page 700 high with 40 of notes, a line bringing 20 more under a rule
            // of 5 leaves 635.
            const double room = roomOn(page) + notes;
            const double rule = room > 0 ? separator : 0.0;
            double capacity = pageHeight - topOf(page) - room - rule;
            if (limit > 0)
                capacity = std::min(capacity, limit);
            // A column not yet open takes the unit whatever its height; otherwise one taller than
            // a page would be passed on for ever.
            if (!open || unit.bottom - cut.top <= capacity + Tolerance)
                break;
            if (unit.emptyEnd) {
                movedBack = true; // left out: a column, or a page, of only an empty end
                break;
            }
            // The units kept with this one go to the next column with it,
            // unless they are all the column holds (or bring notes).
            size_t kept = i;
            const auto keptWithNext = [&](const FlowUnit &u) {
                return (u.withNext || (u.withNextParagraph && limit <= 0)) && u.notes.empty();
            };
            while (kept > cut.firstUnit && keptWithNext(units.at(kept - 1)))
                --kept;
            if (kept > cut.firstUnit && kept < i) {
                cut.lastUnit = kept - 1;
                cut.bottom = units.at(cut.firstUnit).bottom;
                for (size_t k = cut.firstUnit; k < kept; ++k)
                    cut.bottom = std::max(cut.bottom, units.at(k).bottom);
                next(false);
                i = kept - 1; // the loop's next round takes them anew
                movedBack = true;
                break;
            }
            next(false);
        }
        if (movedBack)
            continue;
        if (!open) {
            cut = {unit.top, unit.bottom, page, column, topOf(page), i, i};
            open = true;
        }
        cut.bottom = std::max(cut.bottom, unit.bottom);
        cut.lastUnit = i;
        if (!unit.notes.empty()) {
            if (filled.room.size() <= size_t(page)) {
                filled.room.resize(size_t(page) + 1, 0.0);
                filled.notes.resize(size_t(page) + 1);
            }
            filled.room.at(size_t(page)) += notes;
            auto &onPage = filled.notes.at(size_t(page));
            onPage.insert(onPage.end(), unit.notes.begin(), unit.notes.end());
        }
        // Set only when a unit is placed, so an empty end left out adds no page.
        filled.lastPage = page;
    }
    close();
    return filled;
}

} // namespace

std::vector<FlowUnit> unitsOf(const QTextDocument &flow, FootnoteRoom *footnotes)
{
    std::vector<FlowUnit> units;
    const QAbstractTextDocumentLayout *layout = flow.documentLayout();
    // Asking for the last block's box makes the layout finish; the line positions read below
    // depend on it.
    layout->blockBoundingRect(flow.lastBlock()); // laid out to its end
    for (auto it = flow.rootFrame()->begin(); !it.atEnd(); ++it) {
        if (QTextFrame *frame = it.currentFrame(); frame != nullptr) {
            const QRectF box = layout->frameBoundingRect(frame);
            FlowUnit unit{box.top(), box.bottom(), false, breaksPageBefore(frame->frameFormat()), {}};
            const QTextBlock first = flow.findBlock(frame->firstPosition());
            unit.newColumn = first.blockFormat().boolProperty(ColumnBreakProperty);
            unit.newPage = unit.newPage || breaksPageBefore(first.blockFormat());
            units.push_back(unit);
            // Every note of the table goes with it.
            for (QTextBlock block = first; block.isValid() && block.position() < frame->lastPosition();
                 block = block.next())
                notesOfBlock(block, footnotes, units, units.size() - 1);
            continue;
        }
        const QTextBlock block = it.currentBlock();
        const QTextLayout *lines = block.layout();
        if (lines == nullptr || lines->lineCount() == 0 || !block.isVisible())
            continue;
        // Line positions count from their paragraph's layout, so its top is added to place them in
        // the flow.
        const double top = lines->position().y();
        const size_t first = units.size();
        for (int l = 0; l < lines->lineCount(); ++l) {
            const QTextLine line = lines->lineAt(l);
            units.push_back({top + line.y(), top + line.y() + line.height(), false, false, {}, block.blockNumber(), l});
        }
        const QTextBlockFormat format = block.blockFormat();
        // The margin is in the format's units, the line heights in the layout's, so it is scaled
        // before they are added together.
        units.back().spaceAfter = std::max(0.0, format.bottomMargin()) * layoutScale(flow);
        units.at(first).newColumn = format.boolProperty(ColumnBreakProperty);
        units.at(first).newPage = breaksPageBefore(format);
        const size_t count = units.size() - first;
        if (format.nonBreakableLines()) {
            for (size_t k = first; k + 1 < units.size(); ++k)
                units.at(k).withNext = true;
        } else if (format.boolProperty(WidowControlProperty) && count >= 2) {
            // With four lines the first and third are kept with the next, so the only cut allowed
            // is after the second. With two or three lines no cut is left and the paragraph moves
            // whole.
            units.at(first).withNext = true;            // no first line alone at a column's foot
            units.at(units.size() - 2).withNext = true; // no last line alone at its head
        }
        if (format.boolProperty(KeepWithNextProperty))
            units.back().withNextParagraph = true;
        // A block's length counts its closing separator, so 1 means no text. A flow of nothing but
        // an empty paragraph still keeps its unit.
        units.back().emptyEnd = block == flow.lastBlock() && block.length() <= 1 && first > 0;
        notesOfBlock(block, footnotes, units, first);
    }
    return units;
}

ColumnsPlaced placeInColumns(const std::vector<FlowUnit> &units, int columns, double firstTop, double pageHeight,
                             double separator, bool balance)
{
    columns = std::max(1, columns);
    Filling filled = fill(units, 0, columns, 0, firstTop, pageHeight, separator, 0);
    if (balance && !filled.cuts.empty()) {
        // The last page's columns as short as they can be with all its lines in them.
        const int last = filled.lastPage;
        const auto onLast = std::find_if(filled.cuts.begin(), filled.cuts.end(),
                                         [last](const ColumnCut &cut) { return cut.page == last; });
        const size_t firstCut = size_t(onLast - filled.cuts.begin());
        const size_t from = filled.cuts.at(firstCut).firstUnit;
        const double top = last == 0 ? firstTop : 0.0;
        double tallest = 0;
        for (size_t i = from; i < units.size(); ++i)
            tallest = std::max(tallest, units.at(i).bottom - units.at(i).top);
        // The search starts at the tallest unit, since no limit can make a column shorter than a
        // unit it holds.
        double low = tallest, high = pageHeight - top;
        const auto fits = [&](double limit) {
            return fill(units, from, columns, last, top, pageHeight, separator, limit).lastPage == last;
        };
        // The full height is tried first, because a limit changes which paragraphs are kept
        // together. If it fails, the first filling stands.
        if (low < high && fits(high)) {
            // `high` always holds a height that fits. Four lines of 20 in two columns 100 high
            // first fill one column; the search tries 60 and 40, which fit, then 30, which
            // doesn't, and ends just under 40: two lines in each column.
            for (int i = 0; i < 30 && high - low > Tolerance; ++i) {
                const double middle = (low + high) / 2;
                (fits(middle) ? high : low) = middle;
            }
            Filling even = fill(units, from, columns, last, top, pageHeight, separator, high);
            filled.cuts.resize(firstCut);
            filled.cuts.insert(filled.cuts.end(), even.cuts.begin(), even.cuts.end());
            // Only the last page's notes are replaced; the new filling has none for the pages
            // before it.
            if (filled.notes.size() > size_t(last))
                filled.notes.resize(size_t(last));
            if (even.notes.size() > size_t(last)) {
                filled.notes.resize(size_t(last) + 1);
                filled.notes.at(size_t(last)) = even.notes.at(size_t(last));
            }
        }
    }
    ColumnsPlaced placed;
    placed.pages = filled.lastPage + 1;
    // With no units at all, the text after the columns starts where they would have.
    placed.bottom = filled.lastPage == 0 ? firstTop : 0.0;
    // What follows on the page goes below the space of the columns' last paragraphs.
    for (const ColumnCut &cut : filled.cuts)
        if (cut.page == filled.lastPage)
            placed.bottom = std::max(placed.bottom, cut.at + cut.bottom - cut.top + units.at(cut.lastUnit).spaceAfter);
    placed.cuts = std::move(filled.cuts);
    placed.notes = std::move(filled.notes);
    // One entry for each page, empty where it has no notes, so callers can index by page.
    placed.notes.resize(size_t(placed.pages));
    return placed;
}

} // namespace scrivane
