#pragma once

class QPainter;
class QRectF;
class QTextDocument;

namespace scrivane {

/// Draws what Qt's layout leaves out of tab stops: the leader that fills the
/// gap before a stop (dots, hyphens, a line …) and the vertical line of a bar
/// tab, for the paragraphs of `document` that meet `area`. The painter draws
/// in the document's coordinates: the screen and printing both call it after
/// the layout has drawn the text.
void drawTabLeaders(QPainter &painter, const QTextDocument &document, const QRectF &area);

} // namespace scrivane
