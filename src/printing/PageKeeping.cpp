#include "PageKeeping.h"

#include "ParagraphKeeping.h"

#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <algorithm>
#include <cmath>
#include <optional>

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

} // namespace

int pageOfLine(double paragraphTop, const QTextLine &line, double pageHeight)
{
    if (!(pageHeight > 0))
        return 0;
    const double page = std::floor((paragraphTop + line.y() + line.height() / 2) / pageHeight);
    return std::isfinite(page) ? int(std::clamp(page, -1e9, 1e9)) : 0;
}

void keepParagraphsOnTheirPages(QTextDocument &document, double pageHeight)
{
    if (pageHeight <= 0)
        return;
    // Laid out whole first: where a paragraph's lines fall is read from its
    // layout, which a layout made only up to it may not have settled.
    document.documentLayout()->blockBoundingRect(document.lastBlock());
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        if (!inText(document, block))
            continue;
        const std::optional<Placement> placed = placementOf(document, block, pageHeight);
        if (!placed)
            continue;
        const QTextBlockFormat format = block.blockFormat();
        // Widow control counts lines of text: a line of pictures or other
        // objects, as high as they are, is left where the layout put it.
        if (format.boolProperty(WidowControlProperty) && placed->lines >= 2 && !placed->startsPage &&
            !block.text().contains(QChar::ObjectReplacementCharacter) &&
            (placed->first != placed->second || (placed->lines <= 3 && placed->beforeLast != placed->last))) {
            moveToNextPage(block);
            continue;
        }
        if (!format.boolProperty(KeepWithNextProperty))
            continue;
        // A paragraph after a page break cannot be kept with: Word leaves the
        // one before where it is.
        const QTextBlock next = block.next();
        if (!next.isValid() || (next.blockFormat().pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore) != 0 ||
            (format.pageBreakPolicy() & QTextFormat::PageBreak_AlwaysAfter) != 0)
            continue;
        const std::optional<Placement> after = placementOf(document, next, pageHeight);
        if (!after || after->first <= placed->last)
            continue;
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
        if (!firstPlaced->startsPage)
            moveToNextPage(first);
    }
    // What comes after the last paragraph moved is laid out again now, so
    // that the pages are counted whole.
    document.documentLayout()->blockBoundingRect(document.lastBlock());
}

} // namespace scrivane
