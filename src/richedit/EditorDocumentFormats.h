#pragma once

#include <QTextFormat>

namespace scrivane {

// What the editor's document keeps beyond Qt's own formats, shared by the two
// directions of the RTF conversion.

/// On a picture: "png" or "jpeg", the type of the file bytes kept as its resource.
inline constexpr int PictureTypeProperty = QTextFormat::UserProperty + 10;

/// Twips (twentieths of a point, RTF's measure) per screen pixel, at 96 pixels per inch.
inline constexpr double TwipsPerPixel = 15.0;

/// The width a table without fixed column widths is written at: the text width
/// of an A4 page with 2 cm margins, in twips.
inline constexpr int DefaultTableWidthTwips = 9638;

} // namespace scrivane
