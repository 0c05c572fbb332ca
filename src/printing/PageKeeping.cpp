#include "PageKeeping.h"

#include "FootnoteRoom.h"
#include "ParagraphKeeping.h"
#include "TableFormats.h"

#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextLayout>
#include <QTextTable>
#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <optional>
#include <vector>

namespace scrivane {

namespace {

// Where a paragraph's lines fall: the pages of its first two and last two,
// and whether it starts a page.
struct Placement {
    int first = 0, second = 0, beforeLast = 0, last = 0;
    int lines = 0;
    bool startsPage = false;
};

std::optional<Placement> placementOf(const QTextDocument &document, const QTextBlock &block, double pageHeight)
{
    document.documentLayout()->blockBoundingRect(block); // laid out up to it
    const QTextLayout *layout = block.layout();
    if (layout == nullptr || layout->lineCount() == 0)
        return std::nullopt;
    const double top = layout->position().y();
    auto pageOf = [&](int i) { return pageOfLine(top, layout->lineAt(i), pageHeight); };
    Placement placement;
    placement.lines = layout->lineCount();
    placement.first = pageOf(0);
    placement.second = pageOf(std::min(1, placement.lines - 1));
    placement.beforeLast = pageOf(std::max(0, placement.lines - 2));
    placement.last = pageOf(placement.lines - 1);
    const QTextLine first = layout->lineAt(0);
    placement.startsPage = top + first.y() - placement.first * pageHeight < first.height();
    return placement;
}

void moveToNextPage(const QTextBlock &block)
{
    QTextBlockFormat format = block.blockFormat();
    format.setPageBreakPolicy(format.pageBreakPolicy() | QTextFormat::PageBreak_AlwaysBefore);
    QTextCursor(block).setBlockFormat(format);
}

bool inText(const QTextDocument &document, const QTextBlock &block)
{
    return block.isValid() && document.frameAt(block.position()) == document.rootFrame();
}

// Lines `line` on of a paragraph go to the next page: the paragraph is split
// there, the rest going on without the space, indent or list number of a
// paragraph's start.
void moveLinesToNextPage(QTextDocument &document, const QTextBlock &block, int line, FootnoteRoom &footnotes)
{
    if (line == 0) {
        moveToNextPage(block);
        return;
    }
    const int position = block.position() + block.layout()->lineAt(line).textStart();
    QTextBlockFormat before = block.blockFormat();
    QTextBlockFormat after = before;
    before.setBottomMargin(0);
    after.setTopMargin(0);
    after.setTextIndent(0);
    after.setObjectIndex(-1);
    after.setPageBreakPolicy((after.pageBreakPolicy() | QTextFormat::PageBreak_AlwaysBefore) &
                             ~QTextFormat::PageBreak_AlwaysAfter);
    before.setPageBreakPolicy(before.pageBreakPolicy() & ~QTextFormat::PageBreak_AlwaysAfter);
    QTextCursor cursor(&document);
    cursor.beginEditBlock();
    cursor.setPosition(position);
    // The paragraph's own character format for its new end: the line may
    // start after a note's mark, whose format would make the end an object.
    cursor.insertBlock(after, block.charFormat());
    QTextCursor(block).setBlockFormat(before);
    cursor.endEditBlock();
    footnotes.splitAt(position);
}

// Where a row's cells put their text: the pages of its first and last lines,
// the top of its first and the bottom of its last.
struct RowPlacement {
    int firstPage = std::numeric_limits<int>::max(), lastPage = std::numeric_limits<int>::min();
    double top = std::numeric_limits<double>::max(), bottom = std::numeric_limits<double>::lowest();
};

RowPlacement placementOfRow(const QTextDocument &document, const QTextTable &table, int row, double pageHeight)
{
    const QAbstractTextDocumentLayout *layout = document.documentLayout();
    const auto lineOf = [&](const QTextBlock &paragraph, bool last, double &top) -> std::optional<QTextLine> {
        const QTextLayout *laidOut = paragraph.layout();
        if (laidOut == nullptr || laidOut->lineCount() == 0)
            return std::nullopt;
        top = layout->blockBoundingRect(paragraph).top() - laidOut->boundingRect().top();
        return laidOut->lineAt(last ? laidOut->lineCount() - 1 : 0);
    };
    RowPlacement placed;
    for (int column = 0; column < table.columns();) {
        const QTextTableCell cell = table.cellAt(row, column);
        column += std::max(1, cell.columnSpan());
        if (cell.row() != row)
            continue; // merged into one above: its text is that one's
        double firstTop = 0, lastTop = 0;
        const std::optional<QTextLine> opening = lineOf(cell.firstCursorPosition().block(), false, firstTop);
        const std::optional<QTextLine> closing = lineOf(cell.lastCursorPosition().block(), true, lastTop);
        if (!opening || !closing)
            continue;
        placed.firstPage = std::min(placed.firstPage, pageOfLine(firstTop, *opening, pageHeight));
        placed.lastPage = std::max(placed.lastPage, pageOfLine(lastTop, *closing, pageHeight));
        placed.top = std::min(placed.top, firstTop + opening->y());
        placed.bottom = std::max(placed.bottom, lastTop + closing->y() + closing->height());
    }
    return placed;
}

// The rows of an outermost table from `row` on, put in a table of their own
// right after it, which starts the next page: Qt breaks a table between rows
// only where a row's first lines do not fit. The table's header rows head
// it too. The first paragraph of the new table's rows, or none where a cell
// merged over rows stands across the cut.
std::optional<QTextBlock> splitBefore(QTextDocument &document, QTextTable &table, int row)
{
    const int columns = table.columns();
    for (int column = 0; column < columns; ++column) {
        const QTextTableCell cell = table.cellAt(row, column);
        if (cell.row() != row)
            return std::nullopt;
    }
    QTextTableFormat format = table.format();
    const int header = std::clamp(format.headerRowCount(), 0, row);
    const auto copied = [&](int from, int to, QTextTable &into, int at) {
        for (int r = from; r < to; ++r)
            for (int column = 0; column < columns;) {
                const QTextTableCell cell = table.cellAt(r, column);
                column += std::max(1, cell.columnSpan());
                if (cell.row() != r)
                    continue;
                if (cell.rowSpan() > 1 || cell.columnSpan() > 1)
                    into.mergeCells(r - from + at, cell.column(), std::min(cell.rowSpan(), to - r), cell.columnSpan());
                QTextTableCell target = into.cellAt(r - from + at, cell.column());
                target.setFormat(cell.format());
                QTextCursor source(&document);
                source.setPosition(cell.firstPosition());
                source.setPosition(cell.lastPosition(), QTextCursor::KeepAnchor);
                const QTextBlockFormat firstFormat = cell.firstCursorPosition().block().blockFormat();
                QTextCursor place = target.firstCursorPosition();
                place.setBlockFormat(firstFormat);
                place.insertFragment(source.selection());
                QTextCursor(target.firstCursorPosition().block()).setBlockFormat(firstFormat);
            }
    };
    QTextCursor after(&document);
    after.beginEditBlock(); // laid out again once, not at each cell
    after.setPosition(table.lastPosition() + 1);
    format.setPageBreakPolicy(format.pageBreakPolicy() | QTextFormat::PageBreak_AlwaysBefore);
    QTextTable *rest = after.insertTable(header + table.rows() - row, columns, format);
    copied(0, header, *rest, 0);
    copied(row, table.rows(), *rest, header);
    table.removeRows(row, table.rows() - row);
    after.endEditBlock();
    return rest->cellAt(header, 0).firstCursorPosition().block();
}

// A row kept on one page (\trkeep) that the layout split, and that fits on
// a page, goes to the next page whole: a table's first row takes its table
// there, a later one the rest of its table. The paragraph to see next, where
// the row was moved. Seen at the first paragraph of the row's first cell.
std::optional<QTextBlock> moveRowKeptTogether(QTextDocument &document, const QTextBlock &block, double pageHeight,
                                              const std::function<void(int position, int added)> &added)
{
    auto *table = qobject_cast<QTextTable *>(document.frameAt(block.position()));
    if (table == nullptr)
        return std::nullopt;
    const QTextTableCell cell = table->cellAt(block.position());
    if (!cell.isValid() || cell.column() != 0 || cell.firstCursorPosition().block() != block)
        return std::nullopt;
    const std::optional<rtf::RowFormat> format = rowFormatOf(cell.format());
    QTextTableFormat tableFormat = table->format();
    // A row right under the header rows (or first) takes its table: a table
    // that starts a page already (one cut off before) is left as it is.
    const bool first = cell.row() <= tableFormat.headerRowCount();
    if (!format || !format->keepTogether || (first && breaksPageBefore(tableFormat)))
        return std::nullopt;
    const RowPlacement placed = placementOfRow(document, *table, cell.row(), pageHeight);
    if (placed.firstPage >= placed.lastPage || placed.bottom - placed.top > pageHeight * 0.9)
        return std::nullopt;
    if (first) {
        tableFormat.setPageBreakPolicy(tableFormat.pageBreakPolicy() | QTextFormat::PageBreak_AlwaysBefore);
        table->setFormat(tableFormat);
        return block;
    }
    if (table->parentFrame() != document.rootFrame())
        return std::nullopt;
    const int before = document.characterCount();
    std::optional<QTextBlock> moved = splitBefore(document, *table, cell.row());
    if (moved)
        added(moved->position(), document.characterCount() - before);
    return moved;
}

// Places on their pages the footnotes marked in a paragraph's lines, and
// finds the first line that, with them, reaches into the room the notes of
// its page take (-1 when none does). `lastPage` is the page of the last line
// placed before, and becomes that of the paragraph's last line placed.
int placeFootnotes(const QTextDocument &document, const QTextBlock &block, double pageHeight, FootnoteRoom &footnotes,
                   int &lastPage, bool mayMove)
{
    document.documentLayout()->blockBoundingRect(block);
    const QTextLayout *layout = block.layout();
    if (layout == nullptr || layout->lineCount() == 0)
        return -1;
    const std::vector<FootnoteRoom::Mark> marks = footnotes.marksIn(block);
    const double top = layout->position().y();
    auto mark = marks.begin();
    for (int l = 0; l < layout->lineCount(); ++l) {
        const QTextLine line = layout->lineAt(l);
        const int page = pageOfLine(top, line, pageHeight);
        const int end = block.position() + line.textStart() + line.textLength();
        std::vector<std::shared_ptr<QTextDocument>> notes;
        for (; mark != marks.end() && mark->position < end; ++mark)
            notes.push_back(mark->note);
        double room = footnotes.roomOn(page);
        if (!notes.empty() && room <= 0)
            room = footnotes.separator();
        for (const std::shared_ptr<QTextDocument> &note : notes)
            room += FootnoteRoom::heightOf(*note);
        // A line first on its page stays there, however long its notes.
        const bool firstOnItsPage = page > lastPage;
        if (mayMove && !firstOnItsPage && room > 0 && top + line.y() + line.height() > (page + 1) * pageHeight - room)
            return l;
        for (std::shared_ptr<QTextDocument> &note : notes)
            footnotes.place(page, block.blockNumber(), std::move(note));
        lastPage = std::max(lastPage, page);
    }
    return -1;
}

} // namespace

bool breaksPageBefore(const QTextFormat &format)
{
    return (format.intProperty(QTextFormat::PageBreakPolicy) & QTextFormat::PageBreak_AlwaysBefore) != 0;
}

int pageOfLine(double paragraphTop, const QTextLine &line, double pageHeight)
{
    if (!(pageHeight > 0))
        return 0;
    const double page = std::floor((paragraphTop + line.y() + line.height() / 2) / pageHeight);
    return std::isfinite(page) ? int(std::clamp(page, -1e9, 1e9)) : 0;
}

void keepParagraphsOnTheirPages(QTextDocument &document, double pageHeight, FootnoteRoom *footnotes,
                                std::vector<int> *added)
{
    // Characters the copy is given that the document does not have, counted
    // where the copy's positions are told back into the document's.
    const auto charactersAdded = [&](int position, int count) {
        for (int i = 0; i < count; ++i) {
            if (footnotes != nullptr)
                footnotes->splitAt(position);
            else if (added != nullptr)
                added->insert(std::lower_bound(added->begin(), added->end(), position), position);
        }
    };
    if (pageHeight <= 0)
        return;
    // Laid out whole first: where a paragraph's lines fall is read from its
    // layout, which a layout made only up to it may not have settled.
    document.documentLayout()->blockBoundingRect(document.lastBlock());
    int lastPage = -1; // of the last line whose notes are placed
    QTextBlock block = document.begin();
    // The paragraph seen next: the one after, or, where the notes are placed
    // and `again` moved, `again` (its notes then go on its new page).
    const auto goOn = [&](const QTextBlock &again) {
        if (footnotes == nullptr || !again.isValid()) {
            block = block.next();
            return;
        }
        if (again.blockNumber() < block.blockNumber()) {
            footnotes->forgetFrom(again.blockNumber());
            lastPage = -1;
            for (QTextBlock before = again.previous(); before.isValid(); before = before.previous())
                if (const QTextLayout *laidOut = before.layout(); laidOut != nullptr && laidOut->lineCount() > 0) {
                    lastPage =
                        pageOfLine(laidOut->position().y(), laidOut->lineAt(laidOut->lineCount() - 1), pageHeight);
                    break;
                }
        }
        block = again;
    };
    // Places the paragraph's notes, moving the lines that reach into their
    // room to the next page, and goes on. A paragraph that a break before
    // it already moved and that still does not start a page (the layout puts
    // it where it can) is not moved again: its notes go where it is.
    const auto placeNotesAndGoOn = [&](bool inTheText) {
        if (footnotes == nullptr) {
            block = block.next();
            return;
        }
        int moved = placeFootnotes(document, block, pageHeight, *footnotes, lastPage, inTheText);
        if (moved == 0 && breaksPageBefore(block.blockFormat())) {
            placeFootnotes(document, block, pageHeight, *footnotes, lastPage, false);
            moved = -1;
        }
        if (moved >= 0)
            moveLinesToNextPage(document, block, moved, *footnotes);
        goOn(moved == 0 ? block : QTextBlock());
    };
    // Moves a paragraph to the next page and sees it again, unless it was
    // there already (then the layout could not move it: it is left, and its
    // notes placed where it is).
    const auto moveAndSeeAgain = [&](const QTextBlock &moved) {
        if (footnotes != nullptr && breaksPageBefore(moved.blockFormat())) {
            placeNotesAndGoOn(true);
            return;
        }
        moveToNextPage(moved);
        goOn(moved);
    };
    while (block.isValid()) {
        if (!inText(document, block))
            if (const std::optional<QTextBlock> moved =
                    moveRowKeptTogether(document, block, pageHeight, charactersAdded)) {
                block = *moved; // seen again where it went; nothing after it placed yet
                continue;
            }
        if (!inText(document, block)) {
            placeNotesAndGoOn(false);
            continue;
        }
        const std::optional<Placement> placed = placementOf(document, block, pageHeight);
        if (!placed) {
            placeNotesAndGoOn(false);
            continue;
        }
        const QTextBlockFormat format = block.blockFormat();
        // Widow control counts lines of text: a line of pictures or other
        // objects, as high as they are, is left where the layout put it.
        if (format.boolProperty(WidowControlProperty) && placed->lines >= 2 && !placed->startsPage &&
            !block.text().contains(QChar::ObjectReplacementCharacter) &&
            (placed->first != placed->second || (placed->lines <= 3 && placed->beforeLast != placed->last))) {
            moveAndSeeAgain(block);
            continue;
        }
        if (!format.boolProperty(KeepWithNextProperty)) {
            placeNotesAndGoOn(true);
            continue;
        }
        // A paragraph after a page break cannot be kept with: Word leaves the
        // one before where it is.
        const QTextBlock next = block.next();
        if (!next.isValid() || breaksPageBefore(next.blockFormat()) ||
            (format.pageBreakPolicy() & QTextFormat::PageBreak_AlwaysAfter) != 0) {
            placeNotesAndGoOn(true);
            continue;
        }
        const std::optional<Placement> after = placementOf(document, next, pageHeight);
        if (!after || after->first <= placed->last) {
            placeNotesAndGoOn(true);
            continue;
        }
        // The run of paragraphs kept with the next one goes over with it,
        // unless it fills its page from the top (then it stays where it is).
        QTextBlock first = block;
        std::optional<Placement> firstPlaced = placed;
        while (!firstPlaced->startsPage && inText(document, first.previous()) &&
               first.previous().blockFormat().boolProperty(KeepWithNextProperty)) {
            const std::optional<Placement> before = placementOf(document, first.previous(), pageHeight);
            if (!before || before->last != firstPlaced->first)
                break;
            first = first.previous();
            firstPlaced = before;
        }
        if (firstPlaced->startsPage) {
            placeNotesAndGoOn(true);
            continue;
        }
        moveAndSeeAgain(first);
    }
    // What comes after the last paragraph moved is laid out again now, so
    // that the pages are counted whole.
    document.documentLayout()->blockBoundingRect(document.lastBlock());
}

} // namespace scrivane
