#include "PagePainting.h"

#include "DocumentCopy.h"
#include "Exception.h"
#include "FootnoteNumbers.h"
#include "FootnoteRoom.h"
#include "Notes.h"
#include "PageComposer.h"
#include "PageKeeping.h"
#include "ParagraphSpacing.h"
#include "Strings.h"
#include "TextBoxes.h"
#include "TextObjects.h"
#include "typography/UnstretchedSpaces.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPainter>
#include <QPen>
#include <QPrinter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextLayout>
#include <QTextTable>
#include <algorithm>
#include <unordered_map>
#include <vector>

namespace scrivane {

namespace {
// A ligature's glyph reaches a PDF as one character ("ﬀ" for "ff"), or as
// none in a face whose character map does not name it: its text could not be
// found or copied. Latin text is set without ligatures on paper, where its
// face has all its characters; other scripts keep their shaping, and text
// that needs another face keeps the fallback that shaping brings.
//
// Qt ligates only where letters are not spaced out, so a spacing of a
// millionth over the face's own turns ligatures off and keeps the rest of the
// shaping: kerning, without which a line of Latin text is up to 3 % wider than
// in a word processor, and breaks elsewhere.
void withoutLigatures(QTextDocument &document)
{
    constexpr double unligatedSpacing = 100.0001;
    const auto isLatin = [](const QString &text, const QFont &font) {
        const QFontMetricsF metrics(font);
        return std::all_of(text.begin(), text.end(), [&metrics](QChar c) {
            const QChar::Script script = c.script();
            return (script == QChar::Script_Latin || script == QChar::Script_Common ||
                    script == QChar::Script_Inherited) &&
                   !c.isSurrogate() && metrics.inFont(c);
        });
    };
    const auto spacedOut = [](const QTextCharFormat &format) {
        return format.hasProperty(QTextFormat::FontLetterSpacing) &&
               (format.fontLetterSpacingType() == QFont::AbsoluteSpacing ? format.fontLetterSpacing() != 0
                                                                         : format.fontLetterSpacing() != 100);
    };
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QTextCharFormat current = fragment.charFormat();
            if (current.isImageFormat() || current.objectType() != 0 || spacedOut(current) ||
                !isLatin(fragment.text(), current.font()))
                continue;
            QTextCharFormat format;
            format.setFontLetterSpacingType(QFont::PercentageSpacing);
            format.setFontLetterSpacing(unligatedSpacing);
            QTextCursor cursor(&document);
            cursor.setPosition(fragment.position());
            cursor.setPosition(fragment.position() + fragment.length(), QTextCursor::KeepAnchor);
            cursor.mergeCharFormat(format);
        }
}

// A word processor leaves the space a first paragraph asks for above it (its
// own, or the room of its top border), which Qt does not; the characters put
// before the text to keep it.
int keepSpaceAboveTheFirstParagraph(QTextDocument &document)
{
    const QTextBlock first = document.firstBlock();
    const QTextBlockFormat format = first.blockFormat();
    // A table the document starts with stays at its top.
    const QTextFrame *table = document.rootFrame()->childFrames().value(0);
    if (format.topMargin() <= 0 || (table != nullptr && table->firstPosition() <= 1))
        return 0;
    paragraphOfNoHeightAtTheTop(document);
    return 1;
}

// How far from a page's end a line is the next page's: the clip of each page
// leaves out the lines that start or end within it.
constexpr double Edge = 0.1;

struct LineOf {
    QTextLayout *layout;
    int index;
};

// Qt's layout holds positions in fixed point, of which it has 2^25 units
// (2,540 letter pages at 1,200 dots to the inch); past them they wrap round,
// and a paragraph whose lines span more than them is not drawn at all. A
// piece of a printed copy (some thirty pages, see PageComposer) is laid out
// within 10 million, at a lower resolution where it must (one table of
// thousands of pages): its letters drawn in fewer dots, each where it belongs.
constexpr double LayoutBudget = 1e7;
constexpr int LeastResolution = 12;

// Far above any page, where nothing reads a PDF's text; and far below, for
// the lines of a page still to come (Qt draws a paragraph's lines from the
// last above the area to the first below it: lines moved out of their order
// would leave out those between). Beyond the budget, and a paragraph's lines
// moved to both within Qt's positions.
constexpr double OffThePage = -1.2e7;
constexpr double BelowThePages = 1.2e7;

// How far down its pages a laid-out copy reaches, in its units: the lowest
// edge of any of its paragraphs, those in tables too (a cell can hold a
// paragraph of thousands of lines), counted in floating point.
double reachOnPages(const QTextDocument &laidOut)
{
    const QAbstractTextDocumentLayout *layout = laidOut.documentLayout();
    double reach = 0;
    for (QTextBlock block = laidOut.begin(); block.isValid(); block = block.next())
        reach = std::max(reach, layout->blockBoundingRect(block).bottom());
    return reach;
}

// The height a table's rows take at least: their cells' paragraphs, the
// tallest cell of each row.
double heightOfRows(const QTextTable &table, int rows)
{
    const QAbstractTextDocumentLayout *layout = table.document()->documentLayout();
    double height = 0;
    for (int row = 0; row < rows; ++row) {
        double tallest = 0;
        for (int column = 0; column < table.columns(); ++column) {
            const QTextTableCell cell = table.cellAt(row, column);
            if (cell.row() != row || cell.column() != column)
                continue;
            double cellHeight = 0;
            for (QTextBlock block = cell.firstCursorPosition().block();
                 block.isValid() && block.position() <= cell.lastCursorPosition().position(); block = block.next())
                cellHeight += layout->blockBoundingRect(block).height();
            tallest = std::max(tallest, cellHeight);
        }
        height += tallest;
    }
    return height;
}

// A page break asked for before a table's first paragraph (a section or a
// page ended right before the table) breaks before the table: Qt would move
// that cell alone to the next page, the rest of its row staying behind.
void breaksBeforeTablesAtTheirTables(const QTextFrame &frame)
{
    for (QTextFrame *child : frame.childFrames()) {
        if (auto *table = qobject_cast<QTextTable *>(child); table != nullptr && table->rows() > 0) {
            QTextBlock first = table->cellAt(0, 0).firstCursorPosition().block();
            QTextBlockFormat format = first.blockFormat();
            if (breaksPageBefore(format)) {
                format.setPageBreakPolicy(format.pageBreakPolicy() & ~QTextFormat::PageBreak_AlwaysBefore);
                QTextCursor(first).setBlockFormat(format);
                QTextTableFormat tableFormat = table->format();
                tableFormat.setPageBreakPolicy(tableFormat.pageBreakPolicy() | QTextFormat::PageBreak_AlwaysBefore);
                table->setFormat(tableFormat);
            }
        }
        breaksBeforeTablesAtTheirTables(*child);
    }
}

// A table aligned left is printed with its first cell's text at its rows'
// left edge (\trleft), its border that cell's padding further left, as
// LibreOffice prints it (Word's border is at the edge): Word's tables, set
// off by half the space between cells (\trleft-108\trgaph108), have their
// text at the margin on the screen and start the margin's width left of it
// on paper. Tables in cells keep their place.
void tablesWithTheirTextAtTheirEdge(const QTextFrame &frame)
{
    for (QTextFrame *child : frame.childFrames()) {
        if (auto *table = qobject_cast<QTextTable *>(child); table != nullptr && table->rows() > 0) {
            QTextTableFormat format = table->format();
            const double padding = table->cellAt(0, 0).format().toTableCellFormat().leftPadding();
            if ((format.alignment() & (Qt::AlignHCenter | Qt::AlignRight)) == 0 && padding > 0) {
                format.setLeftMargin(format.leftMargin() - padding);
                table->setFormat(format);
            }
        }
    }
}

// A table's header rows are printed again at the top of each page it goes
// on; rows taller than half a page are printed once (Qt would give each
// page nothing but them, page after page).
void noHeaderRowsTallerThanHalfAPage(const QTextFrame &frame, double pageHeight)
{
    for (QTextFrame *child : frame.childFrames()) {
        if (auto *table = qobject_cast<QTextTable *>(child); table != nullptr && table->format().headerRowCount() > 0) {
            const int header = std::min(table->format().headerRowCount(), table->rows());
            if (heightOfRows(*table, header) > pageHeight / 2) {
                QTextTableFormat format = table->format();
                format.setHeaderRowCount(0);
                table->setFormat(format);
            }
        }
        noHeaderRowsTallerThanHalfAPage(*child, pageHeight);
    }
}

// Qt lays out the larger of the space below a paragraph and the space above
// the next; word processors lay out both, one after the other (a heading's
// \sb480 under a paragraph's \sa200 is 680 twips below it). The space below
// goes above the next paragraph, in the same frame (a cell's, or the text's).
void spacesBetweenParagraphsAddedUp(QTextDocument &part)
{
    // (Paragraphs not shown, a text box's taken out, are passed over.)
    QTextBlock previous = part.begin();
    for (QTextBlock block = previous.next(); block.isValid(); block = block.next()) {
        if (!block.isVisible())
            continue;
        if (!previous.isVisible()) {
            previous = block;
            continue;
        }
        const QTextBlockFormat before = previous.blockFormat();
        if (before.bottomMargin() <= 0 || part.frameAt(previous.position()) != part.frameAt(block.position())) {
            previous = block;
            continue;
        }
        QTextBlockFormat after = block.blockFormat();
        after.setTopMargin(std::max(0.0, after.topMargin()) + before.bottomMargin());
        QTextCursor(block).setBlockFormat(after);
        QTextBlockFormat emptied = before;
        emptied.setBottomMargin(0);
        QTextCursor(previous).setBlockFormat(emptied);
        previous = block;
    }
}

// What each part printed is given before its layout for the printer (a
// piece of the document, a footnote): no margins of its own, no ligatures,
// its objects drawn, right stops past its width ended there (`width` in
// pixels).
void readyForPaper(QTextDocument &part, double width)
{
    withoutMargins(part);
    withoutLigatures(part);
    tablesWithTheirTextAtTheirEdge(*part.rootFrame());
    spacesBetweenParagraphsAddedUp(part);
    installTextObjects(part);
    endStopsAtTheMargin(part, width);
}

// The room between a page's text and its footnotes, in points, the rule
// across its middle as long as Word's (two inches) or a third of the text.
constexpr double FootnoteSeparator = 12;
constexpr double FootnoteRuleLength = 144;

// A page's footnotes at the foot of its text's area, under their rule.
void drawFootnotes(QPainter &painter, const std::vector<std::shared_ptr<QTextDocument>> &notes, const QRectF &area,
                   int dotsPerInch)
{
    if (notes.empty())
        return;
    double height = 0;
    for (const std::shared_ptr<QTextDocument> &note : notes)
        height += FootnoteRoom::heightOf(*note);
    const double separator = FootnoteSeparator * dotsPerInch / 72.0;
    double top = area.bottom() - height;
    painter.save();
    painter.setPen(QPen(Qt::black, dotsPerInch / 144.0));
    const double rule = top - separator / 2;
    painter.drawLine(QPointF(area.left(), rule),
                     QPointF(area.left() + std::min(area.width() / 3, FootnoteRuleLength * dotsPerInch / 72.0), rule));
    painter.restore();
    for (const std::shared_ptr<QTextDocument> &note : notes) {
        painter.save();
        painter.translate(area.left(), top);
        QAbstractTextDocumentLayout::PaintContext context;
        context.clip = QRectF(0, 0, area.width(), FootnoteRoom::heightOf(*note));
        context.palette.setColor(QPalette::Text, Qt::black);
        note->documentLayout()->draw(&painter, context);
        painter.restore();
        top += FootnoteRoom::heightOf(*note);
    }
}

// The printer's resolution, put back when a job ends, however it ends.
struct ResolutionKept {
    QPrinter &printer;
    int dotsPerInch;
    ~ResolutionKept() { printer.setResolution(dotsPerInch); }
};

// Lines Qt draws on a page that are another page's, hidden by the clip but
// kept in a PDF's text, which then has them twice. Qt's layout draws a
// paragraph's lines from the last one above the area it is asked to draw,
// and, where a line of an exact height lower than its face's starts above
// its paragraph, that line from the next page: on each page where a
// paragraph goes on, its line from the page before was drawn again above
// the page's text; on the page before such a paragraph moved over (after a
// page break, or kept with what follows), its first line below the text.
struct StrayLines {
    std::vector<std::vector<LineOf>> leaving; // by page: lines of the pages before, moved off for good
    std::vector<std::vector<LineOf>>
        next; // by page: lines of the page after starting above it, moved off while it is drawn
};

StrayLines strayLines(const QTextDocument &laidOut, double pageHeight, int pages)
{
    StrayLines stray{std::vector<std::vector<LineOf>>(size_t(pages)), std::vector<std::vector<LineOf>>(size_t(pages))};
    const QAbstractTextDocumentLayout *layout = laidOut.documentLayout();
    for (QTextBlock block = laidOut.begin(); block.isValid(); block = block.next()) {
        QTextLayout *lines = block.layout();
        if (lines == nullptr || !block.isVisible() || lines->lineCount() < 1)
            continue;
        // The box's corner is the paragraph's position, where its lines' heights count from.
        const double origin = layout->blockBoundingRect(block).top();
        const auto pageOf = [&](int line) { return pageOfLine(origin, lines->lineAt(line), pageHeight); };
        // Every line of the page after, not only one that starts above it:
        // the decorations draw a list item's marker at its first line
        // wherever the item's box reaches into the page being drawn.
        for (int l = 0; l < lines->lineCount(); ++l)
            if (const int page = pageOf(l); page > 0 && page <= pages)
                stray.next.at(size_t(page - 1)).push_back({lines, l});
        int first = 0; // the first line on the page of line `l`
        for (int l = 1; l <= lines->lineCount(); ++l) {
            const int page = l < lines->lineCount() ? pageOf(l) : -1;
            if (page == pageOf(first))
                continue;
            if (page > pageOf(first) && page > 0 && page < pages)
                for (int earlier = first; earlier < l; ++earlier)
                    stray.leaving.at(size_t(page)).push_back({lines, earlier});
            first = l;
        }
    }
    return stray;
}

// Where a page's text goes on its paper, in the printer's dots: the text's
// area as Qt's page layout places it, in whole points and then whole dots
// (as printing has always laid pages out).
struct PageGeometry {
    QPageLayout paper; // in points
    QSizeF text;
    QPointF origin;   // of the text on the paper
    QMarginsF inDots; // the margins
};

PageGeometry geometryOf(QPageLayout layout, const QMarginsF &margins, int resolution)
{
    layout.setUnits(QPageLayout::Point);
    layout.setMode(QPageLayout::StandardMode);
    layout.setMinimumMargins(QMarginsF());
    layout.setMargins(margins);
    const QRect paper = layout.fullRectPixels(resolution);
    const QRect area = layout.paintRectPixels(resolution);
    PageGeometry geometry{
        layout, area.size(), area.topLeft(),
        QMarginsF(area.left(), area.top(), paper.right() - area.right(), paper.bottom() - area.bottom())};
    if (geometry.text.width() < 1 || geometry.text.height() < 1) {
        geometry.text = paper.size();
        geometry.origin = QPointF();
    }
    return geometry;
}

// Where the text boxes of a piece laid out in `text` on this page stand.
BoxPage boxPageOf(const PageGeometry &geometry, const QSizeF &text)
{
    const QMarginsF &m = geometry.inDots;
    return BoxPage{QRectF(geometry.origin, text),
                   QSizeF(m.left() + geometry.text.width() + m.right(), m.top() + geometry.text.height() + m.bottom())};
}

} // namespace

