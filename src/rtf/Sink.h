#pragma once

#include "Document.h"

namespace scrivane::rtf {

/// What the reader hands its content to, in document order.
class Sink {
public:
    virtual ~Sink() = default;
    virtual void text(const QString &text, const CharFormat &format) = 0;
    virtual void picture(const Picture &picture, const CharFormat &format) = 0;
    /// Ends a paragraph; the last paragraph of the document is ended too.
    virtual void endParagraph(const ParaFormat &format) = 0;
};

/// Collects the content into a Document.
class DocumentSink : public Sink {
public:
    void text(const QString &text, const CharFormat &format) override;
    void picture(const Picture &picture, const CharFormat &format) override;
    void endParagraph(const ParaFormat &format) override;
    Document take() { return std::move(m_document); }

private:
    Document m_document;
    Paragraph m_current;
};

/// Throws the content away, counting it (benchmarks of the reader alone).
class CountingSink : public Sink {
public:
    void text(const QString &text, const CharFormat &) override { characters += text.size(); }
    void picture(const Picture &, const CharFormat &) override { ++pictures; }
    void endParagraph(const ParaFormat &) override { ++paragraphs; }
    qsizetype characters = 0;
    qsizetype pictures = 0;
    qsizetype paragraphs = 0;
};

} // namespace scrivane::rtf
