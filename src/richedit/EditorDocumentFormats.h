#pragma once

#include "TextObjects.h"
#include "rtf/Document.h"

#include <QTextFormat>
#include <QTextList>
#include <QTextListFormat>
#include <array>
#include <utility>

namespace scrivane {

// What the editor's document keeps beyond Qt's own formats, shared by the two
// directions of the RTF conversion.

/// On a picture: "png" or "jpeg", the type of the file bytes kept as its resource.
inline constexpr int PictureTypeProperty = QTextFormat::UserProperty + 10;

/// What the editor cannot draw exactly is drawn as near as Qt can and kept
/// here, to be written back as it was read:
/// an underline other than a single one (its rtf::UnderlineStyle),
inline constexpr int UnderlineStyleProperty = QTextFormat::UserProperty + 11;
/// a double strike-out (drawn single),
inline constexpr int DoubleStrikeProperty = QTextFormat::UserProperty + 12;
/// text raised or lowered without being made smaller, in half points,
inline constexpr int RaiseProperty = QTextFormat::UserProperty + 13;
/// the highlight and the shading behind the text (0xRRGGBB; the highlight is drawn).
inline constexpr int HighlightProperty = QTextFormat::UserProperty + 14;
inline constexpr int ShadingProperty = QTextFormat::UserProperty + 15;
/// how the file gave a symbol face's signs (rtf::CharFormat::SymbolForm), where not as the signs.
inline constexpr int SymbolFormProperty = QTextFormat::UserProperty + 53;

/// Hidden text is an object the layout gives no size (nothing draws it):
/// one object character that holds the text in HiddenTextProperty. Deleting
/// the text around it deletes it; it is never shown, printed or read aloud.
inline constexpr int HiddenTextObject = QTextFormat::UserObject + 1;
inline constexpr int HiddenTextProperty = QTextFormat::UserProperty + 16;

/// On a list: its level in a list of several levels (0 for the outermost).
/// The editor draws each level as a list of its own, indented by its items'
/// paragraphs; the level tells a file's reader which list it belongs to.
inline constexpr int ListLevelProperty = QTextFormat::UserProperty + 22;

/// On a list: the file's id of the list it is a level of (rtf::ParaFormat::listId),
/// so that its items are saved as one list with the items of its other levels.
inline constexpr int ListIdProperty = QTextFormat::UserProperty + 28;

/// On a list: its numbering (a QTextListFormat::Style). The editor draws the
/// markers itself, where word processors put them (at the first line's
/// indent, the text at the left indent; Qt puts them against the text), so
/// Qt's own style is left undefined, for which it draws nothing.
inline constexpr int ListMarkerStyleProperty = QTextFormat::UserProperty + 30;
/// On a list of bullets: the bullet's sign as the file gives it ("–", "▪").
inline constexpr int ListBulletProperty = QTextFormat::UserProperty + 31;
/// On a numbered list: the number its first item has, where not 1.
inline constexpr int ListStartProperty = QTextFormat::UserProperty + 32;

/// A list's numbering, drawn by the editor or by Qt (a list pasted in).
inline QTextListFormat::Style markerStyleOf(const QTextListFormat &format)
{
    return format.hasProperty(ListMarkerStyleProperty)
               ? static_cast<QTextListFormat::Style>(format.intProperty(ListMarkerStyleProperty))
               : format.style();
}
/// Makes `format` a list whose markers the editor draws, numbered as `style` says.
inline void setMarkerStyle(QTextListFormat &format, QTextListFormat::Style style)
{
    format.setStyle(QTextListFormat::ListStyleUndefined);
    format.setProperty(ListMarkerStyleProperty, static_cast<int>(style));
}

/// Each numbering of a list in RTF and in the editor.
inline constexpr std::array<std::pair<rtf::ListStyle, QTextListFormat::Style>, 7> ListStyles = {{
    {rtf::ListStyle::Bullet, QTextListFormat::ListDisc},
    {rtf::ListStyle::Decimal, QTextListFormat::ListDecimal},
    {rtf::ListStyle::LowerLetter, QTextListFormat::ListLowerAlpha},
    {rtf::ListStyle::UpperLetter, QTextListFormat::ListUpperAlpha},
    {rtf::ListStyle::LowerRoman, QTextListFormat::ListLowerRoman},
    {rtf::ListStyle::UpperRoman, QTextListFormat::ListUpperRoman},
    {rtf::ListStyle::None, QTextListFormat::ListStyleUndefined}, // Qt's "none" too
}};
inline QTextListFormat::Style editorListStyle(rtf::ListStyle style)
{
    for (const auto &[rtfStyle, editorStyle] : ListStyles)
        if (rtfStyle == style)
            return editorStyle;
    return QTextListFormat::ListDisc;
}
inline rtf::ListStyle rtfListStyle(QTextListFormat::Style style)
{
    for (const auto &[rtfStyle, editorStyle] : ListStyles)
        if (editorStyle == style)
            return rtfStyle;
    return rtf::ListStyle::Bullet; // a square, a circle …: bullets all the same
}

/// Whether a list's items show a marker before their first line (which then
/// starts at the left indent, the marker in the room the first line's indent leaves).
inline bool showsMarker(const QTextList *list)
{
    return list != nullptr && markerStyleOf(list->format()) != QTextListFormat::ListStyleUndefined;
}

/// The width a table without fixed column widths is written at: the text width
/// of an A4 page with 2 cm margins, in twips.
inline constexpr int DefaultTableWidthTwips = 9638;

} // namespace scrivane
