#include "TableGuides.h"

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>
#include <algorithm>
#include <limits>
#include <vector>

namespace scrivane {

namespace {

bool hasLine(const QTextTableCellFormat &format, QTextFormat::Property width, QTextFormat::Property style)
{
    return format.doubleProperty(width) > 0 && format.intProperty(style) != QTextFrameFormat::BorderStyle_None;
}

// The box of a cell's blocks, widened by its padding.
QRectF cellBox(const QAbstractTextDocumentLayout &layout, const QTextTableCell &cell)
{
    QRectF box;
    const int last = cell.lastPosition();
    for (QTextBlock block = cell.firstCursorPosition().block(); block.isValid() && block.position() <= last;
         block = block.next())
        box = box.united(layout.blockBoundingRect(block));
    const QTextTableCellFormat format = cell.format().toTableCellFormat();
    return box.adjusted(-format.leftPadding(), -format.topPadding(), format.rightPadding(), format.bottomPadding());
}

void drawGuides(QPainter &painter, const QAbstractTextDocumentLayout &layout, QTextTable &table, const QRectF &area)
{
    const QRectF frame = layout.frameBoundingRect(&table);
    if (!frame.intersects(area))
        return;
    // A row reaches down to the next row's top, the last one to the table's end.
    std::vector<double> rowTops(size_t(table.rows()) + 1, std::numeric_limits<double>::max());
    for (int row = 0; row < table.rows(); ++row)
        for (int column = 0; column < table.columns(); ++column) {
            const QTextTableCell cell = table.cellAt(row, column);
            if (cell.row() == row)
                rowTops[size_t(row)] = std::min(rowTops[size_t(row)], cellBox(layout, cell).top());
        }
    rowTops.back() = frame.bottom() - table.format().bottomMargin() - table.format().border();
    for (size_t row = rowTops.size() - 1; row-- > 0;)
        rowTops[row] = std::min(rowTops[row], rowTops[row + 1]);

    for (int row = 0; row < table.rows(); ++row)
        for (int column = 0; column < table.columns(); ++column) {
            const QTextTableCell cell = table.cellAt(row, column);
            if (cell.row() != row || cell.column() != column)
                continue; // a part of a merged cell
            const QTextTableCellFormat format = cell.format().toTableCellFormat();
            const QRectF blocks = cellBox(layout, cell);
            const QRectF box(QPointF(blocks.left(), rowTops[size_t(row)]),
                             QPointF(blocks.right(), rowTops[size_t(row) + size_t(cell.rowSpan())]));
            if (!box.intersects(area))
                continue;
            if (!hasLine(format, QTextFormat::TableCellTopBorder, QTextFormat::TableCellTopBorderStyle))
                painter.drawLine(box.topLeft(), box.topRight());
            if (!hasLine(format, QTextFormat::TableCellBottomBorder, QTextFormat::TableCellBottomBorderStyle))
                painter.drawLine(box.bottomLeft(), box.bottomRight());
            if (!hasLine(format, QTextFormat::TableCellLeftBorder, QTextFormat::TableCellLeftBorderStyle))
                painter.drawLine(box.topLeft(), box.bottomLeft());
            if (!hasLine(format, QTextFormat::TableCellRightBorder, QTextFormat::TableCellRightBorderStyle))
                painter.drawLine(box.topRight(), box.bottomRight());
        }
}

void drawFrame(QPainter &painter, const QAbstractTextDocumentLayout &layout, QTextFrame &frame, const QRectF &area)
{
    for (QTextFrame *child : frame.childFrames()) {
        if (auto *table = qobject_cast<QTextTable *>(child))
            drawGuides(painter, layout, *table, area);
        drawFrame(painter, layout, *child, area);
    }
}

} // namespace

void drawTableGuides(QPainter &painter, const QTextDocument &document, const QRectF &area)
{
    painter.save();
    QPen pen(QColor(190, 190, 190), 0, Qt::DotLine); // one device pixel wide at any scale
    painter.setPen(pen);
    drawFrame(painter, *document.documentLayout(), *document.rootFrame(), area);
    painter.restore();
}

} // namespace scrivane
