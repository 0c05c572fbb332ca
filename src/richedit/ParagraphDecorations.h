#pragma once

class QPainter;
class QRectF;
class QTextBlock;
class QTextDocument;

namespace scrivane {

/// Draws what Qt's layout leaves out of a paragraph: the leader that fills
/// the gap before a tab stop (dots, hyphens, a line …), the vertical line of
/// a bar tab, and the paragraph's borders (a run of paragraphs with the same
/// borders drawn as one box), for the paragraphs of `document` that meet
/// `area`. The painter draws in the document's coordinates: the screen,
/// printing and the PDF call it after the layout has drawn the text.
void drawParagraphDecorations(QPainter &painter, const QTextDocument &document, const QRectF &area);
/// The same from the first paragraph in sight, found once for a whole paint.
void drawParagraphDecorations(QPainter &painter, const QTextDocument &document, const QRectF &area,
                              const QTextBlock &firstInSight);

} // namespace scrivane
