/*
 * Turns a document into sink calls, and sink calls into a document or RTF. Both sinks gather
 * content in m_current until an end call brings the paragraph's format, then start an empty one. A
 * row's end must follow that of its last cell, because it alters the paragraph stored by that
 * call. WriterSink passes paragraphs outside tables straight on, but keeps those in tables in
 * m_held until the outermost row ends.
 */
#include "Sink.h"

namespace scrivane::rtf {

void replay(const Document &document, Sink &sink)
{
    for (const QByteArray &group : document.documentGroups)
        sink.documentGroup(group);
    sink.pageFormat(document.page);
    for (const Paragraph &p : document.paragraphs) {
        sink.beginParagraph(p.format.tableLevel);
        for (const Run &run : p.runs) {
            if (run.picture)
                sink.picture(*run.picture, run.format);
            else if (run.kept)
                sink.kept(*run.kept, run.format);
            else
                sink.text(run.text, run.format);
        }
        if (p.end == ParagraphEnd::Mark) {
            sink.endParagraph(p.format);
        } else {
            // The last paragraph of a row makes two calls: endCell stores it, then endRow changes
            // its end from Cell to Row.
            sink.endCell(p.format);
            if (p.end == ParagraphEnd::Row)
                sink.endRow(p.format.tableLevel, p.row());
        }
    }
}

void DocumentSink::text(QStringView text, const CharFormat &format) { m_current.addText(text, format); }

void DocumentSink::picture(const Picture &picture, const CharFormat &format) { m_current.addPicture(picture, format); }

void DocumentSink::endParagraph(const ParaFormat &format)
{
    m_current.format = format;
    m_document.paragraphs.append(std::move(m_current));
    // A moved-from paragraph has no promised content, so the next one starts from a fresh value.
    m_current = Paragraph{};
}

void DocumentSink::endCell(const ParaFormat &format)
{
    endParagraph(format);
    m_document.paragraphs.back().end = ParagraphEnd::Cell;
}

void DocumentSink::endRow(int, const RowFormat &rowFormat)
{
    // A row ends right after its last cell.
    if (m_document.paragraphs.isEmpty())
        return;
    Paragraph &last = m_document.paragraphs.back();
    last.end = ParagraphEnd::Row;
    last.rowFormat = rowFormat;
}

WriterSink::WriterSink(const QString &defaultFont, qsizetype sizeHint)
    : m_writer(std::make_unique<RtfWriter>(defaultFont, sizeHint))
{
}

WriterSink::~WriterSink() = default;

void WriterSink::text(QStringView text, const CharFormat &format) { m_current.addText(text, format); }

void WriterSink::picture(const Picture &picture, const CharFormat &format) { m_current.addPicture(picture, format); }

void WriterSink::documentGroup(const QByteArray &rtf) { m_writer->documentGroup(rtf); }

void WriterSink::end(const ParaFormat &format, ParagraphEnd end)
{
    m_current.format = format;
    m_current.end = end;
    if (format.tableLevel <= 0) {
        writeHeld(nullptr); // a row left open ends with its table
        m_writer->paragraph(m_current);
    } else {
        m_held.append(std::move(m_current));
    }
    m_current = Paragraph{};
}

void WriterSink::endParagraph(const ParaFormat &format) { end(format, ParagraphEnd::Mark); }
void WriterSink::endCell(const ParaFormat &format) { end(format, ParagraphEnd::Cell); }

void WriterSink::endRow(int tableLevel, const RowFormat &rowFormat)
{
    if (m_held.isEmpty())
        return;
    Paragraph &last = m_held.back();
    last.end = ParagraphEnd::Row;
    last.rowFormat = rowFormat;
    // A row at level 2 is only marked, as the row around it is still open; its paragraphs stay
    // held until endRow(1) writes them with the outer row.
    if (tableLevel == 1)
        writeHeld(&rowFormat);
}

// Only paragraphs that start a row are given rowEdges; null serves those whose outermost row has
// not ended.
void WriterSink::writeHeld(const RowFormat *rowEdges)
{
    for (const Paragraph &p : std::as_const(m_held))
        m_writer->paragraph(p, m_writer->startsRow(p) ? rowEdges : nullptr);
    m_held.clear();
}

QByteArray WriterSink::finish()
{
    // The input may stop inside a table, leaving paragraphs held.
    writeHeld(nullptr);
    return m_writer->finish();
}

} // namespace scrivane::rtf
