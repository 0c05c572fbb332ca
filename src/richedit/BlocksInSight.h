#pragma once

class QRectF;
class QTextBlock;
class QTextDocument;

namespace scrivane {

/// The first paragraph of the document that may show in `area` (in the
/// document's coordinates): the one at the area's top, or where a table is
/// there, the first paragraph of the table's row (or of the cell merged down
/// into it). Paragraphs after it follow each other down the page, so a walk
/// from it ends below the area: drawing a screenful costs what it shows, not
/// what lies above it. `near`, the number of a paragraph near the one
/// sought (the last paint's), makes the search shorter.
QTextBlock firstBlockInSight(const QTextDocument &document, const QRectF &area, int near = -1);

} // namespace scrivane
