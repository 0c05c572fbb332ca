#include "Reader.h"

#include "CodePage.h"
#include "Keywords.h"
#include "Sink.h"
#include "Tokenizer.h"

#include <QHash>
#include <QRegularExpression>
#include <algorithm>
#include <array>
#include <limits>
#include <memory>
#include <string>
#include <unordered_map>

namespace scrivane::rtf {

namespace {

// What a number's text keeps, and is written back with: printable Latin-1,
// a bullet, the dashes and the euro sign.
bool keptInNumberText(char16_t c)
{
    return (c >= 0x20 && c < 0x7F) || (c >= 0xA0 && c <= 0xFF) || c == 0x2022 || c == 0x2013 || c == 0x2014 ||
           c == 0x20AC;
}

// A bullet as a file gives it, as the character it shows. Word writes a
// bullet of a symbol face as that face's private code (Symbol's dot is
// U+F0B7, Wingdings' square U+F0A7), older writers as the byte the face
// draws it at ("\\'b7" in Symbol).
QString signOf(char16_t unicode, const QString &decoded)
{
    static constexpr std::array<std::pair<char16_t, char16_t>, 12> Symbols = {{
        {0xF0B7, 0x2022}, // Symbol: bullet
        {0xF0A7, 0x25AA}, // Wingdings: small square
        {0xF0A8, 0x25FB}, // Wingdings: white square
        {0xF06C, 0x25CF}, // Wingdings: black circle
        {0xF06E, 0x25A0}, // Wingdings: black square
        {0xF071, 0x2751}, // Wingdings: shadowed square
        {0xF076, 0x2756}, // Wingdings: diamond of four
        {0xF0D8, 0x27A2}, // Wingdings: arrowhead
        {0xF0E0, 0x2192}, // Wingdings: arrow
        {0xF0FC, 0x2713}, // Wingdings: check mark
        {0xF02D, 0x2013}, // Symbol: dash
        {0xF0B0, 0x00B0}, // Symbol: degree
    }};
    const char16_t c = unicode != 0 ? unicode : (decoded.isEmpty() ? u'\0' : decoded.at(0).unicode());
    for (const auto &[code, shown] : Symbols)
        if (c == code)
            return QString(QChar(shown));
    if (c == 0x00B7)
        return QString(QChar(0x2022)); // Symbol's bullet, read as Latin-1's middle dot
    if (c == 0x00A7)
        return QString(QChar(0x25AA)); // Wingdings' square, read as a section sign
    if (c >= 0xF000 && c <= 0xF0FF)
        return QString(QChar(0x2022)); // another symbol face's sign: a bullet
    // Another character given as \\u: kept if it is one a sign is written back with.
    if (unicode != 0) {
        const bool kept =
            keptInNumberText(unicode) ||
            std::any_of(Symbols.begin(), Symbols.end(), [unicode](const auto &s) { return s.second == unicode; });
        return kept ? QString(QChar(unicode)) : QString();
    }
    return decoded;
}

// The default bullet ("•") is none given: every writer's plain bullet reads
// as the editor's own.
QString bulletCharacter(char16_t unicode, const QString &decoded)
{
    QString sign = signOf(unicode, decoded);
    return sign == QStringView(u"\u2022") ? QString() : sign;
}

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
    Kept        // a group written back as it was read (KeptGroup)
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
QString cleanFontName(const QString &name)
{
    QString clean;
    clean.reserve(name.size());
    for (const QChar c : name)
        if (c.unicode() >= 0x20 && c.unicode() != 0x2028 && c.unicode() != 0x7F)
            clean += c;
    return clean.trimmed();
}

// A paragraph's table level from its \intbl and \itap.
int tableLevelOf(const State &s)
{
    return std::min(s.tableDepth > 0 ? s.tableDepth : (s.inTable ? 1 : 0), MaxTableLevel);
}

struct Font {
    QString name;
    int codePage = 0;
};

// Whether what is read in a destination is part of the document's text.
bool isDocumentText(Destination d) { return d == Destination::Text || d == Destination::FieldResult; }

// Where text read in a destination goes: to the document, or into a font's name.
bool takesText(Destination d)
{
    return isDocumentText(d) || d == Destination::FontEntry || d == Destination::FieldInstruction ||
           d == Destination::Kept;
}

// Text as RTF that any code page reads alike: ASCII, and \uN for the rest.
void appendEscaped(QByteArray &out, QStringView text)
{
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u == '\\' || u == '{' || u == '}') {
            out += '\\';
            out += char(u);
        } else if (u >= 0x20 && u < 0x7F) {
            out += char(u);
        } else if (u == '\t') {
            out += "\\tab ";
        } else if (u == 0x2028) {
            out += "\\line ";
        } else if (u >= 0x80) {
            out += "\\u" + QByteArray::number(static_cast<qint16>(u)) + '?';
        }
    }
}

// A control word as it came, ended by a space.
void appendWord(QByteArray &out, const Token &token)
{
    out += '\\';
    out += token.bytes;
    if (token.hasParameter)
        out += QByteArray::number(token.parameter);
    out += ' ';
}

// The target of a HYPERLINK field's instruction ("HYPERLINK "url" \l "place" \o "tip""):
// the address, "#place" for a place in the document, or both; empty for any other field.
QString linkOf(const QString &instruction)
{
    static const QRegularExpression word(QStringLiteral("\"([^\"]*)\"|(\\\\?[^\\s\"]+)"));
    QString address, place;
    bool first = true, placeNext = false, skipNext = false;
    for (auto it = word.globalMatch(instruction); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const QString token = m.captured(1).isNull() ? m.captured(2) : m.captured(1);
        const bool quoted = !m.captured(1).isNull();
        if (first) {
            if (quoted || token.compare(QLatin1String("HYPERLINK"), Qt::CaseInsensitive) != 0)
                return {};
            first = false;
        } else if (!quoted && token.startsWith(QLatin1Char('\\'))) {
            placeNext = token == QLatin1String("\\l");
            skipNext = !placeNext && token.size() == 2 && QStringLiteral("\\o\\t\\m\\n").contains(token);
        } else if (placeNext) {
            place = token;
            placeNext = false;
        } else if (skipNext) {
            skipNext = false;
        } else if (address.isEmpty()) {
            address = token;
        }
    }
    return place.isEmpty() ? address : address + QLatin1Char('#') + place;
}

// The character a page number field stands for (ReadOptions::pageFields), or 0.
char16_t pageFieldOf(const QString &instruction)
{
    const QString kind = instruction.simplified().section(QLatin1Char(' '), 0, 0).toUpper();
    if (kind == QLatin1String("PAGE"))
        return PageNumberCharacter;
    if (kind == QLatin1String("NUMPAGES") || kind == QLatin1String("SECTIONPAGES"))
        return PageCountCharacter;
    return 0;
}

