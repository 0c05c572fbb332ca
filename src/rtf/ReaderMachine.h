#pragma once

// The RTF reader's machine, shared by the files that make it up, each of one
// job: Reader.cpp the reading loop and the keyword dispatch, ReaderText the
// text and its code pages and formats, ReaderFields the fields, ReaderParagraphs
// paragraphs and tab stops, ReaderTables rows and cells, ReaderLists the list
// table and numbering, ReaderObjects pictures, objects, shapes and the groups
// kept as read, ReaderStyles the style sheet, ReaderPage the page. Nothing
// outside the reader includes it.

#include "CodePage.h"
#include "Document.h"
#include "Keywords.h"
#include "Reader.h"
#include "Sink.h"
#include "Tokenizer.h"

#include <QHash>
#include <algorithm>
#include <array>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace scrivane::rtf::reading {

constexpr int MaxDepth = 10000;
constexpr int MaxCellsPerRow = 1000;        // far beyond any writer's limit
constexpr int MaxPictureTwips = 31680 * 20; // 22 feet, the largest page Word knows
constexpr qsizetype LongRun = qsizetype(1) << 16;

enum class Destination {
    Text,
    Skip,
    FontTable,
    FontEntry,
    ColorTable,
    FieldInstruction,
    FieldResult,
    BulletText,
    Picture,
    Object,
    ListTable,  // the list table or the list override table
    StyleSheet, // the style sheet, between its entries
    StyleEntry, // a style of the style sheet
    LevelText,  // a list level's number text, or the old numbering's text before or after it
    Kept,       // a group written back as it was read (KeptGroup)
    ShapeName,  // a shape's property's name (\sn) …
    ShapeValue  // … and its value (\sv)
};

// Spaces, line spacing, tab stops and page sizes beyond this (about 2.5 m)
// are none that a page holds.
constexpr int MaxParagraphSpace = 100000;
constexpr int MaxLetterSpacing = 2000; // a hundred points
constexpr qsizetype MaxTabStops = 64;

// A value that copies share until one of them changes it. Groups copy the
// reader's state, and few change the paragraph's format, which is large: a
// shared one costs a count, where a copy cost its every member. Counted
// without atomics: a reader's states stay on its own thread.
template <typename T> class CopiedOnWrite {
public:
    CopiedOnWrite() : m_box(new Box{}) {}
    CopiedOnWrite(const CopiedOnWrite &other) : m_box(other.m_box) { ++m_box->references; }
    CopiedOnWrite &operator=(const CopiedOnWrite &other)
    {
        if (this == &other)
            return *this;
        ++other.m_box->references;
        release();
        m_box = other.m_box;
        return *this;
    }
    ~CopiedOnWrite() { release(); }
    const T &operator*() const { return m_box->value; }
    const T *operator->() const { return &m_box->value; }
    /// The value to change, made this copy's own first.
    T &edit()
    {
        if (m_box->references > 1) {
            --m_box->references;
            m_box = new Box{m_box->value, 1};
        }
        return m_box->value;
    }

private:
    struct Box {
        T value;
        int references = 1;
    };
    void release()
    {
        if (--m_box->references == 0)
            delete m_box;
    }
    Box *m_box;
};

struct State {
    CharFormat chars; // without the face name: groups copy the state, and the name is a shared string
    CopiedOnWrite<ParaFormat> para;
    int fontNumber = -1;
    CodePageDecoder *decoder = nullptr; // for the font's code page, found when text first needs it
    int colorIndex = 0;
    int highlightIndex = 0;
    int shadingIndex = 0;
    int uc = 1;
    bool inTable = false;     // \intbl
    int tableDepth = 0;       // \itapN
    int listOverride = -1;    // \lsN: the list the paragraph is an item of, through the override table
    int listLevel = 0;        // \ilvlN
    bool indentGiven = false; // \li or \fi since \pard: the paragraph's own indents, not its list's
    qint8 borderSide = -1;    // the side the border words describe (4: every side), -1 for no paragraph's
    int backgroundIndex = 0;  // \cbpat
    int patternIndex = -1;    // \cfpat
    int shadingPercent = 0;   // \shading, in hundredths of a percent
    Destination destination = Destination::Text;
    bool optionalNext = false; // after "\*"
    // The format last handed out with this state's text, while it holds.
    int madeIndex = -1;
    quint32 madeStamp = 0;
};

