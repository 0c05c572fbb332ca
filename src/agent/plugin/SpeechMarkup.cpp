/*
 * Splits a line into words at white space and builds SSML with a numbered mark before each. The
 * ranges of the words are taken in the line as given, so the escapes, which lengthen the SSML, do
 * not shift them.
 */
#include "SpeechMarkup.h"

namespace scrivane::agent {

namespace {

void appendEscaped(QString &out, QStringView text)
{
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '&': out += QLatin1String("&amp;"); break;
        case '<': out += QLatin1String("&lt;"); break;
        case '>': out += QLatin1String("&gt;"); break;
        case '"': out += QLatin1String("&quot;"); break;
        case '\'': out += QLatin1String("&apos;"); break;
        default:
            // Control characters are no XML: a tab or a break is a space.
            out += c.unicode() < 0x20 || c == QChar::LineSeparator || c == QChar::ParagraphSeparator ? QChar(u' ') : c;
        }
    }
}

} // namespace

// For "Un  chat", with two spaces, the words are [0, 2) and [4, 8), under marks 0 and 1.
// Punctuation stays with the word it touches. An empty or blank line gives a speak element with no
// words.
MarkedLine markWords(const QString &line)
{
    MarkedLine marked;
    marked.ssml = QStringLiteral("<speak>");
    const int size = int(line.size());
    int at = 0;
    while (at < size) {
        int start = at;
        while (start < size && line.at(start).isSpace())
            ++start;
        // Blanks at the end of the line would otherwise add an empty word with its own mark.
        if (start == size)
            break;
        int end = start;
        while (end < size && !line.at(end).isSpace())
            ++end;
        // The count before the word is added is the index it is about to take, which ties the
        // mark's name to it.
        marked.ssml += QStringLiteral("<mark name=\"%1\"/>").arg(marked.words.size());
        appendEscaped(marked.ssml, QStringView(line).mid(start, end - start));
        marked.ssml += QLatin1Char(' ');
        marked.words.append({start, end});
        at = end;
    }
    marked.ssml += QLatin1String("</speak>");
    return marked;
}

} // namespace scrivane::agent
