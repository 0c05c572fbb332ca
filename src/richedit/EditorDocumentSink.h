#pragma once

#include "rtf/Document.h"
#include "rtf/Sink.h"

#include <QFont>
#include <QHash>
#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextCursor>
#include <array>
#include <optional>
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
    void paragraphMark(const rtf::CharFormat &format) override;
    void endParagraph(const rtf::ParaFormat &format) override;
    void endCell(const rtf::ParaFormat &format) override;
    void endRow(int tableLevel, const rtf::RowFormat &rowFormat) override;

private:
    struct OpenTable {
        QTextTable *table = nullptr;
        // The columns' edges in twips from the margin, every row's edges
        // among them: edges[0] is the table's left, edges[i + 1] the right
        // edge of column i. A cell spans the columns between its edges.
        std::vector<int> edges;
        int rows = 0;       // rows placed
        int left = 0;       // its rows' left edge: a row that starts elsewhere starts a new table
        int headerRows = 0; // the rows at its top repeated on each page
        bool onlyHeaders = true;
        // Cells merged down are joined when the table closes: Qt misplaces
        // the cells of a column inserted beside two cells that span rows.
        struct MergeDown {
            int top = 0, bottom = 0;         // rows
            int leftEdge = 0, rightEdge = 0; // edge values, which stay while columns are inserted
        };
        std::vector<MergeDown> mergesDown;
        std::vector<size_t> mergesDownToLastRow; // of mergesDown, those whose bottom is the last row placed
    };
    struct CellPlace {
        int row = 0, column = 0;
        bool joined = false; // merged into a cell placed before: its text, if any, goes after that cell's
    };
    using Paragraphs = QList<rtf::Paragraph>;
    // A table row comes whole: its cells and their text are recorded up to
    // the row's end, whose properties say where each cell goes.
    void placeRecording();
    void placeRows(int level, const Paragraphs &paragraphs, qsizetype from, qsizetype to);
    void placeRow(int level, const Paragraphs &paragraphs, qsizetype from, qsizetype to, const rtf::RowFormat &row);
    std::vector<CellPlace> addRow(OpenTable &open, const rtf::RowFormat &row);
    void placeTabbedParagraphsStops();
    void giveEmptyParagraphItsMark(const QTextCharFormat &mark);
    static void keepTheSpaceAroundTables(QTextDocument &document);
    static void keepTheSpaceAtCellEnds(const OpenTable &open, const std::vector<CellPlace> &places);
    static void giveRowItsHeight(const OpenTable &open, const rtf::RowFormat &row,
                                 const std::vector<CellPlace> &places);
    int gridColumn(OpenTable &open, int edge);
    static std::optional<size_t> mergeDown(OpenTable &open, int column, int span);
    void enterCell(const OpenTable &open, const CellPlace &place);
    void insertParagraph(const rtf::Paragraph &paragraph, qsizetype index);
    void startBlock();
    bool startsCell(int position) const;
    void openTable(const rtf::RowFormat &first);
    void closeTable();
    const QTextCharFormat &formatFor(const rtf::CharFormat &format);

    QTextDocument &m_target;
    QFont m_base;
    QTextCursor m_cursor;
    QString m_runText; // keeps its storage from one run of text to the next
    // The mark of the paragraph about to end; those of the recorded row's
    // empty paragraphs, by their number in the recording, and of those placed.
    std::optional<rtf::CharFormat> m_mark;
    QHash<qsizetype, rtf::CharFormat> m_rowMarks, m_placedMarks;
    // The open list of each level, for each list of the file (by its id; 0
    // for items of no list, which end with the first paragraph that is no item).
    QHash<int, std::array<QTextList *, rtf::MaxListLevel + 1>> m_lists;
    bool m_blockUnused = true; // the cursor's block is empty and the next paragraph goes there
    int m_afterTable = -1;     // where the paragraph Qt keeps after the outermost table last closed starts
    bool m_paragraphOpen = false;
    double m_tallestPicture = 0;      // of the paragraph being read, in pixels
    std::vector<QTextBlock> m_tabbed; // paragraphs with tabs whose stops Qt would count from their indent
    int m_notes = 0;                  // numbered as they come, as a word processor numbers them
    std::vector<OpenTable> m_tables;  // from the outermost in
    rtf::DocumentSink m_recording;    // of the table row being read
    bool m_recordingRow = false;
    std::vector<std::pair<rtf::CharFormat, QTextCharFormat>> m_formats;
};

QTextCharFormat toCharFormat(const rtf::CharFormat &format, const QFont &base);

/// Fills an empty text document from an RTF document. Runs without a face name
/// take the base font's.
void fillTextDocument(QTextDocument &target, const rtf::Document &source, const QFont &base);

} // namespace scrivane
