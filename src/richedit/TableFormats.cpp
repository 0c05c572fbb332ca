#include "TableFormats.h"

#include "TextObjects.h"

#include <QBrush>
#include <QColor>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>
#include <cmath>

namespace scrivane {

namespace {

// A line of a border as Qt draws it: at least a pixel, a double line wide
// enough to show both.
void setSide(QTextTableCellFormat &format, QTextFormat::Property width, QTextFormat::Property style,
             QTextFormat::Property brush, const rtf::BorderLine &line)
{
    // Only the width is set for an absent line; style and brush keep whatever the format held
    // before.
    if (line.style == rtf::BorderStyle::None) {
        format.setProperty(width, 0.0);
        return;
    }
    // Rounding could make a thin line vanish, hence the floor of one pixel. From that floor a
    // double line is raised to 3 pixels and a thick one doubled to 2.
    double pixels = std::max(1.0, std::round(line.width / TwipsPerPixel));
    QTextFrameFormat::BorderStyle drawn = QTextFrameFormat::BorderStyle_Solid;
    switch (line.style) {
    case rtf::BorderStyle::Double:
        drawn = QTextFrameFormat::BorderStyle_Double;
        pixels = std::max(pixels, 3.0);
        break;
    case rtf::BorderStyle::Dotted: drawn = QTextFrameFormat::BorderStyle_Dotted; break;
    case rtf::BorderStyle::Dashed: drawn = QTextFrameFormat::BorderStyle_Dashed; break;
    case rtf::BorderStyle::Thick: pixels *= 2; break;
    default: break;
    }
    format.setProperty(width, pixels);
    format.setProperty(style, int(drawn));
    format.setProperty(brush, QBrush(line.color ? QColor(QRgb(*line.color)) : QColor(Qt::black)));
}

} // namespace

void setCellFormat(QTextTableCellFormat &format, const rtf::CellFormat &cell, const rtf::RowFormat &row, int column,
                   int columns)
{
    auto line = [&](size_t side, size_t tableSide) {
        if (cell.borders[side].style != rtf::BorderStyle::None || (cell.sidesWithoutLine & (1U << side)) != 0)
            return cell.borders[side];
        return row.borders[tableSide];
    };
    const bool first = column == 0, last = column == columns - 1;
    setSide(format, QTextFormat::TableCellTopBorder, QTextFormat::TableCellTopBorderStyle,
            QTextFormat::TableCellTopBorderBrush, line(rtf::TopBorder, rtf::TopBorder));
    setSide(format, QTextFormat::TableCellBottomBorder, QTextFormat::TableCellBottomBorderStyle,
            QTextFormat::TableCellBottomBorderBrush, line(rtf::BottomBorder, rtf::BottomBorder));
    setSide(format, QTextFormat::TableCellLeftBorder, QTextFormat::TableCellLeftBorderStyle,
            QTextFormat::TableCellLeftBorderBrush, line(rtf::LeftBorder, first ? rtf::LeftBorder : 5));
    setSide(format, QTextFormat::TableCellRightBorder, QTextFormat::TableCellRightBorderStyle,
            QTextFormat::TableCellRightBorderBrush, line(rtf::RightBorder, last ? rtf::RightBorder : 5));
    if (cell.background)
        format.setBackground(QColor(QRgb(*cell.background)));
    else
        format.clearBackground();
    switch (cell.alignment) {
    case rtf::CellAlignment::Centre: format.setVerticalAlignment(QTextCharFormat::AlignMiddle); break;
    case rtf::CellAlignment::Bottom: format.setVerticalAlignment(QTextCharFormat::AlignBottom); break;
    default: format.setVerticalAlignment(QTextCharFormat::AlignTop); break;
    }
    // The cell's padding, else its row's, else half the space between cells
    // on each side of the text (none in a row that gives none, as Word and
    // LibreOffice read it: the text against the cell's edges) and none above
    // and below.
    const int gap = std::max(0, row.gap);
    auto padding = [&](size_t side, int otherwise) {
        const int given = cell.padding.at(side) >= 0 ? cell.padding.at(side) : row.padding.at(side);
        return (given >= 0 ? given : otherwise) / TwipsPerPixel;
    };
    format.setLeftPadding(padding(rtf::LeftBorder, gap));
    format.setRightPadding(padding(rtf::RightBorder, gap));
    format.setTopPadding(padding(rtf::TopBorder, 0));
    format.setBottomPadding(padding(rtf::BottomBorder, 0));
    format.setProperty(CellRtfProperty, QVariant::fromValue(cell));
}

// An empty result marks a cell that carries no RTF record, which the conversion must tell apart
// from a stored record with default values.
std::optional<rtf::CellFormat> cellFormatOf(const QTextFormat &format)
{
    if (!format.hasProperty(CellRtfProperty))
        return std::nullopt;
    return format.property(CellRtfProperty).value<rtf::CellFormat>();
}

// setCellFormat() does not set this property, so the row's record has to be put on a format
// separately. The conversion looks for it on the first cell starting in the row.
std::optional<rtf::RowFormat> rowFormatOf(const QTextFormat &format)
{
    if (!format.hasProperty(RowRtfProperty))
        return std::nullopt;
    return format.property(RowRtfProperty).value<rtf::RowFormat>();
}

QTextTableFormat tableFormatFor(const rtf::RowFormat &row)
{
    QTextTableFormat format;
    // The conversion reads a border above 0 as a table with all lines drawn, and gives single
    // lines to its cells without a stored record.
    format.setBorder(0);
    // Each cell draws its own lines (the editor leaves out a line its
    // neighbour draws): Qt's collapsed borders lose the first row's left
    // line on a page.
    format.setBorderCollapse(false);
    format.setCellSpacing(0);
    // Padding is set on each cell by setCellFormat(), so the table adds none.
    format.setCellPadding(0);
    // Saving takes the table's left edge back from this margin, multiplied by the same factor.
    format.setLeftMargin(row.left / TwipsPerPixel);
    switch (row.alignment) {
    case rtf::Alignment::Centre: format.setAlignment(Qt::AlignHCenter); break;
    case rtf::Alignment::Right: format.setAlignment(Qt::AlignRight); break;
    default: format.setAlignment(Qt::AlignLeft); break;
    }
    return format;
}

QTextTable *outermostTable(const QTextBlock &block)
{
    if (!block.isValid())
        return nullptr;
    QTextTable *outer = nullptr;
    for (QTextFrame *frame = QTextCursor(block).currentFrame(); frame != nullptr; frame = frame->parentFrame())
        if (auto *table = qobject_cast<QTextTable *>(frame))
            outer = table;
    return outer;
}

bool isQtsParagraphBesideTable(const QTextBlock &block)
{
    // The document's last paragraph is written whatever it is: the file's
    // last, read back, would be one of its own.
    if (!block.isValid() || !block.next().isValid() || block.length() != 1 || block.textList() != nullptr ||
        QTextCursor(block).currentFrame() != block.document()->rootFrame())
        return false;
    const QTextTable *before = outermostTable(block.previous());
    const QTextTable *after = outermostTable(block.next());
    if (before == nullptr && after == nullptr)
        return false;
    return before == nullptr || after == nullptr ||
           std::abs(before->format().leftMargin() - after->format().leftMargin()) > 1;
}

} // namespace scrivane
