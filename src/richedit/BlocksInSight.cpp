#include "BlocksInSight.h"

#include <QAbstractTextDocumentLayout>
#include <QRectF>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>
#include <algorithm>

namespace scrivane {

namespace {

// The earliest position of the row of each table around `position`: the
// first paragraph of its row's first cell, or of a cell merged into the row
// from above, which starts earlier still.
int startOfRows(const QTextDocument &document, int position)
{
    for (QTextFrame *frame = document.frameAt(position); frame != nullptr; frame = frame->parentFrame()) {
        auto *table = qobject_cast<QTextTable *>(frame);
        if (table == nullptr)
            continue;
        const QTextTableCell cell = table->cellAt(position);
        if (!cell.isValid())
            continue;
        for (int column = 0; column < table->columns(); ++column)
            position = std::min(position, table->cellAt(cell.row(), column).firstPosition());
    }
    return position;
}

} // namespace

QTextBlock firstBlockInSight(const QTextDocument &document, const QRectF &area, int near)
{
    QAbstractTextDocumentLayout *layout = document.documentLayout();
    // The paragraphs follow each other down the page, but for those of a
    // table's row, side by side: whether a paragraph ends above the area is
    // false from some paragraph on, except within the row across the area's
    // top, whose start is then taken. A paragraph not laid out yet (the
    // layout goes on in the background) does not end above. So a search over
    // the paragraphs' numbers finds it, in steps of the document's own search
    // by number, never walking the document: from `near` outwards in growing
    // steps (a paint near the last one looks at a few paragraphs), then by
    // halves.
    const auto inSight = [&](int number) {
        const QTextBlock block = document.findBlockByNumber(number);
        const QTextLayout *lines = block.layout();
        return lines == nullptr || lines->lineCount() == 0 || layout->blockBoundingRect(block).bottom() > area.top();
    };
    const int last = document.blockCount() - 1;
    int low = 0, high = last; // the first paragraph in sight is in [low, high]
    if (near >= 0 && near <= last) {
        if (inSight(near)) {
            high = near;
            for (int step = 1; high - step >= 0; step *= 2) {
                if (!inSight(high - step)) {
                    low = high - step + 1;
                    break;
                }
                high -= step;
            }
        } else {
            low = near + 1;
            for (int step = 1; low + step - 1 <= last; step *= 2) {
                if (inSight(low + step - 1)) {
                    high = low + step - 1;
                    break;
                }
                low += step;
            }
            low = std::min(low, last);
        }
    }
    while (low < high) {
        const int middle = low + (high - low) / 2;
        if (inSight(middle))
            high = middle;
        else
            low = middle + 1;
    }
    const QTextBlock found = document.findBlockByNumber(low);
    if (!found.isValid())
        return document.begin();
    return document.findBlock(startOfRows(document, found.position()));
}

} // namespace scrivane
