#include "PlainText.h"

#include <QStringDecoder>

namespace scrivane::rtf {

Document readPlainText(const QByteArray &input)
{
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8.decode(input);
    if (utf8.hasError())
        text = QStringDecoder("windows-1252").decode(input);
    else if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    text.replace(QChar(0), QChar(0xFFFD));
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));

    Document document;
    for (const QString &line : text.split(QLatin1Char('\n'))) {
        Paragraph paragraph;
        paragraph.addText(line, CharFormat{});
        document.paragraphs.append(paragraph);
    }
    return document;
}

} // namespace scrivane::rtf
