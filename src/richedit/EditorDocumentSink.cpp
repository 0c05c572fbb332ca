#include "EditorDocumentSink.h"

#include "EditorDocumentFormats.h"
#include "ParagraphIndents.h"
#include "ParagraphKeeping.h"
#include "ParagraphSpacing.h"
#include "SectionFormats.h"
#include "TableFormats.h"
#include "pictures/Picture.h"
#include "typography/LineCount.h"
#include "typography/LineHeight.h"

#include <QImage>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextList>
#include <QTextTable>
#include <QUrl>
#include <algorithm>
#include <atomic>
#include <limits>

namespace scrivane {

namespace {

// Rows are added to a table being read in growing batches, and the spare ones
// removed when it ends: Qt's table takes time in its number of rows to add
// rows, and in the square of their number to remove them.
constexpr int MaxRowBatch = 512;
// A table grid of more columns than this takes a new row's edges at the nearest edge it has.
constexpr int MaxColumns = 64;

QTextBlockFormat toBlockFormat(const rtf::ParaFormat &p)
{
    QTextBlockFormat format;
    switch (p.alignment) {
    case rtf::Alignment::Left: format.setAlignment(Qt::AlignLeft | Qt::AlignAbsolute); break;
    case rtf::Alignment::Centre: format.setAlignment(Qt::AlignHCenter); break;
    case rtf::Alignment::Right: format.setAlignment(Qt::AlignRight | Qt::AlignAbsolute); break;
    case rtf::Alignment::Justify: format.setAlignment(Qt::AlignJustify); break;
    }
    const bool marked = p.bullet && p.listStyle != rtf::ListStyle::None;
    setIndents(format, ParagraphIndents{p.leftIndent, p.firstIndent, p.rightIndent}, marked);
    setSpacing(format, p);
    if (p.pageBreakBefore)
        format.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
    if (p.keepTogether)
        format.setNonBreakableLines(true);
    if (p.keepWithNext)
        format.setProperty(KeepWithNextProperty, true);
    if (p.widowControl)
        format.setProperty(WidowControlProperty, true);
    if (p.columnBreakBefore)
        format.setProperty(ColumnBreakProperty, true);
    if (p.section)
        setSection(format, *p.section);
    if (p.shape)
        format.setProperty(ShapeProperty, QVariant::fromValue(*p.shape));
    if (p.positioned)
        format.setProperty(PositionedFrameProperty, QVariant::fromValue(*p.positioned));
    return format;
}

// Pictures keep their file bytes as the document's resource, so that saving
// writes back exactly what was read.
// Inserts the picture; returns the height it is shown at.
double insertPicture(QTextDocument &target, QTextCursor &cursor, const rtf::Picture &picture)
{
    static int next = 0;
    const QUrl name(QStringLiteral("rtfimage://%1").arg(++next));
    target.addResource(QTextDocument::ImageResource, name, picture.data);
    QTextImageFormat image;
    image.setName(name.toString());
    image.setProperty(PictureTypeProperty, QString::fromLatin1(picture.type));
    if (picture.floating) // shown in the text, printed where it floats
        image.setProperty(ShapeProperty, QVariant::fromValue(*picture.floating));
    QSize size(static_cast<int>(picture.widthTwips / TwipsPerPixel),
               static_cast<int>(picture.heightTwips / TwipsPerPixel));
    if (size.isEmpty()) {
        QImage decoded;
        decoded.loadFromData(picture.data);
        size = decoded.size();
    }
    if (size.isValid() && !size.isEmpty()) {
        image.setWidth(picture.widthTwips > 0 ? picture.widthTwips / TwipsPerPixel : size.width());
        image.setHeight(picture.heightTwips > 0 ? picture.heightTwips / TwipsPerPixel : size.height());
    }
    cursor.insertImage(image);
    return image.height();
}

// A row's edges from its left, each cell at least a pixel wide: a file's
// edges may go backwards.
std::vector<int> rowEdges(const rtf::RowFormat &row)
{
    std::vector<int> edges{row.left};
    for (const rtf::CellFormat &cell : row.cells)
        edges.push_back(std::max(cell.rightEdge, edges.back() + int(TwipsPerPixel)));
    return edges;
}

// A row whose end gave no properties: as many cells as it ended, of equal
// widths across six inches.
rtf::RowFormat rowOfCells(qsizetype cells)
{
    constexpr int Width = 8640;
    rtf::RowFormat row;
    const int count = int(std::clamp<qsizetype>(cells, 1, MaxColumns));
    for (int i = 1; i <= count; ++i) {
        rtf::CellFormat cell;
        cell.rightEdge = Width * i / count;
        row.cells.push_back(cell);
    }
    return row;
}

void markFiller(const QTextTableCell &cell)
{
    QTextTableCellFormat format = cell.format().toTableCellFormat();
    format.setProperty(FillerCellProperty, true);
    QTextTableCell(cell).setFormat(format);
}

// The end of the cell whose paragraph `from` is: after its paragraph that ends it.
qsizetype cellEndOf(const QList<rtf::Paragraph> &paragraphs, qsizetype from, qsizetype to)
{
    while (from < to && paragraphs.at(from).end == rtf::ParagraphEnd::Mark)
        ++from;
    return std::min(from + 1, to);
}

// Whether a cell's paragraphs hold nothing: a merged cell's empty text is
// not added to the cell it joins.
bool emptyText(const QList<rtf::Paragraph> &paragraphs, qsizetype from, qsizetype to)
{
    for (qsizetype i = from; i < to; ++i)
        if (!paragraphs.at(i).runs.isEmpty())
            return false;
    return true;
}

// The underline Qt draws nearest to each RTF style.
QTextCharFormat::UnderlineStyle nearestUnderline(rtf::UnderlineStyle style)
{
    using S = rtf::UnderlineStyle;
    switch (style) {
    case S::Dotted:
    case S::ThickDotted: return QTextCharFormat::DotLine;
    case S::Dashed:
    case S::ThickDashed:
    case S::LongDashed:
    case S::ThickLongDashed: return QTextCharFormat::DashUnderline;
    case S::DashDot:
    case S::ThickDashDot: return QTextCharFormat::DashDotLine;
    case S::DashDotDot:
    case S::ThickDashDotDot: return QTextCharFormat::DashDotDotLine;
    case S::Wave:
    case S::DoubleWave:
    case S::HeavyWave: return QTextCharFormat::WaveUnderline;
    default: return QTextCharFormat::SingleUnderline;
    }
}

// The numbering of a list item's level.
QTextListFormat listFormat(const rtf::ParaFormat &p)
{
    QTextListFormat list;
    setMarkerStyle(list, editorListStyle(p.listStyle));
    list.setIndent(0); // the paragraph's own indents place it
    if (!p.bulletText.isEmpty())
        list.setProperty(ListBulletProperty, p.bulletText);
    if (p.listLevel > 0)
        list.setProperty(ListLevelProperty, int(p.listLevel));
    if (p.listId > 0)
        list.setProperty(ListIdProperty, p.listId);
    if (rtf::isNumbered(p.listStyle)) {
        list.setNumberPrefix(p.numberBefore);
        list.setNumberSuffix(p.numberAfter);
        if (p.listStart != 1)
            list.setProperty(ListStartProperty, p.listStart);
    }
    return list;
}

} // namespace

QTextCharFormat toCharFormat(const rtf::CharFormat &f, const QFont &base)
{
    QTextCharFormat format;
    format.setFontFamilies({f.font.isEmpty() ? base.family() : f.font});
    format.setFontPointSize(f.halfPoints / 2.0);
    format.setFontWeight(f.bold ? QFont::Bold : QFont::Normal);
    format.setFontItalic(f.italic);
    format.setFontUnderline(f.underline);
    if (f.underline && f.underlineStyle != rtf::UnderlineStyle::Single) {
        format.setUnderlineStyle(nearestUnderline(f.underlineStyle));
        format.setProperty(UnderlineStyleProperty, static_cast<int>(f.underlineStyle));
    }
    format.setFontStrikeOut(f.strikeOut || f.doubleStrike);
    if (f.doubleStrike)
        format.setProperty(DoubleStrikeProperty, true);
    if (f.symbolForm != rtf::CharFormat::SymbolForm::Signs)
        format.setProperty(SymbolFormProperty, static_cast<int>(f.symbolForm));
    if (f.allCaps)
        format.setFontCapitalization(QFont::AllUppercase);
    else if (f.smallCaps)
        format.setFontCapitalization(QFont::SmallCaps);
    if (f.vertical == rtf::VerticalPosition::Super)
        format.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
    else if (f.vertical == rtf::VerticalPosition::Sub)
        format.setVerticalAlignment(QTextCharFormat::AlignSubScript);
    if (f.raise != 0) {
        format.setProperty(RaiseProperty, f.raise);
        format.setBaselineOffset(100.0 * f.raise / std::max(f.halfPoints, 1));
    }
    if (f.spacing != 0) {
        format.setFontLetterSpacingType(QFont::AbsoluteSpacing);
        format.setFontLetterSpacing(f.spacing / TwipsPerPixel);
    }
    if (f.color)
        format.setForeground(QColor(QRgb(0xFF000000u | *f.color)));
    if (f.shading)
        format.setProperty(ShadingProperty, *f.shading);
    if (f.highlight)
        format.setProperty(HighlightProperty, *f.highlight);
    if (f.highlight || f.shading)
        format.setBackground(QColor(QRgb(0xFF000000u | (f.highlight ? *f.highlight : *f.shading))));
    if (!f.link.isEmpty()) {
        format.setAnchor(true);
        format.setAnchorHref(f.link);
    }
    if (f.hidden)
        format.setObjectType(HiddenTextObject);
    return format;
}

EditorDocumentSink::EditorDocumentSink(QTextDocument &target, const QFont &base)
    : m_target(target), m_base(base), m_cursor(&target)
{
    m_target.setDefaultFont(base);
    m_target.setUndoRedoEnabled(false); // loading is not an edit to undo
    m_cursor.beginEditBlock();          // one change, not one per run
}

EditorDocumentSink::~EditorDocumentSink()
{
    if (m_recordingRow)
        placeRecording();
    while (!m_tables.empty())
        closeTable();
    placeTabbedParagraphsStops();
    m_cursor.endEditBlock();
    keepTheSpaceAroundTables(m_target);
    m_target.setUndoRedoEnabled(true);
}

void EditorDocumentSink::paragraphMark(const rtf::CharFormat &format)
{
    if (!m_recordingRow)
        m_mark = format;
    else if (m_recording.currentEmpty())
        m_rowMarks.insert(m_recording.ended(), format);
}

void EditorDocumentSink::giveEmptyParagraphItsMark(const QTextCharFormat &mark)
{
    // An empty paragraph is as tall as its mark's face and size. A cell's
    // first paragraph takes them from the cell's format (the mark that
    // begins the cell), which is given them.
    const int position = m_cursor.block().position();
    if (!m_tables.empty() && startsCell(position)) {
        QTextTableCell cell = m_tables.back().table->cellAt(position);
        QTextCharFormat format = cell.format();
        const QTextCharFormat before = format;
        format.setFont(mark.font(), QTextCharFormat::FontPropertiesSpecifiedOnly);
        if (format != before)
            cell.setFormat(format);
        return;
    }
    m_cursor.setBlockCharFormat(mark);
}

void EditorDocumentSink::placeTabbedParagraphsStops()
{
    // The default stops count from the margin, as word processors count
    // them, where Qt's count from where the first line starts; known once
    // the document's default stop is read, at its end.
    const double defaultTab = m_target.defaultTextOption().tabStopDistance();
    const rtf::PageFormat page = pageFormatOf(m_target);
    const double lineWidth = (page.width - page.marginLeft - page.marginRight) / TwipsPerPixel;
    for (const QTextBlock &block : m_tabbed) {
        if (!block.isValid())
            continue;
        QTextBlockFormat format = block.blockFormat();
        placeTabStops(format, defaultTab, lineWidth);
        QTextCursor(block).setBlockFormat(format);
    }
    m_tabbed.clear();
}

void EditorDocumentSink::keepTheSpaceAroundTables(QTextDocument &document)
{
    // Qt lays out neither the space below the paragraph before a table nor
    // the space above the paragraph after it (a heading's \sa over a table
    // touched it): the table's margins take them. After the reading's edit,
    // when the document's frames say where the tables are.
    const QTextFrame *root = document.rootFrame();
    for (QTextFrame *child : root->childFrames()) {
        auto *table = qobject_cast<QTextTable *>(child);
        if (table == nullptr)
            continue;
        const QTextBlock before = document.findBlock(table->firstPosition()).previous();
        const QTextBlock after = document.findBlock(table->lastPosition() + 1);
        // An empty paragraph beside a table is Qt's own, never laid out (the
        // file's empty one beyond it keeps its space).
        const auto inText = [&](const QTextBlock &block) {
            return block.isValid() && block.length() > 1 && document.frameAt(block.position()) == root;
        };
        const double above = inText(before) ? before.blockFormat().bottomMargin() : 0;
        const double below = inText(after) ? after.blockFormat().topMargin() : 0;
        if (above <= 0 && below <= 0)
            continue;
        QTextTableFormat format = table->format();
        format.setTopMargin(std::max(format.topMargin(), above));
        format.setBottomMargin(std::max(format.bottomMargin(), below));
        table->setFormat(format);
    }
}

const QTextCharFormat &EditorDocumentSink::formatFor(const rtf::CharFormat &format)
{
    // Documents switch between a few formats: keep the last ones made.
    for (const auto &[key, made] : m_formats)
        if (key == format)
            return made;
    if (m_formats.size() >= 16)
        m_formats.erase(m_formats.begin());
    m_formats.emplace_back(format, toCharFormat(format, m_base));
    return m_formats.back().second;
}

void EditorDocumentSink::openTable(const rtf::RowFormat &first)
{
    // A table goes after the paragraph the cursor ends; Qt keeps a paragraph
    // before and after it. It starts with one column, the first cell's.
    OpenTable open;
    // An empty paragraph of the file right before it would be Qt's own, which
    // Qt does not lay out: Qt gets a paragraph of its own.
    if (m_tables.empty() && !m_blockUnused && m_cursor.block().length() == 1)
        m_cursor.insertBlock();
    const std::vector<int> edges = rowEdges(first);
    open.edges = {edges.at(0), edges.size() > 1 ? edges.at(1) : edges.at(0) + int(TwipsPerPixel)};
    open.left = first.left;
    open.table = m_cursor.insertTable(1, 1, tableFormatFor(first));
    m_tables.push_back(open);
    m_blockUnused = true;
    m_lists.clear();
}

void EditorDocumentSink::closeTable()
{
    OpenTable open = m_tables.back();
    m_tables.pop_back();
    QTextTable *table = open.table;
    if (table->rows() > open.rows && open.rows > 0)
        table->removeRows(open.rows, table->rows() - open.rows);
    const auto columnOf = [&open](int edge) {
        return int(std::lower_bound(open.edges.begin(), open.edges.end(), edge) - open.edges.begin());
    };
    for (const OpenTable::MergeDown &merge : open.mergesDown) {
        const int column = columnOf(merge.leftEdge);
        table->mergeCells(merge.top, column, merge.bottom - merge.top + 1, columnOf(merge.rightEdge) - column);
    }
    QTextTableFormat format = table->format();
    QList<QTextLength> widths;
    for (size_t i = 1; i < open.edges.size(); ++i)
        widths << QTextLength(QTextLength::FixedLength, (open.edges[i] - open.edges[i - 1]) / TwipsPerPixel);
    format.setColumnWidthConstraints(widths);
    format.setLeftMargin(open.edges.front() / TwipsPerPixel);
    format.setHeaderRowCount(open.headerRows);
    table->setFormat(format);
    m_cursor = table->lastCursorPosition();
    const QTextCharFormat lastText = m_cursor.charFormat();
    m_cursor.movePosition(QTextCursor::NextBlock);
    m_blockUnused = true;
    m_afterTable = -1;
    if (m_tables.empty()) {
        // An empty paragraph after it is as tall as the text before it.
        m_afterTable = m_cursor.position();
        m_cursor.setBlockCharFormat(lastText);
        m_cursor.setCharFormat(lastText);
    }
    m_lists.clear();
}

int EditorDocumentSink::gridColumn(OpenTable &open, int edge)
{
    // An edge within two pixels of one known is that one: rows that a writer
    // meant to line up differ by a few twips, and a sliver of a column
    // between them would push the columns after it.
    constexpr int Near = 30;
    std::vector<int> &edges = open.edges;
    const auto at = std::lower_bound(edges.begin(), edges.end(), edge - Near);
    if (at != edges.end() && *at <= edge + Near)
        return int(at - edges.begin());
    const int k = int(at - edges.begin());
    QTextTable *table = open.table;
    if (int(edges.size()) > MaxColumns) {
        // Beyond what a page holds: the nearest edge known.
        if (k == 0)
            return 0;
        if (k == int(edges.size()))
            return k - 1;
        return edge - edges[k - 1] < edges[k] - edge ? k - 1 : k;
    }
    edges.insert(at, edge);
    if (k == 0 || k == int(edges.size()) - 1) {
        // Before the first column or after the last: the rows placed have an
        // empty cell there, which draws nothing.
        const int column = k == 0 ? 0 : table->columns();
        table->insertColumns(column, 1);
        for (int r = 0; r < open.rows; ++r)
            markFiller(table->cellAt(r, column));
        return k;
    }
    // Column k - 1 is cut in two: the cells of the rows placed that covered
    // it cover both parts (Qt widens those that already spanned past it).
    table->insertColumns(k, 1);
    for (int r = 0; r < open.rows; ++r) {
        const QTextTableCell before = table->cellAt(r, k - 1);
        const QTextTableCell added = table->cellAt(r, k);
        if (before.row() == r && added.column() == k && added.columnSpan() == 1)
            table->mergeCells(r, before.column(), before.rowSpan(), before.columnSpan() + 1);
    }
    return k;
}

std::optional<size_t> EditorDocumentSink::mergeDown(OpenTable &open, int column, int span)
{
    // The cell of the row being placed goes on the one above it, if that
    // covers the same columns: into the merge that cell is in, or a new one.
    const int r = open.rows;
    const int leftEdge = open.edges[column], rightEdge = open.edges[column + span];
    for (size_t merge : open.mergesDownToLastRow) {
        OpenTable::MergeDown &down = open.mergesDown[merge];
        if (down.leftEdge == leftEdge && down.rightEdge == rightEdge) {
            down.bottom = r;
            return merge;
        }
    }
    const QTextTableCell above = open.table->cellAt(r - 1, column);
    if (above.column() != column || above.columnSpan() != span)
        return std::nullopt;
    open.mergesDown.push_back({r - 1, r, leftEdge, rightEdge});
    return open.mergesDown.size() - 1;
}

std::vector<EditorDocumentSink::CellPlace> EditorDocumentSink::addRow(OpenTable &open, const rtf::RowFormat &row)
{
    QTextTable *table = open.table;
    const std::vector<int> edges = rowEdges(row);
    std::vector<int> columns;
    columns.reserve(edges.size());
    for (int edge : edges)
        columns.push_back(gridColumn(open, edge));
    const int r = open.rows;
    if (r >= table->rows())
        table->appendRows(std::min(table->rows(), MaxRowBatch));

    // Where each cell goes: between its edges' columns, or into the cell it
    // is merged with (on its left, or above it).
    std::vector<CellPlace> places;
    std::vector<int> spans;
    size_t origin = 0; // the last cell that is not merged into another
    for (size_t i = 0; i < row.cells.size(); ++i) {
        const rtf::CellFormat &cell = row.cells[i];
        const int a = columns[i], b = columns[i + 1];
        if (!places.empty() && (b <= a || cell.horizontal == rtf::CellMerge::Continue)) {
            CellPlace joined = places[origin];
            joined.joined = true;
            spans[origin] = std::max(spans[origin], b - joined.column);
            places.push_back(joined);
            spans.push_back(0);
            continue;
        }
        origin = places.size();
        places.push_back({r, a, false});
        spans.push_back(std::max(b - a, 1));
    }
    bool rowKept = false;
    std::vector<size_t> mergesDownHere;
    const int columnCount = table->columns(); // Qt copies the table's format to count them
    for (size_t i = 0; i < places.size(); ++i) {
        CellPlace &place = places[i];
        if (place.joined || place.column + spans[i] > columnCount)
            continue;
        if (spans[i] > 1)
            table->mergeCells(r, place.column, 1, spans[i]);
        const rtf::CellFormat &cell = row.cells[i];
        if (cell.vertical == rtf::CellMerge::Continue && r > 0) {
            if (const std::optional<size_t> merge = mergeDown(open, place.column, spans[i])) {
                mergesDownHere.push_back(*merge);
                place = {open.mergesDown[*merge].top, place.column, true};
                for (size_t j = i + 1; j < places.size() && places[j].joined && places[j].row == r; ++j)
                    places[j] = place;
                continue;
            }
        }
        QTextTableCell made = table->cellAt(r, place.column);
        QTextTableCellFormat format = made.format().toTableCellFormat();
        setCellFormat(format, cell, row, int(i), int(row.cells.size()));
        // A line between two cells is drawn once: by the cell left of it, or above it.
        if (place.column > 0 && format.leftBorder() > 0 &&
            table->cellAt(r, place.column - 1).format().toTableCellFormat().rightBorder() > 0)
            format.setLeftBorder(0);
        if (r > 0 && format.topBorder() > 0) {
            const QTextTableCell above = table->cellAt(r - 1, place.column);
            if (above.row() != r && above.format().toTableCellFormat().bottomBorder() > 0)
                format.setTopBorder(0);
        }
        if (!rowKept) {
            // The row's own properties, on its first cell that starts in it.
            rtf::RowFormat own = row;
            own.cells.clear();
            format.setProperty(RowRtfProperty, QVariant::fromValue(own));
            rowKept = true;
        }
        made.setFormat(format);
    }
    // The grid's cells beside the row's own fill it.
    for (int c = 0; c < columnCount; ++c)
        if (c < columns.front() || c >= columns.back())
            if (const QTextTableCell filler = table->cellAt(r, c); filler.row() == r && filler.column() == c)
                markFiller(filler);
    open.mergesDownToLastRow = std::move(mergesDownHere);
    if (row.header && open.onlyHeaders)
        ++open.headerRows;
    else
        open.onlyHeaders = false;
    ++open.rows;
    return places;
}

void EditorDocumentSink::enterCell(const OpenTable &open, const CellPlace &place)
{
    const QTextTableCell cell = open.table->cellAt(place.row, place.column);
    m_cursor = place.joined ? cell.lastCursorPosition() : cell.firstCursorPosition();
    m_blockUnused = !place.joined;
    m_lists.clear();
}

bool EditorDocumentSink::startsCell(int position) const
{
    // Asked of the table, not of the document's frames, which are not all in
    // place while the document is being built.
    return !m_tables.empty() && m_tables.back().table->cellAt(position).firstPosition() == position;
}

void EditorDocumentSink::startBlock()
{
    if (!m_blockUnused)
        m_cursor.insertBlock();
    m_blockUnused = false;
    m_paragraphOpen = true;
}

void EditorDocumentSink::insertParagraph(const rtf::Paragraph &paragraph, qsizetype index)
{
    startBlock();
    if (paragraph.runs.isEmpty())
        if (const auto mark = m_placedMarks.constFind(index); mark != m_placedMarks.cend())
            m_mark = *mark;
    for (const rtf::Run &run : paragraph.runs) {
        if (run.picture)
            picture(*run.picture, run.format);
        else if (run.kept)
            kept(*run.kept, run.format);
        else
            text(run.text, run.format);
    }
    endParagraph(paragraph.format);
}

void EditorDocumentSink::placeRecording()
{
    m_recordingRow = false;
    const rtf::Document recorded = m_recording.take();
    m_recording = rtf::DocumentSink();
    m_placedMarks = std::exchange(m_rowMarks, {});
    placeRows(1, recorded.paragraphs, 0, recorded.paragraphs.size());
    m_placedMarks.clear();
}

void EditorDocumentSink::placeRows(int level, const Paragraphs &paragraphs, qsizetype from, qsizetype to)
{
    // A row is the paragraphs up to the end of its last cell at this level;
    // paragraphs left after the last end are a row whose end was lost.
    qsizetype start = from;
    for (qsizetype i = from; i < to; ++i) {
        const rtf::Paragraph &p = paragraphs.at(i);
        if (p.end == rtf::ParagraphEnd::Row && std::clamp(p.format.tableLevel, 1, rtf::MaxTableLevel) == level) {
            placeRow(level, paragraphs, start, i + 1, p.row().empty() ? rowOfCells(0) : p.row());
            start = i + 1;
        }
    }
    if (start < to) {
        qsizetype cells = 1;
        for (qsizetype i = start; i < to; ++i)
            cells += paragraphs.at(i).format.tableLevel == level && paragraphs.at(i).end != rtf::ParagraphEnd::Mark;
        placeRow(level, paragraphs, start, to, rowOfCells(cells));
    }
}

void EditorDocumentSink::placeRow(int level, const Paragraphs &paragraphs, qsizetype from, qsizetype to,
                                  const rtf::RowFormat &given)
{
    const rtf::RowFormat row = given.empty() ? rowOfCells(1) : given;
    const size_t depth = size_t(level);
    while (m_tables.size() > depth)
        closeTable();
    // A row that starts elsewhere than the rows before it starts a table of its own.
    if (m_tables.size() == depth && std::abs(m_tables.back().left - row.left) > int(TwipsPerPixel))
        closeTable();
    if (m_tables.size() < depth)
        openTable(row);
    const std::vector<CellPlace> places = addRow(m_tables.back(), row);

    size_t cell = 0;
    qsizetype cellStart = from;
    enterCell(m_tables.back(), places.front());
    for (qsizetype i = from; i < to;) {
        const rtf::Paragraph &p = paragraphs.at(i);
        const int pLevel = std::clamp(p.format.tableLevel, 1, rtf::MaxTableLevel);
        if (pLevel > level) {
            // A table in the cell: its rows go up to the next paragraph of this level.
            qsizetype end = i;
            while (end < to && std::clamp(paragraphs.at(end).format.tableLevel, 1, rtf::MaxTableLevel) > level)
                ++end;
            placeRows(level + 1, paragraphs, i, end);
            while (m_tables.size() > depth)
                closeTable();
            i = end;
            continue;
        }
        // The text of a cell merged into another goes there, unless it is empty.
        const CellPlace &place = places[std::min(cell, places.size() - 1)];
        if (!(place.joined && i == cellStart && emptyText(paragraphs, i, cellEndOf(paragraphs, i, to))))
            insertParagraph(p, i);
        if (p.end != rtf::ParagraphEnd::Mark && ++cell < places.size()) {
            cellStart = i + 1;
            enterCell(m_tables.back(), places[cell]);
        }
        ++i;
    }
    const bool spaced = std::any_of(paragraphs.begin() + from, paragraphs.begin() + to, [](const rtf::Paragraph &p) {
        return p.format.shownSpaceBefore() != 0 || p.format.shownSpaceAfter() != 0 || p.format.frame;
    });
    if (spaced)
        keepTheSpaceAtCellEnds(m_tables.back(), places);
    if (row.height != 0)
        giveRowItsHeight(m_tables.back(), row, places);
}

void EditorDocumentSink::keepTheSpaceAtCellEnds(const OpenTable &open, const std::vector<CellPlace> &places)
{
    // Qt lays no space out above a cell's first paragraph nor below its
    // last, which word processors do (a report's cells of \sb15\sa15 came
    // out rows tighter than written): the cell's padding takes it.
    // Paragraphs of a table nested in the cell have their own. (Positions,
    // not frameAt(): while the document is being read, in one edit, Qt's
    // frames do not say where the table's cells are.)
    const auto inTheCell = [&open](const QTextBlock &block) {
        const QList<QTextFrame *> nested = open.table->childFrames();
        return std::none_of(nested.begin(), nested.end(), [&block](const QTextFrame *frame) {
            return block.position() >= frame->firstPosition() && block.position() <= frame->lastPosition();
        });
    };
    for (const CellPlace &place : places) {
        if (place.joined)
            continue;
        QTextTableCell cell = open.table->cellAt(place.row, place.column);
        const QTextBlock first = cell.firstCursorPosition().block();
        const QTextBlock last = cell.lastCursorPosition().block();
        const double above = inTheCell(first) ? first.blockFormat().topMargin() : 0;
        const double below = inTheCell(last) ? last.blockFormat().bottomMargin() : 0;
        if (above <= 0 && below <= 0)
            continue;
        QTextTableCellFormat format = cell.format().toTableCellFormat();
        format.setTopPadding(format.topPadding() + std::max(0.0, above));
        format.setBottomPadding(format.bottomPadding() + std::max(0.0, below));
        cell.setFormat(format);
    }
}

void EditorDocumentSink::giveRowItsHeight(const OpenTable &open, const rtf::RowFormat &row,
                                          const std::vector<CellPlace> &places)
{
    // A row's height: at least its lines' (exactly, when negative, is kept to
    // write back). Qt's cells have no height of their own: the cell of the
    // row with the least text is given the room its lines leave as padding,
    // placed as it aligns its text. The other cells are aligned in the row by Qt, and a cell with
    // more lines makes the row taller.
    std::optional<QTextTableCell> carrier;
    int fewest = std::numeric_limits<int>::max();
    for (size_t i = 0; i < places.size() && i < row.cells.size(); ++i) {
        if (places[i].joined || row.cells[i].vertical == rtf::CellMerge::First)
            continue; // its text is shared with other cells
        const QTextTableCell cell = open.table->cellAt(places[i].row, places[i].column);
        const int characters = cell.lastPosition() - cell.firstPosition();
        if (characters < fewest) {
            fewest = characters;
            carrier = cell;
        }
    }
    if (!carrier)
        return;
    QTextTableCellFormat format = carrier->format().toTableCellFormat();
    const auto column = size_t(carrier->column());
    const double width = (open.edges[column + size_t(carrier->columnSpan())] - open.edges[column]) / TwipsPerPixel -
                         format.leftPadding() - format.rightPadding();
    double lines = format.topPadding() + format.bottomPadding();
    const int last = carrier->lastPosition();
    const QTextBlock firstBlock = carrier->firstCursorPosition().block();
    const QTextBlock lastBlock = carrier->lastCursorPosition().block();
    for (QTextBlock block = firstBlock; block.isValid() && block.position() <= last; block = block.next()) {
        const QTextBlockFormat paragraph = block.blockFormat();
        const QTextCharFormat first =
            block.begin().atEnd() ? block.charFormat() : block.begin().fragment().charFormat();
        const int count =
            typography::lineCount(block.text(), first.font(), block.textFormats(),
                                  width - paragraph.leftMargin() - paragraph.rightMargin(), paragraph.textIndent());
        const double lineHeight = firstLineHeight(paragraph, first.font());
        // A picture makes its line as tall as itself.
        double tallest = 0;
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            if (format.isImageFormat())
                tallest = std::max(tallest, format.toImageFormat().height());
            else if (isKeptPicture(format))
                tallest = std::max(tallest, keptPictureSize(format).height());
        }
        // The space above the first and below the last is in the padding already.
        lines += (block == firstBlock ? 0.0 : paragraph.topMargin()) +
                 (block == lastBlock ? 0.0 : paragraph.bottomMargin()) + count * lineHeight +
                 std::max(0.0, tallest - lineHeight);
    }
    const double room = std::abs(row.height) / TwipsPerPixel - lines;
    if (room <= 0)
        return;
    const double above = format.verticalAlignment() == QTextCharFormat::AlignMiddle   ? room / 2
                         : format.verticalAlignment() == QTextCharFormat::AlignBottom ? room
                                                                                      : 0;
    format.setTopPadding(format.topPadding() + above);
    format.setBottomPadding(format.bottomPadding() + room - above);
    QTextTableCell(*carrier).setFormat(format);
}