// A SYMBOL field's character, face and size in half points ("SYMBOL 74 \f "Wingdings" \s 12").
struct Symbol {
    char16_t character = 0;
    QString font;
    int halfPoints = 0;
};
std::optional<Symbol> symbolOf(const QString &instruction)
{
    static const QRegularExpression field(QStringLiteral("^\\s*SYMBOL\\s+(0[xX][0-9A-Fa-f]+|\\d+)(.*)$"),
                                          QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression face(QStringLiteral("\\\\f\\s+(?:\"([^\"]*)\"|(\\S+))"));
    static const QRegularExpression size(QStringLiteral("\\\\s\\s+(\\d+)"));
    const QRegularExpressionMatch m = field.match(instruction);
    if (!m.hasMatch())
        return std::nullopt;
    bool ok = false;
    const uint code = m.captured(1).toUInt(&ok, 0);
    if (!ok || code == 0 || code > 0xFFFF)
        return std::nullopt;
    Symbol symbol;
    symbol.character = static_cast<char16_t>(code);
    const QString rest = m.captured(2);
    if (const QRegularExpressionMatch f = face.match(rest); f.hasMatch())
        symbol.font = f.captured(1).isNull() ? f.captured(2) : f.captured(1);
    if (const QRegularExpressionMatch z = size.match(rest); z.hasMatch())
        symbol.halfPoints = std::clamp(z.captured(1).toInt() * 2, 2, 3276);
    return symbol;
}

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
    void objectWord(Keyword k);
    void openShape();
    void controlSymbol(char symbol);
    [[gnu::always_inline]] inline void textRun(QByteArrayView bytes);
    void textBytes(QByteArrayView bytes);
    void appendCharacter(char16_t c);
    // \uN: the character, then the state's fallback skipped.
    void unicodeCharacter(int n)
    {
        appendCharacter(static_cast<char16_t>((n < 0 ? n + 65536 : n) & 0xFFFF));
        m_skipAfterUnicode = state().uc;
    }
    void decodePendingBytes();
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
    Picture m_keptPicture; // of a picture kept as RTF, what draws it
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
    // The kept group being read: its RTF so far, the depth of its group, what it is.
    QByteArray m_kept;
    size_t m_keptDepth = 0;
    KeptGroup::Kind m_keptKind = KeptGroup::Kind::Other;
    bool m_keptInDocument = false;
    bool m_noteMarkBefore = false; // a \chftn came right before: the note's number is shown there
    QByteArray m_pictureWords;     // of a picture not shown here, to keep it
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
    // Tab stops: the kind and leader words come before the position's.
    TabStop m_pendingTab;
    static void addTab(QList<TabStop> &tabs, const TabStop &tab);
    void borderWord(State &s, Keyword k, BorderStyle style, int p);
    void setBorderLine(BorderLine &line, Keyword k, BorderStyle style, int p) const;
    // The page, until the first paragraph ends.
    PageFormat m_page;
    bool m_pageSettled = false;
    void setPageWord(PageWord which, int value);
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
    ParaFormat paragraphFormat(const State &s) const
    {
        ParaFormat format = *s.para;
        if (!format.bullet) {
            format.listStyle = ListStyle::Bullet; // a numbering word outside a list item means nothing
            format.numberBefore = format.numberAfter = QString();
        } else if (s.listOverride >= 0) {
            const ListLevelFormat level = listLevelOf(s.listOverride, s.listLevel);
            format.listStyle = level.style;
            format.listLevel = static_cast<quint8>(std::clamp(s.listLevel, 0, MaxListLevel));
            // The file's number, made positive; numbered anew by numberList().
            format.listId = std::min(s.listOverride, std::numeric_limits<int>::max() - 1) + 1;
            // An item of the list table is numbered as its level says, whatever
            // an old numbering beside it says; a full stop after it by default.
            format.numberBefore = level.textGiven ? level.before : QString();
            format.numberAfter = level.textGiven ? level.after : QStringLiteral(".");
            format.bulletText = level.bullet;
            format.listStart = level.start;
            if (level.indentGiven && !s.indentGiven) {
                format.leftIndent = level.left;
                format.firstIndent = level.first;
            }
        }
        if (format.listStyle == ListStyle::Bullet) {
            // An old-style bullet is the text before its number.
            if (s.listOverride < 0 && format.bulletText.isEmpty())
                format.bulletText = bulletCharacter(0, format.numberBefore);
            format.numberBefore = format.numberAfter = QString(); // a bullet has no number to frame
            format.listStart = 1;
        } else if (format.listStyle == ListStyle::None) {
            format.numberBefore = format.numberAfter = format.bulletText = QString();
            format.listStart = 1;
        } else {
            format.bulletText.clear();
        }
        if (format.lineSpacing == 0)
            format.lineMultiple = false; // \slmult without \sl: single spacing all the same
        if (s.backgroundIndex > 0 || s.shadingPercent > 0) {
            if (const std::optional<Rgb> shade = shadingOf(s))
                format.frame.edit().background = shade;
        }
        if (format.frame && format.frame->isEmpty())
            format.frame = std::nullopt;
        else if (format.frame)
            for (BorderLine &line : format.frame.edit().sides)
                if (line.style == BorderStyle::None)
                    line = BorderLine{}; // a side without a line has no width, colour or space
        return format;
    }
    // A paragraph's shading: its pattern's colour (black by default) laid over
    // its background (white by default) at the shading's strength.
    std::optional<Rgb> shadingOf(const State &s) const
    {
        return shadingOf(s.backgroundIndex, s.patternIndex, s.shadingPercent);
    }
    // Of a paragraph or a cell: the colours' indexes, the strength in hundredths of a percent.
    std::optional<Rgb> shadingOf(int backgroundIndex, int patternIndex, int percent) const
    {
        auto color = [this](int index) -> std::optional<Rgb> {
            return index > 0 && index < m_colors.size() ? m_colors.at(index) : std::nullopt;
        };
        const std::optional<Rgb> background = color(backgroundIndex);
        if (percent == 0)
            return background;
        const Rgb under = background.value_or(0xFFFFFF);
        const Rgb over = color(patternIndex).value_or(0x000000);
        auto mix = [&](int shift) {
            const int a = int((over >> shift) & 0xFF), b = int((under >> shift) & 0xFF);
            return (a * percent + b * (10000 - percent)) / 10000;
        };
        return makeRgb(mix(16), mix(8), mix(0));
    }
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
    void numberList(ParaFormat &format)
    {
        if (!format.bullet) {
            m_oldRun = 0;
            return;
        }
        // A bullet of another sign starts another list, as writing makes it.
        const SeenLevel wanted{format.listStyle, format.levelText(), format.numberAfter, format.listStart};
        const size_t level = std::min<size_t>(format.listLevel, MaxListLevel);
        const int fileId = format.listId;
        int number = 0;
        if (fileId > 0) {
            m_oldRun = 0;
            number = m_listNumbers.value(fileId);
        } else if (m_oldRun != 0 && m_oldRunNumbering == wanted) {
            number = m_oldRun;
        }
        if (number != 0) {
            const std::optional<SeenLevel> &seen = m_seenLevels[number][level];
            if (seen && !(*seen == wanted))
                number = 0;
        }
        if (number == 0) {
            number = ++m_lastListNumber;
            if (fileId > 0) {
                if (m_listNumbers.size() < 100000 || m_listNumbers.contains(fileId))
                    m_listNumbers.insert(fileId, number);
            } else {
                m_oldRun = number;
                m_oldRunNumbering = wanted;
            }
        }
        m_seenLevels[number][level] = wanted;
        format.listId = number;
    }
    ListLevelFormat listLevelOf(int override, int level) const
    {
        const auto list = m_overrideList.constFind(override);
        const auto levels = list != m_overrideList.cend() ? m_listLevels.constFind(*list) : m_listLevels.cend();
        ListLevelFormat format;
        if (levels != m_listLevels.cend() && !levels->empty())
            format = levels->at(static_cast<size_t>(std::clamp(level, 0, int(levels->size()) - 1)));
        // An override's level may give the whole format, or only where it starts.
        const auto own = m_overrideLevels.constFind(override);
        if (own != m_overrideLevels.cend() && level >= 0 && size_t(level) < own->size()) {
            const ListLevelFormat &replacing = own->at(size_t(level));
            if (replacing.replaces)
                return replacing;
            if (replacing.startGiven)
                format.start = replacing.start;
        }
        return format;
    }
    QString m_fieldInstruction; // of the field being read
    bool m_symbolShown = false; // a SYMBOL field's character was shown: its result is not
    // Of a page number field read as its character (ReadOptions::pageFields):
    // the character, and whether its result has shown it.
    char16_t m_pageField = 0;
    bool m_pageFieldShown = false;
    void showSymbol();
    static constexpr qsizetype MaxFieldInstruction = 4096;
    int m_red = 0, m_green = 0, m_blue = 0;
    bool m_colorSet = false;
    int m_skipAfterUnicode = 0;
    int m_fontEntryNumber = -1;
    int m_fontEntryCodePage = 0;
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
    };
    std::vector<OpenShape> m_shapes;
    int m_rowDefinitionLevel = 1;
    bool m_rowWithoutInTable = false; // a row defined outside any table, up to its \row
};

int Reader::currentCodePage()
{
    const Font *f = font(currentFontNumber());
    if (f != nullptr && f->codePage != 0)
        return f->codePage;
    return m_documentCodePage;
}

CodePageDecoder &Reader::decoderFor(int codePage)
{
    return m_decoders.try_emplace(codePage, codePage).first->second; // made the first time only
}

void Reader::decodePendingBytes()
{
    if (m_pendingBytes.empty())
        return;
    m_text.append(m_textDecoder->decode(QByteArrayView(m_pendingBytes.data(), qsizetype(m_pendingBytes.size()))));
    m_pendingBytes.clear();
}

void Reader::handOnText()
{
    decodePendingBytes();
    appendText(m_text.view());
    m_text.clear();
    m_textDecoder = nullptr;
}

void Reader::appendText(QStringView text)
{
    const Destination d = state().destination;
    if (isDocumentText(d)) {
        if (text.isEmpty())
            return;
        m_noteMarkBefore = false;
        m_symbolShown = false;
        beginParagraph();
        if (m_pageField != 0 && d == Destination::FieldResult) {
            // The result's text is the page number when it was written: its
            // first character stands for the number, in its format.
            if (!std::exchange(m_pageFieldShown, true))
                m_sink.text(QStringView(&m_pageField, 1), formatForText());
            return;
        }
        m_sink.text(text, formatForText());
        return;
    }
    if (d == Destination::FontEntry) {
        m_fontEntryName += text;
        return;
    }
    if (d == Destination::FieldInstruction) {
        if (m_fieldInstruction.size() < MaxFieldInstruction)
            m_fieldInstruction += text;
        return;
    }
    if (d == Destination::Kept)
        appendEscaped(m_kept, text);
}

void Reader::appendCharacter(char16_t c)
{
    if (state().destination == Destination::LevelText) {
        if (m_levelUnicode == 0)
            m_levelUnicode = c;
        if (m_levelText.size() < 256)
            m_levelText.append('\x7f'); // one character of the text's length, no text of a number
        return;
    }
    if (!takesText(state().destination))
        return;
    decodePendingBytes(); // they come before it
    *m_text.extend(1) = c;
}

