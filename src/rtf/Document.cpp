#include "Document.h"

namespace scrivane::rtf {

namespace {
// Adding a QString to a new run shares it rather than copying.
template <typename Text> void addTo(QList<Run> &runs, const Text &text, const CharFormat &format)
{
    if (text.isEmpty())
        return;
    if (runs.isEmpty() || runs.back().picture || runs.back().kept || !(runs.back().format == format))
        runs.append(Run{QString(), format, std::nullopt, std::nullopt});
    runs.back().text += text;
}
} // namespace

void Paragraph::addText(const QString &text, const CharFormat &format) { addTo(runs, text, format); }
void Paragraph::addText(QStringView text, const CharFormat &format) { addTo(runs, text, format); }

void Paragraph::addPicture(const Picture &picture, const CharFormat &format)
{
    runs.append(Run{QString(QChar(ObjectCharacter)), format, picture, std::nullopt});
}

void Paragraph::addKept(const KeptGroup &group, const CharFormat &format)
{
    runs.append(Run{QString(QChar(ObjectCharacter)), format, std::nullopt, group});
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
