#pragma once

#include <QTextFormat>

class QPaintDevice;
class QTextDocument;

namespace scrivane {

/// Twips (twentieths of a point, RTF's measure) per screen pixel, at 96 pixels per inch.
inline constexpr double TwipsPerPixel = 15.0;
inline constexpr double TwipsPerPoint = 20.0;

/// Device pixels per pixel of 96 to the inch, for a document laid out for a
/// device of its own (a printer's copy): 1 for the screen. Formats hold
/// pixels of 96 to the inch; a layout made for a printer measures in its dots.
double layoutScale(const QTextDocument &document);

/// A copy's layout made for `device` (a printer), where letters are sized
/// exactly: laid out in pixels of 96 to the inch, a face's size is rounded to
/// whole pixels (11 points draw 15 pixels, not 14.67: lines 2 % longer).
/// Qt's layout scales vertical spaces, tables and tab stops for the device;
/// paragraphs' left and right indents are scaled here, and a first line that
/// hangs into the page's margin is put back there.
void layOutFor(QTextDocument &document, QPaintDevice *device);

/// On a block format, a first line's indent (in pixels) that hangs left of
/// the text area: the screen, which has no margin to show it in, starts the
/// line at the text area's edge; paper has one, and starts it where the file says.
inline constexpr int PaperTextIndentProperty = QTextFormat::UserProperty + 35; // double
// A list item's left margin on paper, where its marker hangs into the page's
// margin (the screen gives it room); set, the item's marker may be drawn there.
inline constexpr int PaperLeftMarginProperty = QTextFormat::UserProperty + 36;   // double
inline constexpr int MarkerInTheMarginProperty = QTextFormat::UserProperty + 37; // bool

/// A group of a document that the editor keeps without showing it (a note, a
/// bookmark, a comment, a picture in a format not drawn here) is one object
/// character holding the group as RTF. Deleting the text around it deletes it.
/// It takes the room of what stands for it: a note's number, raised; a frame
/// of a picture's size; nothing for the others.
inline constexpr int KeptGroupObject = QTextFormat::UserObject + 2;
inline constexpr int KeptRtfProperty = QTextFormat::UserProperty + 17;       // QByteArray: the group
inline constexpr int KeptKindProperty = QTextFormat::UserProperty + 18;      // int: rtf::KeptGroup::Kind, written back
inline constexpr int KeptMarkProperty = QTextFormat::UserProperty + 19;      // QString: what is shown, if anything
inline constexpr int KeptNumberingProperty = QTextFormat::UserProperty + 38; // int: a note's rtf::NoteNumbering
inline constexpr int KeptWidthProperty =
    QTextFormat::UserProperty + 20; // int: a picture's size, in twips (a picture has one)
inline constexpr int KeptHeightProperty = QTextFormat::UserProperty + 21;
/// A kept picture in a format drawn here (a metafile, a bitmap) also holds
/// its bytes, decoded: pictures::PictureFormat as an int, the bytes, a device
/// bitmap's width, height, bits per pixel and bytes per line (QList<int>),
/// and a number that names it in the cache of drawn pictures.
inline constexpr int KeptPictureFormatProperty = QTextFormat::UserProperty + 40;
inline constexpr int KeptPictureBytesProperty = QTextFormat::UserProperty + 41;
inline constexpr int KeptPictureLayoutProperty = QTextFormat::UserProperty + 42;
inline constexpr int KeptPictureKeyProperty = QTextFormat::UserProperty + 43;
/// What is cut off the picture's left, top, right and bottom, in twips as
/// shown (QList<int>; a negative crop is a margin around it).
inline constexpr int KeptPictureCropProperty = QTextFormat::UserProperty + 44;

/// The groups of the document itself (its properties, headers …), kept as RTF
/// in this property of the QTextDocument (a QByteArrayList).
inline constexpr char DocumentGroupsProperty[] = "scrivaneDocumentGroups";
/// Where in the text each of those groups came (QList<int>, one position per
/// group): a header read after a section break is that section's.
inline constexpr char DocumentGroupPositionsProperty[] = "scrivaneDocumentGroupPositions";

/// Whether an object of the text is a picture kept and drawn here.
bool isKeptPicture(const QTextFormat &format);
/// A kept note's numbering (rtf::NoteNumbering), as an int.
int noteNumberingOf(const QTextFormat &format);

/// The size a kept picture takes in its line, in pixels: the size the file
/// gives, else the picture's own, else a small square.
QSizeF keptPictureSize(const QTextFormat &format);

/// Pictures larger than `room` (pixels; a side not above 0 holds any size)
/// made as large as it holds, their shape kept, as a page holds a picture:
/// one taller than the page would go on over pages of nothing but itself.
void fitPicturesInto(QTextDocument &document, const QSizeF &room);

/// Lets the document's layout draw kept groups; each layout needs it once
/// (the editor's, and a copy's made to print).
void installTextObjects(QTextDocument &document);

} // namespace scrivane