void Reader::textBytes(QByteArrayView bytes)
{
    const Destination d = state().destination;
    if (d == Destination::LevelText) {
        const qsizetype fallback = std::min<qsizetype>(m_skipAfterUnicode, bytes.size());
        m_skipAfterUnicode -= int(fallback);
        if (m_levelText.size() < 256)
            m_levelText.append(bytes.sliced(fallback));
        return;
    }
    if (d == Destination::Skip || d == Destination::ColorTable || d == Destination::BulletText ||
        d == Destination::Object || d == Destination::ListTable || d == Destination::StyleSheet ||
        d == Destination::StyleEntry)
        return;
    qsizetype start = 0;
    while (m_skipAfterUnicode > 0 && start < bytes.size()) {
        ++start;
        --m_skipAfterUnicode;
    }
    if (start == bytes.size() || !takesText(d))
        return;
    bytes = bytes.sliced(start);
    if (m_textDecoder == nullptr && d == Destination::FontEntry) {
        // A face name is in its own font's code page ("\fcharset134 \'cb\'ce\'cc\'e5;").
        m_textDecoder = &decoderFor(m_fontEntryCodePage != 0 ? m_fontEntryCodePage : m_documentCodePage);
    } else if (m_textDecoder == nullptr) {
        State &s = state();
        if (s.decoder == nullptr)
            s.decoder = fontDecoder(currentFontNumber());
        m_textDecoder = s.decoder;
    }
    if (m_textDecoder->isSingleByte()) {
        const CodePageDecoder &decoder = *m_textDecoder;
        std::transform(bytes.begin(), bytes.end(), m_text.extend(bytes.size()),
                       [&decoder](char byte) { return decoder.character(byte); });
        // A long run goes on in pieces, which the sink joins, rather than
        // growing the buffer; it ends here in a whole character.
        if (m_text.size() >= LongRun)
            handOnText();
    } else {
        m_pendingBytes.append(bytes.data(), size_t(bytes.size()));
    }
}

inline void Reader::textRun(QByteArrayView bytes)
{
    switch (state().destination) {
    case Destination::Text:
    case Destination::FieldInstruction:
    case Destination::FieldResult:
    case Destination::Kept:
    case Destination::LevelText: textBytes(bytes); return;
    case Destination::Picture:
        if (m_pictureHex.size() < (qsizetype(256) << 20))
            m_pictureHex += bytes;
        return;
    case Destination::ColorTable:
        for (char c : bytes) {
            if (c == ';') {
                m_colors.append(m_colorSet ? std::optional<Rgb>(makeRgb(m_red, m_green, m_blue)) : std::nullopt);
                m_red = m_green = m_blue = 0;
                m_colorSet = false;
            }
        }
        return;
    case Destination::FontTable:
        m_fontEntryName.clear(); // a font table without groups: "\f0 Name;\f1 Other;"
        return;
    case Destination::FontEntry: {
        // The name ends at its ";" and is decoded only then: a character of
        // two bytes may be split between two runs.
        const qsizetype end = bytes.indexOf(';');
        if (end < 0) {
            textBytes(bytes);
            return;
        }
        textBytes(bytes.first(end));
        flushBytes();
        addFont(m_fontEntryNumber, Font{cleanFontName(m_fontEntryName.trimmed()), m_fontEntryCodePage});
        m_fontEntryName.clear();
        state().destination = Destination::FontTable; // no more name up to the next entry
        return;
    }
    case Destination::Skip:
    case Destination::BulletText:
    case Destination::Object:
    case Destination::ListTable:
    case Destination::StyleSheet:
    case Destination::StyleEntry: return;
    }
}

void Reader::beginParagraph()
{
    if (m_paragraphLevel >= 0)
        return;
    m_paragraphLevel = state().para->tableLevel;
    m_sink.beginParagraph(m_paragraphLevel);
}

ParaFormat Reader::finishParagraph()
{
    flushBytes();
    beginParagraph();
    ParaFormat format = paragraphFormat(state());
    numberList(format);
    m_pageSettled = true;
    format.tableLevel = m_paragraphLevel; // a \pard inside the paragraph does not move it out of its table
    if (m_breakBeforeNext) {
        format.pageBreakBefore = true; // the page that a \page before it began
        m_breakBeforeNext = false;
    }
    m_paragraphLevel = -1;
    return format;
}

void Reader::endParagraph()
{
    const ParaFormat format = finishParagraph();
    m_sink.endParagraph(format);
    m_lastEnd = {ParagraphEnd::Mark, format.tableLevel};
}

void Reader::endCell()
{
    flushBytes();
    const int level = m_paragraphLevel >= 0 ? m_paragraphLevel : state().para->tableLevel;
    if (level == 0) {
        // A cell mark outside any table, as some writers leave: keep the cells apart.
        appendCharacter(u'\t');
        return;
    }
    const ParaFormat format = finishParagraph();
    m_sink.endCell(format);
    m_lastEnd = {ParagraphEnd::Cell, level};
}

void Reader::endRow(bool nested)
{
    flushBytes();
    if (!nested)
        m_rowWithoutInTable = false;
    if (m_paragraphLevel > 0)
        endCell(); // a row mark ends the cell it is in
    if (m_paragraphLevel == 0 || m_lastEnd.level == 0) {
        // Outside any table a row mark only ends the paragraph.
        if (!nested)
            endParagraph();
        return;
    }
    const int level = !nested ? 1 : std::max(m_lastEnd.level, 2);
    if (m_lastEnd.level < level || (m_lastEnd.kind == ParagraphEnd::Row && m_lastEnd.level == level))
        return; // no cell of this level since its last row
    if (m_lastEnd.kind != ParagraphEnd::Cell || m_lastEnd.level != level) {
        // The row's last cell was left open (or holds a table that was): close it empty.
        ParaFormat format;
        format.tableLevel = level;
        m_sink.beginParagraph(level);
        m_sink.endCell(format);
    }
    RowFormat &row = rowFormat(level);
    for (BorderLine &line : row.borders)
        if (line.style == BorderStyle::None)
            line = BorderLine{};
    m_sink.endRow(level, row);
    m_lastEnd = {ParagraphEnd::Row, level};
}

// A picture's size as shown. Scaled, it stays within what a goal may say, so
// that it reads back the same.
int scaledTwips(int goal, int scale)
{
    return static_cast<int>(std::min<qint64>(qint64(goal) * scale / 100, MaxPictureTwips));
}

void Reader::endPicture()
{
    QByteArray data = m_pictureBinary.isEmpty() ? QByteArray::fromHex(m_pictureHex) : m_pictureBinary;
    // A cropped PNG or JPEG is kept as it came, and drawn cropped, as the
    // editor's own pictures cannot be.
    const bool cropped = m_keptPicture.cropLeft != 0 || m_keptPicture.cropTop != 0 || m_keptPicture.cropRight != 0 ||
                         m_keptPicture.cropBottom != 0;
    if (!m_pictureType.isEmpty() && cropped)
        m_keptPicture.type = m_pictureType;
    if (!m_pictureType.isEmpty() && !data.isEmpty() && !cropped) {
        Picture picture;
        picture.data = std::move(data);
        picture.type = m_pictureType;
        picture.widthTwips = scaledTwips(m_pictureWidthGoal, m_pictureScaleX);
        picture.heightTwips = scaledTwips(m_pictureHeightGoal, m_pictureScaleY);
        beginParagraph();
        m_sink.picture(picture, formatForText());
    } else if (!data.isEmpty() && !m_pictureWords.isEmpty()) {
        // A picture in a format not drawn here: kept as it came, shown as a frame of its size.
        KeptGroup kept;
        kept.kind = KeptGroup::Kind::Picture;
        kept.rtf = "{\\pict" + m_pictureWords + "\r\n";
        appendHexLines(kept.rtf, data);
        kept.rtf += '}';
        // Without goals, the size the picture was made at: metafiles give it
        // in hundredths of a millimetre, bitmaps in pixels.
        const bool metafile = m_keptPicture.type == "wmf" || m_keptPicture.type == "emf";
        const auto natural = [&](int size) {
            return int(metafile ? qint64(size) * 1440 / 2540 : std::min<qint64>(qint64(size) * 15, MaxPictureTwips));
        };
        // A crop cuts the picture before it is scaled.
        Picture &p = m_keptPicture;
        const int width = m_pictureWidthGoal > 0 ? m_pictureWidthGoal : natural(p.bitmapWidth);
        const int height = m_pictureHeightGoal > 0 ? m_pictureHeightGoal : natural(p.bitmapHeight);
        const auto cropped = [](int size, int a, int b) {
            return size > 0 ? int(std::clamp<qint64>(qint64(size) - a - b, 1, MaxPictureTwips)) : 0;
        };
        kept.widthTwips = scaledTwips(cropped(width, p.cropLeft, p.cropRight), m_pictureScaleX);
        kept.heightTwips = scaledTwips(cropped(height, p.cropTop, p.cropBottom), m_pictureScaleY);
        p.cropLeft = int(qint64(p.cropLeft) * m_pictureScaleX / 100);
        p.cropRight = int(qint64(p.cropRight) * m_pictureScaleX / 100);
        p.cropTop = int(qint64(p.cropTop) * m_pictureScaleY / 100);
        p.cropBottom = int(qint64(p.cropBottom) * m_pictureScaleY / 100);
        if (!m_keptPicture.type.isEmpty()) {
            m_keptPicture.data = std::move(data);
            kept.picture = m_keptPicture;
        }
        beginParagraph();
        m_sink.kept(kept, formatForText());
    }
    m_pictureWords.clear();
    m_pictureType.clear();
    m_pictureHex.clear();
    m_pictureBinary.clear();
}

