#include "RtfConversion.h"

#include "ParagraphIndents.h"

#include <QBrush>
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
        for (const rtf::Run &run : paragraph.runs)
            cursor.insertText(run.text, toCharFormat(run.format, base));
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
            rtf::Run run{fragment.text(), fromCharFormat(fragment.charFormat())};
            if (!paragraph.runs.isEmpty() && paragraph.runs.back().format == run.format)
                paragraph.runs.back().text += run.text;
            else
                paragraph.runs.append(run);
        }
        document.paragraphs.append(paragraph);
    }
    return document;
}

} // namespace scrivane
