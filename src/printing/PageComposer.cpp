#include "PageComposer.h"

#include "DocumentCopy.h"
#include "PageKeeping.h"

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
// piece before it laid it out: a paragraph as high as what its own space
// above leaves goes before it (its height in the layout's units found by
// laying it out, since the layout may scale it for its device).
void setOffAtTheTop(QTextDocument &piece, double offset)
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

int ComposedPages::pageCount() const
{
    return pieces.empty() ? 1 : std::max(1, pieces.back().firstPage + pieces.back().pages);
}

int ComposedPages::pageOf(int position) const
{
    const auto after = std::upper_bound(pieces.begin(), pieces.end(), position,
                                        [](int at, const Piece &piece) { return at < piece.from; });
    if (after == pieces.begin())
        return 0;
    const Piece &piece = *std::prev(after);
    const QTextDocument &laidOut = *piece.document;
    const QTextBlock block = laidOut.findBlock(std::clamp(piece.positionOf(position), 0, laidOut.characterCount() - 1));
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

ComposedPages composePages(const QTextDocument &document, double pageHeight, const PiecePreparation &prepare,
                           int pieceCharacters, const FootnoteRoom::LayOutNote &layOutNote, double separator)
{
    ComposedPages composed;
    int from = 0, firstPage = 0;
    double offset = 0; // of the piece's first line, as the piece before laid it out
    int characters = pieceCharacters;
    for (;;) {
        const int to = textParagraphAtOrAfter(document, from + characters);
        std::unique_ptr<QTextDocument> piece = copyOfPart(document, from, to);
        if (from > 0) {
            // It starts a page already: a break asked for before it would
            // leave that page blank.
            QTextBlockFormat format = piece->firstBlock().blockFormat();
            format.setPageBreakPolicy(format.pageBreakPolicy() & ~QTextFormat::PageBreak_AlwaysBefore);
            QTextCursor(piece->firstBlock()).setBlockFormat(format);
        }
        int shift = prepare(*piece, from == 0, to < 0);
        if (from > 0 && firstLineOffset(*piece) + 0.25 < offset) {
            shift += 1;
            setOffAtTheTop(*piece, offset);
            // Laid out anew from its top: after the changes of its first
            // paragraph, Qt's lazy layout left later paragraphs it had laid
            // out stale, and a paragraph moved to the next page further on
            // then left those after it without lines (their text lost).
            piece->markContentsDirty(0, piece->characterCount());
        }
        std::optional<FootnoteRoom> footnotes;
        if (layOutNote)
            footnotes.emplace(layOutNote, separator);
        keepParagraphsOnTheirPages(*piece, pageHeight, footnotes ? &*footnotes : nullptr);
        const int pages = std::max(1, piece->pageCount());
        std::vector<int> splits = footnotes ? footnotes->splits() : std::vector<int>();
        auto notes = footnotes ? footnotes->notesByPage() : std::vector<std::vector<std::shared_ptr<QTextDocument>>>();
        if (to < 0) {
            composed.pieces.push_back(
                {std::move(piece), from, shift, firstPage, pages, std::move(splits), std::move(notes)});
            return composed;
        }
        const std::optional<Cut> cut = lastCut(*piece, pageHeight, pages, splits);
        if (!cut) {
            // No page here starts with a paragraph of its own (one table, one
            // long paragraph): the piece takes in more.
            characters = std::min(characters * 2, 1 << 29);
            continue;
        }
        // The cut's position in the copy: the paragraph ends put in before it are not the copy's.
        const int putIn = int(std::lower_bound(splits.begin(), splits.end(), cut->position) - splits.begin());
        composed.pieces.push_back(
            {std::move(piece), from, shift, firstPage, cut->page, std::move(splits), std::move(notes)});
        firstPage += cut->page;
        from += cut->position - putIn - shift;
        offset = cut->offset;
        characters = pieceCharacters;
    }
}

} // namespace scrivane
