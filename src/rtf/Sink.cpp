#include "Sink.h"

namespace scrivane::rtf {

void replay(const Document &document, Sink &sink)
{
    for (const Paragraph &p : document.paragraphs) {
        sink.beginParagraph(p.format.tableLevel);
        for (const Run &run : p.runs) {
            if (run.picture)
                sink.picture(*run.picture, run.format);
            else
                sink.text(run.text, run.format);
        }
        if (p.end == ParagraphEnd::Mark) {
            sink.endParagraph(p.format);
        } else {
            sink.endCell(p.format);
            if (p.end == ParagraphEnd::Row)
                sink.endRow(p.format.tableLevel, p.cellEdges);
        }
    }
}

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

void DocumentSink::endCell(const ParaFormat &format)
{
    endParagraph(format);
    m_document.paragraphs.back().end = ParagraphEnd::Cell;
}

void DocumentSink::endRow(int, const CellEdges &cellEdges)
{
    // A row ends right after its last cell.
    if (m_document.paragraphs.isEmpty())
        return;
    Paragraph &last = m_document.paragraphs.back();
    last.end = ParagraphEnd::Row;
    last.cellEdges = cellEdges;
}

} // namespace scrivane::rtf