void Reader::applyColor()
{
    State &s = state();
    // Set in place: an optional built on the stack and copied over stalls the
    // processor (its flag byte is stored, then read back as part of a word).
    auto set = [this](std::optional<Rgb> &target, int index) {
        if (index >= 0 && index < m_colors.size() && m_colors.at(index))
            target = *m_colors.at(index);
        else
            target.reset();
    };
    s.madeIndex = -1;
    // The first entry is the automatic colour when it is empty, as most writers
    // leave it; some give it a colour, which \cf0 then means.
    set(s.chars.color, s.colorIndex);
    set(s.chars.highlight, s.highlightIndex > 0 ? s.highlightIndex : -1);
    set(s.chars.shading, s.shadingIndex > 0 ? s.shadingIndex : -1);
}

const CharFormat &Reader::formatForText()
{
    State &s = state();
    // Most text comes in a format its group used before: no comparing then.
    if (s.madeIndex >= 0 && m_textFormats[size_t(s.madeIndex)].stamp == s.madeStamp)
        return m_textFormats[size_t(s.madeIndex)].format;
    const CharFormat &c = s.chars;
    const int number = currentFontNumber();
    for (size_t i = 0; i < m_textFormats.size(); ++i) {
        const TextFormat &made = m_textFormats[i];
        if (made.stamp != 0 && made.fontNumber == number && c.sameButFont(made.format)) {
            s.madeIndex = int(i);
            s.madeStamp = made.stamp;
            return made.format;
        }
    }
    const size_t i = m_nextTextFormat;
    TextFormat &made = m_textFormats[i];
    m_nextTextFormat = (m_nextTextFormat + 1) % m_textFormats.size();
    made.fontNumber = number;
    made.format = c;
    made.stamp = ++m_lastStamp;
    if (const Font *f = font(number))
        made.format.font = f->name;
    s.madeIndex = int(i);
    s.madeStamp = made.stamp;
    return made.format;
}

void Reader::beginKept(const Token &token, Keyword k, bool starred)
{
    flushBytes();
    State &s = state();
    s.destination = Destination::Kept;
    m_keptDepth = m_stack.size();
    m_keptInDocument = k == Keyword::KeptInDocument;
    if (m_keptInDocument) {
        // The document's properties are in its code page, as Word writes them.
        s.fontNumber = NoFont;
        s.decoder = nullptr;
    }
    m_keptKind = token.bytes == "footnote" ? KeptGroup::Kind::Note : KeptGroup::Kind::Other;
    // The note's number in the text goes with the note.
    m_kept = m_keptKind == KeptGroup::Kind::Note && m_noteMarkBefore ? "{\\super\\chftn}{" : "{";
    m_noteMarkBefore = false;
    if (starred)
        m_kept += "\\*";
    appendWord(m_kept, token);
}

void Reader::keptWord(const Token &token, Keyword k)
{
    State &s = state();
    switch (k) {
    case Keyword::Unicode: unicodeCharacter(token.parameter); return;
    case Keyword::UnicodeSkip: s.uc = std::clamp(token.parameter, 0, 16); return; // written as \uN? throughout
    case Keyword::Font:
        // Its text is decoded in the font's code page; the number means
        // nothing in the new file's font table.
        flushBytes();
        s.fontNumber = token.parameter;
        s.decoder = nullptr;
        return;
    case Keyword::ColorIndex:
    case Keyword::Highlight:
    case Keyword::Shading:
    case Keyword::StyleReference:
    case Keyword::ParagraphStyle:
    case Keyword::TableReference:
    case Keyword::ListBullet: return;
    default:
        flushBytes();
        appendWord(m_kept, token);
        return;
    }
}

// The numbering of an RTF list level (\levelnfcN) as the editor has it.
ListStyle listStyleOfNumbering(int n)
{
    switch (n) {
    case 1: return ListStyle::UpperRoman;
    case 2: return ListStyle::LowerRoman;
    case 3: return ListStyle::UpperLetter;
    case 4: return ListStyle::LowerLetter;
    case 23:
    case 255: return ListStyle::Bullet; // a bullet, or no number at all
    default: return ListStyle::Decimal; // the many kinds of arabic figures
    }
}

void Reader::listTableWord(Keyword k, int p)
{
    switch (k) {
    case Keyword::List: m_readingLevels.clear(); return;
    case Keyword::ListLevel:
        if (!m_readingOverrides && m_readingLevels.size() <= size_t{MaxListLevel})
            m_readingLevels.emplace_back();
        else if (m_readingOverrides && !m_readingLevels.empty())
            m_readingLevels.back().replaces = true;
        return;
    case Keyword::OverrideLevel:
        if (m_readingOverrides && m_readingLevels.size() <= size_t{MaxListLevel})
            m_readingLevels.emplace_back();
        return;
    case Keyword::LevelNumbering:
        if (!m_readingLevels.empty() && m_readingLevels.back().style != ListStyle::None)
            m_readingLevels.back().style = listStyleOfNumbering(p);
        return;
    case Keyword::NumberStart:
        if (!m_readingLevels.empty()) {
            m_readingLevels.back().start = std::clamp(p, 0, MaxListStart);
            m_readingLevels.back().startGiven = true;
        }
        return;
    case Keyword::LevelText:
        state().destination = Destination::LevelText;
        m_levelTextOf = LevelTextOf::Level;
        m_levelText.clear();
        m_levelUnicode = 0;
        return;
    case Keyword::LeftIndent:
    case Keyword::FirstIndent:
        if (!m_readingLevels.empty()) {
            (k == Keyword::LeftIndent ? m_readingLevels.back().left : m_readingLevels.back().first) = p;
            m_readingLevels.back().indentGiven = true;
        }
        return;
    case Keyword::ListId:
        // A list's id follows its levels; an override's comes before its number.
        m_overrideListId = p;
        if (!m_readingOverrides && !m_readingLevels.empty() && m_listLevels.size() < 10000)
            m_listLevels.insert(p, std::exchange(m_readingLevels, {}));
        return;
    case Keyword::ListBullet:
        if (m_overrideList.size() < 10000) {
            m_overrideList.insert(p, m_overrideListId);
            if (!m_readingLevels.empty())
                m_overrideLevels.insert(p, std::exchange(m_readingLevels, {}));
        }
        m_readingLevels.clear();
        return;
    default: return;
    }
}

void Reader::endLevelText()
{
    // The text's length comes first; bytes below 9 stand for the numbers of
    // the levels. What comes before the first and after the last frames the number.
    // The ";" that ends it is cut where the length leaves it over, or where
    // there is no length (or one past the text) to go by.
    QByteArray text = m_levelTextOf == LevelTextOf::Level ? m_levelText.mid(1) : m_levelText;
    const qsizetype length = m_levelTextOf == LevelTextOf::Level && !m_levelText.isEmpty()
                                 ? static_cast<unsigned char>(m_levelText.at(0))
                                 : text.size();
    if (text.size() > length)
        text.truncate(length);
    else if (text.endsWith(';'))
        text.chop(1);
    CodePageDecoder &decoder = decoderFor(m_documentCodePage);
    // Only what a number's text is written back with, at most eight characters.
    auto decode = [&decoder](QByteArrayView bytes) {
        QString out;
        const QString decoded = decoder.isSingleByte() ? QString() : decoder.decode(bytes);
        for (qsizetype i = 0; i < (decoder.isSingleByte() ? bytes.size() : decoded.size()) && out.size() < 8; ++i) {
            const char16_t c = decoder.isSingleByte() ? decoder.character(bytes[i]) : decoded.at(i).unicode();
            if (keptInNumberText(c))
                out += QChar(c);
        }
        return out;
    };
    if (m_levelTextOf == LevelTextOf::Level) {
        if (m_readingLevels.empty())
            return;
        qsizetype first = -1, last = -1;
        for (qsizetype i = 0; i < text.size(); ++i)
            if (static_cast<unsigned char>(text.at(i)) <= MaxListLevel) {
                if (first < 0)
                    first = i;
                last = i;
            }
        if (first < 0) {
            // A text without a number is a bullet, whatever numbering the
            // level names; an empty one marks nothing.
            m_readingLevels.back().style = text.isEmpty() ? ListStyle::None : ListStyle::Bullet;
            m_readingLevels.back().bullet = bulletCharacter(m_levelUnicode, decode(text));
            return;
        }
        ListLevelFormat &level = m_readingLevels.back();
        level.before = decode(QByteArrayView(text).first(first));
        level.after = decode(QByteArrayView(text).sliced(last + 1));
        level.textGiven = true;
        return;
    }
    // The old numbering's text belongs to the paragraph around its {\pn …} group.
    const QString decoded = decode(text);
    for (auto it = m_stack.rbegin(); it != m_stack.rend(); ++it) {
        (m_levelTextOf == LevelTextOf::Before ? it->para.edit().numberBefore : it->para.edit().numberAfter) = decoded;
        if (it->destination != Destination::BulletText && it->destination != Destination::LevelText)
            break;
    }
}

