#pragma once

#include <QByteArrayView>
#include <cstdint>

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
    Object, // an object or a shape: only its result is shown
    ObjectResult,
    Skipped,
    // tables of the header
    Red,
    Green,
    Blue,
    Font,
    FontCharset,
    CodePageOfFont,
    DefaultFont,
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
    // character formatting
    Plain,
    FontSize,
    ColorIndex,
    Bold,
    Italic,
    Underline,
    UnderlineNone,
    StrikeOut,
    // paragraph formatting
    ParagraphDefault,
    AlignLeft,
    AlignCentre,
    AlignRight,
    AlignJustify,
    LeftIndent,
    RightIndent,
    FirstIndent,
    ListBullet,
    BulletLevel,
    // tables
    InTable,
    TableLevel,
    RowDefaults,
    CellEdge,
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
inline std::uint32_t keywordHash(QByteArrayView word)
{
    std::uint32_t hash = KeywordHashStart;
    for (const char c : word)
        hash = keywordHashStep(hash, c);
    return hash;
}

/// Looks a control word up in the keyword table, by its keywordHash().
KeywordInfo keywordOf(QByteArrayView word, std::uint32_t hash);
inline KeywordInfo keywordOf(QByteArrayView word) { return keywordOf(word, keywordHash(word)); }

} // namespace scrivane::rtf
