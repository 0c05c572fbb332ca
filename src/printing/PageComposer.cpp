#include "PageComposer.h"

#include "ColumnFlow.h"
#include "DocumentCopy.h"
#include "PageKeeping.h"
#include "SectionFormats.h"
#include "TextObjects.h"

#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextLayout>
#include <algorithm>
#include <cmath>
#include <optional>

namespace scrivane {

namespace {

// Pages of a piece after the paragraph it ends at: laid out again at the
// head of the next piece, so that what is kept on a page near the end saw
// what follows it.
constexpr int PagesAfterTheEnd = 2;

// Where a paragraph outside any table starts, at or after `position`; -1
// past the last.
int textParagraphAtOrAfter(const QTextDocument &document, int position)
{
    QTextBlock block = document.findBlock(position);
    if (block.isValid() && block.position() < position)
        block = block.next();
    while (block.isValid()) {
        const QTextFrame *frame = document.frameAt(block.position());
        if (frame == document.rootFrame())
            return block.position();
        // Past the table that holds it, whole.
        while (frame->parentFrame() != document.rootFrame())
            frame = frame->parentFrame();
        block = document.findBlock(frame->lastPosition() + 1);
    }
    return -1;
}

struct Cut {
    int position;  // in the piece
    int page;      // the page it starts
    double offset; // of its first line below that page's top
};

// The last paragraph outside any table, far enough from the piece's end,
// whose first line starts a page that holds nothing before it: one whose
// line is at the page's very top if there is one (the next piece starts with
// it there), else one set lower (by what is left of a space above it).
std::optional<Cut> lastCut(const QTextDocument &piece, double pageHeight, int pages, const std::vector<int> &splits)
{
    std::optional<Cut> atTop, lower;
    int previousLastPage = -1; // of what came before, -1 after a table
    for (auto it = piece.rootFrame()->begin(); !it.atEnd(); ++it) {
        const QTextBlock block = it.currentBlock();
        const QTextLayout *layout = block.isValid() ? block.layout() : nullptr;
        if (layout == nullptr || layout->lineCount() == 0) {
            previousLastPage = -1;
            continue;
        }
        const double top = layout->position().y();
        const int first = pageOfLine(top, layout->lineAt(0), pageHeight);
        // The rest of a paragraph split for the notes is no paragraph of the document.
        const bool split = std::binary_search(splits.begin(), splits.end(), block.position() - 1);
        if (first > 0 && previousLastPage >= 0 && first > previousLastPage && first <= pages - 1 - PagesAfterTheEnd &&
            block.position() > 0 && !split) {
            const Cut cut{block.position(), first, top + layout->lineAt(0).y() - first * pageHeight};
            (cut.offset < 0.25 ? atTop : lower) = cut;
        }
        previousLastPage = pageOfLine(top, layout->lineAt(layout->lineCount() - 1), pageHeight);
    }
    return atTop ? atTop : lower;
}

// The first line's offset below the first page's top (of its paragraph
// `paragraph`).
double firstLineOffset(const QTextDocument &piece, int paragraph = 0)
{
    const QTextBlock block = piece.findBlockByNumber(paragraph);
    piece.documentLayout()->blockBoundingRect(block);
    const QTextLayout *layout = block.layout();
    return layout != nullptr && layout->lineCount() > 0 ? layout->position().y() + layout->lineAt(0).y() : 0.0;
}

// Sets a piece's first line `offset` below the top of its first page, as the
// piece before it laid it out (or, `belowItsSpace`, that far and its own
// space above further, under text that ends `offset` down the page): a
// paragraph as high as what its own space above leaves goes before it (its
// height in the layout's units found by laying it out, since the layout may
// scale it for its device).
void setOffAtTheTop(QTextDocument &piece, double offset, bool belowItsSpace = false)
{
    QTextCursor cursor = paragraphOfNoHeightAtTheTop(piece);
    // No break of its own: the piece starts a page already.
    const auto spaceOf = [&cursor](double height) {
        QTextBlockFormat space;
        space.setLineHeight(height, QTextBlockFormat::FixedHeight);
        cursor.setBlockFormat(space);
    };
    spaceOf(0);
    const double least = firstLineOffset(piece, 1);
    if (belowItsSpace)
        offset += least;
    if (least + 0.25 >= offset)
        return;
    spaceOf(offset - least);
    const double scale = (firstLineOffset(piece, 1) - least) / (offset - least);
    if (scale > 0 && std::abs(scale - 1) > 1e-6)
        spaceOf((offset - least) / scale);
}

} // namespace

int ComposedPages::Piece::positionOf(int copyPosition) const
{
    int position = copyPosition - from + shift;
    for (const int split : splits)
        if (split <= position)
            ++position;
    return position;
}

int ComposedPages::pageCount() const { return std::max<int>(1, int(pages.size())); }

int ComposedPages::pageOf(int position) const
{
    const auto after = std::upper_bound(pieces.begin(), pieces.end(), position,
                                        [](int at, const Piece &piece) { return at < piece.from; });
    if (after == pieces.begin())
        return 0;
    const Piece &piece = *std::prev(after);
    const QTextDocument &laidOut = *piece.document;
    const QTextBlock block = laidOut.findBlock(std::clamp(piece.positionOf(position), 0, laidOut.characterCount() - 1));
    if (!piece.columns.empty()) {
        // The column its first line is printed in.
        const QTextLayout *layout = block.layout();
        double top = laidOut.documentLayout()->blockBoundingRect(block).top();
        if (layout != nullptr && layout->lineCount() > 0)
            top = layout->position().y() + layout->lineAt(0).y();
        const auto column = std::find_if(piece.columns.rbegin(), piece.columns.rend(),
                                         [top](const Piece::Column &c) { return c.top <= top + 0.25; });
        return column == piece.columns.rend() ? piece.columns.front().page : column->page;
    }
    const double height = laidOut.pageSize().height();
    if (!block.isValid() || height <= 0)
        return piece.firstPage;
    // The page of its first line: a paragraph moved to the next page may
    // start, space above it, at the foot of the page before.
    const double top = laidOut.documentLayout()->blockBoundingRect(block).top();
    const QTextLayout *layout = block.layout();
    const int page =
        layout != nullptr && layout->lineCount() > 0 ? pageOfLine(top, layout->lineAt(0), height) : int(top / height);
    return piece.firstPage + std::clamp(page, 0, std::max(0, piece.pages - 1));
}

namespace {

// A stretch of the document laid out alike: its sections in one column, on
// pages a piece at a time, or in the same columns, in one flow.
struct Run {
    int from = 0;
    int to = -1; // where the next starts; -1 for the last
    int columns = 1;
    int columnSpace = 0; // twips
    bool lineBetween = false;
    bool startsPage = true;
    std::optional<rtf::SectionFormat> section; // that it begins with
    QSizeF area;                               // of its pages' text
    std::optional<rtf::SectionFormat> ownPage; // whose page it is printed on, if not the document's
};

bool samePage(const std::optional<rtf::SectionFormat> &a, const std::optional<rtf::SectionFormat> &b)
{
    return std::all_of(rtf::SectionPageFields.begin(), rtf::SectionPageFields.end(), [&a, &b](const auto &field) {
        const auto own = [&field](const std::optional<rtf::SectionFormat> &s) {
            return s ? (*s).*field.first : std::optional<int>();
        };
        return own(a) == own(b);
    });
}

// A section that starts on an odd or even page, or numbers its pages anew,
// begins a run of its own: where it starts depends on the pages before it.
bool numbersItsPages(const rtf::SectionFormat &section)
{
    return section.restartPageNumbers || section.start == rtf::SectionBreak::OddPage ||
           section.start == rtf::SectionBreak::EvenPage;
}

// The runs of the document, split where a section changes its columns or
// its page: at the paragraph that begins it, or the table it begins with.
std::vector<Run> runsOf(const QTextDocument &document, const Composition &composition)
{
    std::vector<Run> runs(1);
    runs.back().area = composition.page;
    const auto begins = [&runs, &composition](const rtf::SectionFormat &section, int position, bool breakBefore) {
        const int columns = std::clamp(section.columns, 1, rtf::MaxColumns);
        Run &current = runs.back();
        const bool same = columns == current.columns && (columns == 1 || (section.columnSpace == current.columnSpace &&
                                                                          section.lineBetween == current.lineBetween));
        std::optional<rtf::SectionFormat> ownPage;
        if (section.hasOwnPage() && composition.areaOf)
            ownPage = section;
        const bool samePaper = samePage(ownPage, current.ownPage);
        if (same && samePaper && !numbersItsPages(section))
            return;
        // Other paper or margins start a page.
        Run next{position,
                 -1,
                 columns,
                 section.columnSpace,
                 section.lineBetween,
                 breakBefore || !samePaper,
                 section,
                 ownPage ? composition.areaOf(*ownPage) : composition.page,
                 ownPage};
        if (position == 0) {
            current = next;
            return;
        }
        current.to = position;
        runs.push_back(next);
    };
    for (auto it = document.rootFrame()->begin(); !it.atEnd(); ++it) {
        if (const QTextFrame *frame = it.currentFrame(); frame != nullptr) {
            // A table that begins a section: the run begins where the table does.
            const QTextBlock first = document.findBlock(frame->firstPosition());
            if (std::optional<rtf::SectionFormat> section = sectionOf(first.blockFormat()))
                begins(*section, frame->firstPosition(),
                       breaksPageBefore(first.blockFormat()) || breaksPageBefore(frame->frameFormat()));
            continue;
        }
        const QTextBlock block = it.currentBlock();
        if (std::optional<rtf::SectionFormat> section = sectionOf(block.blockFormat()))
            begins(*section, block.position(), breaksPageBefore(block.blockFormat()));
    }
    return runs;
}

// A piece that starts a page already: a break asked for before its first
// paragraph, or before the table it begins with, would leave that page blank.
void noBreakAtTheStart(QTextDocument &piece)
{
    const auto without = [](auto format) {
        format.setPageBreakPolicy(format.pageBreakPolicy() & ~QTextFormat::PageBreak_AlwaysBefore);
        return format;
    };
    QTextCursor(piece.firstBlock()).setBlockFormat(without(piece.firstBlock().blockFormat()));
    const QList<QTextFrame *> frames = piece.rootFrame()->childFrames();
    if (frames.isEmpty() || frames.first()->firstPosition() > piece.firstBlock().length() + 1)
        return;
    QTextFrame *table = frames.first();
    table->setFrameFormat(without(table->frameFormat()));
    const QTextBlock first = piece.findBlock(table->firstPosition());
    QTextCursor(first).setBlockFormat(without(first.blockFormat()));
}

// How far down its last page a piece laid out on pages reaches, the space
// below its last paragraph included.
double reachOnLastPage(const QTextDocument &piece, double pageHeight, int pages)
{
    const QTextBlock last = piece.lastBlock();
    const double bottom = piece.documentLayout()->blockBoundingRect(last).bottom() +
                          std::max(0.0, last.blockFormat().bottomMargin()) * layoutScale(piece);
    return std::clamp(bottom - (pages - 1) * pageHeight, 0.0, pageHeight);
}

struct Composer {
    const QTextDocument &document;
    const Composition &composition;
    ComposedPages composed;
    int lastPage = -1;                         // the last page printed on
    double reach = 0;                          // how far down it its text reaches
    std::vector<std::pair<int, int>> restarts; // the pages whose numbers start anew, and from what

