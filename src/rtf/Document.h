#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QtGlobal>
#include <algorithm>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

namespace scrivane::rtf {

/// A colour as 0xRRGGBB.
using Rgb = quint32;
inline Rgb makeRgb(int r, int g, int b)
{
    return (quint32(r & 0xFF) << 16) | (quint32(g & 0xFF) << 8) | quint32(b & 0xFF);
}

/// The underline styles RTF names; each is written back as it was read.
enum class UnderlineStyle : quint8 {
    Single,          // \ul
    Double,          // \uldb
    Dotted,          // \uld
    Dashed,          // \uldash
    DashDot,         // \uldashd
    DashDotDot,      // \uldashdd
    Thick,           // \ulth
    Words,           // \ulw
    Wave,            // \ulwave
    ThickDotted,     // \ulthd
    ThickDashed,     // \ulthdash
    LongDashed,      // \ulldash
    DoubleWave,      // \ululdbwave
    HeavyWave,       // \ulhwave
    ThickDashDot,    // \ulthdashd
    ThickDashDotDot, // \ulthdashdd
    ThickLongDashed, // \ulthldash
};

/// Each underline style's control word, in the order of UnderlineStyle.
inline constexpr std::array<std::string_view, 17> UnderlineWords = {
    "ul",    "uldb",     "uld",     "uldash",     "uldashd", "uldashdd",  "ulth",       "ulw",      "ulwave",
    "ulthd", "ulthdash", "ulldash", "ululdbwave", "ulhwave", "ulthdashd", "ulthdashdd", "ulthldash"};

/// Raised or lowered text: \super and \sub make it smaller, \upN and \dnN
/// only move it (by N half points).
enum class VerticalPosition : quint8 { Normal, Super, Sub };

/// Character attributes of a run of text.
struct CharFormat {
    QString font;        // face name; empty for the document's default
    int halfPoints = 24; // size in half points (\fs)
    qint16 raise = 0;    // \upN (positive) or \dnN (negative), in half points
    qint16 spacing = 0;  // \expndtwN: twips added between letters (negative: taken)
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    bool doubleStrike = false;                              // \striked1
    bool allCaps = false;                                   // \caps
    bool smallCaps = false;                                 // \scaps
    bool hidden = false;                                    // \v: kept, never shown, printed or read aloud
    UnderlineStyle underlineStyle = UnderlineStyle::Single; // when underlined
    VerticalPosition vertical = VerticalPosition::Normal;
    std::optional<Rgb> color;     // none: the automatic text colour
    std::optional<Rgb> highlight; // \highlightN
    std::optional<Rgb> shading;   // \chcbpatN or \cbN: the run's background
    QString link;                 // the target of a HYPERLINK field the run is the text of
    // How the file gave a symbol face's signs, to give them back so: as the
    // signs themselves (\u8721), as the face's bytes, as its private codes;
    // or a character as a SYMBOL field ("SYMBOL 74 \f Wingdings"), in any face.
    enum class SymbolForm : quint8 { Signs, Bytes, PrivateCodes, Field } symbolForm = SymbolForm::Signs;
    bool operator==(const CharFormat &o) const { return sameButFont(o) && font == o.font; }
    /// Equal but for the face name (a field added above belongs here too).
    /// The attributes most runs differ in come first; the rare ones are
    /// mostly unset, and an empty link is told without comparing strings.
    bool sameButFont(const CharFormat &o) const
    {
        return halfPoints == o.halfPoints && bold == o.bold && italic == o.italic && underline == o.underline &&
               strikeOut == o.strikeOut && color == o.color && raise == o.raise && spacing == o.spacing &&
               hidden == o.hidden && underlineStyle == o.underlineStyle && doubleStrike == o.doubleStrike &&
               allCaps == o.allCaps && smallCaps == o.smallCaps && vertical == o.vertical && highlight == o.highlight &&
               shading == o.shading && symbolForm == o.symbolForm && link.size() == o.link.size() &&
               (link.isEmpty() || link == o.link);
    }
};

enum class Alignment { Left, Centre, Right, Justify };

/// How the items of a list are marked: a bullet, or a number in one of the
/// numberings RTF and the editor share, or nothing at all (a level whose text
/// is empty: LibreOffice's headings of an outline without numbers).
enum class ListStyle : quint8 { Bullet, Decimal, LowerLetter, UpperLetter, LowerRoman, UpperRoman, None };

/// Whether items of this style show a number (and so a text around it).
constexpr bool isNumbered(ListStyle style) { return style != ListStyle::Bullet && style != ListStyle::None; }

/// An item's number as a list of this style shows it: 3, c, C, iii, III;
/// after z come aa, bb … zz, then aaa, as word processors letter them.
QString numberLabel(ListStyle style, int n);

/// The deepest level of a list (RTF lists have nine).
inline constexpr int MaxListLevel = 8;
/// The highest number a list may start from (Word's own limit).
inline constexpr int MaxListStart = 32767;

/// An optional value held outside the object it belongs to, for what few
/// objects have: most runs are text, and a run with room for a picture and a
/// kept group inside it would be half as large again (a long document's runs
/// are walked from memory, so their size is much of the time spent on them).
/// Copies copy the value; comparisons compare it.
template <typename T> class OutOfLine {
public:
    OutOfLine() = default;
    OutOfLine(std::nullopt_t) {}
    OutOfLine(const T &value) : m_value(std::make_unique<T>(value)) {}
    OutOfLine(T &&value) : m_value(std::make_unique<T>(std::move(value))) {}
    OutOfLine(const OutOfLine &other) : m_value(other.m_value ? std::make_unique<T>(*other.m_value) : nullptr) {}
    OutOfLine(OutOfLine &&) noexcept = default;
    OutOfLine &operator=(const OutOfLine &other)
    {
        if (this != &other)
            m_value = other.m_value ? std::make_unique<T>(*other.m_value) : nullptr;
        return *this;
    }
    OutOfLine &operator=(OutOfLine &&) noexcept = default;
    ~OutOfLine() = default;

    bool has_value() const { return m_value != nullptr; }
    /// The value to change, made when there is none.
    T &edit()
    {
        if (!m_value)
            m_value = std::make_unique<T>();
        return *m_value;
    }
    explicit operator bool() const { return has_value(); }
    const T &operator*() const { return *m_value; }
    const T *operator->() const { return m_value.get(); }
    friend bool operator==(const OutOfLine &a, const OutOfLine &b)
    {
        return a.m_value && b.m_value ? *a.m_value == *b.m_value : a.m_value == b.m_value;
    }

private:
    std::unique_ptr<T> m_value;
};

/// A line of a paragraph's border (\brdrs …), its width and colour, and its
/// distance from the text (\brsp), in twips.
enum class BorderStyle : quint8 { None, Single, Double, Dotted, Dashed, Thick };
struct BorderLine {
    BorderStyle style = BorderStyle::None;
    int width = 0;            // \brdrw; 0 for the thinnest line
    std::optional<Rgb> color; // \brdrcf; none for the automatic colour
    int space = 0;            // \brsp
    bool operator==(const BorderLine &) const = default;
};

/// What frames a paragraph: its borders, top, left, bottom and right, and its
/// shading across the whole width of its text (\cbpat, \cfpat with \shading).
/// A run of paragraphs with the same frame is drawn as one box.
struct ParagraphFrame {
    std::array<BorderLine, 4> sides; // top, left, bottom, right
    std::optional<Rgb> background;
    bool operator==(const ParagraphFrame &) const = default;
    bool isEmpty() const
    {
        return !background && std::all_of(sides.begin(), sides.end(),
                                          [](const BorderLine &l) { return l.style == BorderStyle::None; });
    }
};
enum BorderSide { TopBorder, LeftBorder, BottomBorder, RightBorder };

/// A tab stop: where text after a tab goes, and what fills the gap.
enum class TabKind : quint8 { Left, Centre, Right, Decimal, Bar };
enum class TabLeader : quint8 { None, Dots, MiddleDots, Hyphens, Underline, ThickLine, Equals };
struct TabStop {
    int position = 0; // twips from the paragraph's text area's left edge
    TabKind kind = TabKind::Left;
    TabLeader leader = TabLeader::None;
    bool operator==(const TabStop &) const = default;
};

/// The page a document was laid out on, in twips: its size, margins, where
/// its header starts from the top of the paper and its footer ends from the
/// bottom; and its default tab stop (the RTF defaults where a file gives none).
struct PageFormat {
    int width = 12240;
    int height = 15840;
    int marginLeft = 1800;
    int marginRight = 1800;
    int marginTop = 1440;
    int marginBottom = 1440;
    int headerDistance = 720;
    int footerDistance = 720;
    int defaultTab = 720;
    bool titlePage = false; // \titlepg: the first page has its own header and footer
    // \enddoc (or \endnotes, \fet1): the notes are printed after the text,
    // not at the foot of the page of their mark, where Word puts them
    bool notesAtTheEnd = false;
    // Where footnotes are numbered from 1 again: \ftnrestart at each section
    // (as the marks are read), \ftnrstpg on each page (the marks are read
    // numbered on through the document, and numbered by page when printed);
    // on through the document (\ftnrstcont) if not said.
    enum class NoteRestart : quint8 { Never, EachSection, EachPage } footnotesRestart = NoteRestart::Never;
    bool operator==(const PageFormat &) const = default;
};

/// How a section starts: on a page of its own, on the page the one before
/// ends on (\sbknone), in the next column (\sbkcol), or on the next odd or
/// even page (\sbkodd, \sbkeven).
enum class SectionBreak : quint8 { Page, None, Column, OddPage, EvenPage };

/// A section's own layout (\sectd …): how it starts, its columns (\cols),
/// the space between them (\colsx, twips) and a line there (\linebetcol),
/// the number its pages count from (\pgnrestart, \pgnstarts), and whether
/// its first page has a header and footer of its own (\titlepg).
inline constexpr int MaxColumns = 20;
struct SectionFormat {
    SectionBreak start = SectionBreak::Page;
    int columns = 1;
    int columnSpace = 720;
    bool lineBetween = false;
    bool restartPageNumbers = false;
    int firstPageNumber = 1;
    bool titlePage = false; // \titlepg: its first page has its own header and footer
    // Its own paper and margins (\pgwsxn, \pghsxn, \marglsxn …), in twips;
    // none where it has the document's.
    std::optional<int> pageWidth, pageHeight, marginLeft, marginRight, marginTop, marginBottom;
    bool hasOwnPage() const;
    /// Its page: the document's `page` with what it gives of its own.
    PageFormat pageOver(PageFormat page) const;
    bool operator==(const SectionFormat &) const = default;
};

/// A section's own paper and margins, each beside the document page's
/// field it stands for: width, height, left, right, top and bottom margins.
inline constexpr std::array<std::pair<std::optional<int> SectionFormat::*, int PageFormat::*>, 6> SectionPageFields = {{
    {&SectionFormat::pageWidth, &PageFormat::width},
    {&SectionFormat::pageHeight, &PageFormat::height},
    {&SectionFormat::marginLeft, &PageFormat::marginLeft},
    {&SectionFormat::marginRight, &PageFormat::marginRight},
    {&SectionFormat::marginTop, &PageFormat::marginTop},
    {&SectionFormat::marginBottom, &PageFormat::marginBottom},
}};

inline bool SectionFormat::hasOwnPage() const
{
    return std::any_of(SectionPageFields.begin(), SectionPageFields.end(),
                       [this](const auto &field) { return (this->*field.first).has_value(); });
}

inline PageFormat SectionFormat::pageOver(PageFormat page) const
{
    for (const auto &[own, documents] : SectionPageFields)
        page.*documents = (this->*own).value_or(page.*documents);
    return page;
}

/// A text box (a shape's \shptxt): where it stands, in twips from its
/// anchors (\shpleft … \shpbottom; horizontally from the margin, the page
/// or the column, vertically from the margin, the page or the paragraph it is
/// anchored to, which follows it), how the text goes around it (\shpwr: 1
/// above and below it, 2 around it, 3 not at all, 4 tight, 5 through; 0 not
/// said) and whether a line is drawn around it (fLine). Paragraphs one after
/// the other with the same frame are one box.
enum class ShapeAnchor : quint8 { Margin, Page, ColumnOrParagraph };
struct ShapeFrame {
    int left = 0, top = 0, right = 0, bottom = 0;
    ShapeAnchor horizontal = ShapeAnchor::ColumnOrParagraph;
    ShapeAnchor vertical = ShapeAnchor::ColumnOrParagraph;
    int wrap = 0;
    bool line = true;
    bool operator==(const ShapeFrame &) const = default;
};

/// A frame a paragraph stands in (\absw, \posx …, as Word 97 and older
/// place text): its width and height (\absw, \absh; 0 as its text, a
/// negative height exactly so tall), where it stands across (\posx, or
/// aligned by \posxl … \posxo) from the column, margin or page (\phcol,
/// \phmrg, \phpg) and down (\posy, or \posyt … \posyil) from the
/// paragraph, margin or page (\pvpara, \pvmrg, \pvpg), its distances from
/// the text around it (\dxfrtext; \dfrmtxtx, \dfrmtxty), and how that text
/// goes around it (\nowrap, \wraparound, \wraptight, \wrapthrough). What the
/// file does not say stays unsaid, to be written back so. Paragraphs one
/// after the other with the same frame are one frame.
enum class FrameAnchor : quint8 { Unsaid, Column, Margin, Page, Paragraph };
enum class FrameAlign : quint8 { None, Start, Centre, End, Inside, Outside, Inline }; // left/top … in line (\posyil)
enum class FrameWrap : quint8 { Unsaid, None, Around, Tight, Through };
struct PositionedFrame {
    int width = 0, height = 0;
    int x = 0, y = 0;
    FrameAlign alignX = FrameAlign::None, alignY = FrameAlign::None;
    FrameAnchor horizontal = FrameAnchor::Unsaid, vertical = FrameAnchor::Unsaid;
    int distance = 0;                   // \dxfrtext
    int distanceX = -1, distanceY = -1; // \dfrmtxtx, \dfrmtxty; -1 unsaid
    FrameWrap wrap = FrameWrap::Unsaid;
    bool operator==(const PositionedFrame &) const = default;
    /// Whether it places its text at all: a distance or a wrap alone does not.
    bool places() const
    {
        return width != 0 || height != 0 || x != 0 || y != 0 || alignX != FrameAlign::None ||
               alignY != FrameAlign::None || horizontal != FrameAnchor::Unsaid || vertical != FrameAnchor::Unsaid;
    }
};

/// Where Word puts the space of \sbauto and \saauto: 14 points.
inline constexpr int AutoParagraphSpace = 280;

/// Paragraph attributes, indents and spaces in twentieths of a point (twips).
struct ParaFormat {
    Alignment alignment = Alignment::Left;
    int leftIndent = 0;
    int rightIndent = 0;
    int firstIndent = 0;
    bool bullet = false; // an item of a list, marked as listStyle says
    ListStyle listStyle = ListStyle::Bullet;
    quint8 listLevel = 0; // 0 for a list's outermost items, up to MaxListLevel for the innermost
    // The list an item belongs to: items of one list are numbered on across
    // the paragraphs between them. Lists are numbered from 1 in the order they
    // first come (a list of the file's list table, or a run of items numbered
    // the old way); 0 for an item of no known list, numbered with the items
    // right before it.
    int listId = 0;
    // What stands before and after a numbered item's number ("(" and ")" for
    // "(1)"; nothing and "." for "1."); empty for other paragraphs.
    QString numberBefore;
    QString numberAfter;
    // A bullet item's sign as the file gives it ("•", "–", "▪"); empty for
    // other paragraphs, or where the file gives none.
    QString bulletText;
    // The number a numbered item's level starts from (\levelstartat, \pnstart).
    int listStart = 1;
    // What sets one list's items of a level apart from another's beside their
    // numbering: a bullet's sign, or the text before a number.
    const QString &levelText() const { return isNumbered(listStyle) ? numberBefore : bulletText; }
    int tableLevel = 0;           // 0 outside tables, 1 in a table, 2 in a table inside a table's cell …
    bool pageBreakBefore = false; // \pagebb, or a \page before it
    bool keepWithNext = false;    // \keepn: printed on the page of the paragraph after it
    bool keepTogether = false;    // \keep: its lines printed on one page
    bool widowControl = false;    // \widctlpar: no first or last line alone on a page
    int spaceBefore = 0;          // \sb
    int spaceAfter = 0;           // \sa
    bool spaceBeforeAuto = false; // \sbauto: AutoParagraphSpace, whatever \sb says
    bool spaceAfterAuto = false;  // \saauto
    // \sl as written: 0 for single spacing; with lineMultiple, 240ths of a
    // single line; else at least that many twips, or exactly as many when negative.
    int lineSpacing = 0;
    bool lineMultiple = false;       // \slmult1
    bool contextualSpacing = false;  // \contextualspace: no space between paragraphs that both have it
    QList<TabStop> tabs;             // in the order of their positions
    OutOfLine<ParagraphFrame> frame; // few paragraphs have one
    bool columnBreakBefore = false;  // a \column before it: it starts the next column
    // The section it begins, for the first paragraph of a section after a
    // \sect, or of the first section where that has a layout of its own.
    OutOfLine<SectionFormat> section;
    // The text box it is a paragraph of, for one outside tables, begun and
    // ended in the box.
    OutOfLine<ShapeFrame> shape;
    // The frame it stands in, if it is placed so.
    OutOfLine<PositionedFrame> positioned;
    bool operator==(const ParaFormat &) const = default;
    /// The space before and after as laid out.
    int shownSpaceBefore() const { return spaceBeforeAuto ? AutoParagraphSpace : spaceBefore; }
    int shownSpaceAfter() const { return spaceAfterAuto ? AutoParagraphSpace : spaceAfter; }
};

/// The deepest table nesting kept; deeper paragraphs count as this deep.
/// Laying a table out lays each of its cells out twice (for its widths, then
/// at its width), so a table's cost doubles with each table around it: past
/// six levels, which documents seldom reach, a page of text would take seconds.
inline constexpr int MaxTableLevel = 6;

/// How a cell joins its neighbours: the first of cells merged into one, or
/// one merged into the cell before it (on its left, or above it).
enum class CellMerge : quint8 { None, First, Continue };
enum class CellAlignment : quint8 { Top, Centre, Bottom };

/// Space between a cell's edges and its text, in twips, by side (top, left,
/// bottom, right); -1 where not given.
using CellPadding = std::array<int, 4>;
inline constexpr CellPadding NoPadding = {-1, -1, -1, -1};

/// A table cell's properties (\\clvmgf … \\cellx): its right edge in twips
/// from the margin, merges, borders (top, left, bottom, right; a side with
/// the style None has no line), shading, vertical alignment, text that
/// runs vertically, and padding that overrides the row's.
struct CellFormat {
    int rightEdge = 0;
    CellMerge horizontal = CellMerge::None;
    CellMerge vertical = CellMerge::None;
    std::array<BorderLine, 4> borders;
    quint8 sidesWithoutLine = 0; // bits 1 << side: given as \\brdrnone, drawn bare whatever the row's borders
    std::optional<Rgb> background;
    CellAlignment alignment = CellAlignment::Top;
    bool verticalText = false; // \\cltxbtlr, \\cltxtbrl
    CellPadding padding = NoPadding;
    bool operator==(const CellFormat &) const = default;
};

/// A table row's properties (\\trowd … up to its cells), in twips: where it
/// starts (\\trleft), half the space between cells (\\trgaph), its height
/// (\\trrh: at least, or exactly when negative), its alignment, whether it is
/// a header row repeated on each page, the table's borders (top, left,
/// bottom, right, inside horizontal, inside vertical), its cells' padding
/// (\\trpaddl …, over the gap), and its cells.
struct RowFormat {
    std::vector<CellFormat> cells;
    int left = 0;
    int gap = 0;
    int height = 0;
    Alignment alignment = Alignment::Left;
    bool header = false;
    bool keepTogether = false; // \trkeep: not split across pages
    std::array<BorderLine, 6> borders;
    CellPadding padding = NoPadding;
    bool operator==(const RowFormat &) const = default;
    bool empty() const { return cells.empty(); }
    size_t size() const { return cells.size(); }
};

/// What ends a paragraph: a paragraph mark, the end of a table cell, or the
/// end of a cell that is the last one of its row.
enum class ParagraphEnd { Mark, Cell, Row };

/// A picture carried in the text: its file bytes as they came (PNG or JPEG)
/// and the size it is shown at, in twips (0 when not given).
struct Picture {
    QByteArray data;
    QByteArray type; // "png" or "jpeg"; of a kept picture "wmf", "emf", "dib", "ddb" or "pict"
    int widthTwips = 0;
    int heightTwips = 0;
    // \picw and \pich; a device bitmap's (\wbitmap) layout, which its bytes do not hold
    int bitmapWidth = 0, bitmapHeight = 0, bitmapBitsPerPixel = 0, bitmapBytesPerLine = 0;
    // What is cut off each side (\\piccropl, t, r, b), in twips as shown; a
    // negative crop is a margin. Read for kept pictures, which draw it.
    int cropLeft = 0, cropTop = 0, cropRight = 0, cropBottom = 0;
    // The shape it floats in, out of the text's flow (\shpwr3, \shpwr5: in
    // front of the text or behind it), where it is given as one.
    OutOfLine<ShapeFrame> floating;
    bool operator==(const Picture &) const = default;
};

/// Whether a picture shape standing so floats out of the text's flow.
inline bool floatsOutOfTheFlow(const ShapeFrame &frame)
{
    return (frame.wrap == 3 || frame.wrap == 5) && frame.right > frame.left && frame.bottom > frame.top;
}

/// In a group of the document itself (a header, a footer), a face the group
/// names stands as KeptFaceStart, the face's name in UTF-8, KeptFaceEnd: a
/// file numbers its faces in its own table, which a new file numbers anew.
/// `faceWordsFor` turns them into the words of a table of one's own.
inline constexpr char KeptFaceStart = '\x01';
inline constexpr char KeptFaceEnd = '\x02';
/// The group with each face it names as `\\fN ` (a number `number` gives
/// for its name).
QByteArray faceWordsFor(const QByteArray &group, const std::function<int(const QString &)> &number);
/// The group's words after a face table of their own (`\\deffN{\\fonttbl …}`,
/// N none of its faces, so that text that names none takes the reader's),
/// to read it as a document of its own.
QByteArray withItsOwnFaces(const QByteArray &group);
/// Text as RTF that any code page reads alike: ASCII, and \\uN for the rest.
void appendEscaped(QByteArray &out, QStringView text);

/// The character that stands for a picture in the text.
inline constexpr char16_t ObjectCharacter = 0xFFFC;

/// How a document numbers its footnotes or its endnotes (\ftnnar, \aftnnrlc …).
enum class NoteNumbering : quint8 { Arabic, LowerLetters, UpperLetters, LowerRoman, UpperRoman, Symbols };

/// A group of the text that the editor does not show but keeps, to write it
/// back where it stood: a note, a bookmark, a comment, an index entry, a
/// picture in a format not drawn here. `rtf` is the group as RTF, braces
/// included, its text as ASCII and \uN escapes, without the references to the
/// file's tables (fonts, colours, styles, lists), which a new file numbers anew.
struct KeptGroup {
    enum class Kind : quint8 { Note, Picture, Other };
    QByteArray rtf;
    Kind kind = Kind::Other;
    int widthTwips = 0; // a picture's size as shown
    int heightTwips = 0;
    OutOfLine<Picture> picture; // a picture's bytes, decoded, when its format may be drawn
    // A note's number as its writer numbers it: footnotes and endnotes
    // each in their own sequence and style (1, 2 …; i, ii …).
    QString mark;
    // The numbering it was numbered in, which the writer gives before it
    // where it changes: the style may change between notes.
    NoteNumbering numbering = NoteNumbering::Arabic;
    // A picture's shape, where it floats out of the text's flow (as
    // Picture::floating).
    OutOfLine<ShapeFrame> floating;
    bool operator==(const KeptGroup &) const = default;
};

/// Whether a note's kept group (`{\\footnote …}`) is an endnote (\\ftnalt).
bool isEndnoteGroup(const QByteArray &rtf);

/// The `n`th (from 1) note's number in a style.
QString noteNumber(int n, NoteNumbering style);

struct Run {
    QString text; // may hold tabs and U+2028 line separators; ObjectCharacter for a picture or a kept group
    CharFormat format;
    OutOfLine<Picture> picture;
    OutOfLine<KeptGroup> kept;
    bool operator==(const Run &) const = default;
};

struct Paragraph {
    ParaFormat format;
    QList<Run> runs;
    ParagraphEnd end = ParagraphEnd::Mark;
    OutOfLine<RowFormat> rowFormat; // a row's end has one (few paragraphs do)
    bool operator==(const Paragraph &) const = default;
    /// The row's properties, or none.
    const RowFormat &row() const
    {
        static const RowFormat none;
        return rowFormat ? *rowFormat : none;
    }
    QString text() const;
    /// Adds text at the end, joining the last run when its format is the same.
    void addText(const QString &text, const CharFormat &format);
    void addText(QStringView text, const CharFormat &format);
    void addPicture(const Picture &picture, const CharFormat &format);
    void addKept(const KeptGroup &group, const CharFormat &format);
};

/// A document as RTF carries it: paragraphs of formatted runs. There is always
/// at least one paragraph.
struct Document {
    QList<Paragraph> paragraphs;
    /// Groups of the document itself, kept as RTF like KeptGroup::rtf and
    /// written after the tables: the properties (\\info), headers and footers.
    QList<QByteArray> documentGroups;
    PageFormat page;
    bool operator==(const Document &) const = default;
    /// Paragraphs joined with "\n", table cells with "\t".
    QString plainText() const;
};

} // namespace scrivane::rtf

// Runs and paragraphs hold only Qt's implicitly shared containers, optionals of
// them, owning pointers and plain values: they move in memory as they are, so
// lists of them grow without constructing each element anew.
Q_DECLARE_TYPEINFO(scrivane::rtf::CharFormat, Q_RELOCATABLE_TYPE);
Q_DECLARE_TYPEINFO(scrivane::rtf::Run, Q_RELOCATABLE_TYPE);
Q_DECLARE_TYPEINFO(scrivane::rtf::KeptGroup, Q_RELOCATABLE_TYPE);
Q_DECLARE_TYPEINFO(scrivane::rtf::TabStop, Q_PRIMITIVE_TYPE);
