// The reader's tables: rows, cells, their borders and shading.
#include "ReaderMachine.h"

namespace scrivane::rtf::reading {

// Turns a cell mark into the end of the paragraph it closes. finishParagraph() begins one first if
// none is open, so an empty cell still reaches the sink as a paragraph.
void Reader::endCell()
{
    flushBytes();
    // An open paragraph keeps the level it began at, even if the state's level has changed since;
    // with none open, the state's level is the one finishParagraph() will begin at.
    const int level = m_paragraphLevel >= 0 ? m_paragraphLevel : state().para->tableLevel;
    if (level == 0) {
        // A cell mark outside any table, as some writers leave: keep the cells apart.
        appendCharacter(u'\t');
        return;
    }
    const ParaFormat format = finishParagraph();
    m_sink.paragraphMark(formatForText());
    m_sink.endCell(format);
    m_lastEnd = {ParagraphEnd::Cell, level};
}

// Ends a row only when m_lastEnd shows a cell or paragraph of its level since the last row, so a
// repeated row mark adds nothing.
void Reader::endRow(bool nested)
{
    flushBytes();
    if (!nested)
        m_rowWithoutInTable = false;
    if (m_paragraphLevel > 0)
        endCell(); // a row mark ends the cell it is in
    // Either an open paragraph is outside tables, or none is open and the last one ended there. A
    // nested mark is then dropped.
    if (m_paragraphLevel == 0 || m_lastEnd.level == 0) {
        // Outside any table a row mark only ends the paragraph.
        if (!nested)
            endParagraph();
        return;
    }
    // A nested mark ends the deepest table just left: after a cell of level 3 it ends a row of
    // level 3. After a cell of level 1 it gives 2, and the next test drops it.
    const int level = !nested ? 1 : std::max(m_lastEnd.level, 2);
    if (m_lastEnd.level < level || (m_lastEnd.kind == ParagraphEnd::Row && m_lastEnd.level == level))
        return; // no cell of this level since its last row
    // Reached, for example, when a row of level 2 has just ended and the outer row's mark follows
    // with no cell mark between. The empty cell goes straight to the sink, so a pending page or
    // column break waits for the next real paragraph.
    if (m_lastEnd.kind != ParagraphEnd::Cell || m_lastEnd.level != level) {
        // The row's last cell was left open (or holds a table that was): close it empty.
        ParaFormat format;
        format.tableLevel = level;
        m_sink.beginParagraph(level);
        m_sink.endCell(format);
    }
    RowFormat &row = rowFormat(level);
    for (BorderLine &line : row.borders)
        if (line.style == BorderStyle::None)
            line = BorderLine{};
    m_sink.endRow(level, row);
    m_lastEnd = {ParagraphEnd::Row, level};
}

void Reader::setBorderLine(BorderLine &line, Keyword k, BorderStyle style, int p) const
{
    switch (k) {
    case Keyword::BorderLineStyle: line.style = style; break;
    case Keyword::BorderWidth: line.width = std::clamp(p, 0, 1000); break;
    case Keyword::BorderSpace: line.space = std::clamp(p, 0, 2000); break;
    default: // the colour
        // Index 0, an index outside the table and an empty entry all leave the line without a
        // colour of its own.
        if (p > 0 && p < m_colors.size() && m_colors.at(p))
            line.color = *m_colors.at(p);
        else
            line.color.reset();
        break;
    }
}

void Reader::borderWord(State &s, Keyword k, BorderStyle style, int p)
{
    ParagraphFrame &frame = s.para.edit().frame.edit();
    // Side 4 stands for all four sides, so the loop runs from 0 to 3; side 2 runs for 2 alone.
    const int first = s.borderSide == 4 ? 0 : s.borderSide;
    const int last = s.borderSide == 4 ? 3 : s.borderSide;
    for (int side = first; side <= last; ++side)
        setBorderLine(frame.sides[size_t(side)], k, style, p);
}

// One number tells both kinds of border apart: 10 to 15 are the row's, 0 to 3 the pending cell's,
// so 12 is the row's borders[2]. Null means no side is chosen.
BorderLine *Reader::tableBorderLine()
{
    if (m_tableBorderSide >= 10 && m_tableBorderSide < 16)
        return &rowFormat(m_rowDefinitionLevel).borders[size_t(m_tableBorderSide - 10)];
    if (m_tableBorderSide >= 0 && m_tableBorderSide < 4)
        return &m_pendingCell.borders[size_t(m_tableBorderSide)];
    return nullptr;
}

// A cell's words come before its edge, so they gather in m_pendingCell until CellEdge adds it to
// the row. For sides, alignments and merges, character carries a small number, not a letter.
void Reader::tableWord(Keyword k, int p, char16_t character)
{
    RowFormat &row = rowFormat(m_rowDefinitionLevel);
    switch (k) {
    case Keyword::RowDefaults:
        row = RowFormat{};
        m_pendingCell = CellFormat{};
        m_cellBackground = m_cellShading = 0;
        m_cellPattern = -1;
        m_tableBorderSide = -1;
        break;
    case Keyword::CellEdge: {
        // The cell's words end with its edge.
        CellFormat cell = std::exchange(m_pendingCell, CellFormat{});
        cell.rightEdge = std::clamp(p, -MaxParagraphSpace, MaxParagraphSpace);
        // Mixed only now, as the three shading words may come in any order. A shading of 2500 with
        // no colours given is a quarter black on white: 255 * 7500 / 10000 = 191 for each channel.
        cell.background = shadingOf(m_cellBackground, m_cellPattern, m_cellShading);
        for (BorderLine &line : cell.borders)
            if (line.style == BorderStyle::None)
                line = BorderLine{};
        // A cell past the limit is dropped, but its shading and border side are still reset below,
        // so nothing leaks into the next.
        if (row.cells.size() < size_t{MaxCellsPerRow})
            row.cells.push_back(cell);
        m_cellBackground = m_cellShading = 0;
        m_cellPattern = -1;
        m_tableBorderSide = -1;
        break;
    }
    case Keyword::RowLeft: row.left = std::clamp(p, -MaxParagraphSpace, MaxParagraphSpace); break;
    case Keyword::RowGap: row.gap = std::clamp(p, 0, MaxParagraphSpace); break;
    case Keyword::RowHeight: row.height = std::clamp(p, -MaxParagraphSpace, MaxParagraphSpace); break;
    case Keyword::RowAlignment: row.alignment = static_cast<Alignment>(character); break;
    case Keyword::HeaderRow: row.header = true; break;
    case Keyword::KeepRowTogether: row.keepTogether = true; break;
    case Keyword::RowBorderSide: m_tableBorderSide = 10 + character; break;
    case Keyword::CellBorderSide: m_tableBorderSide = character; break;
    case Keyword::CellMergeWord: m_pendingCell.horizontal = static_cast<CellMerge>(character); break;
    case Keyword::CellVerticalMerge: m_pendingCell.vertical = static_cast<CellMerge>(character); break;
    case Keyword::CellAlignmentWord: m_pendingCell.alignment = static_cast<CellAlignment>(character); break;
    case Keyword::CellVerticalText: m_pendingCell.verticalText = true; break;
    case Keyword::CellBackground: m_cellBackground = p; break;
    case Keyword::CellPattern: m_cellPattern = p; break;
    case Keyword::CellShading: m_cellShading = std::clamp(p, 0, 10000); break;
    case Keyword::RowPadding: row.padding.at(character & 3) = std::clamp(p, 0, MaxParagraphSpace); break;
    case Keyword::CellPadding: m_pendingCell.padding.at(character & 3) = std::clamp(p, 0, MaxParagraphSpace); break;
    // A unit of 0 replaces the side's padding with -1, a value RowPadding cannot store; a padding
    // word that comes later overwrites it.
    case Keyword::RowPaddingUnit:
        if (p == 0)
            row.padding.at(character & 3) = -1;
        break;
    case Keyword::CellPaddingUnit:
        if (p == 0)
            m_pendingCell.padding.at(character & 3) = -1;
        break;
    default: break;
    }
}

} // namespace scrivane::rtf::reading
