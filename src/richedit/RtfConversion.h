#pragma once

#include "rtf/Document.h"
#include "rtf/Sink.h"

#include <QFont>
#include <QTextCharFormat>
#include <QTextCursor>
#include <vector>

class QTextDocument;
class QTextList;

namespace scrivane {

/// Builds the editor's document as the reader reads: the sink that the RTF
/// reader fills when a file is opened. The document must be empty.
class EditorDocumentSink : public rtf::Sink {
public:
    EditorDocumentSink(QTextDocument &target, const QFont &base);
    ~EditorDocumentSink() override;
    void text(const QString &text, const rtf::CharFormat &format) override;
    void picture(const rtf::Picture &picture, const rtf::CharFormat &format) override;
    void endParagraph(const rtf::ParaFormat &format) override;

private:
    void startParagraphIfNeeded();
    const QTextCharFormat &formatFor(const rtf::CharFormat &format);
    QTextDocument &m_target;
    QFont m_base;
    QTextCursor m_cursor;
    QTextList *m_list = nullptr;
    bool m_first = true;
    bool m_paragraphOpen = false;
    std::vector<std::pair<rtf::CharFormat, QTextCharFormat>> m_formats;
};

QTextCharFormat toCharFormat(const rtf::CharFormat &format, const QFont &base);

/// Fills an empty text document from an RTF document. Runs without a face name
/// take the base font's.
void fillTextDocument(QTextDocument &target, const rtf::Document &source, const QFont &base);

/// The RTF document that a text document holds.
rtf::Document toRtfDocument(const QTextDocument &source);

} // namespace scrivane
