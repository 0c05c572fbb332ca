#pragma once

#include <QString>

class QPainter;
class QRectF;
class QTextBlock;

namespace scrivane {

/// A list item's marker as the editor shows it: its bullet ("•", or the sign
/// the file gave), or its number with the text around it ("1.", "(a)",
/// "iv)"); empty for a paragraph of no list.
QString markerText(const QTextBlock &block);

/// Draws the marker of `block`, an item of a list whose markers the editor
/// draws, where word processors put it: at the first line's indent, the
/// text at the left indent, in the face of the item's first letters; against
/// the text where it does not fit there, and never left of the page's text.
/// `box` is the block's box in the document, `scale` the device pixels per
/// pixel of 96 to the inch of the layout.
void drawListMarker(QPainter &painter, const QTextBlock &block, const QRectF &box, double scale);

} // namespace scrivane
