#include "Sink.h"

namespace scrivane::rtf {

void DocumentSink::text(const QString &text, const CharFormat &format)
{
    if (text.isEmpty())
        return;
    if (!m_current.runs.isEmpty() && !m_current.runs.back().picture && m_current.runs.back().format == format)
        m_current.runs.back().text += text;
    else
        m_current.runs.append(Run{text, format, std::nullopt});
}

void DocumentSink::picture(const Picture &picture, const CharFormat &format)
{
    m_current.runs.append(Run{QString(QChar(ObjectCharacter)), format, picture});
}

void DocumentSink::endParagraph(const ParaFormat &format)
{
    m_current.format = format;
    m_document.paragraphs.append(std::move(m_current));
    m_current = Paragraph{};
}

} // namespace scrivane::rtf