// A face name holds no control characters, tabs or line breaks.
inline QString cleanFontName(const QString &name)
{
    QString clean;
    clean.reserve(name.size());
    for (const QChar c : name)
        if (c.unicode() >= 0x20 && c.unicode() != 0x2028 && c.unicode() != 0x7F && c != QLatin1Char('"'))
            clean += c;
    return clean.trimmed();
}

// A paragraph's table level from its \intbl and \itap.
inline int tableLevelOf(const State &s)
{
    return std::min(s.tableDepth > 0 ? s.tableDepth : (s.inTable ? 1 : 0), MaxTableLevel);
}

struct Font {
    QString name;
    int codePage = 0;
    SymbolFace symbol = SymbolFace::None; // its bytes are the face's signs
    bool symbolByName = false;            // a symbol face a writer knows by its name alone
};

// Whether what is read in a destination is part of the document's text.
inline bool isDocumentText(Destination d) { return d == Destination::Text || d == Destination::FieldResult; }

// Where text read in a destination goes: to the document, or into a font's name.
inline bool takesText(Destination d)
{
    return isDocumentText(d) || d == Destination::FontEntry || d == Destination::FieldInstruction ||
           d == Destination::Kept;
}

// The default bullet ("•") is none given: every writer's plain bullet reads
// as the editor's own. (ReaderLists)
QString bulletCharacter(char16_t unicode, const QString &decoded);
// A control word as it came, ended by a space. (ReaderObjects)
void appendWord(QByteArray &out, const Token &token);
// The target of a HYPERLINK field, and the character a page number field
// stands for. (ReaderFields)
QString linkOf(const QString &instruction);
char16_t pageFieldOf(const QString &instruction);

// UTF-16 text that keeps its storage from one run to the next.
class TextBuffer {
public:
    /// Makes room for n more code units at the end and returns where they go.
    char16_t *extend(qsizetype n)
    {
        if (m_size + n > m_capacity)
            grow(m_size + n);
        char16_t *end = m_data.get() + m_size;
        m_size += n;
        return end;
    }
    void append(QStringView text) { std::copy_n(text.utf16(), text.size(), extend(text.size())); }
    QStringView view() const { return {m_data.get(), m_size}; }
    bool isEmpty() const { return m_size == 0; }
    qsizetype size() const { return m_size; }
    void clear() { m_size = 0; }

private:
    void grow(qsizetype needed)
    {
        const qsizetype capacity = std::max({needed, 2 * m_capacity, qsizetype(1024)});
        auto data = std::make_unique_for_overwrite<char16_t[]>(static_cast<size_t>(capacity));
        std::copy_n(m_data.get(), m_size, data.get());
        m_data = std::move(data);
        m_capacity = capacity;
    }
    std::unique_ptr<char16_t[]> m_data;
    qsizetype m_size = 0;
    qsizetype m_capacity = 0;
};

