#include "TextBoxes.h"

#include "DocumentCopy.h"
#include "SectionFormats.h"
#include "TextObjects.h"

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QPen>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextLayout>
#include <algorithm>
#include <cmath>

namespace scrivane {

namespace {

// Word's inner margins of a text box: a tenth of an inch left and right, a
// twentieth above and below.
constexpr int InsetX = 144, InsetY = 72;

// Boxes taken out of the flow: those the text does not go around.
bool outOfTheFlow(const rtf::ShapeFrame &frame) { return frame.wrap == 1 || frame.wrap == 3; }

} // namespace

std::vector<TextBox> takeTextBoxesOut(QTextDocument &piece, double unitsPerTwip,
                                      const std::function<void(QTextDocument &text, double width)> &layOut)
{
    std::vector<TextBox> boxes;
    QTextBlock block = piece.begin();
    while (block.isValid()) {
        const std::optional<rtf::ShapeFrame> frame = shapeOf(block.blockFormat());
        if (!frame || !outOfTheFlow(*frame) || piece.frameAt(block.position()) != piece.rootFrame()) {
            block = block.next();
            continue;
        }
        // The box's paragraphs: those after it with the same frame.
        const QTextBlock first = block;
        QTextBlock last = block;
        while (last.next().isValid() && shapeOf(last.next().blockFormat()) == frame &&
               piece.frameAt(last.next().position()) == piece.rootFrame())
            last = last.next();
        const QTextBlock anchor = last.next();
        if (!anchor.isValid())
            break; // the piece's last paragraph: no paragraph to stand by
        TextBox box;
        box.frame = *frame;
        box.anchor = anchor;
        box.reserved = 0;
        box.text = copyOfPart(piece, first.position(), last.position() + last.length() - 1);
        layOut(*box.text, std::max(1.0, (frame->right - frame->left - 2 * InsetX) * unitsPerTwip));
        // Hidden, and of no space: Qt lays out the spaces around a paragraph it does not show.
        for (QTextBlock b = first; b.isValid(); b = b.next()) {
            QTextBlockFormat none = b.blockFormat();
            none.setTopMargin(0);
            none.setBottomMargin(0);
            QTextCursor(b).setBlockFormat(none);
            b.setVisible(false);
            if (b == last)
                break;
        }
        if (frame->wrap == 1) {
            // The text goes on below the box.
            const int room = std::max(0, frame->top) + (frame->bottom - frame->top);
            QTextBlockFormat format = anchor.blockFormat();
            format.setTopMargin(std::max(0.0, format.topMargin()) + room / TwipsPerPixel);
            QTextCursor(anchor).setBlockFormat(format);
            box.reserved = room * unitsPerTwip;
        }
        boxes.push_back(std::move(box));
        block = anchor;
    }
    if (!boxes.empty())
        piece.markContentsDirty(0, piece.characterCount());
    return boxes;
}

void drawTextBoxes(QPainter &painter, const std::vector<TextBox> &boxes, int page, double pageHeight,
                   const QPointF &margins, double unitsPerTwip)
{
    for (const TextBox &box : boxes) {
        if (!box.anchor.isValid() || box.text == nullptr || pageHeight <= 0)
            continue;
        const QTextLayout *layout = box.anchor.layout();
        if (layout == nullptr || layout->lineCount() == 0)
            continue;
        const double top = layout->position().y() - box.reserved;
        const double anchorTop = layout->position().y() + layout->lineAt(0).y();
        if (int(std::floor(anchorTop / pageHeight)) != page)
            continue;
        const rtf::ShapeFrame &frame = box.frame;
        double x = frame.left * unitsPerTwip;
        if (frame.horizontal == rtf::ShapeAnchor::Page)
            x -= margins.x();
        double y = frame.top * unitsPerTwip;
        if (frame.vertical == rtf::ShapeAnchor::Page)
            y -= margins.y();
        else if (frame.vertical == rtf::ShapeAnchor::ColumnOrParagraph)
            y += top - page * pageHeight;
        const QSizeF size((frame.right - frame.left) * unitsPerTwip, (frame.bottom - frame.top) * unitsPerTwip);
        painter.save();
        painter.translate(x, y);
        if (frame.line) {
            painter.setPen(QPen(Qt::black, 15 * unitsPerTwip)); // three quarters of a point
            painter.drawRect(QRectF(QPointF(), size));
        }
        painter.translate(InsetX * unitsPerTwip, InsetY * unitsPerTwip);
        QAbstractTextDocumentLayout::PaintContext context;
        context.palette.setColor(QPalette::Text, Qt::black);
        context.clip = QRectF(QPointF(-InsetX * unitsPerTwip, -InsetY * unitsPerTwip), size);
        box.text->documentLayout()->draw(&painter, context);
        painter.restore();
    }
}

} // namespace scrivane
