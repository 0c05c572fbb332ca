#pragma once

#include "rtf/Document.h"

#include <QPointF>
#include <QRectF>
#include <QTextBlock>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QPainter;
class QTextDocument;

namespace scrivane {

/// The text boxes and frames of a printed piece that stand out of its
/// text's flow, printed where they stand: their paragraphs taken out of the
/// flow and laid out on their own, drawn on the page of the paragraph they
/// are anchored to (the one after them).
/// - A text box the text does not go around (it goes on under it, or above
///   and below it), at the box's width less Word's inner margins, a line
///   drawn around it where the box has one. The text goes below a box it
///   goes above and below, from its paragraph. A box the text goes around
///   (square or tight), beside its paragraph and narrow enough for text
///   beside it, narrows that paragraph on its other side; other boxes the
///   text goes around stay in the flow, where they are anchored, as on the
///   screen.
/// - A frame (`rtf::PositionedFrame`), at its width (or the text's) and its
///   height (or its text's). One beside its paragraph, narrow enough for
///   text to go around it, narrows that paragraph on its side; any other
///   has the text go on below it.
/// - A picture that floats out of the text's flow (`rtf::Picture::floating`),
///   at its shape's place and size, the text going on as if it were not
///   there.
struct TextBox {
    std::shared_ptr<QTextDocument> text;
    bool picture = false;                           // a floating picture, drawn without a box's margins
    rtf::ShapeFrame frame;                          // a text box's place
    std::optional<rtf::PositionedFrame> positioned; // or a frame's
    QSizeF size;                                    // a frame's, in the piece's units
    QTextBlock anchor;                              // the paragraph it is anchored to, which follows it
    double reserved;                                // the room made above that paragraph, in the piece's units
};

/// Where a piece's pages are printed, in its units: the text's area on the
/// paper, and the paper's size.
struct BoxPage {
    QRectF text;
    QSizeF paper;
    double flowTop = 0; // where the piece's top stands below the text's (a header's, a footer's)
};

/// Takes the boxes and frames out of `piece`, before its layout: `layOut`
/// readies a part's text for paper and lays it out `width` wide (the piece's
/// units, `unitsPerTwip` of them to a twip).
std::vector<TextBox> takeTextBoxesOut(QTextDocument &piece, const BoxPage &page, double unitsPerTwip,
                                      const std::function<void(QTextDocument &text, double width)> &layOut);

/// Draws the boxes anchored on page `page` of their piece, with the painter
/// at the top left of that page's text.
void drawTextBoxes(QPainter &painter, const std::vector<TextBox> &boxes, int page, const BoxPage &place,
                   double unitsPerTwip);

} // namespace scrivane
