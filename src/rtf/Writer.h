#pragma once

#include "Document.h"
#include "SymbolFaces.h"
#include "WriteBuffer.h"

#include <QByteArray>
#include <array>
#include <memory>
#include <optional>
#include <vector>

namespace scrivane::rtf {

/// Writes a document as one RTF file: a font table and a colour table of what
/// is used, each paragraph with its attributes, each run with all of its
/// attributes. Text that Windows-1252 holds is written as such (\'hh beyond
/// ASCII), anything else as \uN with a "?" fallback. Reading the result gives
/// the same document back, and writing it again gives the same bytes.
QByteArray writeRtf(const Document &document, const QString &defaultFont = QStringLiteral("Arial"));

/// The same, a paragraph at a time, for documents that are not held whole.
class RtfWriter {
public:
    explicit RtfWriter(const QString &defaultFont = QStringLiteral("Arial"), qsizetype sizeHint = 0);
    ~RtfWriter();
    RtfWriter(const RtfWriter &) = delete;
    RtfWriter &operator=(const RtfWriter &) = delete;

    /// True when the paragraph starts a row of an outermost table: the row's
    /// cell edges should come with it.
    bool startsRow(const Paragraph &p) const;
    /// Writes the next paragraph; `rowEdges` are the cell edges of the row it
    /// starts, if it starts one and they are known.
    void paragraph(const Paragraph &p, const RowFormat *rowEdges = nullptr);
    /// A group of the document itself (Document::documentGroups), written
    /// after the tables whenever it is given.
    void documentGroup(const QByteArray &rtf) { m_documentGroups.append(rtf); }
    /// The page the document was laid out on, written in the header when it
    /// is not RTF's default.
    void pageFormat(const PageFormat &page) { m_page = page; }
    /// The whole file.
    QByteArray finish();

private:
    struct Tables;
    void text(WriteBuffer &out, QStringView text);
    /// Text in a symbol face, given back as the file gave it: each sign as
    /// the face's byte, or as itself or its private code (\u) with the byte
    /// as the fallback of readers that know no \u.
    void symbolText(WriteBuffer &out, QStringView text, SymbolFace face, CharFormat::SymbolForm form);
    /// Characters a file gave as SYMBOL fields, given back so, in `fontName`.
    void symbolFields(WriteBuffer &out, QStringView text, SymbolFace face, const QString &fontName);
    void picture(WriteBuffer &out, const Picture &picture);
    void rowDefinition(WriteBuffer &out, const RowFormat &rowFormat);
    /// A border line's words after the word of its side (\\brdrs\\brdrw10 …).
    void borderLineWords(QByteArray &out, const BorderLine &line);
    void paragraphEnd(WriteBuffer &out, const Paragraph &p, int level);
    /// The word of a note's numbering (\\ftnnrlc …) before it, where it changes.
    void noteNumbering(WriteBuffer &out, const KeptGroup &note);

    std::unique_ptr<Tables> m_tables;
    WriteBuffer m_body;
    QList<QByteArray> m_documentGroups;
    PageFormat m_page;
    qsizetype m_lineStart = 0;
    // The numbering of footnotes and of endnotes the words written so far leave in effect.
    std::array<NoteNumbering, 2> m_noteNumbering{NoteNumbering::Arabic, NoteNumbering::Arabic};
    bool m_inRow = false; // inside a row of an outermost table
    // The table level the paragraph words last written at the outermost
    // group leave in effect, which a row's definition is read at.
    int m_levelInEffect = 0;
    bool m_parPending = false;     // a paragraph mark, written if another paragraph follows
    bool m_pendingIsEmpty = false; // that paragraph, outside tables
    // The text box whose shape's group is open, its paragraphs written.
    bool m_shapeOpen = false;
    ShapeFrame m_openShape;
    // Lists: each run of consecutive items is one list of the list table,
    // numbered level by level; a level's numbering goes on across the items
    // of deeper levels, which start again after each item above them.
    // An item of a list of the file's own (a list id) goes on with the items
    // of that list before it, whatever stands between them.
    struct ListLevel {
        ListStyle style = ListStyle::Bullet;
        QString before, after; // around the number; a bullet's sign in `before`
        int start = 1;
        bool operator==(const ListLevel &) const = default;
    };
    struct WrittenList {
        std::array<std::optional<ListLevel>, MaxListLevel + 1> levels;
        std::array<int, MaxListLevel + 1> itemNumbers{};
    };
    // The number of the item, and the list it is in (numbered from 1).
    std::pair<int, int> nextListItem(const ParaFormat &format, int level);
    void writeListTables(WriteBuffer &out) const;
    QByteArray frameWords(const ParagraphFrame &frame);
    static void sectionWords(WriteBuffer &out, const SectionFormat &section);
    static void shapeWords(WriteBuffer &out, const ShapeFrame &frame, const char *content);
    std::vector<WrittenList> m_lists;            // the list numbered n is m_lists[n - 1]
    std::vector<std::pair<int, int>> m_listOfId; // a file's list id, the list written for it
    bool m_inList = false;                       // the paragraph before was an item
};

/// Picture data as the writer puts it in a file: hex, in lines of 128 digits.
void appendHexLines(QByteArray &out, const QByteArray &data);

} // namespace scrivane::rtf
