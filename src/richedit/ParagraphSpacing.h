#pragma once

#include "rtf/Document.h"

#include <QFont>
#include <QMetaType>
#include <QTextBlockFormat>
#include <optional>

class QTextDocument;

namespace scrivane {

/// A paragraph's spaces, line spacing, tab stops, borders and shading on the
/// editor's block format: laid out as Qt can (in pixels, with its line height
/// rules and tab kinds; the shading as the block's background; the borders
/// drawn by drawParagraphDecorations()), and kept as RTF gave them, to be
/// written back exactly.
void setSpacing(QTextBlockFormat &format, const rtf::ParaFormat &paragraph);
/// Word processors measure a line by the line its face declares, which for
/// some faces is far from the line Qt lays out (Calibri's stand-in: 18 %
/// shorter). Makes a single or proportional line spacing a proportion of the
/// paragraph's first font's declared line, so that single lines and 1.15
/// lines are what the file's writer called them; and a line of at least so
/// many points as high as that, or as the declared line where higher, in a
/// paragraph whose faces all lay out lines of one height (`oneLineHeight`).
void fitLineSpacingToFont(QTextBlockFormat &format, const QFont &font, bool oneLineHeight);
/// The height Qt lays a line of the font out with in a paragraph of this
/// format (pixels).
double firstLineHeight(const QTextBlockFormat &format, const QFont &font);
/// A line never hides a picture in it: an exact line spacing, or one of less
/// than a line, grows to hold the tallest picture of the paragraph (pixels).
/// Only the layout changes; the kept spacing is written back as it came.
void makeRoomForPictures(QTextBlockFormat &format, double tallestPicture);
/// Lays the kept tab stops out where they stand from the margin, for the
/// paragraph's indents as they are now (setSpacing() and a change of indents
/// call it). With the document's default stop distance (pixels), the stops
/// word processors add are laid out too, up to `lineWidth`: a hanging first
/// line's stop at the paragraph's indent, and the default stops from the
/// margin after the last stop.
void placeTabStops(QTextBlockFormat &format, double defaultTab = 0, double lineWidth = 0);
/// Whether Qt's own stops, which count from where the first line starts,
/// differ from the margin's for the paragraph (its first line indented, or
/// hanging).
bool stopsNeedPlacing(const QTextBlockFormat &format);
/// A right, centred or decimal stop at or past the right margin ends its text
/// at the margin, as word processors place it: Qt would put the text on a
/// line of its own. For a page's paragraphs outside tables, `lineWidth` in
/// pixels, before the layout for a printer (stops count from the line's start).
void endStopsAtTheMargin(QTextDocument &document, double lineWidth);
/// The paragraph's tab stops as setSpacing() kept them.
QList<rtf::TabStop> tabStopsOf(const QTextBlockFormat &format);
/// The paragraph's borders and shading as setSpacing() kept them.
std::optional<rtf::ParagraphFrame> frameOf(const QTextBlockFormat &format);
/// Reads back what setSpacing() kept into the paragraph's format.
void readSpacing(const QTextBlockFormat &format, rtf::ParaFormat &paragraph);

/// Contextual spacing: between two paragraphs that both have it, neither
/// space is laid out (the kept values stay).
void dropSpaceBetween(QTextBlockFormat &before, QTextBlockFormat &after);
bool hasContextualSpacing(const QTextBlockFormat &format);
/// A border takes room above or below its paragraph; paragraphs in one box
/// (the same borders) have no room between them.
void joinBoxes(QTextBlockFormat &before, QTextBlockFormat &after);
/// The room below its box's bottom line given back to a paragraph whose box
/// it joined with `removed`, the paragraph after it, taken away.
void endBox(QTextBlockFormat &last, const QTextBlockFormat &removed);

/// The page a document came laid out on, and its default tab stop, kept on
/// the document (the editor lays the text out at the tab stop).
void setPageFormat(QTextDocument &document, const rtf::PageFormat &page);
rtf::PageFormat pageFormatOf(const QTextDocument &document);

} // namespace scrivane

Q_DECLARE_METATYPE(scrivane::rtf::PageFormat)
