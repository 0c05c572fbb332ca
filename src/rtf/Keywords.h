#pragma once

#include <QByteArrayView>
#include <array>
#include <cstdint>
#include <string_view>

namespace scrivane::rtf {

/// The control words the reader acts on. Every other word is ignored.
enum class Keyword {
    Unknown,
    // destinations
    FontTable,
    ColorTable,
    FieldResult,
    FieldInstruction,
    BulletText,
    OldBullet,
    Picture,
    ShapePicture,
    Object, // an object or a drawing: only its result is shown
    ObjectResult,
    Shape,             // a shape or a group of shapes: its text box, else its result is shown
    ShapeInstructions, // a shape's properties, holding its text box
    ShapeText,
    ShapeResult,
    ShapeWord,          // \shpleft …: the KeywordInfo's character is a ShapeWord
    ShapePropertyName,  // \sn
    ShapePropertyValue, // \sv
    Skipped,
    KeptInText,     // a group of the text kept as it was read: a note, a bookmark …
    KeptInDocument, // a group of the document itself: its properties, a header …
    NoteMark,       // \chftn: the number of the note that follows
    NoteNumbering,  // \ftnnar …: the KeywordInfo's character is the NoteNumbering, over 0x100 for endnotes
    TableReference, // refers to a table a new file numbers anew (a style, a font of other scripts)
    // the list table: which numbering each list's levels have
    ListTable,
    ListOverrideTable,
    List,
    ListLevel,
    LevelNumbering, // \levelnfcN
    LevelText,      // \leveltext: the number's text, its placeholders as bytes below 9
    NumberBefore,   // \pntxtb: the old numbering's text before the number
    NumberAfter,    // \pntxta
    ListId,
    ListItemLevel, // \ilvlN
    NumberStyle,   // \pndec …: the KeywordInfo's character is its ListStyle
    NumberStart,   // \levelstartatN, \pnstartN: the number a level starts from
    OverrideLevel, // \lfolevel: a level of a list override, which may give its own format or start
    // the style sheet: each style's formatting, given where the text names it
    StyleSheet,
    ParagraphStyle, // \sN
    BasedOn,        // \sbasedonN
    // known words that are no destination: a "\*" before them changes nothing
    StyleReference,
    // tables of the header
    Red,
    Green,
    Blue,
    Font,
    FontCharset,
    CodePageOfFont,
    DefaultFont,
    // the page and the default tab stop: the KeywordInfo's character is a PageWord
    PageWord,
    // document character set
    AnsiCodePage,
    Mac,
    Pc,
    Pca,
    // Unicode
    UnicodeSkip,
    Unicode,
    // text
    Special,
    ParagraphEnd,
    PageBreak,       // ends the paragraph; the next one starts a page
    SectionEnd,      // ends the paragraph; the next section starts a page, unless it says otherwise
    ColumnBreak,     // ends the paragraph; the next one starts a column
    SectionDefaults, // \sectd
    // a section's layout: the KeywordInfo's character is a SectionWord
    SectionWord,
    // a paragraph's frame: the KeywordInfo's character is a FrameWord
    FrameWord,
    PageNumber, // \chpgn
    // character formatting
    Plain,
    FontSize,
    ColorIndex,
    Bold,
    Italic,
    Underline, // the KeywordInfo's character is its UnderlineStyle
    UnderlineNone,
    StrikeOut,
    DoubleStrike,
    AllCaps,
    SmallCaps,
    Hidden,
    Superscript,
    Subscript,
    NoSuperSub,
    Up,
    Down,
    Expand,        // \expndtw, in twips
    ExpandQuarter, // \expnd, in quarter points
    Highlight,
    Shading,
    // paragraph formatting
    ParagraphDefault,
    AlignLeft,
    AlignCentre,
    AlignRight,
    AlignJustify,
    LeftIndent,
    RightIndent,
    FirstIndent,
    SpaceBefore,
    SpaceAfter,
    SpaceBeforeAuto,
    SpaceAfterAuto,
    LineSpacing,
    LineMultiple,
    ContextualSpacing,
    KeepWithNext,    // \keepn: on the page of the paragraph after it
    KeepTogether,    // \keep: its lines on one page
    WidowControl,    // \widctlpar, \nowidctlpar (the KeywordInfo's character 0)
    TabKindWord,     // \tqr …: the KeywordInfo's character is the next stop's TabKind
    TabLeaderWord,   // \tldot …: the KeywordInfo's character is the next stop's TabLeader
    TabPosition,     // \txN
    BarTab,          // \tbN
    BorderSideWord,  // \brdrt …: the KeywordInfo's character is the BorderSide (4 for \box)
    OtherBorder,     // a border of something else than a paragraph (a cell, a row, a character, the page)
    BorderLineStyle, // \brdrs …: the KeywordInfo's character is the BorderStyle
    BorderWidth,
    BorderColor,
    BorderSpace,
    ParagraphBackground, // \cbpatN
    ParagraphPattern,    // \cfpatN
    ParagraphShading,    // \shadingN
    ListBullet,
    BulletLevel, // \pnlvlblt, \pnlvlbody; \pnlvlcont (the KeywordInfo's character 1): no number of its own
    PageBreakBefore,
    // tables
    InTable,
    TableLevel,
    RowDefaults,
    CellEdge,
    RowLeft,           // \trleft
    RowGap,            // \trgaph
    RowHeight,         // \trrh
    RowAlignment,      // \trql …: the KeywordInfo's character is the Alignment
    HeaderRow,         // \trhdr
    KeepRowTogether,   // \trkeep
    RowBorderSide,     // \trbrdrt …: the character is the side (4, 5: inside horizontal, vertical)
    CellBorderSide,    // \clbrdrt …: the character is the BorderSide
    CellMergeWord,     // \clmgf, \clmrg: the character is the CellMerge
    CellVerticalMerge, // \clvmgf, \clvmrg
    CellAlignmentWord, // \clvertalt …: the character is the CellAlignment
    CellVerticalText,  // \cltxbtlr, \cltxtbrl
    CellBackground,    // \clcbpat
    CellPattern,       // \clcfpat
    CellShading,       // \clshdng
    RowPadding,        // \trpaddl …: the character is the side
    RowPaddingUnit,    // \trpaddfl …: 0 means the padding is not given
    CellPadding,       // \clpadl …
    CellPaddingUnit,   // \clpadfl …
    Cell,
    NestedCell,
    Row,
    NestedRow,
    NestedTableProperties,
    // pictures
    PngBlip,
    JpegBlip,
    PictureWidthGoal,
    PictureHeightGoal,
    PictureScaleX,
    PictureScaleY,
    WindowsMetafile,
    EnhancedMetafile,
    DeviceIndependentBitmap,
    DeviceBitmap,
    MacPicture,
    PictureWidth,
    PictureHeight,
    BitmapBitsPerPixel,
    BitmapWidthBytes,
    PictureCropLeft,
    PictureCropTop,
    PictureCropRight,
    PictureCropBottom,
};

/// The words of the page's format, in the order of PageFormat's members.
enum class PageWord : char16_t {
    Width,
    Height,
    MarginLeft,
    MarginRight,
    MarginTop,
    MarginBottom,
    DefaultTab,
    HeaderDistance,
    FooterDistance,
    TitlePage,
    NotesAtTheEnd,          // enddoc, endnotes
    NotesAtTheFoot,         // ftnbj, ftntj
    EndnotesOnly,           // fet: 1 for every note an endnote, 0 and 2 leave footnotes where the document puts them
    FootnotesOn,            // ftnrstcont
    FootnotesAnewBySection, // ftnrestart
    FootnotesAnewByPage     // ftnrstpg
};

enum class ShapeWord : char16_t {
    Left,
    Top,
    Right,
    Bottom,
    FromPageX,
    FromMarginX,
    FromColumnX,
    FromPageY,
    FromMarginY,
    FromParagraphY,
    Wrap
};

enum class SectionWord : char16_t {
    BreakPage,
    BreakNone,
    BreakColumn,
    BreakOdd,
    BreakEven,
    Columns,
    ColumnSpace,
    LineBetween,
    RestartNumbers,
    NumbersGoOn,
    FirstNumber,
    // its own page, which the first section's is the document's
    PageWidth,
    PageHeight,
    MarginLeft,
    MarginRight,
    MarginTop,
    MarginBottom
};

enum class FrameWord : char16_t {
    Width,
    Height,
    X,
    Y,
    XNegative,
    YNegative,
    XLeft,
    XCentre,
    XRight,
    XInside,
    XOutside,
    YTop,
    YCentre,
    YBottom,
    YInside,
    YOutside,
    YInline,
    AcrossFromColumn,
    AcrossFromMargin,
    AcrossFromPage,
    DownFromParagraph,
    DownFromMargin,
    DownFromPage,
    Distance,
    DistanceX,
    DistanceY,
    NoWrap,
    WrapAround,
    WrapTight,
    WrapThrough
};

struct KeywordInfo {
    Keyword keyword = Keyword::Unknown;
    char16_t character = 0; // for Special: the character it stands for
};

/// A control word's hash, built a letter at a time as the tokenizer reads it.
constexpr std::uint32_t KeywordHashStart = 5381;
constexpr std::uint32_t keywordHashStep(std::uint32_t hash, char letter)
{
    return hash * 33 + static_cast<unsigned char>(letter);
}
constexpr std::uint32_t keywordHash(std::string_view word)
{
    std::uint32_t hash = KeywordHashStart;
    for (const char c : word)
        hash = keywordHashStep(hash, c);
    return hash;
}

/// The control words the reader knows. Every control word passes through the
/// lookup, so it is a flat table with open addressing, filled when the
/// program is compiled; the tokenizer has made the hash.
class KeywordTable {
public:
    constexpr void add(std::string_view word, KeywordInfo info)
    {
        const std::uint32_t hash = keywordHash(word);
        std::uint32_t i = slotOf(hash);
        while (!m_slots[i].word.empty())
            i = (i + 1) & Mask;
        m_slots[i] = {word, hash, info};
    }
    KeywordInfo find(QByteArrayView word, std::uint32_t hash) const
    {
        for (std::uint32_t i = slotOf(hash);; i = (i + 1) & Mask) {
            const Slot &slot = m_slots[i];
            if (slot.word.empty())
                return {};
            if (slot.hash == hash && sameWord(slot.word, word))
                return slot.info;
        }
    }

private:
    static constexpr std::uint32_t SlotBits = 10; // a few times the words, so probes stay short
    static constexpr std::uint32_t Mask = (1u << SlotBits) - 1;
    // A multiplication spreads the hash over the slots.
    static constexpr std::uint32_t slotOf(std::uint32_t hash) { return (hash * 2654435761u) >> (32 - SlotBits); }
    // Control words are short: a loop beats a call to memcmp.
    static bool sameWord(std::string_view a, QByteArrayView b)
    {
        if (qsizetype(a.size()) != b.size())
            return false;
        for (size_t i = 0; i < a.size(); ++i)
            if (a[i] != b[qsizetype(i)])
                return false;
        return true;
    }
    struct Slot {
        std::string_view word;
        std::uint32_t hash = 0;
        KeywordInfo info;
    };
    std::array<Slot, Mask + 1> m_slots{};
};

extern const KeywordTable keywordTable;

/// Looks a control word up in the keyword table, by its keywordHash().
inline KeywordInfo keywordOf(QByteArrayView word, std::uint32_t hash) { return keywordTable.find(word, hash); }
inline KeywordInfo keywordOf(QByteArrayView word)
{
    return keywordOf(word, keywordHash(std::string_view(word.data(), size_t(word.size()))));
}

} // namespace scrivane::rtf