// The words a style may set: character formatting, alignment and indents.
bool isStyleFormatting(Keyword k)
{
    return k == Keyword::Font || (k > Keyword::Plain && k < Keyword::ParagraphDefault) ||
           (k > Keyword::ParagraphDefault && k <= Keyword::ParagraphShading);
}

void Reader::styleEntryWord(const Token &token, Keyword k, const FormatWord &w)
{
    if (state().destination == Destination::StyleSheet)
        return; // an entry without a group of its own ("\s1 Titre;"): not read
    switch (k) {
    case Keyword::ParagraphStyle: m_styleNumber = w.parameter; return;
    case Keyword::StyleReference:
        m_styleNumber = w.parameter;
        m_styleKept = token.bytes == "cs"; // table and section styles are not for text
        m_styleCharacter = true;
        return;
    case Keyword::BasedOn:
        // Writers put \sbasedon anywhere in the entry: the base's words go first.
        if (const auto base = m_styles.constFind(styleKey(w.parameter, m_styleCharacter)); base != m_styles.cend())
            m_readingStyle.insert(m_readingStyle.begin(), base->begin(), base->end());
        return;
    default:
        if (isStyleFormatting(k) && m_readingStyle.size() < 256)
            m_readingStyle.push_back(w);
        return;
    }
}

void Reader::applyStyle(int number, bool character)
{
    const auto style = m_styles.constFind(styleKey(number, character));
    if (style == m_styles.cend())
        return;
    for (const FormatWord &w : *style)
        formatWord(w);
}

// A SYMBOL field shows its character in its face, as Word and LibreOffice do
// whatever its result holds; it is kept as that character.
void Reader::showSymbol()
{
    const std::optional<Symbol> symbol = symbolOf(m_fieldInstruction);
    if (!symbol)
        return;
    beginParagraph();
    CharFormat format = formatForText();
    if (!symbol->font.isEmpty())
        format.font = cleanFontName(symbol->font);
    if (symbol->halfPoints > 0)
        format.halfPoints = symbol->halfPoints;
    const QChar character(symbol->character);
    m_sink.text(QStringView(&character, 1), format);
    m_noteMarkBefore = false;
    m_symbolShown = true;
}

void Reader::endKept()
{
    if (m_keptInDocument) {
        m_sink.documentGroup(m_kept);
    } else {
        KeptGroup kept;
        kept.rtf = m_kept;
        kept.kind = m_keptKind;
        beginParagraph();
        m_sink.kept(kept, formatForText());
    }
    m_kept.clear();
}

void Reader::controlSymbol(char symbol)
{
    if (state().destination == Destination::Kept &&
        (symbol == '*' || symbol == '-' || symbol == '|' || symbol == ':')) {
        flushBytes();
        m_kept += '\\';
        m_kept += symbol;
        return;
    }
    switch (symbol) {
    case '\\':
    case '{':
    case '}': textBytes(QByteArrayView(&symbol, 1)); return;
    case '~': appendCharacter(0x00A0); return;
    case '_': appendCharacter(0x2011); return;
    case '-': appendCharacter(0x00AD); return; // an optional hyphen, shown only where a line breaks
    case '*': state().optionalNext = true; return;
    case '|':
    case ':': return;
    case '\t': appendCharacter(u'\t'); return;
    default: return;
    }
}

void Reader::openShape()
{
    const size_t depth = m_stack.size();
    if (m_shapes.empty() || m_shapes.back().depth != depth)
        m_shapes.push_back({depth, false});
}

void Reader::objectWord(Keyword k)
{
    State &s = state();
    switch (k) {
    case Keyword::ObjectResult: s.destination = Destination::Text; return;
    case Keyword::Shape: openShape(); return; // a shape of a group
    case Keyword::ShapeText:
        // A text box; the result of its shape, and of the groups around it,
        // draws the same text again.
        for (OpenShape &shape : m_shapes)
            shape.textShown = true;
        s.destination = Destination::Text;
        return;
    case Keyword::ShapeResult:
        s.destination = !m_shapes.empty() && m_shapes.back().textShown ? Destination::Skip : Destination::Text;
        return;
    default: return;
    }
}

