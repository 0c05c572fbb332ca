/*
 * Turns a Qt text document into RTF, either as a whole rtf::Document or streamed straight into a
 * writer. DocumentReader walks the frame tree from the root, converts blocks and their fragments,
 * and passes each paragraph to a consumer. A paragraph is held back until the next one arrives,
 * because only then is it settled whether it ends a cell or a row. For tables, TableRows works out
 * each row's cells from the one above, so rows are asked for from the top down. The column edges
 * computed here serve both the saved rows and the widths fixed on the screen.
 */
#include "RtfConversion.h"
#include "ParagraphKeeping.h"

#include "TableFormats.h"

#include "EditorDocumentFormats.h"
#include "ParagraphIndents.h"
#include "ParagraphSpacing.h"
#include "SectionFormats.h"
#include "rtf/Writer.h"

#include <QBrush>
#include <QBuffer>
#include <QImage>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextList>
#include <QTextTable>
#include <QUrl>
#include <cmath>
#include <functional>
#include <vector>

namespace scrivane {

namespace {

// A resource held as bytes is passed on unchanged with its recorded type; anything else is decoded
// and encoded again as PNG. Returns none when no image can be had, and block() then leaves the
// picture out.
std::optional<rtf::Picture> pictureOf(const QTextDocument &source, const QTextImageFormat &image)
{
    const QVariant resource = source.resource(QTextDocument::ImageResource, QUrl(image.name()));
    rtf::Picture picture;
    if (resource.typeId() == QMetaType::QByteArray) {
        picture.data = resource.toByteArray();
        picture.type = image.property(PictureTypeProperty).toString().toLatin1();
    } else {
        // A picture pasted or dropped in: written as PNG.
        QImage decoded = resource.value<QImage>();
        // A resource that holds no image leaves the name itself, which QImage reads as a file
        // path.
        if (decoded.isNull())
            decoded = QImage(image.name());
        if (decoded.isNull())
            return std::nullopt;
        // The buffer writes into the picture's own data, so the encoded bytes need no copying
        // afterwards.
        QBuffer buffer(&picture.data);
        buffer.open(QIODevice::WriteOnly);
        decoded.save(&buffer, "PNG");
        picture.type = "png";
    }
    if (picture.type.isEmpty())
        picture.type = "png";
    // Sizes are set only when the format states them, so a picture without one keeps the defaults
    // of rtf::Picture.
    if (image.hasProperty(QTextFormat::ImageWidth))
        picture.widthTwips = static_cast<int>(std::lround(image.width() * TwipsPerPixel));
    if (image.hasProperty(QTextFormat::ImageHeight))
        picture.heightTwips = static_cast<int>(std::lround(image.height() * TwipsPerPixel));
    if (const std::optional<rtf::ShapeFrame> floating = shapeOf(image))
        picture.floating = *floating;
    return picture;
}

// Reads Qt's own properties together with the custom ones that hold what Qt cannot express. Where
// the two overlap, Qt's property decides whether the effect is on and the custom one only refines
// it.
rtf::CharFormat fromCharFormat(const QTextCharFormat &format)
{
    rtf::CharFormat f;
    const QStringList families = format.fontFamilies().toStringList();
    // The first family of the list is the one written; a format without a list falls back to its
    // resolved font.
    f.font = families.isEmpty() ? format.font().family() : families.first();
    const double points =
        format.hasProperty(QTextFormat::FontPointSize) ? format.fontPointSize() : format.font().pointSizeF();
    // Sizes are counted in half points, so 10.5 points become 21. A font sized in pixels reports a
    // negative point size and gets 24, which is 12 points.
    f.halfPoints = points > 0 ? static_cast<int>(std::lround(points * 2)) : 24;
    f.bold = format.fontWeight() >= QFont::Bold;
    f.italic = format.fontItalic();
    f.underline = format.underlineStyle() != QTextCharFormat::NoUnderline;
    // Read only while Qt's underline is on, so a style left behind on the format cannot bring back
    // an underline that was removed.
    if (f.underline && format.hasProperty(UnderlineStyleProperty))
        f.underlineStyle = static_cast<rtf::UnderlineStyle>(format.intProperty(UnderlineStyleProperty));
    // Double strike needs both Qt's strike-out and the custom flag. The plain strike-out below
    // excludes it, so at most one of the two is set.
    f.doubleStrike = format.fontStrikeOut() && format.boolProperty(DoubleStrikeProperty);
    if (format.hasProperty(SymbolFormProperty))
        f.symbolForm =
            static_cast<rtf::CharFormat::SymbolForm>(std::clamp(format.intProperty(SymbolFormProperty), 0, 3));
    f.strikeOut = format.fontStrikeOut() && !f.doubleStrike;
    f.allCaps = format.fontCapitalization() == QFont::AllUppercase;
    f.smallCaps = format.fontCapitalization() == QFont::SmallCaps;
    f.vertical = format.verticalAlignment() == QTextCharFormat::AlignSuperScript ? rtf::VerticalPosition::Super
                 : format.verticalAlignment() == QTextCharFormat::AlignSubScript ? rtf::VerticalPosition::Sub
                                                                                 : rtf::VerticalPosition::Normal;
    f.raise = static_cast<qint16>(format.intProperty(RaiseProperty));
    // Qt's letter spacing is a percentage unless set as absolute; only the absolute kind is in
    // pixels and can be turned into twips.
    if (format.fontLetterSpacingType() == QFont::AbsoluteSpacing)
        f.spacing = static_cast<qint16>(std::lround(format.fontLetterSpacing() * TwipsPerPixel));
    // The mask drops the alpha byte: opaque red, 0xFFFF0000, becomes 0xFF0000. Without a brush the
    // colour stays unset.
    if (format.foreground().style() != Qt::NoBrush)
        f.color = format.foreground().color().rgb() & 0xFFFFFFu;
    // Tested by presence and not by value, since black is 0 and would look like no highlight. The
    // shading below works the same way.
    if (format.hasProperty(HighlightProperty))
        f.highlight = static_cast<rtf::Rgb>(format.property(HighlightProperty).toUInt());
    if (format.hasProperty(ShadingProperty))
        f.shading = static_cast<rtf::Rgb>(format.property(ShadingProperty).toUInt());
    // Hidden text stands in the document as an object character; block() writes the text stored in
    // its property instead.
    f.hidden = format.objectType() == HiddenTextObject;
    if (format.isAnchor())
        f.link = format.anchorHref();
    return f;
}

// Returns none for a format that is not a kept object, which is how block() tells such objects
// from ordinary text. The stored RTF is taken over as it is.
std::optional<rtf::KeptGroup> keptGroupOf(const QTextCharFormat &format)
{
    if (format.objectType() != KeptGroupObject)
        return std::nullopt;
    rtf::KeptGroup group;
    group.rtf = format.property(KeptRtfProperty).toByteArray();
    group.kind = static_cast<rtf::KeptGroup::Kind>(format.intProperty(KeptKindProperty));
    group.widthTwips = format.intProperty(KeptWidthProperty);
    group.heightTwips = format.intProperty(KeptHeightProperty);
    // The mark and the numbering are read for notes only, as the floating frame below is for
    // pictures only.
    if (group.kind == rtf::KeptGroup::Kind::Note) {
        group.mark = format.stringProperty(KeptMarkProperty);
        group.numbering = static_cast<rtf::NoteNumbering>(noteNumberingOf(format));
    }
    if (group.kind == rtf::KeptGroup::Kind::Picture)
        if (const std::optional<rtf::ShapeFrame> floating = shapeOf(format))
            group.floating = *floating;
    return group;
}

// The groups travel as a dynamic property of the document; without it the list is empty.
QByteArrayList documentGroupsOf(const QTextDocument &source)
{
    return source.property(DocumentGroupsProperty).value<QByteArrayList>();
}

// Everything about a paragraph that its block alone can tell. The list's number is filled in by
// block(), because it depends on the lists met earlier in the document.
rtf::ParaFormat fromBlockFormat(const QTextBlock &block, int tableLevel)
{
    rtf::ParaFormat p;
    const QTextBlockFormat format = block.blockFormat();
    const Qt::Alignment a = format.alignment();
    // Alignment is a set of flags, so each is tested in turn; with none of these three the
    // paragraph is written as left-aligned.
    p.alignment = (a & Qt::AlignHCenter)   ? rtf::Alignment::Centre
                  : (a & Qt::AlignRight)   ? rtf::Alignment::Right
                  : (a & Qt::AlignJustify) ? rtf::Alignment::Justify
                                           : rtf::Alignment::Left;
    const ParagraphIndents indents = indentsOf(format);
    p.leftIndent = indents.left;
    p.rightIndent = indents.right;
    p.firstIndent = indents.first;
    if (const QTextList *list = block.textList()) {
        p.bullet = true;
        p.listStyle = rtfListStyle(markerStyleOf(list->format()));
        // A list without the property reads as level 0, and the clamp keeps a larger value within
        // what the narrow type and the RTF levels hold.
        p.listLevel =
            static_cast<quint8>(std::clamp(list->format().intProperty(ListLevelProperty), 0, rtf::MaxListLevel));
        if (p.listStyle == rtf::ListStyle::Bullet)
            p.bulletText = list->format().stringProperty(ListBulletProperty);
        if (rtf::isNumbered(p.listStyle)) {
            // A list of the editor's own has Qt's full stop after its numbers.
            const QTextListFormat &format = list->format();
            p.numberBefore = format.numberPrefix();
            p.numberAfter =
                format.hasProperty(QTextFormat::ListNumberSuffix) ? format.numberSuffix() : QStringLiteral(".");
            if (format.hasProperty(ListStartProperty))
                p.listStart = std::clamp(format.intProperty(ListStartProperty), 0, rtf::MaxListStart);
        }
    }
    // Tables nested deeper than the limit share the deepest level. DocumentReader::table() applies
    // the same cap, and its comparison of levels relies on both agreeing.
    p.tableLevel = std::min(tableLevel, rtf::MaxTableLevel);
    p.pageBreakBefore = (format.pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore) != 0;
    p.keepTogether = format.nonBreakableLines();
    p.keepWithNext = format.boolProperty(KeepWithNextProperty);
    p.widowControl = format.boolProperty(WidowControlProperty);
    p.columnBreakBefore = format.boolProperty(ColumnBreakProperty);
    if (const std::optional<rtf::SectionFormat> section = sectionOf(format))
        p.section = *section;
    // A text box is kept only for paragraphs outside tables; in a cell the shape is dropped.
    if (const std::optional<rtf::ShapeFrame> shape = shapeOf(format); shape && p.tableLevel == 0)
        p.shape = *shape;
    if (const std::optional<rtf::PositionedFrame> frame = positionedFrameOf(format))
        p.positioned = *frame;
    readSpacing(format, p);
    return p;
}

} // namespace

// The first pass takes the stated widths and counts the columns without one; the second adds the
// widths up from the left margin. If the default width were 9000 twips, a fixed 3000 and two free
// columns would give each free one 3000, and edges of 0, 3000, 6000 and 9000. The result has one
// entry more than there are columns.
std::vector<int> columnEdges(const QTextTable &table)
{
    const int columns = table.columns();
    const QList<QTextLength> constraints = table.format().columnWidthConstraints();
    QList<double> widths(columns, 0);
    double fixed = 0;
    int free = 0;
    for (int c = 0; c < columns; ++c) {
        // The constraints may be fewer than the columns; a default QTextLength is of variable
        // type, so the missing ones count as free.
        const QTextLength length = c < constraints.size() ? constraints.at(c) : QTextLength();
        if (length.type() == QTextLength::FixedLength)
            widths[c] = length.rawValue() * TwipsPerPixel;
        else if (length.type() == QTextLength::PercentageLength)
            widths[c] = length.rawValue() * DefaultTableWidthTwips / 100;
        else
            ++free;
        fixed += widths.at(c);
    }
    // When the stated widths already use up the default width, the share is 0 and not negative.
    // The loop below then gives such a column one twip.
    const double share = free > 0 ? std::max(DefaultTableWidthTwips - fixed, 0.0) / free : 0;
    // The running sum stays unrounded and each edge is rounded by itself, so errors do not add up:
    // three columns of 100.4 from 0 end at 100, 201 and 301, not at 300.
    double right = table.format().leftMargin() * TwipsPerPixel;
    std::vector<int> edges{static_cast<int>(std::lround(right))};
    for (int c = 0; c < columns; ++c) {
        right += widths.at(c) > 0 ? widths.at(c) : std::max(share, 1.0);
        edges.push_back(static_cast<int>(std::lround(right)));
    }
    return edges;
}

// Columns with a fixed width keep it exactly; percentage and variable ones get the distance
// between their two edges, turned back into pixels. A second call finds only fixed widths and
// changes nothing.
void fixColumnWidthsAsSaved(QTextTable &table)
{
    QTextTableFormat format = table.format();
    const QList<QTextLength> constraints = format.columnWidthConstraints();
    const std::vector<int> edges = columnEdges(table);
    QList<QTextLength> fixed;
    bool changed = false;
    for (int c = 0; c < table.columns(); ++c) {
        const QTextLength own = c < constraints.size() ? constraints.at(c) : QTextLength();
        if (own.type() == QTextLength::FixedLength) {
            fixed << own;
            continue;
        }
        fixed << QTextLength(QTextLength::FixedLength, (edges.at(size_t(c) + 1) - edges.at(size_t(c))) / TwipsPerPixel);
        changed = true;
    }
    // Setting a format counts as a change to the document even when it is equal, so a table
    // already fixed is left alone.
    if (!changed)
        return;
    format.setColumnWidthConstraints(fixed);
    format.clearProperty(QTextFormat::FrameWidth); // the columns make its width
    table.setFormat(format);
}

namespace {

// The rows of the editor's table as RTF writes them: its cells in order,
// each with its right edge; a cell spanning rows is the first of cells
// merged downwards, which the rows below repeat; one that the file merged
// across is written merged across again. Cells that only fill the grid,
// before or after a row's own, are not written. Read from the top down:
// where each cell starts is known from the cells beside and above it, as
// Qt's own answers (a cell's row, column, spans) each search the document,
// and cells share a few formats, converted once each.
class TableRows {
public:
    explicit TableRows(const QTextTable &table)
        : m_table(table), m_columns(table.columns()), m_edges(columnEdges(table)),
          m_bordered(table.format().border() > 0) // a table made elsewhere, all lines drawn
    {
    }

