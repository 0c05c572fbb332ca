#pragma once

class QPainter;
class QRectF;
class QTextBlock;
class QTextDocument;

namespace scrivane {

/// Faint dotted lines along the sides of table cells that have no border,
/// within `area` of the document: on the screen only, so that the user sees
/// the cells of a table laid out without lines, as word processors show
/// them. Nothing prints them.
void drawTableGuides(QPainter &painter, const QTextDocument &document, const QRectF &area);
/// The same from the first paragraph in sight, found once for a whole paint.
void drawTableGuides(QPainter &painter, const QTextDocument &document, const QRectF &area,
                     const QTextBlock &firstInSight);

} // namespace scrivane