    int numberOf(int page) const
    {
        int number = page + 1;
        for (const auto &[from, first] : restarts)
            if (from <= page)
                number = first + page - from;
        return number;
    }

    ComposedPages::Page &page(int number)
    {
        if (composed.pages.size() <= size_t(number))
            composed.pages.resize(size_t(number) + 1);
        return composed.pages.at(size_t(number));
    }
    // A page printed on as a run's, of the paper of the run it starts with.
    ComposedPages::Page &page(int number, const Run &run)
    {
        const bool first =
            composed.pages.size() <= size_t(number) || composed.pages.at(size_t(number)).placements.empty();
        ComposedPages::Page &onPage = page(number);
        if (first)
            onPage.ownPage = run.ownPage;
        return onPage;
    }
    std::optional<FootnoteRoom> footnotes() const
    {
        if (!composition.layOutNote)
            return std::nullopt;
        return FootnoteRoom(composition.layOutNote, composition.separator);
    }
    void inOneColumn(const Run &run, int firstPage, double top);
    void inColumns(const Run &run, int firstPage, double top, bool balance);
};

void Composer::inOneColumn(const Run &run, int firstPage, double top)
{
    const double pageHeight = run.area.height();
    int from = run.from;
    double offset = top;      // of the piece's first line, as the piece before laid it out
    bool continued = top > 0; // the run goes on below what was printed before it
    int characters = composition.pieceCharacters;
    for (;;) {
        int to = textParagraphAtOrAfter(document, from + characters);
        if (run.to >= 0 && (to < 0 || to > run.to))
            to = run.to;
        // A run's end is the next run's first paragraph: its last piece ends
        // before that paragraph's start, with no empty one after it.
        std::unique_ptr<QTextDocument> piece = copyOfPart(document, from, to == run.to && to > 0 ? to - 1 : to);
        if (from > 0)
            noBreakAtTheStart(*piece);
        int shift = composition.prepare(*piece, from == 0, to < 0, run.area);
        if (continued || (from > 0 && firstLineOffset(*piece) + 0.25 < offset)) {
            shift += 1;
            setOffAtTheTop(*piece, offset, continued);
            // Laid out anew from its top: after the changes of its first
            // paragraph, Qt's lazy layout left later paragraphs it had laid
            // out stale, and a paragraph moved to the next page further on
            // then left those after it without lines (their text lost).
            piece->markContentsDirty(0, piece->characterCount());
        }
        continued = false;
        std::optional<FootnoteRoom> notes = footnotes();
        std::vector<int> added;
        keepParagraphsOnTheirPages(*piece, pageHeight, notes ? &*notes : nullptr, &added);
        const int pages = std::max(1, piece->pageCount());
        std::vector<int> splits = notes ? notes->splits() : added;
        auto notesByPage = notes ? notes->notesByPage() : std::vector<std::vector<std::shared_ptr<QTextDocument>>>();
        const bool ends = to == run.to;
        std::optional<Cut> cut;
        if (!ends) {
            cut = lastCut(*piece, pageHeight, pages, splits);
            if (!cut) {
                // No page here starts with a paragraph of its own (one table,
                // one long paragraph): the piece takes in more.
                characters = std::min(characters * 2, 1 << 29);
                continue;
            }
        }
        const int printed = ends ? pages : cut->page;
        const size_t index = composed.pieces.size();
        for (int i = 0; i < printed; ++i)
            page(firstPage + i, run)
                .placements.push_back({index, i, -1, QRectF(QPointF(0, i * pageHeight), run.area), QPointF()});
        if (ends) {
            lastPage = firstPage + pages - 1;
            reach = reachOnLastPage(*piece, pageHeight, pages);
        }
        composed.pieces.push_back(
            {std::move(piece), from, shift, firstPage, printed, std::move(splits), std::move(notesByPage), {}});
        if (ends)
            return;
        // The cut's position in the copy: the paragraph ends put in before it are not the copy's.
        const auto &kept = composed.pieces.back().splits;
        const int putIn = int(std::lower_bound(kept.begin(), kept.end(), cut->position) - kept.begin());
        firstPage += cut->page;
        from += cut->position - putIn - shift;
        offset = cut->offset;
        characters = composition.pieceCharacters;
    }
}

void Composer::inColumns(const Run &run, int firstPage, double top, bool balance)
{
    const QSizeF area = run.area;
    // Columns no narrower than an inch's worth of the text, as many as fit.
    const double space = std::clamp(run.columnSpace * composition.unitsPerTwip, 0.0, area.width() / 4);
    int columns = run.columns;
    const double narrowest = 1440 * composition.unitsPerTwip / 2;
    while (columns > 1 && (area.width() - (columns - 1) * space) / columns < narrowest)
        --columns;
    const double width = (area.width() - (columns - 1) * space) / columns;
    std::unique_ptr<QTextDocument> flow = copyOfPart(document, run.from, run.to > 0 ? run.to - 1 : run.to);
    const int shift = composition.prepare(*flow, run.from == 0, run.to < 0, QSizeF(width, -1));
    std::optional<FootnoteRoom> notes = footnotes();
    const std::vector<FlowUnit> units = unitsOf(*flow, notes ? &*notes : nullptr);
    const ColumnsPlaced placed = placeInColumns(units, columns, top, area.height(), composition.separator, balance);
    const size_t index = composed.pieces.size();
    ComposedPages::Piece piece{std::move(flow), run.from, shift, firstPage, placed.pages, {}, {}, {}};
    std::vector<std::pair<double, double>> extent(size_t(placed.pages), {area.height(), 0.0}); // by page
    for (const ColumnCut &cut : placed.cuts) {
        const double x = cut.column * (width + space);
        page(firstPage + cut.page, run)
            .placements.push_back({index, -1, int(piece.columns.size()),
                                   QRectF(-space / 2, cut.top, width + space, cut.bottom - cut.top),
                                   QPointF(x - space / 2, cut.at)});
        const FlowUnit &first = units.at(cut.firstUnit), &last = units.at(cut.lastUnit);
        piece.columns.push_back(
            {cut.top, cut.bottom, firstPage + cut.page, first.block, first.line, last.block, last.line});
        auto &[upper, lower] = extent.at(size_t(cut.page));
        upper = std::min(upper, cut.at);
        lower = std::max(lower, cut.at + cut.bottom - cut.top);
    }
    for (int p = 0; p < placed.pages; ++p) {
        ComposedPages::Page &onPage = page(firstPage + p);
        if (size_t(p) < placed.notes.size())
            onPage.footnotes.insert(onPage.footnotes.end(), placed.notes.at(size_t(p)).begin(),
                                    placed.notes.at(size_t(p)).end());
        const auto [upper, lower] = extent.at(size_t(p));
        // The lines between columns run down as far as the text in any of them.
        if (run.lineBetween && lower > upper)
            for (int c = 1; c < columns; ++c) {
                const double x = c * (width + space) - space / 2;
                onPage.rules.emplace_back(x, upper, x, lower);
            }
    }
    composed.pieces.push_back(std::move(piece));
    lastPage = firstPage + placed.pages - 1;
    reach = placed.bottom;
}

} // namespace

ComposedPages composePages(const QTextDocument &document, const Composition &composition)
{
    Composer composer{document, composition, {}, -1, 0, {}};
    const std::vector<Run> runs = runsOf(document, composition);
    for (size_t r = 0; r < runs.size(); ++r) {
        const Run &run = runs.at(r);
        // A run that starts no page goes on below the text before it.
        const bool below = r > 0 && !run.startsPage;
        int firstPage = below ? composer.lastPage : composer.lastPage + 1;
        const double top = below ? composer.reach : 0.0;
        if (run.section && !below) {
            // A section on an odd (or even) page leaves the page before it blank where it must.
            const rtf::SectionBreak start = run.section->start;
            const int number =
                run.section->restartPageNumbers ? run.section->firstPageNumber : composer.numberOf(firstPage);
            if (r > 0 && ((start == rtf::SectionBreak::OddPage && number % 2 == 0) ||
                          (start == rtf::SectionBreak::EvenPage && number % 2 != 0))) {
                composer.page(firstPage);
                ++firstPage;
            }
        }
        if (run.section && run.section->restartPageNumbers)
            composer.restarts.emplace_back(firstPage, run.section->firstPageNumber);
        if (run.columns > 1) {
            // Columns followed by text on their page share its lines evenly.
            const bool balance = r + 1 < runs.size() && !runs.at(r + 1).startsPage;
            composer.inColumns(run, firstPage, top, balance);
        } else {
            composer.inOneColumn(run, firstPage, top);
        }
    }
    ComposedPages composed = std::move(composer.composed);
    for (int page = 0; page < composed.pageCount(); ++page)
        composed.numbers.push_back(composer.numberOf(page));
    return composed;
}

} // namespace scrivane