void Reader::controlWord(const Token &token, const KeywordInfo &info)
{
    const Keyword k = info.keyword;
    const int p = token.parameter;
    const bool on = !token.hasParameter || p != 0;
    State &s = state();

    // Skipping the fallback of a \u counts a control word as one character.
    if (m_skipAfterUnicode > 0 && k != Keyword::Unicode) {
        --m_skipAfterUnicode;
        return;
    }

    if (s.destination == Destination::Kept) {
        keptWord(token, k);
        return;
    }
    const bool starred = s.optionalNext;
    if (s.optionalNext) {
        s.optionalNext = false;
        // Destinations we know keep their meaning; any other \* group is skipped whole.
        if (k == Keyword::ShapePicture)
            return; // the picture inside is the one to show
        // Kept groups and list tables mean something only where the text goes.
        const bool readHere = (isDocumentText(s.destination) &&
                               (k == Keyword::KeptInText || k == Keyword::KeptInDocument || k == Keyword::ListTable ||
                                k == Keyword::ListOverrideTable || k == Keyword::StyleSheet)) ||
                              k == Keyword::StyleReference; // no destination: reading goes on
        if (k != Keyword::FieldInstruction && k != Keyword::FieldResult && k != Keyword::OldBullet &&
            k != Keyword::NestedTableProperties && k != Keyword::Object && k != Keyword::ShapeInstructions &&
            !readHere) {
            flushBytes();
            s.destination = Destination::Skip;
            return;
        }
    }

    if (s.destination == Destination::Skip)
        return;
    if (s.destination == Destination::Object) {
        objectWord(k);
        return;
    }
    // Destinations open only where text goes: a picture in a font table is
    // no picture of the text.
    switch (isDocumentText(s.destination) ? k : Keyword::Unknown) {
    case Keyword::KeptInText:
    case Keyword::KeptInDocument: beginKept(token, k, starred); return;
    case Keyword::NoteMark: m_noteMarkBefore = true; return;
    case Keyword::ListTable:
    case Keyword::ListOverrideTable:
        flushBytes();
        s.destination = Destination::ListTable;
        m_readingOverrides = k == Keyword::ListOverrideTable;
        m_readingLevels.clear();
        return;
    case Keyword::StyleSheet:
        flushBytes();
        s.destination = Destination::StyleSheet;
        return;
    case Keyword::ParagraphStyle: applyStyle(p, false); return;
    case Keyword::StyleReference:
        if (token.bytes == "cs")
            applyStyle(p, true);
        return;
    case Keyword::Object:
    case Keyword::ShapeInstructions:
        flushBytes();
        s.destination = Destination::Object;
        return;
    case Keyword::Shape:
        flushBytes();
        s.destination = Destination::Object;
        openShape();
        return;
    case Keyword::FontTable:
        flushBytes();
        s.destination = Destination::FontTable;
        return;
    case Keyword::ColorTable:
        flushBytes();
        s.destination = Destination::ColorTable;
        m_colors.clear();
        return;
    case Keyword::FieldResult:
        flushBytes();
        if (std::exchange(m_symbolShown, false)) {
            s.destination = Destination::Skip; // the character again, or nothing
            return;
        }
        s.destination = Destination::FieldResult;
        // The field's result is the text of its link, if it is one; a field
        // of another kind inside a link's result stays in the link.
        if (QString link = linkOf(m_fieldInstruction); !link.isEmpty())
            s.chars.link = std::move(link);
        s.madeIndex = -1;
        m_fieldInstruction.clear();
        return;
    case Keyword::BulletText:
        flushBytes();
        s.destination = Destination::BulletText;
        return;
    case Keyword::OldBullet:
        flushBytes();
        setOldNumbering([](ParaFormat &f) { f.bullet = true; });
        s.destination = Destination::BulletText;
        return;
    case Keyword::Picture:
        flushBytes();
        s.destination = Destination::Picture;
        m_pictureType.clear();
        m_pictureHex.clear();
        m_pictureBinary.clear();
        m_pictureWidthGoal = m_pictureHeightGoal = 0;
        m_pictureScaleX = m_pictureScaleY = 100;
        m_pictureWords.clear();
        m_keptPicture = {};
        return;
    default: break;
    }

    if (s.destination == Destination::Picture) {
        // Only the words kept to write back mean something: read back, the
        // picture is the same.
        if (m_pictureWords.size() >= 4096)
            return;
        appendWord(m_pictureWords, token);
        switch (k) {
        case Keyword::PngBlip: m_pictureType = "png"; break;
        case Keyword::JpegBlip: m_pictureType = "jpeg"; break;
        case Keyword::PictureWidthGoal: m_pictureWidthGoal = std::clamp(p, 0, MaxPictureTwips); break;
        case Keyword::PictureHeightGoal: m_pictureHeightGoal = std::clamp(p, 0, MaxPictureTwips); break;
        case Keyword::PictureScaleX: m_pictureScaleX = std::clamp(p, 1, 1000); break;
        case Keyword::PictureScaleY: m_pictureScaleY = std::clamp(p, 1, 1000); break;
        case Keyword::WindowsMetafile: m_keptPicture.type = "wmf"; break;
        case Keyword::EnhancedMetafile: m_keptPicture.type = "emf"; break;
        case Keyword::DeviceIndependentBitmap: m_keptPicture.type = "dib"; break;
        case Keyword::DeviceBitmap: m_keptPicture.type = "ddb"; break;
        case Keyword::MacPicture: m_keptPicture.type = "pict"; break;
        case Keyword::PictureWidth: m_keptPicture.bitmapWidth = std::clamp(p, 0, MaxPictureTwips); break;
        case Keyword::PictureHeight: m_keptPicture.bitmapHeight = std::clamp(p, 0, MaxPictureTwips); break;
        case Keyword::BitmapBitsPerPixel: m_keptPicture.bitmapBitsPerPixel = std::clamp(p, 0, 32); break;
        case Keyword::BitmapWidthBytes: m_keptPicture.bitmapBytesPerLine = std::clamp(p, 0, MaxPictureTwips); break;
        case Keyword::PictureCropLeft: m_keptPicture.cropLeft = std::clamp(p, -MaxPictureTwips, MaxPictureTwips); break;
        case Keyword::PictureCropTop: m_keptPicture.cropTop = std::clamp(p, -MaxPictureTwips, MaxPictureTwips); break;
        case Keyword::PictureCropRight:
            m_keptPicture.cropRight = std::clamp(p, -MaxPictureTwips, MaxPictureTwips);
            break;
        case Keyword::PictureCropBottom:
            m_keptPicture.cropBottom = std::clamp(p, -MaxPictureTwips, MaxPictureTwips);
            break;
        default: break;
        }
        return;
    }
    if (k == Keyword::FieldInstruction) {
        flushBytes();
        s.destination = Destination::FieldInstruction;
        m_fieldInstruction.clear();
        m_symbolShown = false;
        return;
    }
    if (k == Keyword::Skipped || k == Keyword::KeptInText || k == Keyword::KeptInDocument) {
        flushBytes();
        s.destination = Destination::Skip;
        return;
    }
    if (k == Keyword::UnicodeSkip) {
        s.uc = std::clamp(p, 0, 16);
        return;
    }
    if (k == Keyword::Unicode) {
        unicodeCharacter(p);
        return;
    }

    if (s.destination == Destination::ColorTable) {
        if (k == Keyword::Red) {
            m_red = p;
            m_colorSet = true;
        } else if (k == Keyword::Green) {
            m_green = p;
            m_colorSet = true;
        } else if (k == Keyword::Blue) {
            m_blue = p;
            m_colorSet = true;
        }
        return;
    }
    if (s.destination == Destination::FontTable || s.destination == Destination::FontEntry) {
        if (k == Keyword::Font) {
            flushBytes(); // what was read belongs to the entry before
            s.destination = Destination::FontEntry;
            m_fontEntryNumber = p;
            m_fontEntryName.clear();
            m_fontEntryCodePage = 0;
        } else if (k == Keyword::FontCharset) {
            m_fontEntryCodePage = codePageForCharset(p);
        } else if (k == Keyword::CodePageOfFont) {
            m_fontEntryCodePage = p;
        }
        return;
    }
    if (s.destination == Destination::LevelText)
        return; // a \u or a placeholder's word: the bytes say it all
    if (s.destination == Destination::BulletText) {
        if (k == Keyword::NumberBefore || k == Keyword::NumberAfter) {
            s.destination = Destination::LevelText;
            m_levelTextOf = k == Keyword::NumberBefore ? LevelTextOf::Before : LevelTextOf::After;
            m_levelText.clear();
            m_levelUnicode = 0;
            return;
        }
        if (k == Keyword::BulletLevel && info.character == 0) {
            s.para.edit().bullet = true;
        } else if (k == Keyword::BulletLevel) {
            setOldNumbering([](ParaFormat &f) { f.bullet = false; });
        } else if (k == Keyword::NumberStart) {
            setOldNumbering([start = std::clamp(p, 0, MaxListStart)](ParaFormat &f) { f.listStart = start; });
        } else if (k == Keyword::NumberStyle) {
            setOldNumbering([style = static_cast<ListStyle>(info.character)](ParaFormat &f) { f.listStyle = style; });
        }
        return;
    }
    if (s.destination == Destination::ListTable) {
        listTableWord(k, p);
        return;
    }
    if (s.destination == Destination::StyleEntry || s.destination == Destination::StyleSheet) {
        styleEntryWord(token, k, FormatWord{k, p, token.hasParameter, info.character});
        return;
    }

    switch (k) {
    case Keyword::AnsiCodePage: setDocumentCodePage(isKnownCodePage(p) ? p : 1252); return;
    case Keyword::Mac: setDocumentCodePage(10000); return;
    case Keyword::Pc: setDocumentCodePage(437); return;
    case Keyword::Pca: setDocumentCodePage(850); return;
    case Keyword::DefaultFont:
        m_defaultFont = p;
        fontsChanged();
        return;
    case Keyword::PageWord:
        // The document's page, or its first section's: later sections' are not shown.
        if (!m_pageSettled)
            setPageWord(static_cast<PageWord>(info.character), p);
        return;
    case Keyword::Special: appendCharacter(info.character); return;
    case Keyword::PageNumber:
        if (m_options.pageFields)
            appendCharacter(PageNumberCharacter);
        return;
    case Keyword::ParagraphEnd: endParagraph(); return;
    case Keyword::PageBreak:
    case Keyword::SectionEnd:
        endParagraph();
        m_breakBeforeNext = true;
        return;
    case Keyword::SectionOnSamePage: m_breakBeforeNext = false; return;
    case Keyword::Cell:
    case Keyword::NestedCell: endCell(); return;
    case Keyword::Row: endRow(false); return;
    case Keyword::NestedRow: endRow(true); return;
    case Keyword::InTable:
        s.inTable = on;
        s.para.edit().tableLevel = tableLevelOf(s);
        return;
    case Keyword::TableLevel:
        s.tableDepth = std::max(p, 0);
        s.para.edit().tableLevel = tableLevelOf(s);
        return;
    case Keyword::RowDefaults:
        if (s.para->tableLevel == 0 && s.destination == Destination::Text) {
            // Some writers define a row and give its cells without \intbl:
            // what follows, up to the row's end, is the row's text.
            s.inTable = true;
            s.para.edit().tableLevel = tableLevelOf(s);
            m_rowWithoutInTable = true;
        }
        m_rowDefinitionLevel = std::max(s.para->tableLevel, 1);
        [[fallthrough]];
    case Keyword::CellEdge:
    case Keyword::RowLeft:
    case Keyword::RowGap:
    case Keyword::RowHeight:
    case Keyword::RowAlignment:
    case Keyword::HeaderRow:
    case Keyword::RowBorderSide:
    case Keyword::CellBorderSide:
    case Keyword::CellMergeWord:
    case Keyword::CellVerticalMerge:
    case Keyword::CellAlignmentWord:
    case Keyword::CellVerticalText:
    case Keyword::CellBackground:
    case Keyword::CellPattern:
    case Keyword::CellShading:
    case Keyword::RowPadding:
    case Keyword::RowPaddingUnit:
    case Keyword::CellPadding:
    case Keyword::CellPaddingUnit:
        s.borderSide = -1;
        tableWord(k, p, info.character);
        return;
    case Keyword::Unknown: return;
    default: break;
    }

    formatWord(FormatWord{k, p, token.hasParameter, info.character});
}