class Reader {
public:
    Reader(Tokenizer &tokens, Sink &sink, const ReadOptions &options = {})
        : m_tokens(tokens), m_sink(sink), m_options(options)
    {
    }
    ReadError run();

private:
    void controlWord(const Token &token, const KeywordInfo &info);
    // Most words format the text: they go straight to it, in the reading loop.
    bool formatsText(Keyword k) const
    {
        const State &s = state();
        return ((k >= Keyword::Plain && k <= Keyword::PageBreakBefore) || k == Keyword::Font) &&
               m_skipAfterUnicode == 0 && !s.optionalNext && isDocumentText(s.destination);
    }
    void objectWord(Keyword k, const Token &token, char16_t character);
    void shapeWord(ShapeWord which, const Token &token);
    void endShapeProperty();
    void openShape();
    void controlSymbol(char symbol);
    [[gnu::always_inline]] inline void textRun(QByteArrayView bytes);
    void textBytes(QByteArrayView bytes);
    void appendCharacter(char16_t c);
    // \uN: the character, then the state's fallback skipped.
    void unicodeCharacter(int n)
    {
        // Word writes a symbol face's signs as the face's private codes.
        char16_t c = static_cast<char16_t>((n < 0 ? n + 65536 : n) & 0xFFFF);
        if (isDocumentText(state().destination)) {
            if (const Font *f = font(currentFontNumber()); f != nullptr && f->symbol != SymbolFace::None) {
                const bool privateCode = c >= 0xF020 && c <= 0xF0FF;
                symbolFormOfText(privateCode && f->symbolByName ? CharFormat::SymbolForm::PrivateCodes
                                                                : CharFormat::SymbolForm::Signs);
                c = symbolCharacter(f->symbol, c);
            } else if (m_symbolForm != CharFormat::SymbolForm::Signs) {
                symbolFormOfText(CharFormat::SymbolForm::Signs);
            }
        }
        appendCharacter(c);
        m_skipAfterUnicode = state().uc;
    }
    void decodePendingBytes();
    // Text in a symbol face, as the file gives it from here on: the text
    // read before in another form is handed on first.
    void symbolFormOfText(CharFormat::SymbolForm form)
    {
        if (form == m_symbolForm)
            return;
        flushBytes();
        m_symbolForm = form;
    }
    CharFormat::SymbolForm m_symbolForm = CharFormat::SymbolForm::Signs;
    // Hands on the text read so far, before anything that changes its format,
    // its code page or where it goes.
    [[gnu::always_inline]] void flushBytes()
    {
        if (m_textDecoder != nullptr || !m_text.isEmpty())
            handOnText();
    }
    void handOnText();
    void appendText(QStringView text);
    CodePageDecoder &decoderFor(int codePage);
    void beginParagraph();
    ParaFormat finishParagraph();
    void endParagraph();
    void endCell();
    void endRow(bool nested);
    RowFormat &rowFormat(int level) { return m_rows[std::clamp(level, 1, MaxTableLevel)]; }
    void tableWord(Keyword k, int p, char16_t character);
    // The line the border words describe: of the cell being defined, of the
    // row (sides 10 to 15), or none.
    BorderLine *tableBorderLine();
    // A font number no table gives: text in the document's own code page.
    static constexpr int NoFont = -2;
    int currentFontNumber() const
    {
        const int n = state().fontNumber;
        return n >= 0 || n == NoFont ? n : m_defaultFont;
    }
    int currentCodePage();
    // The decoder for a font's text. Text switches between a few fonts, and
    // each switch would otherwise look up the font and its code page again.
    CodePageDecoder *fontDecoder(int number)
    {
        for (const auto &[fontNumber, decoder] : m_fontDecoders)
            if (fontNumber == number)
                return decoder;
        CodePageDecoder *decoder = &decoderFor(currentCodePage());
        m_fontDecoders[m_nextFontDecoder] = {number, decoder};
        m_nextFontDecoder = (m_nextFontDecoder + 1) % m_fontDecoders.size();
        return decoder;
    }
    void setDocumentCodePage(int codePage)
    {
        m_documentCodePage = codePage;
        fontsChanged();
    }
    void applyColor();

    State &state() { return m_stack.back(); }
    const State &state() const { return m_stack.back(); }

    void beginPicture();
    void beginShapePicture();
    struct OpenShape;
    void showShapePicture(OpenShape &shape);
    void endPicture();
    void beginKept(const Token &token, Keyword k, bool starred);
    void keptWord(const Token &token, Keyword k);
    void endKept();

