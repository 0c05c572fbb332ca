#pragma once

#include "rtf/Document.h"

#include <QPointF>
#include <QTextBlock>
#include <functional>
#include <memory>
#include <vector>

class QPainter;
class QTextDocument;

namespace scrivane {

/// The text boxes of a printed piece that the text does not go around (it
/// goes on under them, or above and below them), printed where they stand:
/// their paragraphs taken out of the text's flow and laid out on their own,
/// at the box's width less Word's inner margins, a line drawn around them
/// where the box has one. The text goes below a box it goes above and
/// below, from the paragraph the box is anchored to. Boxes the text goes
/// around stay in the flow, where they are anchored, as on the screen.
struct TextBox {
    std::shared_ptr<QTextDocument> text;
    rtf::ShapeFrame frame;
    QTextBlock anchor; // the paragraph it is anchored to, which follows it
    double reserved;   // the room made above that paragraph, in the piece's units
};

/// Takes the boxes out of `piece`, before its layout: `layOut` readies a
/// box's text for paper and lays it out `width` wide (the piece's units,
/// `unitsPerTwip` of them to a twip).
std::vector<TextBox> takeTextBoxesOut(QTextDocument &piece, double unitsPerTwip,
                                      const std::function<void(QTextDocument &text, double width)> &layOut);

/// Draws the boxes anchored on page `page` of their piece, laid out on pages
/// `pageHeight` high, with the painter at the top left of that page's text,
/// which is `margins` (left and top) from the paper's edges.
void drawTextBoxes(QPainter &painter, const std::vector<TextBox> &boxes, int page, double pageHeight,
                   const QPointF &margins, double unitsPerTwip);

} // namespace scrivane