inline void Reader::formatWord(const FormatWord &w)
{
    State &s = state();
    const Keyword k = w.keyword;
    const int p = w.parameter;
    const bool on = !w.hasParameter || p != 0;
    // Character formatting: a change ends the bytes decoded in the old format.
    flushBytes();
    s.madeIndex = -1;
    switch (k) {
    case Keyword::Plain: {
        // Copied from a format made once: one built here on the stack would be
        // written a byte at a time and read back a word at a time, which stalls.
        static const CharFormat defaults;
        QString link = std::move(s.chars.link); // a field's link is no character attribute
        s.chars = defaults;
        s.chars.link = std::move(link);
    }
        s.fontNumber = -1;
        s.decoder = nullptr;
        s.colorIndex = s.highlightIndex = s.shadingIndex = 0;
        break;
    case Keyword::Font:
        s.fontNumber = p;
        s.decoder = nullptr;
        break;
    case Keyword::FontSize: s.chars.halfPoints = w.hasParameter && p > 0 ? p : 24; break;
    case Keyword::ColorIndex:
        s.colorIndex = p;
        applyColor();
        break;
    case Keyword::Bold: s.chars.bold = on; break;
    case Keyword::Italic: s.chars.italic = on; break;
    case Keyword::Underline:
        s.chars.underline = on;
        s.chars.underlineStyle = on ? static_cast<UnderlineStyle>(w.character) : UnderlineStyle::Single;
        break;
    case Keyword::UnderlineNone:
        s.chars.underline = false;
        s.chars.underlineStyle = UnderlineStyle::Single;
        break;
    case Keyword::StrikeOut: s.chars.strikeOut = on; break;
    case Keyword::DoubleStrike: s.chars.doubleStrike = on; break;
    case Keyword::AllCaps: s.chars.allCaps = on; break;
    case Keyword::SmallCaps: s.chars.smallCaps = on; break;
    case Keyword::Hidden: s.chars.hidden = on; break;
    case Keyword::Superscript: s.chars.vertical = on ? VerticalPosition::Super : VerticalPosition::Normal; break;
    case Keyword::Subscript: s.chars.vertical = on ? VerticalPosition::Sub : VerticalPosition::Normal; break;
    case Keyword::NoSuperSub: s.chars.vertical = VerticalPosition::Normal; break;
    // Without a number, 6 half points, as Word has it.
    case Keyword::Up: s.chars.raise = std::clamp(w.hasParameter ? p : 6, -1000, 1000); break;
    case Keyword::Down: s.chars.raise = -std::clamp(w.hasParameter ? p : 6, -1000, 1000); break;
    // Letters a few points apart at most: more is no spacing but a mistake.
    case Keyword::Expand: s.chars.spacing = std::clamp(p, -MaxLetterSpacing, MaxLetterSpacing); break;
    case Keyword::ExpandQuarter:
        s.chars.spacing = std::clamp(p, -MaxLetterSpacing / 5, MaxLetterSpacing / 5) * 5;
        break;
    case Keyword::Highlight:
        s.highlightIndex = p;
        applyColor();
        break;
    case Keyword::Shading:
        s.shadingIndex = p;
        applyColor();
        break;
    case Keyword::ParagraphDefault: {
        s.para = m_defaultParagraph; // as for \plain
    }
        s.inTable = m_rowWithoutInTable && s.destination == Destination::Text;
        s.tableDepth = 0;
        if (s.inTable)
            s.para.edit().tableLevel = tableLevelOf(s);
        s.listOverride = -1;
        s.listLevel = 0;
        s.indentGiven = false;
        s.borderSide = -1;
        s.backgroundIndex = 0;
        s.patternIndex = -1;
        s.shadingPercent = 0;
        break;
    case Keyword::AlignLeft: s.para.edit().alignment = Alignment::Left; break;
    case Keyword::PageBreakBefore: s.para.edit().pageBreakBefore = on; break;
    case Keyword::KeepWithNext: s.para.edit().keepWithNext = on; break;
    case Keyword::KeepTogether: s.para.edit().keepTogether = on; break;
    case Keyword::WidowControl: s.para.edit().widowControl = on && w.character != 0; break;
    case Keyword::AlignCentre: s.para.edit().alignment = Alignment::Centre; break;
    case Keyword::AlignRight: s.para.edit().alignment = Alignment::Right; break;
    case Keyword::AlignJustify: s.para.edit().alignment = Alignment::Justify; break;
    case Keyword::LeftIndent:
        s.para.edit().leftIndent = p;
        s.indentGiven = true;
        break;
    case Keyword::RightIndent: s.para.edit().rightIndent = p; break;
    case Keyword::FirstIndent:
        s.para.edit().firstIndent = p;
        s.indentGiven = true;
        break;
    case Keyword::ListBullet:
        s.para.edit().bullet = true;
        s.listOverride = p;
        break;
    case Keyword::ListItemLevel: s.listLevel = p; break;
    case Keyword::SpaceBefore: s.para.edit().spaceBefore = std::clamp(p, 0, MaxParagraphSpace); break;
    case Keyword::SpaceAfter: s.para.edit().spaceAfter = std::clamp(p, 0, MaxParagraphSpace); break;
    case Keyword::SpaceBeforeAuto: s.para.edit().spaceBeforeAuto = on; break;
    case Keyword::SpaceAfterAuto: s.para.edit().spaceAfterAuto = on; break;
    case Keyword::LineSpacing:
        // \sl1000 and \sl0 both mean single spacing to Word.
        s.para.edit().lineSpacing = p == 1000 ? 0 : std::clamp(p, -MaxParagraphSpace, MaxParagraphSpace);
        break;
    case Keyword::LineMultiple: s.para.edit().lineMultiple = on; break;
    case Keyword::ContextualSpacing: s.para.edit().contextualSpacing = on; break;
    case Keyword::BorderSideWord:
        s.borderSide = static_cast<qint8>(w.character);
        m_tableBorderSide = -1;
        break;
    case Keyword::OtherBorder:
        s.borderSide = -1;
        m_tableBorderSide = -1;
        break;
    case Keyword::BorderLineStyle:
    case Keyword::BorderWidth:
    case Keyword::BorderColor:
    case Keyword::BorderSpace:
        if (s.borderSide >= 0)
            borderWord(s, k, static_cast<BorderStyle>(w.character), p);
        else if (BorderLine *line = tableBorderLine())
            setBorderLine(*line, k, static_cast<BorderStyle>(w.character), p);
        break;
    case Keyword::ParagraphBackground: s.backgroundIndex = p; break;
    case Keyword::ParagraphPattern: s.patternIndex = p; break;
    case Keyword::ParagraphShading: s.shadingPercent = std::clamp(p, 0, 10000); break;
    case Keyword::TabKindWord: m_pendingTab.kind = static_cast<TabKind>(w.character); break;
    case Keyword::TabLeaderWord: m_pendingTab.leader = static_cast<TabLeader>(w.character); break;
    case Keyword::TabPosition:
    case Keyword::BarTab:
        m_pendingTab.position = std::clamp(p, 0, MaxParagraphSpace);
        if (k == Keyword::BarTab)
            m_pendingTab = {m_pendingTab.position, TabKind::Bar, TabLeader::None};
        addTab(s.para.edit().tabs, m_pendingTab);
        m_pendingTab = {};
        break;
    default: break;
    }
}

void Reader::setBorderLine(BorderLine &line, Keyword k, BorderStyle style, int p) const
{
    switch (k) {
    case Keyword::BorderLineStyle: line.style = style; break;
    case Keyword::BorderWidth: line.width = std::clamp(p, 0, 1000); break;
    case Keyword::BorderSpace: line.space = std::clamp(p, 0, 2000); break;
    default: // the colour
        if (p > 0 && p < m_colors.size() && m_colors.at(p))
            line.color = *m_colors.at(p);
        else
            line.color.reset();
        break;
    }
}

void Reader::borderWord(State &s, Keyword k, BorderStyle style, int p)
{
    ParagraphFrame &frame = s.para.edit().frame.edit();
    const int first = s.borderSide == 4 ? 0 : s.borderSide;
    const int last = s.borderSide == 4 ? 3 : s.borderSide;
    for (int side = first; side <= last; ++side)
        setBorderLine(frame.sides[size_t(side)], k, style, p);
}

BorderLine *Reader::tableBorderLine()
{
    if (m_tableBorderSide >= 10 && m_tableBorderSide < 16)
        return &rowFormat(m_rowDefinitionLevel).borders[size_t(m_tableBorderSide - 10)];
    if (m_tableBorderSide >= 0 && m_tableBorderSide < 4)
        return &m_pendingCell.borders[size_t(m_tableBorderSide)];
    return nullptr;
}