    // Row r's format, and the cells where its text comes from (covered
    // cells as none). Rows are asked for in order.
    rtf::RowFormat row(int r, std::vector<std::optional<QTextTableCell>> &origins);

private:
    struct Cell {
        QTextTableCell cell;
        int row = 0, column = 0; // where it starts
    };
    // What one Qt cell format converts to: the cell and row properties kept from a file, each none
    // if the format carries none.
    struct Formats {
        bool known = false;
        QTextTableCellFormat format;
        std::optional<rtf::CellFormat> kept;
        std::optional<rtf::RowFormat> row;
    };
    const Formats &formatsOf(const QTextTableCell &cell);

    // Held by reference, so the table must outlive this object.
    const QTextTable &m_table;
    const int m_columns;
    const std::vector<int> m_edges;
    const bool m_bordered;
    // The row above and the current one, with one entry per grid column: a cell spanning three
    // columns fills three entries.
    std::vector<Cell> m_above, m_cells;
    std::vector<Formats> m_formats; // by the document's format index
    Formats m_unindexed;
};

const TableRows::Formats &TableRows::formatsOf(const QTextTableCell &cell)
{
    const int index = cell.tableCellFormatIndex();
    Formats *formats = &m_unindexed;
    // The index is used directly as the position in the vector. The limit stops one large index
    // from growing the vector past about a million entries; cells beyond it are converted at each
    // call.
    if (index >= 0 && index <= (1 << 20)) {
        if (size_t(index) >= m_formats.size())
            m_formats.resize(size_t(index) + 1);
        formats = &m_formats[size_t(index)];
        if (formats->known)
            return *formats;
    }
    formats->format = cell.format().toTableCellFormat();
    formats->kept = cellFormatOf(formats->format);
    formats->row = rowFormatOf(formats->format);
    formats->known = index >= 0;
    return *formats;
}

// The first loop finds which cell covers each column and where it starts, the second writes the
// cells. `row.cells` and `origins` grow in step, one entry each, and `origins` is appended to, so
// the caller passes an empty one.
rtf::RowFormat TableRows::row(int r, std::vector<std::optional<QTextTableCell>> &origins)
{
    // The row read last becomes the row above, which is why rows must be asked for in order.
    m_above.swap(m_cells);
    m_cells.assign(size_t(m_columns), {});
    for (int c = 0; c < m_columns; ++c) {
        Cell &here = m_cells[size_t(c)];
        here.cell = m_table.cellAt(r, c);
        // A cell equal to its left or upper neighbour takes over that one's start. A cell covering
        // rows 1 and 2 and columns 1 and 2 is new at row 1, column 1; column 2 copies it from the
        // left, and row 2 copies it from above, so all four entries say it starts at 1, 1.
        if (c > 0 && here.cell == m_cells[size_t(c) - 1].cell)
            here = m_cells[size_t(c) - 1];
        else if (r > 0 && size_t(c) < m_above.size() && here.cell == m_above[size_t(c)].cell)
            here = m_above[size_t(c)];
        else
            here = {here.cell, r, c};
    }
    rtf::RowFormat row;
    bool first = true;
    for (int c = 0; c < m_columns; ++c) {
        const Cell &here = m_cells[size_t(c)];
        // A cell spanning columns is handled once, at its first column.
        if (here.column != c)
            continue;
        const QTextTableCell &cell = here.cell;
        const Formats &formats = formatsOf(cell);
        const std::optional<rtf::CellFormat> &kept = formats.kept;
        if (!kept && formats.format.hasProperty(FillerCellProperty) &&
            cell.firstCursorPosition().position() == cell.lastCursorPosition().position())
            continue; // an empty cell that only fills the grid; one typed into is written
        if (first) {
            // The row's own properties ride on its first cell that starts in it.
            for (int k = c; k < m_columns; ++k)
                if (const Cell &own = m_cells[size_t(k)]; own.row == r && own.column == k) {
                    row = formatsOf(own.cell).row.value_or(rtf::RowFormat{});
                    break;
                }
            // Filler cells skipped before this one move the row's left edge to where its first
            // written cell begins. This follows the assignment of the row's format, which would
            // overwrite it.
            row.left = m_edges.at(size_t(c));
            first = false;
        }
        rtf::CellFormat written = kept.value_or(rtf::CellFormat{});
        // Only cells without a format kept from a file get the drawn lines; a kept format already
        // says which sides have one.
        if (!kept && m_bordered)
            for (rtf::BorderLine &line : written.borders)
                line.style = rtf::BorderStyle::Single;
        // A cell over three rows is written as First in the row it starts in, then as Continue in
        // the next two.
        written.vertical = formats.format.tableCellRowSpan() > 1
                               ? (here.row == r ? rtf::CellMerge::First : rtf::CellMerge::Continue)
                               : rtf::CellMerge::None;
        // An index into the edges, one past the cell's last column: a cell at column 1 spanning 2
        // ends at edge 3.
        const int last = std::min(c + formats.format.tableCellColumnSpan(), m_columns);
        const bool across = written.horizontal == rtf::CellMerge::First && formats.format.tableCellColumnSpan() > 1;
        written.horizontal = across ? rtf::CellMerge::First : rtf::CellMerge::None;
        // An ordinary cell runs through this once, with the right edge of its whole span. One
        // merged across runs once per column: from column 1 with a span of 3 it writes cells
        // ending at edges 2, 3 and 4, the first as First and the others as Continue.
        for (int k = across ? c + 1 : last; k <= last; ++k) {
            written.rightEdge = m_edges.at(size_t(k));
            row.cells.push_back(written);
            // The text belongs to the first piece in the row where the cell starts. The other
            // pieces get none, and table() gives them an empty paragraph.
            origins.push_back(k == (across ? c + 1 : last) && here.row == r ? std::optional(cell) : std::nullopt);
            written.horizontal = rtf::CellMerge::Continue;
        }
    }
    return row;
}

// Reads the editor's document paragraph by paragraph, handing each one on
// once it is known how it ends, with the cell edges of the outermost table
// row it is in.
class DocumentReader {
public:
    using Consumer = std::function<void(const rtf::Paragraph &, const rtf::RowFormat *)>;
    DocumentReader(const QTextDocument &source, Consumer consumer) : m_source(source), m_consumer(std::move(consumer))
    {
    }
    void read()
    {
        contents(m_source.rootFrame()->begin(), 0);
        // add() hands on only the paragraph before the new one, so the last is still waiting here.
        handOn();
    }

private:
    // The blocks and frames from `it` on: a table's contents one level deeper.
    void contents(QTextFrame::iterator it, int level);
    void table(const QTextTable &table, int level);
    void block(const QTextBlock &block, int level);
    void add(rtf::Paragraph paragraph);
    void handOn();

