#pragma once

#include "Document.h"
#include "Writer.h"

#include <memory>

namespace scrivane::rtf {

/// What the reader hands its content to, in document order. Each paragraph is
/// begun once, before its first content (or its end when it has none), with
/// its table level; then come its text and pictures, then one of its ends.
class Sink {
public:
    virtual ~Sink() = default;
    virtual void beginParagraph(int tableLevel) = 0;
    /// A run of text; the view is valid during the call only.
    virtual void text(QStringView text, const CharFormat &format) = 0;
    virtual void picture(const Picture &picture, const CharFormat &format) = 0;
    /// A group of the text kept as it was read; a sink that shows text only
    /// leaves it.
    virtual void kept(const KeptGroup &, const CharFormat &) {}
    /// A group of the document itself (its properties, a header …), which
    /// may come anywhere before the end.
    virtual void documentGroup(const QByteArray &) {}
    /// The page the document was laid out on and its default tab stop, given
    /// once, before the last paragraph ends.
    virtual void pageFormat(const PageFormat &) {}
    /// The character format of the mark that ends the paragraph about to
    /// end, given before each end: an empty paragraph is as tall as its mark.
    virtual void paragraphMark(const CharFormat &) {}
    /// Ends a paragraph; the last paragraph of the document is ended too.
    virtual void endParagraph(const ParaFormat &format) = 0;
    /// Ends a paragraph that is the last one of a table cell.
    virtual void endCell(const ParaFormat &format) = 0;
    /// Ends the row of the table at this level, right after its last cell.
    virtual void endRow(int tableLevel, const RowFormat &rowFormat) = 0;
};

/// Hands a whole document to a sink, as the reader would.
void replay(const Document &document, Sink &sink);

/// Collects the content into a Document.
class DocumentSink : public Sink {
public:
    void beginParagraph(int) override {}
    void text(QStringView text, const CharFormat &format) override;
    void picture(const Picture &picture, const CharFormat &format) override;
    void kept(const KeptGroup &group, const CharFormat &format) override { m_current.addKept(group, format); }
    void documentGroup(const QByteArray &rtf) override { m_document.documentGroups.append(rtf); }
    void pageFormat(const PageFormat &page) override { m_document.page = page; }
    void endParagraph(const ParaFormat &format) override;
    void endCell(const ParaFormat &format) override;
    void endRow(int tableLevel, const RowFormat &rowFormat) override;
    Document take() { return std::move(m_document); }
    /// The paragraphs ended so far, and whether the one being read holds nothing yet.
    qsizetype ended() const { return m_document.paragraphs.size(); }
    bool currentEmpty() const { return m_current.runs.isEmpty(); }

private:
    Document m_document;
    Paragraph m_current;
};

/// Writes what the reader reads out as RTF as it comes, holding back no more
/// than a row of an outermost table (whose cell edges the writer wants at its
/// start). Gives the same bytes as writing the whole document.
class WriterSink : public Sink {
public:
    explicit WriterSink(const QString &defaultFont = QStringLiteral("Arial"), qsizetype sizeHint = 0);
    ~WriterSink() override;
    void beginParagraph(int) override {}
    void text(QStringView text, const CharFormat &format) override;
    void picture(const Picture &picture, const CharFormat &format) override;
    void kept(const KeptGroup &group, const CharFormat &format) override { m_current.addKept(group, format); }
    void documentGroup(const QByteArray &rtf) override;
    void pageFormat(const PageFormat &page) override { m_writer->pageFormat(page); }
    void endParagraph(const ParaFormat &format) override;
    void endCell(const ParaFormat &format) override;
    void endRow(int tableLevel, const RowFormat &rowFormat) override;
    QByteArray finish();

private:
    void end(const ParaFormat &format, ParagraphEnd end);
    void writeHeld(const RowFormat *rowEdges);
    std::unique_ptr<RtfWriter> m_writer;
    Paragraph m_current;
    QList<Paragraph> m_held; // paragraphs of a table row not ended yet
};

/// Throws the content away, counting it (benchmarks of the reader alone).
class CountingSink : public Sink {
public:
    void beginParagraph(int) override {}
    void text(QStringView text, const CharFormat &) override { characters += text.size(); }
    void picture(const Picture &, const CharFormat &) override { ++pictures; }
    void endParagraph(const ParaFormat &) override { ++paragraphs; }
    void endCell(const ParaFormat &) override { ++paragraphs; }
    void endRow(int, const RowFormat &) override { ++rows; }
    qsizetype characters = 0;
    qsizetype pictures = 0;
    qsizetype paragraphs = 0;
    qsizetype rows = 0;
};

} // namespace scrivane::rtf
