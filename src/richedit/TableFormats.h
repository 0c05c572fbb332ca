#pragma once

#include "rtf/Document.h"

#include <QMetaType>
#include <QTextBlock>
#include <QTextTableCellFormat>
#include <QTextTableFormat>
#include <optional>

class QTextTable;

namespace scrivane {

/// A table cell's RTF properties on the editor's cell: drawn as Qt can
/// (borders, shading, vertical alignment, padding) and kept whole, to be
/// written back with the same words. A row's own properties ride on the
/// format of its first cell.
inline constexpr int CellRtfProperty = QTextFormat::UserProperty + 45; // rtf::CellFormat
inline constexpr int RowRtfProperty = QTextFormat::UserProperty + 46;  // rtf::RowFormat, without its cells
/// A cell that only fills the table's grid beside a row's own cells: it is
/// not written.
inline constexpr int FillerCellProperty = QTextFormat::UserProperty + 47;

/// The cell's format as `cell` of `row` (the `column`th of `columns`) says:
/// a side without a line of its own takes the table's line there.
void setCellFormat(QTextTableCellFormat &format, const rtf::CellFormat &cell, const rtf::RowFormat &row, int column,
                   int columns);
std::optional<rtf::CellFormat> cellFormatOf(const QTextFormat &format);
std::optional<rtf::RowFormat> rowFormatOf(const QTextFormat &format);
/// The table's own format, as its first row places it (left edge, alignment);
/// its cells draw the lines.
QTextTableFormat tableFormatFor(const rtf::RowFormat &row);

/// The outermost table a block is in, or none.
QTextTable *outermostTable(const QTextBlock &block);
/// Whether a paragraph outside tables is one of Qt's own: Qt keeps a
/// paragraph before and after each table, which it does not lay out while it
/// is empty (an empty paragraph of the file there is a paragraph of its own).
/// Not written, but for the document's last and for the one paragraph
/// between two tables at one left edge, which keeps them two tables.
bool isQtsParagraphBesideTable(const QTextBlock &block);

} // namespace scrivane

Q_DECLARE_METATYPE(scrivane::rtf::CellFormat)
Q_DECLARE_METATYPE(scrivane::rtf::RowFormat)
