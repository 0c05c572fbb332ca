#include "EditorDocumentSink.h"

#include "EditorDocumentFormats.h"
#include "ParagraphIndents.h"
#include "ParagraphSpacing.h"
#include "pictures/Picture.h"

#include <QImage>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextList>
#include <QTextTable>
#include <QUrl>
#include <algorithm>
#include <atomic>

namespace scrivane {

namespace {

// Rows are added to a table being read in growing batches, and the spare ones
// removed when it ends: Qt's table takes time in its number of rows to add
// rows, and in the square of their number to remove them.
constexpr int MaxRowBatch = 512;
// Columns beyond this go into the last cell.
constexpr int MaxColumns = 64;

// A list item whose text stands nearer the margin than the editor's own
// bullets (10 points) has no room for its marker: its text goes half an inch
// in, as LibreOffice places it, with the marker before it.
constexpr int LeastMarkerRoom = 200;
constexpr int MarkerRoom = 720;

QTextBlockFormat toBlockFormat(const rtf::ParaFormat &p)
{
    QTextBlockFormat format;
    switch (p.alignment) {
    case rtf::Alignment::Left: format.setAlignment(Qt::AlignLeft | Qt::AlignAbsolute); break;
    case rtf::Alignment::Centre: format.setAlignment(Qt::AlignHCenter); break;
    case rtf::Alignment::Right: format.setAlignment(Qt::AlignRight | Qt::AlignAbsolute); break;
    case rtf::Alignment::Justify: format.setAlignment(Qt::AlignJustify); break;
    }
    // An item's marker stands left of its text: an item without room for it
    // gets the room, so that the marker is never drawn off the page.
    ParagraphIndents indents{p.leftIndent, p.firstIndent, p.rightIndent};
    if (p.bullet && indents.left < LeastMarkerRoom)
        indents = {MarkerRoom, -MarkerRoom, p.rightIndent};
    setIndents(format, indents, p.bullet);
    setSpacing(format, p);
    if (p.pageBreakBefore)
        format.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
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

QTextTableFormat tableFormat()
{
    QTextTableFormat format;
    format.setBorder(1);
    format.setBorderCollapse(true);
    format.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
    format.setCellSpacing(0);
    format.setCellPadding(3);
    return format;
}

// Fixed column widths from the cells' right edges, in twips from the left.
QList<QTextLength> columnWidths(const rtf::CellEdges &cellEdges, int columns)
{
    QList<QTextLength> widths;
    qint64 left = 0;
    for (size_t i = 0; i < static_cast<size_t>(columns); ++i) {
        if (i < cellEdges.size()) {
            const qint64 width = std::max<qint64>(cellEdges[i] - left, 1);
            widths << QTextLength(QTextLength::FixedLength, width / TwipsPerPixel);
            left = cellEdges[i];
        } else {
            widths << QTextLength();
        }
    }
    return widths;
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
    list.setStyle(editorListStyle(p.listStyle));
    list.setIndent(0); // the paragraph's own indents place it
    if (p.listLevel > 0)
        list.setProperty(ListLevelProperty, int(p.listLevel));
    if (p.listId > 0)
        list.setProperty(ListIdProperty, p.listId);
    if (p.listStyle != rtf::ListStyle::Bullet) {
        list.setNumberPrefix(p.numberBefore);
        list.setNumberSuffix(p.numberAfter);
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
    while (!m_tables.empty())
        closeTable();
    m_cursor.endEditBlock();
    m_target.setUndoRedoEnabled(true);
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

void EditorDocumentSink::openTable()
{
    // A table goes after the paragraph the cursor ends; Qt keeps a paragraph
    // before and after it.
    OpenTable open;
    open.table = m_cursor.insertTable(1, 1, tableFormat());
    m_tables.push_back(open);
    m_blockUnused = true;
    m_lists.clear();
}

void EditorDocumentSink::closeTable()
{
    OpenTable open = m_tables.back();
    m_tables.pop_back();
    QTextTable *table = open.table;
    const int rows = open.row + 1;
    if (table->rows() > rows)
        table->removeRows(rows, table->rows() - rows);
    if (!open.cellEdges.empty()) {
        QTextTableFormat format = table->format();
        format.setColumnWidthConstraints(columnWidths(open.cellEdges, table->columns()));
        table->setFormat(format);
    }
    m_cursor = table->lastCursorPosition();
    m_cursor.movePosition(QTextCursor::NextBlock);
    m_blockUnused = true;
    m_lists.clear();
}

void EditorDocumentSink::enterCell(const OpenTable &open)
{
    m_cursor = open.table->cellAt(open.row, open.column).firstCursorPosition();
    m_blockUnused = true;
    m_lists.clear();
}

void EditorDocumentSink::moveToNextCell(OpenTable &open)
{
    QTextTable *table = open.table;
    if (open.rowEnded) {
        ++open.row;
        open.column = 0;
        if (open.row >= table->rows())
            table->appendRows(std::min(table->rows(), MaxRowBatch));
        enterCell(open);
    } else if (open.cellEnded && open.column + 1 < MaxColumns) {
        ++open.column;
        if (open.column >= table->columns())
            table->appendColumns(1);
        enterCell(open);
    }
    open.rowEnded = open.cellEnded = false;
}

void EditorDocumentSink::beginParagraph(int tableLevel)
{
    const size_t level = static_cast<size_t>(std::clamp(tableLevel, 0, rtf::MaxTableLevel));
    while (m_tables.size() > level)
        closeTable();
    if (!m_tables.empty())
        moveToNextCell(m_tables.back()); // content after a cell's end goes into the next cell
    while (m_tables.size() < level)
        openTable();
    if (!m_blockUnused)
        m_cursor.insertBlock();
    m_blockUnused = false;
    m_paragraphOpen = true;
}

void EditorDocumentSink::text(QStringView text, const rtf::CharFormat &format)
{
    if (!m_paragraphOpen)
        beginParagraph(static_cast<int>(m_tables.size()));
    m_runText.setUnicode(text.data(), text.size());
    if (format.hidden) {
        QTextCharFormat hidden = formatFor(format);
        hidden.setProperty(HiddenTextProperty, m_runText);
        m_cursor.insertText(QString(QChar::ObjectReplacementCharacter), hidden);
        return;
    }
    m_cursor.insertText(m_runText, formatFor(format));
}

void EditorDocumentSink::picture(const rtf::Picture &picture, const rtf::CharFormat &)
{
    if (!m_paragraphOpen)
        beginParagraph(static_cast<int>(m_tables.size()));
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
    if (!m_paragraphOpen)
        beginParagraph(static_cast<int>(m_tables.size()));
    QTextCharFormat object = formatFor(format);
    object.setObjectType(KeptGroupObject);
    object.setProperty(KeptRtfProperty, group.rtf);
    object.setProperty(KeptKindProperty, static_cast<int>(group.kind));
    if (group.kind == rtf::KeptGroup::Kind::Note)
        object.setProperty(KeptMarkProperty, QString::number(++m_notes));
    if (group.kind == rtf::KeptGroup::Kind::Picture) {
        object.setProperty(KeptWidthProperty, group.widthTwips);
        object.setProperty(KeptHeightProperty, group.heightTwips);
        if (group.picture)
            setPictureBytes(object, *group.picture);
        m_tallestPicture = std::max(m_tallestPicture, keptPictureSize(object).height());
    }
    m_cursor.insertText(QString(QChar::ObjectReplacementCharacter), object);
}

void EditorDocumentSink::documentGroup(const QByteArray &rtf)
{
    QByteArrayList groups = m_target.property(DocumentGroupsProperty).value<QByteArrayList>();
    groups.append(rtf);
    m_target.setProperty(DocumentGroupsProperty, QVariant::fromValue(groups));
}

void EditorDocumentSink::pageFormat(const rtf::PageFormat &page) { setPageFormat(m_target, page); }

void EditorDocumentSink::endParagraph(const rtf::ParaFormat &format)
{
    if (!m_paragraphOpen)
        beginParagraph(format.tableLevel);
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
    if (format.lineMultiple && format.lineSpacing != 0) {
        const QTextBlock current = m_cursor.block();
        const QTextCharFormat first =
            current.begin() != current.end() ? current.begin().fragment().charFormat() : m_cursor.charFormat();
        fitLineSpacingToFont(block, first.font());
    }
    makeRoomForPictures(block, m_tallestPicture);
    m_tallestPicture = 0;
    m_cursor.setBlockFormat(block);
    if (format.bullet) {
        // The list draws the item's number or bullet in the paragraph's own
        // character format, which a new paragraph takes from the text before
        // it: the item's first character gives it instead.
        if (const QTextBlock block = m_cursor.block(); !block.begin().atEnd())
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
    endParagraph(format);
    if (!m_tables.empty())
        m_tables.back().cellEnded = true;
}

void EditorDocumentSink::endRow(int tableLevel, const rtf::CellEdges &cellEdges)
{
    const size_t level = static_cast<size_t>(std::clamp(tableLevel, 0, rtf::MaxTableLevel));
    if (level == 0 || m_tables.size() < level)
        return;
    while (m_tables.size() > level)
        closeTable();
    OpenTable &open = m_tables.back();
    if (cellEdges.size() > open.cellEdges.size())
        open.cellEdges = cellEdges;
    open.rowEnded = true;
}

void fillTextDocument(QTextDocument &target, const rtf::Document &source, const QFont &base)
{
    EditorDocumentSink sink(target, base);
    rtf::replay(source, sink);
}

} // namespace scrivane