    Tokenizer &m_tokens;
    std::unordered_map<int, CodePageDecoder> m_decoders;
    // The text read and not yet handed on, all in one format and code page:
    // that of its first bytes (m_textDecoder). Bytes of a single-byte code
    // page are decoded as they come; the others wait in m_pendingBytes until
    // their characters are complete.
    TextBuffer m_text;
    CodePageDecoder *m_textDecoder = nullptr;
    std::string m_pendingBytes;
    Sink &m_sink;
    const ReadOptions m_options;
    std::vector<State> m_stack;
    CopiedOnWrite<ParaFormat> m_defaultParagraph; // what \pard sets
    // The picture being read: its type (empty when not one we show), size and data.
    QByteArray m_pictureType;
    QByteArray m_pictureHex;
    QByteArray m_pictureBinary;
    int m_pictureWidthGoal = 0;
    int m_pictureHeightGoal = 0;
    int m_pictureScaleX = 100;
    int m_pictureScaleY = 100;
    Picture m_keptPicture;         // of a picture kept as RTF, what draws it
    bool m_pictureOfShape = false; // the picture read is a picture shape's
    QHash<int, Font> m_fonts;
    // The last font looked up: text switches between few fonts.
    int m_cachedFontNumber = std::numeric_limits<int>::min();
    std::array<std::pair<int, CodePageDecoder *>, 4> m_fontDecoders{{{std::numeric_limits<int>::min(), nullptr},
                                                                     {std::numeric_limits<int>::min(), nullptr},
                                                                     {std::numeric_limits<int>::min(), nullptr},
                                                                     {std::numeric_limits<int>::min(), nullptr}}};
    size_t m_nextFontDecoder = 0;
    const Font *m_cachedFont = nullptr;
    const Font *font(int number)
    {
        if (number != m_cachedFontNumber) {
            const auto it = m_fonts.constFind(number);
            m_cachedFontNumber = number;
            m_cachedFont = it != m_fonts.cend() ? &*it : nullptr;
        }
        return m_cachedFont;
    }
    // The entry being read, named `name`.
    Font fontEntry(const QString &name) const
    {
        QString clean = cleanFontName(name);
        const SymbolFace symbol = symbolFaceOf(clean, m_fontEntrySymbols);
        const bool byName = symbolFaceOf(clean) != SymbolFace::None;
        return Font{std::move(clean), m_fontEntryCodePage, symbol, byName};
    }
    void addFont(int number, const Font &font)
    {
        m_fonts.insert(number, font);
        fontsChanged();
    }
    // What was found from the fonts and code pages is to be found again.
    void fontsChanged()
    {
        m_cachedFontNumber = std::numeric_limits<int>::min(); // the table may have moved
        m_fontDecoders.fill({std::numeric_limits<int>::min(), nullptr});
        m_textFormats = {};
        for (State &s : m_stack)
            s.decoder = nullptr;
    }
    // The format handed out with text: the state's, with its face name. Text
    // switches between a few formats, kept made.
    const CharFormat &formatForText();
    struct TextFormat {
        int fontNumber = std::numeric_limits<int>::min();
        CharFormat format;
        quint32 stamp = 0; // which making of the entry this is; 0 for none yet
    };
    quint32 m_lastStamp = 0;
    std::array<TextFormat, 8> m_textFormats;
    size_t m_nextTextFormat = 0;
    int m_defaultFont = 0;
    int m_documentCodePage = 1252;
    QList<std::optional<Rgb>> m_colors;
    bool m_breakBeforeNext = false; // after a \page
    bool m_columnBreakNext = false; // after a \column
    // The section being read: its layout so far; whether a \sect began it
    // and its first paragraph is still to end; whether it is the first.
    SectionFormat m_section;
    bool m_sectionBegins = false;
    bool m_firstSection = true;
    // The kept group being read: its RTF so far, the depth of its group, what it is.
    QByteArray m_kept;
    size_t m_keptDepth = 0;
    KeptGroup::Kind m_keptKind = KeptGroup::Kind::Other;
    bool m_keptInDocument = false;
    bool m_noteMarkBefore = false; // a \chftn came right before: the note's number is shown there
    // Notes numbered so far, footnotes and endnotes, and how each are numbered.
    int m_footnotes = 0, m_endnotes = 0;
    NoteNumbering m_footnoteNumbering = NoteNumbering::Arabic, m_endnoteNumbering = NoteNumbering::Arabic;
    QByteArray m_pictureWords; // of a picture not shown here, to keep it
    // The list table: each list's numbering per level, and the list each override names.
    // A level of a list of the list table: its numbering, its number's text
    // and the indents its items have unless they give their own.
    struct ListLevelFormat {
        ListStyle style = ListStyle::Bullet;
        QString before, after;
        bool textGiven = false;
        QString bullet; // a bullet level's character
        int start = 1;
        // Of a level of an override: it gives a format of its own (a whole
        // \listlevel), or only the number it starts from.
        bool replaces = false, startGiven = false;
        int left = 0, first = 0;
        bool indentGiven = false;
    };
    QHash<int, std::vector<ListLevelFormat>> m_listLevels;
    std::vector<ListLevelFormat> m_readingLevels;
    // The text of \leveltext, \pntxtb or \pntxta being read.
    enum class LevelTextOf { Level, Before, After };
    LevelTextOf m_levelTextOf = LevelTextOf::Level;
    QByteArray m_levelText;
    char16_t m_levelUnicode = 0; // the first character given as \\u in it
    void endLevelText();
    // The old numbering's words ({\pn …}) number the paragraph around their
    // group as well as the group itself.
    template <typename Set> void setOldNumbering(const Set &set)
    {
        set(state().para.edit());
        if (m_stack.size() > 1)
            set(m_stack[m_stack.size() - 2].para.edit());
    }
    QHash<int, int> m_overrideList;
    QHash<int, std::vector<ListLevelFormat>> m_overrideLevels; // an override's own levels, by its number
    int m_overrideListId = 0;
    bool m_readingOverrides = false; // the override table, whose levels change no list's
    void listTableWord(Keyword k, int p);
    // A formatting word as the text gives it, or as a style recorded it.
    struct FormatWord {
        Keyword keyword = Keyword::Unknown;
        int parameter = 0;
        bool hasParameter = false;
        char16_t character = 0;
    };
    [[gnu::always_inline]] inline void formatWord(const FormatWord &w);
    void takeNormalLineSpacing(const std::vector<FormatWord> &words);
    // The same, for a style's words replayed (out of the reading loop).
    void replayFormatWord(const FormatWord &w);
    // Tab stops: the kind and leader words come before the position's.
    TabStop m_pendingTab;
    static void addTab(QList<TabStop> &tabs, const TabStop &tab);
    void borderWord(State &s, Keyword k, BorderStyle style, int p);
    void setBorderLine(BorderLine &line, Keyword k, BorderStyle style, int p) const;
    // The page, until the first paragraph ends.
    PageFormat m_page;
    bool m_pageSettled = false;
    void setPageWord(PageWord which, int value);
    void setSectionWord(SectionWord which, const Token &token);
    void setFrameWord(FrameWord which, const Token &token);
    static void setFrameWord(PositionedFrame &frame, FrameWord which, const Token &token);
    void sectionPage(std::optional<int> &field, PageWord word, const Token &token);
    // What a paragraph that ends takes of the section it is in.
    void markSectionStart(ParaFormat &format);
    // The style sheet: each style's formatting words, in order, its base's first.
    // Paragraph and character styles apart: a text may name a paragraph's style as a character's.
    static qint64 styleKey(int number, bool character) { return qint64(number) * 2 + (character ? 1 : 0); }
    QHash<qint64, std::vector<FormatWord>> m_styles;
    bool m_styleCharacter = false;
    std::vector<FormatWord> m_readingStyle;
    int m_styleNumber = 0;
    bool m_styleKept = true; // not a table's or a section's style
    void styleEntryWord(const Token &token, Keyword k, const FormatWord &w);
    void applyStyle(int number, bool character);
    // A state's paragraph format, its list item numbered as its list says.
    ParaFormat paragraphFormat(const State &s) const;
    // A paragraph's shading: its pattern's colour (black by default) laid over
    // its background (white by default) at the shading's strength.
    std::optional<Rgb> shadingOf(const State &s) const;
    // Of a paragraph or a cell: the colours' indexes, the strength in hundredths of a percent.
    std::optional<Rgb> shadingOf(int backgroundIndex, int patternIndex, int percent) const;
    // Lists are numbered in the order they first come: the file's own (by its
    // \ls) and each run of items numbered the old way, which a change of
    // numbering ends. Read back, a written file numbers them the same.
    QHash<int, int> m_listNumbers;
    int m_lastListNumber = 0;
    int m_oldRun = 0;
    // The numbering each level of each list has had: a level numbered
    // another way than before starts another list, as the writer writes it.
    struct SeenLevel {
        ListStyle style = ListStyle::Bullet;
        QString before, after;
        int start = 1;
        bool operator==(const SeenLevel &) const = default;
    };
    QHash<int, std::array<std::optional<SeenLevel>, MaxListLevel + 1>> m_seenLevels;
    SeenLevel m_oldRunNumbering; // a change of it starts another run
    void numberList(ParaFormat &format);
    ListLevelFormat listLevelOf(int override, int level) const;
    QString m_fieldInstruction; // of the field being read
    bool m_symbolShown = false; // a SYMBOL field's character was shown: its result is not
    // Of a page number field read as its character (ReadOptions::pageFields):
    // the character, and whether its result has shown it.
    char16_t m_pageField = 0;
    bool m_pageFieldShown = false;
    size_t m_pageFieldDepth = 0; // of the page field's group, until its result is read
    void showSymbol();
    static constexpr qsizetype MaxFieldInstruction = 4096;
    int m_red = 0, m_green = 0, m_blue = 0;
    bool m_colorSet = false;
    int m_skipAfterUnicode = 0;
    int m_fontEntryNumber = -1;
    int m_fontEntryCodePage = 0;
    bool m_fontEntrySymbols = false; // of the symbol character set
    QString m_fontEntryName;
    std::optional<ParaFormat> m_finalParagraph;
    // The table level of the paragraph being read, fixed by its first content;
    // -1 before it has begun.
    int m_paragraphLevel = -1;
    struct End {
        ParagraphEnd kind = ParagraphEnd::Mark;
        int level = 0;
    } m_lastEnd; // what ended the last paragraph
    // Per table level, the cells' right edges of the last row defined there.
    std::array<RowFormat, MaxTableLevel + 1> m_rows; // being defined, or the last of each level
    CellFormat m_pendingCell;                        // its words come before its \cellx
    int m_cellBackground = 0, m_cellPattern = -1, m_cellShading = 0;
    int m_tableBorderSide = -1;
    // The shapes being read, innermost last: the depth of each one's group
    // and whether its text box was shown.
    struct OpenShape {
        size_t depth = 0;
        bool textShown = false;
        ShapeFrame frame;
        // A picture shape's picture (\sn pib), shown when the shape ends.
        bool pictureGiven = false;
        std::optional<Picture> picture;
        std::optional<KeptGroup> keptPicture;
    };
    std::vector<OpenShape> m_shapes;
    // The text box being read: the depth of its \shptxt group (0 for none),
    // whether the paragraph being read began in it, and the property of its
    // shape being read (\sn, \sv).
    size_t m_shapeTextDepth = 0;
    bool m_paragraphInShape = false;
    QByteArray m_shapePropertyName, m_shapePropertyValue;
    int m_rowDefinitionLevel = 1;
    bool m_rowWithoutInTable = false; // a row defined outside any table, up to its \row
};

} // namespace scrivane::rtf::reading
