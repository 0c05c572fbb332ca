#include "TableGuides.h"

#include "BlocksInSight.h"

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

// Whether the cell at (row, column), if there is one, has a line on `side`.
bool neighbourHasLine(const QTextTable &table, int row, int column, QTextFormat::Property width,
                      QTextFormat::Property style)
{
    if (row < 0 || column < 0 || row >= table.rows() || column >= table.columns())
        return false;
    return hasLine(table.cellAt(row, column).format().toTableCellFormat(), width, style);
}

// A side gets a guide where neither the cell nor the one across it draws a line.
void drawSides(QPainter &painter, const QTextTable &table, const QTextTableCell &cell, const QRectF &box)
{
    using P = QTextFormat;
    const QTextTableCellFormat format = cell.format().toTableCellFormat();
    const int r = cell.row(), c = cell.column();
    if (!hasLine(format, P::TableCellTopBorder, P::TableCellTopBorderStyle) &&
        !neighbourHasLine(table, r - 1, c, P::TableCellBottomBorder, P::TableCellBottomBorderStyle))
        painter.drawLine(box.topLeft(), box.topRight());
    if (!hasLine(format, P::TableCellBottomBorder, P::TableCellBottomBorderStyle) &&
        !neighbourHasLine(table, r + cell.rowSpan(), c, P::TableCellTopBorder, P::TableCellTopBorderStyle))
        painter.drawLine(box.bottomLeft(), box.bottomRight());
    if (!hasLine(format, P::TableCellLeftBorder, P::TableCellLeftBorderStyle) &&
        !neighbourHasLine(table, r, c - 1, P::TableCellRightBorder, P::TableCellRightBorderStyle))
        painter.drawLine(box.topLeft(), box.bottomLeft());
    if (!hasLine(format, P::TableCellRightBorder, P::TableCellRightBorderStyle) &&
        !neighbourHasLine(table, r, c + cell.columnSpan(), P::TableCellLeftBorder, P::TableCellLeftBorderStyle))
        painter.drawLine(box.topRight(), box.bottomRight());
}

// The first row of the table in sight: the one the first paragraph in sight
// is in, the first if that paragraph is before the table.
int firstRowInSight(const QTextBlock &first, QTextTable &table)
{
    if (first.position() < table.firstPosition())
        return 0;
    const QTextTableCell cell = table.cellAt(first.position());
    return cell.isValid() ? cell.row() : table.rows();
}

struct CellBox {
    QTextTableCell cell;
    QRectF blocks;
};

void drawGuides(QPainter &painter, const QAbstractTextDocumentLayout &layout, QTextTable &table, const QRectF &area,
                const QTextBlock &firstInSight)
{
    const QRectF frame = layout.frameBoundingRect(&table);
    const int first = firstRowInSight(firstInSight, table);
    if (first >= table.rows())
        return;
    // The cells of the rows shown, each in the row it begins in (a cell merged
    // down from above the area in the first); a row reaches down to the next
    // row's top, the last one to the table's end.
    std::vector<std::vector<CellBox>> cells;
    std::vector<double> rowTops;
    bool belowTheArea = false;
    for (int row = first; row < table.rows(); ++row) {
        std::vector<CellBox> &begun = cells.emplace_back();
        double top = std::numeric_limits<double>::max();
        for (int column = 0; column < table.columns(); ++column) {
            const QTextTableCell cell = table.cellAt(row, column);
            if (cell.column() != column || (cell.row() != row && row != first))
                continue; // a part of a merged cell
            begun.push_back({cell, cellBox(layout, cell)});
            if (cell.row() == row)
                top = std::min(top, begun.back().blocks.top());
        }
        rowTops.push_back(top);
        if (top > area.bottom() && rowTops.size() > 1) {
            belowTheArea = true; // its top ends the rows shown
            break;
        }
    }
    if (!belowTheArea)
        rowTops.push_back(frame.bottom() - table.format().bottomMargin() - table.format().border());
    for (size_t row = rowTops.size() - 1; row-- > 0;)
        rowTops[row] = std::min(rowTops[row], rowTops[row + 1]);

    for (size_t row = 0; row + 1 < rowTops.size(); ++row)
        for (const CellBox &shown : cells[row]) {
            const size_t below = std::min(size_t(shown.cell.row() + shown.cell.rowSpan() - first), rowTops.size() - 1);
            const double top = shown.cell.row() < first ? shown.blocks.top() : rowTops[row];
            const QRectF box(QPointF(shown.blocks.left(), top), QPointF(shown.blocks.right(), rowTops[below]));
            if (box.intersects(area))
                drawSides(painter, table, shown.cell, box);
        }
}

// The tables in sight within `frame`, and those inside their cells.
void drawFrame(QPainter &painter, const QAbstractTextDocumentLayout &layout, QTextFrame &frame, const QRectF &area,
               const QTextBlock &firstInSight)
{
    // The frames follow each other down the page: those above the area are
    // skipped by a binary search, and the walk ends below it.
    const QList<QTextFrame *> children = frame.childFrames();
    auto child = std::partition_point(children.cbegin(), children.cend(), [&](QTextFrame *each) {
        return layout.frameBoundingRect(each).bottom() < area.top();
    });
    for (; child != children.cend(); ++child) {
        const QRectF box = layout.frameBoundingRect(*child);
        if (box.top() > area.bottom())
            break;
        if (!box.intersects(area))
            continue; // nor anything inside it
        if (auto *table = qobject_cast<QTextTable *>(*child))
            drawGuides(painter, layout, *table, area, firstInSight);
        drawFrame(painter, layout, **child, area, firstInSight);
    }
}

} // namespace

void drawTableGuides(QPainter &painter, const QTextDocument &document, const QRectF &area)
{
    drawTableGuides(painter, document, area, firstBlockInSight(document, area));
}

void drawTableGuides(QPainter &painter, const QTextDocument &document, const QRectF &area,
                     const QTextBlock &firstInSight)
{
    painter.save();
    QPen pen(QColor(190, 190, 190), 0, Qt::DotLine); // one device pixel wide at any scale
    painter.setPen(pen);
    drawFrame(painter, *document.documentLayout(), *document.rootFrame(), area, firstInSight);
    painter.restore();
}

} // namespace scrivane
