#pragma once

#include "rtf/Document.h"
#include "rtf/Sink.h"

#include <QFont>
#include <QHash>
#include <QTextCharFormat>
#include <QTextCursor>
#include <array>
#include <vector>

class QTextDocument;
class QTextList;
class QTextTable;

namespace scrivane {

/// Builds the editor's document as the reader reads: the sink that the RTF
/// reader fills when a file is opened. The document must be empty. Tables
/// become the editor's tables, nested as they came.
class EditorDocumentSink : public rtf::Sink {
public:
    EditorDocumentSink(QTextDocument &target, const QFont &base);
    ~EditorDocumentSink() override;
    void beginParagraph(int tableLevel) override;
    void text(QStringView text, const rtf::CharFormat &format) override;
    void picture(const rtf::Picture &picture, const rtf::CharFormat &format) override;
    void kept(const rtf::KeptGroup &group, const rtf::CharFormat &format) override;
    void documentGroup(const QByteArray &rtf) override;
    void pageFormat(const rtf::PageFormat &page) override;
    void endParagraph(const rtf::ParaFormat &format) override;
    void endCell(const rtf::ParaFormat &format) override;
    void endRow(int tableLevel, const rtf::CellEdges &cellEdges) override;

private:
    struct OpenTable {
        QTextTable *table = nullptr;
        int row = 0;
        int column = 0;
        bool cellEnded = false;
        bool rowEnded = false;
        rtf::CellEdges cellEdges; // of the row with the most cells
    };
    void openTable();
    void closeTable();
    void moveToNextCell(OpenTable &open);
    void enterCell(const OpenTable &open);
    const QTextCharFormat &formatFor(const rtf::CharFormat &format);

    QTextDocument &m_target;
    QFont m_base;
    QTextCursor m_cursor;
    QString m_runText; // keeps its storage from one run of text to the next
    // The open list of each level, for each list of the file (by its id; 0
    // for items of no list, which end with the first paragraph that is no item).
    QHash<int, std::array<QTextList *, rtf::MaxListLevel + 1>> m_lists;
    bool m_blockUnused = true; // the cursor's block is empty and the next paragraph goes there
    bool m_paragraphOpen = false;
    double m_tallestPicture = 0;     // of the paragraph being read, in pixels
    int m_notes = 0;                 // numbered as they come, as a word processor numbers them
    std::vector<OpenTable> m_tables; // from the outermost in
    std::vector<std::pair<rtf::CharFormat, QTextCharFormat>> m_formats;
};

QTextCharFormat toCharFormat(const rtf::CharFormat &format, const QFont &base);

/// Fills an empty text document from an RTF document. Runs without a face name
/// take the base font's.
void fillTextDocument(QTextDocument &target, const rtf::Document &source, const QFont &base);

} // namespace scrivane
