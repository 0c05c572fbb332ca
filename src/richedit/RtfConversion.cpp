#include "RtfConversion.h"

#include "ParagraphIndents.h"

#include <QBrush>
#include <QBuffer>
#include <QImage>
#include <QUrl>
#include <QFont>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <cmath>

namespace scrivane {

namespace {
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
    const double points = format.hasProperty(QTextFormat::FontPointSize) ? format.fontPointSize()
                                                                          : format.font().pointSizeF();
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

void fillTextDocument(QTextDocument &target, const rtf::Document &source, const QFont &base)
{
    target.setDefaultFont(base);
    QTextCursor cursor(&target);
    cursor.beginEditBlock();
    QTextList *list = nullptr;
    bool first = true;
    for (const rtf::Paragraph &paragraph : source.paragraphs) {
        const QTextBlockFormat block = toBlockFormat(paragraph.format);
        if (first)
            cursor.setBlockFormat(block);
        else
            cursor.insertBlock(block);
        first = false;
        if (paragraph.format.bullet) {
            if (list == nullptr) {
                QTextListFormat bullets;
                bullets.setStyle(QTextListFormat::ListDisc);
                bullets.setIndent(0);
                list = cursor.createList(bullets);
            } else {
                list->add(cursor.block());
            }
        } else {
            list = nullptr;
        }
        for (const rtf::Run &run : paragraph.runs) {
            if (run.picture)
                insertPicture(target, cursor, *run.picture);
            else
                cursor.insertText(run.text, toCharFormat(run.format, base));
        }
    }
    cursor.endEditBlock();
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
            if (!paragraph.runs.isEmpty() && !paragraph.runs.back().picture && paragraph.runs.back().format == run.format)
                paragraph.runs.back().text += run.text;
            else
                paragraph.runs.append(run);
        }
        document.paragraphs.append(paragraph);
    }
    return document;
}

} // namespace scrivane
