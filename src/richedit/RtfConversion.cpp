#include "RtfConversion.h"

#include "ParagraphIndents.h"

#include <QBrush>
#include <QBuffer>
#include <QFont>
#include <QImage>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <QUrl>
#include <cmath>

namespace scrivane {

QTextCharFormat toCharFormat(const rtf::CharFormat &f, const QFont &base)
{
    QTextCharFormat format;
    format.setFontFamilies({f.font.isEmpty() ? base.family() : f.font});
    format.setFontPointSize(f.halfPoints / 2.0);
    format.setFontWeight(f.bold ? QFont::Bold : QFont::Normal);
    format.setFontItalic(f.italic);
    format.setFontUnderline(f.underline);
    format.setFontStrikeOut(f.strikeOut);
    if (f.color)
        format.setForeground(QColor(QRgb(0xFF000000u | *f.color)));
    return format;
}

namespace {

QTextBlockFormat toBlockFormat(const rtf::ParaFormat &p)
{
    QTextBlockFormat format;
    switch (p.alignment) {
    case rtf::Alignment::Left: format.setAlignment(Qt::AlignLeft | Qt::AlignAbsolute); break;
    case rtf::Alignment::Centre: format.setAlignment(Qt::AlignHCenter); break;
    case rtf::Alignment::Right: format.setAlignment(Qt::AlignRight | Qt::AlignAbsolute); break;
    case rtf::Alignment::Justify: format.setAlignment(Qt::AlignJustify); break;
    }
    setIndents(format, {p.leftIndent, p.firstIndent, p.rightIndent}, p.bullet);
    return format;
}

// Pictures keep their file bytes as the document's resource, so that saving
// writes back exactly what was read.
constexpr int PictureType = QTextFormat::UserProperty + 10;

void insertPicture(QTextDocument &target, QTextCursor &cursor, const rtf::Picture &picture)
{
    static int next = 0;
    const QUrl name(QStringLiteral("rtfimage://%1").arg(++next));
    target.addResource(QTextDocument::ImageResource, name, picture.data);
    QTextImageFormat image;
    image.setName(name.toString());
    image.setProperty(PictureType, QString::fromLatin1(picture.type));
    QSize size(picture.widthTwips / 15, picture.heightTwips / 15);
    if (size.isEmpty()) {
        QImage decoded;
        decoded.loadFromData(picture.data);
        size = decoded.size();
    }
    if (size.isValid() && !size.isEmpty()) {
        image.setWidth(picture.widthTwips > 0 ? picture.widthTwips / 15.0 : size.width());
        image.setHeight(picture.heightTwips > 0 ? picture.heightTwips / 15.0 : size.height());
    }
    cursor.insertImage(image);
}

std::optional<rtf::Picture> pictureOf(const QTextDocument &source, const QTextImageFormat &image)
{
    const QVariant resource = source.resource(QTextDocument::ImageResource, QUrl(image.name()));
    rtf::Picture picture;
    if (resource.typeId() == QMetaType::QByteArray) {
        picture.data = resource.toByteArray();
        picture.type = image.property(PictureType).toString().toLatin1();
    } else {
        // A picture pasted or dropped in: written as PNG.
        QImage decoded = resource.value<QImage>();
        if (decoded.isNull())
            decoded = QImage(image.name());
        if (decoded.isNull())
            return std::nullopt;
        QBuffer buffer(&picture.data);
        buffer.open(QIODevice::WriteOnly);
        decoded.save(&buffer, "PNG");
        picture.type = "png";
    }
    if (picture.type.isEmpty())
        picture.type = "png";
    if (image.hasProperty(QTextFormat::ImageWidth))
        picture.widthTwips = static_cast<int>(std::lround(image.width() * 15));
    if (image.hasProperty(QTextFormat::ImageHeight))
        picture.heightTwips = static_cast<int>(std::lround(image.height() * 15));
    return picture;
}

rtf::CharFormat fromCharFormat(const QTextCharFormat &format)
{
    rtf::CharFormat f;
    const QStringList families = format.fontFamilies().toStringList();
    f.font = families.isEmpty() ? format.font().family() : families.first();
    const double points =
        format.hasProperty(QTextFormat::FontPointSize) ? format.fontPointSize() : format.font().pointSizeF();
    f.halfPoints = points > 0 ? static_cast<int>(std::lround(points * 2)) : 24;
    f.bold = format.fontWeight() >= QFont::Bold;
    f.italic = format.fontItalic();
    f.underline = format.fontUnderline();
    f.strikeOut = format.fontStrikeOut();
    if (format.foreground().style() != Qt::NoBrush)
        f.color = format.foreground().color().rgb() & 0xFFFFFFu;
    return f;
}
} // namespace

EditorDocumentSink::EditorDocumentSink(QTextDocument &target, const QFont &base)
    : m_target(target), m_base(base), m_cursor(&target)
{
    m_target.setDefaultFont(base);
    m_target.setUndoRedoEnabled(false); // loading is not an edit to undo
    m_cursor.beginEditBlock();          // one change, not one per run
}

EditorDocumentSink::~EditorDocumentSink()
{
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

void EditorDocumentSink::startParagraphIfNeeded()
{
    if (m_paragraphOpen)
        return;
    if (!m_first)
        m_cursor.insertBlock();
    m_first = false;
    m_paragraphOpen = true;
}

void EditorDocumentSink::text(const QString &text, const rtf::CharFormat &format)
{
    startParagraphIfNeeded();
    m_cursor.insertText(text, formatFor(format));
}

void EditorDocumentSink::picture(const rtf::Picture &picture, const rtf::CharFormat &)
{
    startParagraphIfNeeded();
    insertPicture(m_target, m_cursor, picture);
}

void EditorDocumentSink::endParagraph(const rtf::ParaFormat &format)
{
    startParagraphIfNeeded();
    m_cursor.setBlockFormat(toBlockFormat(format));
    if (format.bullet) {
        if (m_list == nullptr) {
            QTextListFormat bullets;
            bullets.setStyle(QTextListFormat::ListDisc);
            bullets.setIndent(0);
            m_list = m_cursor.createList(bullets);
        } else {
            m_list->add(m_cursor.block());
        }
    } else {
        m_list = nullptr;
    }
    m_paragraphOpen = false;
}

void fillTextDocument(QTextDocument &target, const rtf::Document &source, const QFont &base)
{
    EditorDocumentSink sink(target, base);
    for (const rtf::Paragraph &paragraph : source.paragraphs) {
        for (const rtf::Run &run : paragraph.runs) {
            if (run.picture)
                sink.picture(*run.picture, run.format);
            else
                sink.text(run.text, run.format);
        }
        sink.endParagraph(paragraph.format);
    }
}

rtf::Document toRtfDocument(const QTextDocument &source)
{
    rtf::Document document;
    for (QTextBlock block = source.begin(); block.isValid(); block = block.next()) {
        rtf::Paragraph paragraph;
        const QTextBlockFormat format = block.blockFormat();
        const Qt::Alignment a = format.alignment();
        paragraph.format.alignment = (a & Qt::AlignHCenter)   ? rtf::Alignment::Centre
                                     : (a & Qt::AlignRight)   ? rtf::Alignment::Right
                                     : (a & Qt::AlignJustify) ? rtf::Alignment::Justify
                                                              : rtf::Alignment::Left;
        const ParagraphIndents indents = indentsOf(format);
        paragraph.format.leftIndent = indents.left;
        paragraph.format.rightIndent = indents.right;
        paragraph.format.firstIndent = indents.first;
        paragraph.format.bullet = block.textList() != nullptr;
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.isValid())
                continue;
            if (fragment.charFormat().isImageFormat()) {
                const QTextImageFormat image = fragment.charFormat().toImageFormat();
                // One object character per picture in the fragment.
                for (qsizetype i = 0; i < fragment.text().size(); ++i)
                    if (std::optional<rtf::Picture> picture = pictureOf(source, image))
                        paragraph.runs.append(rtf::Run{QString(QChar(rtf::ObjectCharacter)),
                                                       fromCharFormat(fragment.charFormat()), picture});
                continue;
            }
            rtf::Run run{fragment.text(), fromCharFormat(fragment.charFormat()), std::nullopt};
            if (!paragraph.runs.isEmpty() && !paragraph.runs.back().picture &&
                paragraph.runs.back().format == run.format)
                paragraph.runs.back().text += run.text;
            else
                paragraph.runs.append(run);
        }
        document.paragraphs.append(paragraph);
    }
    return document;
}

} // namespace scrivane