void EditorDocumentSink::beginParagraph(int tableLevel)
{
    const int level = std::clamp(tableLevel, 0, rtf::MaxTableLevel);
    if (level > 0) {
        m_recordingRow = true;
        m_recording.beginParagraph(level);
        return;
    }
    if (m_recordingRow)
        placeRecording(); // a row whose end never came
    while (!m_tables.empty())
        closeTable();
    startBlock();
}

void EditorDocumentSink::text(QStringView text, const rtf::CharFormat &format)
{
    if (m_recordingRow) {
        m_recording.text(text, format);
        return;
    }
    if (!m_paragraphOpen)
        beginParagraph(0);
    m_runText.setUnicode(text.data(), text.size());
    if (format.hidden) {
        QTextCharFormat hidden = formatFor(format);
        hidden.setProperty(HiddenTextProperty, m_runText);
        m_cursor.insertText(QString(QChar::ObjectReplacementCharacter), hidden);
        return;
    }
    m_cursor.insertText(m_runText, formatFor(format));
}

void EditorDocumentSink::picture(const rtf::Picture &picture, const rtf::CharFormat &format)
{
    if (m_recordingRow) {
        m_recording.picture(picture, format);
        return;
    }
    if (!m_paragraphOpen)
        beginParagraph(0);
    m_tallestPicture = std::max(m_tallestPicture, insertPicture(m_target, m_cursor, picture));
}

