#include "Notes.h"

#include "DocumentCopy.h"
#include "EditorDocumentFormats.h"
#include "ParagraphSpacing.h"
#include "rtf/Reader.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>

namespace scrivane {

bool isNote(const QTextFormat &format)
{
    return format.objectType() == KeptGroupObject &&
           format.intProperty(KeptKindProperty) == static_cast<int>(rtf::KeptGroup::Kind::Note);
}

QString noteText(const QByteArray &group)
{
    // The group's words after its destination, read as a document of their own.
    qsizetype start = group.indexOf("\\footnote");
    if (start < 0)
        return {};
    start += 9;
    const qsizetype end = group.lastIndexOf('}');
    if (end <= start)
        return {};
    const rtf::ReadResult read = rtf::readRtf("{\\rtf1\\ansi " + group.mid(start, end - start) + "}");
    if (!read.ok())
        return {};
    return read.document.plainText().simplified();
}

std::unique_ptr<QTextDocument> withNotesAtTheEnd(const QTextDocument &document)
{
    std::unique_ptr<QTextDocument> copy = copyOf(document);
    QList<std::pair<QString, QString>> notes; // number, text
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            if (isNote(format))
                notes.append({format.stringProperty(KeptMarkProperty),
                              noteText(format.property(KeptRtfProperty).toByteArray())});
        }
    if (notes.isEmpty())
        return copy;

    QTextCursor cursor(copy.get());
    cursor.movePosition(QTextCursor::End);
    // The rule across the text, a line's space above it.
    rtf::ParaFormat rule;
    rule.spaceBefore = 240;
    rule.frame.edit().sides[rtf::TopBorder] = {rtf::BorderStyle::Single, 10, std::nullopt, 0};
    QTextBlockFormat ruleFormat;
    setSpacing(ruleFormat, rule);
    QTextCharFormat small;
    small.setFontPointSize(8);
    cursor.insertBlock(ruleFormat, small);
    QTextCharFormat text;
    text.setFontPointSize(9);
    QTextCharFormat number = text;
    number.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
    for (const auto &[mark, note] : notes) {
        cursor.insertBlock(QTextBlockFormat(), text);
        cursor.insertText(mark, number);
        cursor.insertText(QStringLiteral(" ") + note, text);
    }
    return copy;
}

} // namespace scrivane