    // The document's character formats as RTF ones, by their index in the
    // document: fragments share few formats, and converting one is costly.
    struct KnownFormat {
        bool known = false;
        bool image = false;
        rtf::CharFormat format;
        QString hiddenText; // of a hidden text object
        std::optional<rtf::KeptGroup> kept;
    };
    static KnownFormat knownFormat(const QTextCharFormat &format)
    {
        // The values follow the order of the struct's fields.
        return {true, format.isImageFormat(), fromCharFormat(format), format.stringProperty(HiddenTextProperty),
                keptGroupOf(format)};
    }
    const KnownFormat &formatAt(const QTextFragment &fragment);

    const QTextDocument &m_source;
    Consumer m_consumer;
    std::optional<rtf::Paragraph> m_pending; // its end may still change
    // Copied when the paragraph is added, as the outer row may have changed by the time it is
    // handed on.
    std::optional<rtf::RowFormat> m_pendingRowEdges;
    std::optional<rtf::RowFormat> m_outerRowEdges; // of the outermost table row being read
    // Counts the paragraphs added; table() compares it before and after a cell to see whether the
    // cell gave any.
    qsizetype m_added = 0;
    std::vector<KnownFormat> m_formats;
    KnownFormat m_unindexed;
    QHash<qint64, int> m_listNumbers;
};

// The pointer to the edges is good only during the consumer's call. Resetting the paragraph makes
// a further call do nothing.
void DocumentReader::handOn()
{
    if (m_pending)
        m_consumer(*m_pending, m_pendingRowEdges ? &*m_pendingRowEdges : nullptr);
    m_pending.reset();
}

// A new paragraph settles the end of the one before, since table() changes only the pending one.
// Outside tables the edges are none.
void DocumentReader::add(rtf::Paragraph paragraph)
{
    handOn();
    m_pendingRowEdges = paragraph.format.tableLevel > 0 ? m_outerRowEdges : std::nullopt;
    m_pending = std::move(paragraph);
    ++m_added;
}

// The reference holds until the next call, which may grow the vector or overwrite the unindexed
// entry; block() finishes with one fragment before asking for the next.
const DocumentReader::KnownFormat &DocumentReader::formatAt(const QTextFragment &fragment)
{
    const int index = fragment.charFormatIndex();
    if (index < 0 || index > (1 << 20)) { // not an index Qt hands out: convert it each time
        m_unindexed = knownFormat(fragment.charFormat());
        return m_unindexed;
    }
    const auto i = static_cast<size_t>(index);
    if (i >= m_formats.size())
        m_formats.resize(i + 1);
    KnownFormat &known = m_formats[i];
    if (!known.known)
        known = knownFormat(fragment.charFormat());
    return known;
}

void DocumentReader::contents(QTextFrame::iterator it, int level)
{
    // The iterator stands on either a child frame or a block, and a null frame means a block.
    for (; !it.atEnd(); ++it) {
        if (const QTextFrame *child = it.currentFrame()) {
            if (const auto *t = qobject_cast<const QTextTable *>(child))
                table(*t, level + 1);
            else
                contents(child->begin(), level); // a plain frame adds no level
        } else if (level > 0 || !isQtsParagraphBesideTable(it.currentBlock())) {
            // At the top level, the empty paragraph that Qt needs beside a table is skipped, or
            // each save and reload would add one. Inside a cell every block is written.
            block(it.currentBlock(), level);
        }
    }
}

// Each written cell gets at least one paragraph at the table's own level, and the cell's last
// paragraph carries its end. The row's format goes on the last paragraph of the row.
void DocumentReader::table(const QTextTable &table, int level)
{
    TableRows rows(table);
    const int tableLevel = std::min(level, rtf::MaxTableLevel);
    for (int r = 0; r < table.rows(); ++r) {
        // The row's properties are known before its paragraphs are handed on.
        std::vector<std::optional<QTextTableCell>> origins;
        rtf::RowFormat row = rows.row(r, origins);
        // A row without cells would leave no paragraph of its own to carry the row's end.
        if (row.empty())
            continue;
        // Nested tables leave the outer row's edges in place. The copy is taken here because the
        // row itself is moved away below.
        if (level == 1)
            m_outerRowEdges = row;
        for (const std::optional<QTextTableCell> &cell : origins) {
            const qsizetype before = m_added;
            if (cell)
                contents(cell->begin(), level);
            // A cell that gave nothing, or whose last paragraph belongs to a nested table, needs a
            // paragraph of its own; marking the nested one would overwrite the end of the inner
            // row. The count is tested first, since a grown count guarantees a pending paragraph.
            if (m_added == before || m_pending->format.tableLevel != tableLevel) {
                rtf::Paragraph empty;
                empty.format.tableLevel = tableLevel;
                add(std::move(empty));
            }
            m_pending->end = rtf::ParagraphEnd::Cell;
        }
        // Replaces the Cell end just set on the last cell: two cells of one paragraph each go out
        // as Cell, then Row.
        m_pending->end = rtf::ParagraphEnd::Row;
        m_pending->rowFormat = std::move(row);
    }
    if (level == 1)
        m_outerRowEdges.reset();
}

void DocumentReader::block(const QTextBlock &block, int level)
{
    rtf::Paragraph paragraph;
    paragraph.format = fromBlockFormat(block, level);
    if (const QTextList *list = block.textList()) {
        // Lists are numbered in the order they first come, as reading numbers
        // them: the levels of a file's list by its id, the editor's own lists each.
        const int fileId = list->format().intProperty(ListIdProperty);
        // File ids give positive keys and the editor's own lists negative ones, so the two cannot
        // collide. Shifting the address by one bit keeps it within the positive range of qint64
        // before it is negated.
        const qint64 key = fileId > 0 ? qint64(fileId) : -qint64(reinterpret_cast<quintptr>(list) >> 1);
        auto known = m_listNumbers.constFind(key);
        // The first list met gets 1, the next new one 2; a list that comes back after other
        // paragraphs keeps its number.
        if (known == m_listNumbers.cend())
            known = m_listNumbers.insert(key, int(m_listNumbers.size()) + 1);
        paragraph.format.listId = *known;
    }
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        if (!fragment.isValid())
            continue;
        const KnownFormat &known = formatAt(fragment);
        // Pictures, kept groups and hidden text are sorted out before plain text, because the
        // fragment's own text holds only object characters for them.
        if (known.image) {
            const QTextImageFormat image = fragment.charFormat().toImageFormat();
            // One object character per picture in the fragment.
            for (int i = 0; i < fragment.length(); ++i)
                if (std::optional<rtf::Picture> picture = pictureOf(m_source, image))
                    paragraph.addPicture(*picture, known.format);
            continue;
        }
        if (known.kept) {
            // Equal groups side by side can share one fragment, so the group is added once per
            // character.
            for (int i = 0; i < fragment.length(); ++i)
                paragraph.addKept(*known.kept, known.format);
            continue;
        }
        if (known.format.hidden) {
            // One object character per hidden run in the fragment.
            for (int i = 0; i < fragment.length(); ++i)
                paragraph.addText(known.hiddenText, known.format);
            continue;
        }
        paragraph.addText(fragment.text(), known.format);
    }
    // Added even when the block has no text, so that empty lines are kept.
    add(std::move(paragraph));
}

} // namespace