namespace {

// A kept picture that may be drawn carries its bytes; each is named for the
// cache of drawn pictures by a number of its own.
void setPictureBytes(QTextCharFormat &object, const rtf::Picture &picture)
{
    static std::atomic<qint64> pictures{0};
    const auto format = pictures::formatNamed(picture.type);
    if (format == pictures::PictureFormat::Unknown)
        return;
    object.setProperty(KeptPictureFormatProperty, int(format));
    object.setProperty(KeptPictureBytesProperty, picture.data);
    object.setProperty(KeptPictureLayoutProperty,
                       QVariant::fromValue(QList<int>{picture.bitmapWidth, picture.bitmapHeight,
                                                      picture.bitmapBitsPerPixel, picture.bitmapBytesPerLine}));
    object.setProperty(KeptPictureKeyProperty, ++pictures);
    if (picture.cropLeft != 0 || picture.cropTop != 0 || picture.cropRight != 0 || picture.cropBottom != 0)
        object.setProperty(
            KeptPictureCropProperty,
            QVariant::fromValue(QList<int>{picture.cropLeft, picture.cropTop, picture.cropRight, picture.cropBottom}));
}

} // namespace

void EditorDocumentSink::kept(const rtf::KeptGroup &group, const rtf::CharFormat &format)
{
    if (m_recordingRow) {
        m_recording.kept(group, format);
        return;
    }
    if (!m_paragraphOpen)
        beginParagraph(0);
    QTextCharFormat object = formatFor(format);
    object.setObjectType(KeptGroupObject);
    object.setProperty(KeptRtfProperty, group.rtf);
    object.setProperty(KeptKindProperty, static_cast<int>(group.kind));
    if (group.kind == rtf::KeptGroup::Kind::Note) {
        object.setProperty(KeptMarkProperty, group.mark.isEmpty() ? QString::number(++m_notes) : group.mark);
        if (group.numbering != rtf::NoteNumbering::Arabic)
            object.setProperty(KeptNumberingProperty, int(group.numbering));
    }
    if (group.kind == rtf::KeptGroup::Kind::Picture) {
        object.setProperty(KeptWidthProperty, group.widthTwips);
        object.setProperty(KeptHeightProperty, group.heightTwips);
        if (group.picture)
            setPictureBytes(object, *group.picture);
        if (group.floating) // shown in the text, printed where it floats
            object.setProperty(ShapeProperty, QVariant::fromValue(*group.floating));
        m_tallestPicture = std::max(m_tallestPicture, keptPictureSize(object).height());
    }
    m_cursor.insertText(QString(QChar::ObjectReplacementCharacter), object);
}