void printDocument(QPrinter &printer, const QTextDocument &document, const QString &title,
                   const std::function<void()> &betweenPages, const QMarginsF &margins, const PageDecoration &decorate,
                   const std::function<void(QTextDocument &)> &addToTheEnd,
                   const std::function<bool(const QTextFormat &)> &atTheFoot, const SectionPage &sectionPage)
{
    printer.setDocName(title);
    // The margins from the paper's edges, as the document gives them, whatever
    // the printer says it cannot print: the page is the same on every printer.
    printer.setFullPage(true);
    printer.setPageMargins(QMarginsF(), QPageLayout::Point);
    const ResolutionKept resolution{printer, printer.resolution()};

    ComposedPages composed;
    const QPageLayout printersPaper = printer.pageLayout();
    PageGeometry geometry; // the document's page
    QRectF page;
    // The page of a section with one of its own.
    const auto geometryOfPage = [&](const ComposedPages::Page &onPage) {
        if (!onPage.ownPage || !sectionPage)
            return geometry;
        const OwnPage own = sectionPage(*onPage.ownPage);
        return geometryOf(own.paper, own.margins, printer.resolution());
    };
    // The text boxes taken out of each piece laid out on pages.
    std::unordered_map<const QTextDocument *, std::vector<TextBox>> boxes;
    // Footnotes numbered anew on each page, once the pages are known.
    const bool numberedByPage =
        atTheFoot && pageFormatOf(document).footnotesRestart == rtf::PageFormat::NoteRestart::EachPage;
    QHash<QString, int> numbersByPage;
    for (;;) {
        boxes.clear();
        numbersByPage.clear();
        geometry = geometryOf(printersPaper, margins, printer.resolution());
        page = QRectF(QPointF(0, 0), geometry.text);
        // A part printed on its own (a footnote, a text box), laid out as the
        // page's text is, `width` dots wide (as the screen measures it before).
        const auto layOutAlone = [&printer](QTextDocument &part, double width) {
            readyForPaper(part, width * 96.0 / printer.logicalDpiX());
            layOutFor(part, &printer);
            part.setTextWidth(width);
            typography::keepUnbreakableSpacesUnstretched(part);
        };
        const auto prepare = [&](QTextDocument &piece, bool first, bool last, const QSizeF &size) {
            if (last && addToTheEnd)
                addToTheEnd(piece);
            if (!numbersByPage.isEmpty())
                renumberFootnotes(piece, numbersByPage);
            const int before = first ? keepSpaceAboveTheFirstParagraph(piece) : 0;
            if (size.height() > 0)
                boxes[&piece] =
                    takeTextBoxesOut(piece, boxPageOf(geometry, size), printer.resolution() / 1440.0, layOutAlone);
            // Its size as the screen measures it, before the layout for the printer.
            const QSizeF onScreen(size.width() * 96.0 / printer.logicalDpiX(),
                                  size.height() * 96.0 / printer.logicalDpiY());
            readyForPaper(piece, onScreen.width());
            fitPicturesInto(piece, onScreen);
            breaksBeforeTablesAtTheirTables(*piece.rootFrame());
            // Laid out in the printer's dots, where letters have their exact size.
            layOutFor(piece, &printer);
            if (size.height() > 0)
                piece.setPageSize(size);
            else
                piece.setTextWidth(size.width());
            noHeaderRowsTallerThanHalfAPage(*piece.rootFrame(), page.height());
            typography::keepUnbreakableSpacesUnstretched(piece);
            return before;
        };
        // A footnote at the text's width.
        const auto layOutNote = [&](const QTextFormat &mark) -> std::shared_ptr<QTextDocument> {
            if (!atTheFoot || !atTheFoot(mark))
                return nullptr;
            std::shared_ptr<QTextDocument> note = noteDocument(mark);
            layOutAlone(*note, page.width());
            return note;
        };
        Composition composition{page.size(), prepare};
        if (sectionPage)
            composition.areaOf = [&](const rtf::SectionFormat &section) {
                const OwnPage own = sectionPage(section);
                return geometryOf(own.paper, own.margins, printer.resolution()).text;
            };
        if (atTheFoot)
            composition.layOutNote = layOutNote;
        composition.separator = FootnoteSeparator * printer.resolution() / 72.0;
        composition.unitsPerTwip = printer.resolution() / 1440.0;
        composed = composePages(document, composition);
        if (numberedByPage && !(numbersByPage = footnoteNumbersByPage(composed)).isEmpty()) {
            // Laid out again with those numbers, no longer than those read
            // (a note seldom moves to another page for them).
            boxes.clear();
            composed = composePages(document, composition);
        }
        // A piece too long for Qt's positions at the printer's resolution (a
        // table of thousands of pages) is laid out again at a lower one.
        double tallest = 0;
        for (const ComposedPages::Piece &piece : composed.pieces)
            tallest = std::max(tallest, reachOnPages(*piece.document));
        if (tallest <= LayoutBudget || printer.resolution() <= LeastResolution)
            break;
        const int lower = int(printer.resolution() * LayoutBudget / tallest / 1.25);
        printer.setResolution(std::max(LeastResolution, lower));
    }

    // Each page on its paper: a section's own (a PDF's pages may differ).
    QPageLayout paperNow = printersPaper;
    const auto usePaperOf = [&](const PageGeometry &onPaper) {
        if (onPaper.paper.isEquivalentTo(paperNow))
            return;
        QPageLayout bare = onPaper.paper;
        bare.setMinimumMargins(QMarginsF());
        bare.setMargins(QMarginsF());
        if (printer.setPageLayout(bare))
            paperNow = onPaper.paper;
    };
    if (!composed.pages.empty())
        usePaperOf(geometryOfPage(composed.pages.front()));
    QPainter painter;
    if (!painter.begin(&printer))
        throw Exception(Str::CannotPrint);
    const int pages = composed.pageCount();
    const auto pageOf = [&composed](int position) { return composed.pageOf(position); };
    std::vector<std::optional<StrayLines>> strays(composed.pieces.size()); // of pieces laid out on pages
    for (int p = 0; p < pages; ++p) {
        const ComposedPages::Page none;
        const ComposedPages::Page &onPage = size_t(p) < composed.pages.size() ? composed.pages.at(size_t(p)) : none;
        const PageGeometry here = geometryOfPage(onPage);
        const QPointF origin = here.origin;
        const QMarginsF inDots = here.inDots;
        const QRectF page(QPointF(), here.text);
        if (p > 0) {
            usePaperOf(here);
            if (!printer.newPage())
                throw Exception(Str::CannotPrint);
        }
        std::vector<std::shared_ptr<QTextDocument>> notes;
        bool furnished = false; // the page's header and footer drawn
        for (const ComposedPages::Placement &placement : onPage.placements) {
            const ComposedPages::Piece &piece = composed.pieces.at(placement.piece);
            QTextDocument &laidOut = *piece.document;
            const int i = placement.pageOfPiece;
            // What stands out of the text's width into the margins (a table's
            // borders, which Word puts left of the text) is printed there.
            const QPointF shift = placement.at - placement.source.topLeft();
            QAbstractTextDocumentLayout::PaintContext context;
            context.palette.setColor(QPalette::Text, Qt::black);
            // A line that ends where the part starts, or starts where it ends, is
            // another's: the layout leaves out only lines wholly outside its
            // clip, and a PDF keeps the text of what a clip hides.
            context.clip = placement.source.adjusted(0, Edge, 0, -Edge);
            std::vector<std::pair<LineOf, QPointF>> moved; // lines of other parts, and where they were
            const auto moveAway = [&moved](QTextLayout *lines, int line, double to) {
                QTextLine l = lines->lineAt(line);
                moved.push_back({{lines, line}, l.position()});
                l.setPosition(QPointF(0, to));
            };
            if (i >= 0) {
                std::optional<StrayLines> &stray = strays.at(placement.piece);
                if (!stray)
                    stray = strayLines(laidOut, page.height(), std::max(1, laidOut.pageCount()));
                if (size_t(i) < stray->leaving.size())
                    for (const LineOf &line : stray->leaving.at(size_t(i)))
                        line.layout->lineAt(line.index).setPosition(QPointF(0, OffThePage));
                if (size_t(i) < stray->next.size())
                    for (const LineOf &line : stray->next.at(size_t(i)))
                        moveAway(line.layout, line.index, BelowThePages);
                if (size_t(i) < piece.footnotes.size())
                    notes.insert(notes.end(), piece.footnotes.at(size_t(i)).begin(),
                                 piece.footnotes.at(size_t(i)).end());
            } else {
                // The lines of the column's first and last paragraphs that
                // other columns print.
                const ComposedPages::Piece::Column &column = piece.columns.at(size_t(placement.column));
                if (QTextLayout *first = laidOut.findBlockByNumber(column.firstBlock).layout();
                    column.firstBlock >= 0 && first != nullptr)
                    for (int l = 0; l < column.firstLine; ++l)
                        moveAway(first, l, OffThePage);
                if (QTextLayout *last = laidOut.findBlockByNumber(column.lastBlock).layout();
                    column.lastBlock >= 0 && last != nullptr)
                    for (int l = column.lastLine + 1; l < last->lineCount(); ++l)
                        moveAway(last, l, BelowThePages);
            }
            painter.save();
            painter.translate(origin + shift);
            painter.setClipRect(i >= 0 ? context.clip.adjusted(-inDots.left(), 0, inDots.right(), 0) : context.clip);
            // The decorations first: a page's header is then its text's first
            // words for whatever reads the page in the order it was drawn.
            if (decorate) {
                painter.save();
                decorate(painter, PageInView{laidOut, context.clip, QRectF(-shift, page.size()), !furnished, p,
                                             composed.numberOf(p), pages, pageOf});
                painter.restore();
            }
            furnished = true;
            laidOut.documentLayout()->draw(&painter, context);
            painter.restore();
            if (const auto found = boxes.find(&laidOut); i >= 0 && found != boxes.end()) {
                painter.save();
                painter.translate(origin);
                drawTextBoxes(painter, found->second, i, boxPageOf(here, page.size()), printer.resolution() / 1440.0);
                painter.restore();
            }
            for (auto it = moved.rbegin(); it != moved.rend(); ++it)
                it->first.layout->lineAt(it->first.index).setPosition(it->second);
        }
        painter.save();
        painter.translate(origin);
        // A page left blank (before a section on an odd page) has its header and footer.
        if (!furnished && decorate && !composed.pieces.empty())
            decorate(painter, PageInView{*composed.pieces.front().document, QRectF(), QRectF(QPointF(), page.size()),
                                         true, p, composed.numberOf(p), pages, pageOf});
        notes.insert(notes.end(), onPage.footnotes.begin(), onPage.footnotes.end());
        drawFootnotes(painter, notes, QRectF(QPointF(0, Edge), QSizeF(page.width(), page.height() - 2 * Edge)),
                      printer.resolution());
        painter.setPen(QPen(Qt::black, printer.resolution() / 144.0));
        for (const QLineF &rule : onPage.rules)
            painter.drawLine(rule);
        painter.restore();
        if (betweenPages)
            betweenPages();
    }
    if (!painter.end() || printer.printerState() == QPrinter::Error)
        throw Exception(Str::CannotPrint);
}

} // namespace scrivane