// The consumer ignores the row edges and collects each paragraph, with its row format where it
// ends a row.
rtf::Document toRtfDocument(const QTextDocument &source)
{
    rtf::Document document;
    document.documentGroups = documentGroupsOf(source);
    document.page = pageFormatOf(source);
    // Only an estimate: empty cells can add paragraphs, and those beside tables are left out.
    document.paragraphs.reserve(source.blockCount());
    DocumentReader(source, [&](const rtf::Paragraph &p, const rtf::RowFormat *) {
        document.paragraphs.append(p);
    }).read();
    return document;
}

// The document's groups go out first, then the page format, then the paragraphs as the reader
// hands them on, so only one paragraph at a time is held in converted form.
QByteArray toRtf(const QTextDocument &source, const QString &defaultFont)
{
    rtf::RtfWriter writer(defaultFont, qsizetype{source.characterCount()} * 2);
    for (const QByteArray &group : documentGroupsOf(source))
        writer.documentGroup(group);
    writer.pageFormat(pageFormatOf(source));
    DocumentReader(source, [&](const rtf::Paragraph &p, const rtf::RowFormat *rowEdges) {
        // The reader gives the edges with each paragraph in a table; they are passed on only where
        // the writer says a row starts.
        writer.paragraph(p, writer.startsRow(p) ? rowEdges : nullptr);
    }).read();
    return writer.finish();
}

} // namespace scrivane