void Reader::tableWord(Keyword k, int p, char16_t character)
{
    RowFormat &row = rowFormat(m_rowDefinitionLevel);
    switch (k) {
    case Keyword::RowDefaults:
        row = RowFormat{};
        m_pendingCell = CellFormat{};
        m_cellBackground = m_cellShading = 0;
        m_cellPattern = -1;
        m_tableBorderSide = -1;
        break;
    case Keyword::CellEdge: {
        // The cell's words end with its edge.
        CellFormat cell = std::exchange(m_pendingCell, CellFormat{});
        cell.rightEdge = std::clamp(p, -MaxParagraphSpace, MaxParagraphSpace);
        cell.background = shadingOf(m_cellBackground, m_cellPattern, m_cellShading);
        for (BorderLine &line : cell.borders)
            if (line.style == BorderStyle::None)
                line = BorderLine{};
        if (row.cells.size() < size_t{MaxCellsPerRow})
            row.cells.push_back(cell);
        m_cellBackground = m_cellShading = 0;
        m_cellPattern = -1;
        m_tableBorderSide = -1;
        break;
    }
    case Keyword::RowLeft: row.left = std::clamp(p, -MaxParagraphSpace, MaxParagraphSpace); break;
    case Keyword::RowGap: row.gap = std::clamp(p, 0, MaxParagraphSpace); break;
    case Keyword::RowHeight: row.height = std::clamp(p, -MaxParagraphSpace, MaxParagraphSpace); break;
    case Keyword::RowAlignment: row.alignment = static_cast<Alignment>(character); break;
    case Keyword::HeaderRow: row.header = true; break;
    case Keyword::RowBorderSide: m_tableBorderSide = 10 + character; break;
    case Keyword::CellBorderSide: m_tableBorderSide = character; break;
    case Keyword::CellMergeWord: m_pendingCell.horizontal = static_cast<CellMerge>(character); break;
    case Keyword::CellVerticalMerge: m_pendingCell.vertical = static_cast<CellMerge>(character); break;
    case Keyword::CellAlignmentWord: m_pendingCell.alignment = static_cast<CellAlignment>(character); break;
    case Keyword::CellVerticalText: m_pendingCell.verticalText = true; break;
    case Keyword::CellBackground: m_cellBackground = p; break;
    case Keyword::CellPattern: m_cellPattern = p; break;
    case Keyword::CellShading: m_cellShading = std::clamp(p, 0, 10000); break;
    case Keyword::RowPadding: row.padding.at(character & 3) = std::clamp(p, 0, MaxParagraphSpace); break;
    case Keyword::CellPadding: m_pendingCell.padding.at(character & 3) = std::clamp(p, 0, MaxParagraphSpace); break;
    case Keyword::RowPaddingUnit:
        if (p == 0)
            row.padding.at(character & 3) = -1;
        break;
    case Keyword::CellPaddingUnit:
        if (p == 0)
            m_pendingCell.padding.at(character & 3) = -1;
        break;
    default: break;
    }
}

void Reader::addTab(QList<TabStop> &tabs, const TabStop &tab)
{
    // In the order of their positions; a stop given again replaces the first.
    auto at = std::lower_bound(tabs.begin(), tabs.end(), tab.position,
                               [](const TabStop &t, int position) { return t.position < position; });
    if (at != tabs.end() && at->position == tab.position)
        *at = tab;
    else if (tabs.size() < MaxTabStops)
        tabs.insert(at, tab);
}

void Reader::setPageWord(PageWord which, int value)
{
    // Sizes of nothing, or of more than a few metres, are no page.
    const int clamped = std::clamp(value, 0, MaxParagraphSpace);
    switch (which) {
    case PageWord::Width:
        if (clamped > 0)
            m_page.width = clamped;
        break;
    case PageWord::Height:
        if (clamped > 0)
            m_page.height = clamped;
        break;
    case PageWord::MarginLeft: m_page.marginLeft = clamped; break;
    case PageWord::MarginRight: m_page.marginRight = clamped; break;
    case PageWord::MarginTop: m_page.marginTop = clamped; break;
    case PageWord::MarginBottom: m_page.marginBottom = clamped; break;
    case PageWord::HeaderDistance: m_page.headerDistance = clamped; break;
    case PageWord::FooterDistance: m_page.footerDistance = clamped; break;
    case PageWord::DefaultTab:
        if (clamped > 0)
            m_page.defaultTab = clamped;
        break;
    }
}

ReadError Reader::run()
{
    if (!m_tokens.startsLikeRtf())
        return ReadError::NotRtf;
    m_stack.reserve(64);
    m_stack.push_back(State{});
    int depth = 0;
    bool started = false;
    Token token;
    for (;;) {
        m_tokens.next(token);
        switch (token.kind) {
        case Token::Kind::End: break;
        case Token::Kind::GroupStart:
            flushBytes();
            m_skipAfterUnicode = 0;
            if (++depth > MaxDepth)
                return ReadError::TooDeep;
            m_stack.push_back(m_stack.back());
            m_stack.back().optionalNext = false;
            if (state().destination == Destination::Kept) {
                m_kept += '{';
            } else if (state().destination == Destination::StyleSheet) {
                state().destination = Destination::StyleEntry;
                m_styleNumber = 0; // an entry without \sN is the normal style
                m_styleKept = true;
                m_styleCharacter = false;
                m_readingStyle.clear();
            } else if (state().destination == Destination::StyleEntry) {
                state().destination = Destination::Skip; // a group inside an entry (\*\keycode …)
            }
            started = true;
            continue;
        case Token::Kind::GroupEnd: {
            flushBytes();
            m_skipAfterUnicode = 0;
            if (depth == 0)
                continue; // surplus closing brace
            const Destination closing = state().destination;
            if (closing == Destination::StyleEntry &&
                m_stack[m_stack.size() - 2].destination == Destination::StyleSheet && m_styleKept &&
                m_styles.size() < 10000)
                m_styles.insert(styleKey(m_styleNumber, m_styleCharacter), std::exchange(m_readingStyle, {}));
            if (closing == Destination::Kept)
                m_kept += '}';
            const bool endsLevelText =
                closing == Destination::LevelText && m_stack[m_stack.size() - 2].destination != Destination::LevelText;
            const bool endsKept = closing == Destination::Kept && m_stack.size() == m_keptDepth;
            const bool endsPicture =
                closing == Destination::Picture && m_stack[m_stack.size() - 2].destination != Destination::Picture;
            if (closing == Destination::FontEntry &&
                m_stack[m_stack.size() - 2].destination != Destination::FontEntry) {
                QString name = m_fontEntryName.trimmed();
                if (name.endsWith(QLatin1Char(';')))
                    name.chop(1);
                if (!name.trimmed().isEmpty()) // else the name was complete at its ";"
                    addFont(m_fontEntryNumber, Font{cleanFontName(name), m_fontEntryCodePage});
                m_fontEntryName.clear();
            }
            if (depth == 1)
                m_finalParagraph = paragraphFormat(state()); // the document's group is closing
            m_stack.pop_back();
            while (!m_shapes.empty() && m_shapes.back().depth > m_stack.size())
                m_shapes.pop_back();
            --depth;
            // What the group held goes to the text in the format around it.
            if (endsPicture)
                endPicture();
            if (endsKept)
                endKept();
            if (closing == Destination::ColorTable)
                applyColor(); // the colour index may have been given before the table
            if (endsLevelText)
                endLevelText();
            if (closing == Destination::FieldInstruction && isDocumentText(state().destination)) {
                showSymbol();
                m_pageField = m_options.pageFields ? pageFieldOf(m_fieldInstruction) : 0;
                m_pageFieldShown = false;
            }
            if (closing == Destination::FieldResult && state().destination != Destination::FieldResult &&
                m_pageField != 0) {
                if (!m_pageFieldShown)
                    appendCharacter(m_pageField); // a result without text stands for the number too
                m_pageField = 0;
            }
            if (depth == 0 && started)
                break; // the end of the document; anything after it is junk
            continue;
        }
        case Token::Kind::ControlWord: {
            const KeywordInfo info = keywordOf(token.bytes, token.hash);
            if (formatsText(info.keyword))
                formatWord(FormatWord{info.keyword, token.parameter, token.hasParameter, info.character});
            else
                controlWord(token, info);
            continue;
        }
        case Token::Kind::ControlSymbol:
            if (m_skipAfterUnicode > 0) {
                --m_skipAfterUnicode;
                continue;
            }
            controlSymbol(token.symbol);
            continue;
        case Token::Kind::HexByte:
            if (m_skipAfterUnicode > 0) {
                --m_skipAfterUnicode;
                continue;
            }
            {
                const char byte = token.symbol;
                textBytes(QByteArrayView(&byte, 1));
            }
            continue;
        case Token::Kind::Text: textRun(token.bytes); continue;
        case Token::Kind::Binary:
            if (state().destination == Destination::Picture) {
                m_pictureBinary += token.bytes;
            } else if (state().destination == Destination::Kept) {
                m_kept += "\\bin" + QByteArray::number(token.bytes.size()) + ' ';
                m_kept += token.bytes;
            }
            continue; // anywhere else, data skipped with its group
        }
        break;
    }
    if (m_tokens.binaryOverrun())
        return ReadError::BinaryOverrun;
    flushBytes();
    // The document's last paragraph; when it holds nothing it stands outside any table.
    if (m_paragraphLevel < 0) {
        m_paragraphLevel = 0;
        m_sink.beginParagraph(0);
    }
    ParaFormat last = m_finalParagraph.value_or(paragraphFormat(state()));
    numberList(last);
    last.tableLevel = m_paragraphLevel;
    m_sink.pageFormat(m_page);
    m_sink.endParagraph(last);
    return ReadError::None;
}

} // namespace

ReadError readRtf(const QByteArray &input, Sink &sink, const ReadOptions &options)
{
    Tokenizer tokens(input);
    return Reader(tokens, sink, options).run();
}

ReadError readRtf(QIODevice &device, Sink &sink, qsizetype pieceSize)
{
    Tokenizer tokens(device, pieceSize);
    return Reader(tokens, sink).run();
}

ReadResult readRtf(const QByteArray &input)
{
    DocumentSink sink;
    ReadResult result;
    result.error = readRtf(input, sink);
    if (result.ok())
        result.document = sink.take();
    return result;
}

} // namespace scrivane::rtf
