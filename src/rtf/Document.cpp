#include "Document.h"

namespace scrivane::rtf {

void Paragraph::addText(const QString &text, const CharFormat &format)
{
    if (text.isEmpty())
        return;
    if (!runs.isEmpty() && !runs.back().picture && runs.back().format == format)
        runs.back().text += text;
    else
        runs.append(Run{text, format, std::nullopt});
}

void Paragraph::addPicture(const Picture &picture, const CharFormat &format)
{
    runs.append(Run{QString(QChar(ObjectCharacter)), format, picture});
}

QString Paragraph::text() const
{
    QString t;
    for (const Run &run : runs)
        t += run.text;
    return t;
}

QString Document::plainText() const
{
    QString text;
    for (qsizetype i = 0; i < paragraphs.size(); ++i) {
        if (i > 0)
            text += paragraphs.at(i - 1).end == ParagraphEnd::Cell ? QLatin1Char('\t') : QLatin1Char('\n');
        text += paragraphs.at(i).text();
    }
    return text;
}

} // namespace scrivane::rtf
