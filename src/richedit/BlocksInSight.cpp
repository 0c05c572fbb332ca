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

QTextBlock firstBlockInSight(const QTextDocument &document, const QRectF &area)
{
    QAbstractTextDocumentLayout *layout = document.documentLayout();
    // A point left of a table, or in its borders, hits before the table, and
    // one right of a narrow table after it: the latest start among points
    // across the width, found in a table's row or in a paragraph not below
    // the area's top, is the one in sight.
    constexpr int Samples = 8;
    int best = -1;
    for (int i = 0; i < Samples; ++i) {
        const QPointF at(area.left() + area.width() * (i + 0.5) / Samples, area.top());
        const int hit = layout->hitTest(at, Qt::FuzzyHit);
        if (hit < 0)
            continue;
        const int start = startOfRows(document, hit);
        if (start <= best)
            continue;
        const bool inRow = qobject_cast<QTextTable *>(document.frameAt(hit)) != nullptr;
        const QTextBlock block = document.findBlock(start);
        if (block.isValid() && (inRow || layout->blockBoundingRect(block).top() <= area.top()))
            best = start;
    }
    return best >= 0 ? document.findBlock(best) : document.begin();
}

} // namespace scrivane