void EditorDocumentSink::documentGroup(const QByteArray &rtf)
{
    QByteArrayList groups = m_target.property(DocumentGroupsProperty).value<QByteArrayList>();
    groups.append(rtf);
    m_target.setProperty(DocumentGroupsProperty, QVariant::fromValue(groups));
    QList<int> positions = m_target.property(DocumentGroupPositionsProperty).value<QList<int>>();
    positions.resize(groups.size() - 1);
    positions.append(m_paragraphOpen ? m_cursor.position() : m_cursor.position() + 1); // the next paragraph's
    m_target.setProperty(DocumentGroupPositionsProperty, QVariant::fromValue(positions));
}

void EditorDocumentSink::pageFormat(const rtf::PageFormat &page) { setPageFormat(m_target, page); }

void EditorDocumentSink::endParagraph(const rtf::ParaFormat &format)
{
    if (!m_paragraphOpen && !m_recordingRow)
        beginParagraph(format.tableLevel);
    if (m_recordingRow) {
        m_recording.endParagraph(format);
        return;
    }
    // An empty paragraph right after a table would be Qt's own, which Qt does
    // not lay out: the file's is a paragraph after it.
    if (m_tables.empty() && m_cursor.block().length() == 1 && m_cursor.position() == m_afterTable)
        m_cursor.insertBlock();
    QTextBlockFormat block = toBlockFormat(format);
    if (format.contextualSpacing) {
        // No space between it and a paragraph before that has contextual spacing too.
        const QTextBlock previous = m_cursor.block().previous();
        if (previous.isValid() && hasContextualSpacing(previous.blockFormat()) &&
            previous.blockFormat().bottomMargin() + block.topMargin() > 0) {
            QTextBlockFormat before = previous.blockFormat();
            dropSpaceBetween(before, block);
            QTextCursor(previous).setBlockFormat(before);
        }
    }
    if (format.frame) {
        const QTextBlock previous = m_cursor.block().previous();
        if (previous.isValid() && frameOf(previous.blockFormat()) == frameOf(block)) {
            QTextBlockFormat before = previous.blockFormat();
            joinBoxes(before, block);
            QTextCursor(previous).setBlockFormat(before);
        }
    }
    // An empty paragraph's line is its mark's.
    std::optional<QTextCharFormat> mark;
    if (m_mark && m_cursor.block().length() == 1)
        mark = formatFor(*m_mark);
    m_mark.reset();
    if (format.lineSpacing >= 0 || format.lineMultiple) {
        const QTextBlock current = m_cursor.block();
        const QTextBlock::iterator start = current.begin(); // a search of the document: once
        const QTextCharFormat first = !start.atEnd() ? start.fragment().charFormat()
                                      : mark         ? *mark
                                                     : m_cursor.charFormat();
        // Only a line of at least some height needs all its faces measured.
        bool oneLineHeight = format.lineSpacing > 0 && !format.lineMultiple;
        const double line = oneLineHeight ? typography::laidOutLineHeight(first.font()) : 0;
        for (auto it = start; oneLineHeight && !it.atEnd(); ++it)
            oneLineHeight = std::abs(typography::laidOutLineHeight(it.fragment().charFormat().font()) - line) < 0.5;
        fitLineSpacingToFont(block, first.font(), oneLineHeight);
    }
    makeRoomForPictures(block, m_tallestPicture);
    m_tallestPicture = 0;
    m_cursor.setBlockFormat(block);
    if (mark)
        giveEmptyParagraphItsMark(*mark);
    if (stopsNeedPlacing(block) && m_cursor.block().text().contains(QLatin1Char('\t')))
        m_tabbed.push_back(m_cursor.block());
    if (format.bullet) {
        // The list draws the item's number or bullet in the paragraph's own
        // character format, which a new paragraph takes from the text before
        // it: the item's first character gives it instead. A cell's first
        // paragraph is left alone: the mark before it holds the cell's format.
        if (const QTextBlock block = m_cursor.block(); !block.begin().atEnd() && !startsCell(block.position()))
            m_cursor.setBlockCharFormat(block.begin().fragment().charFormat());
        // An item goes on its level's list, which goes on across deeper
        // items; the deeper lists start again after it.
        const int level = std::clamp(int(format.listLevel), 0, rtf::MaxListLevel);
        auto &levels = m_lists[format.listId];
        levels[size_t(level)] = addToList(m_cursor, levels[size_t(level)], listFormat(format));
        std::fill(levels.begin() + level + 1, levels.end(), nullptr);
    } else {
        m_lists.remove(0);
    }
    m_paragraphOpen = false;
}

void EditorDocumentSink::endCell(const rtf::ParaFormat &format)
{
    if (!m_recordingRow) {
        if (!m_paragraphOpen) {
            beginParagraph(std::max(format.tableLevel, 1));
        } else {
            endParagraph(format); // a cell's end outside any table ends a paragraph
            return;
        }
    }
    m_recording.endCell(format);
}

void EditorDocumentSink::endRow(int tableLevel, const rtf::RowFormat &rowFormat)
{
    if (!m_recordingRow)
        return;
    m_recording.endRow(tableLevel, rowFormat);
    if (tableLevel <= 1)
        placeRecording();
}

void fillTextDocument(QTextDocument &target, const rtf::Document &source, const QFont &base)
{
    EditorDocumentSink sink(target, base);
    rtf::replay(source, sink);
}

} // namespace scrivane
