#include "TextBoxes.h"

#include "DocumentCopy.h"
#include "EditorDocumentFormats.h"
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
bool outOfTheFlow(const rtf::ShapeFrame &frame) { return frame.wrap == 1 || frame.wrap == 3 || frame.wrap == 5; }

// A box the text goes around (square or tight), beside the paragraph it is
// anchored to, narrow enough for text beside it.
bool besideItsParagraph(const rtf::ShapeFrame &frame, double textWidth)
{
    return (frame.wrap == 2 || frame.wrap == 4) && frame.vertical == rtf::ShapeAnchor::ColumnOrParagraph &&
           frame.horizontal != rtf::ShapeAnchor::Page && frame.right - frame.left <= textWidth / 2;
}

// Word's distance between a box and the text around it: an eighth of an inch.
constexpr int AroundDistance = 180;

// Where a frame stands, in the piece's units from the top left of its page's
// text; `anchorTop` is where its paragraph's room begins on that page.
QPointF framePlace(const rtf::PositionedFrame &f, const QSizeF &size, const BoxPage &page, double anchorTop,
                   double unitsPerTwip)
{
    using A = rtf::FrameAnchor;
    using L = rtf::FrameAlign;
    const auto place = [](L align, double position, double from, double length, double own) {
        switch (align) {
        case L::None: return from + position;
        case L::Centre: return from + (length - own) / 2;
        case L::End:
        case L::Outside: return from + length - own;
        case L::Start:
        case L::Inside:
        case L::Inline: break;
        }
        return from;
    };
    // A frame aligned to a side keeps its distance from the text from that side too.
    const bool acrossThePage = f.horizontal == A::Page;
    const double gap = (f.distanceX >= 0 ? f.distanceX : f.distance) * unitsPerTwip;
    const double inset = f.alignX == L::None || f.alignX == L::Centre ? 0 : gap;
    const double x = place(f.alignX, f.x * unitsPerTwip, (acrossThePage ? -page.text.left() : 0) + inset,
                           (acrossThePage ? page.paper.width() : page.text.width()) - 2 * inset, size.width());
    double from = 0, length = page.text.height();
    if (f.vertical == A::Page) {
        from = -page.text.top();
        length = page.paper.height();
    } else if (f.vertical == A::Paragraph || f.alignY == L::Inline) {
        from = anchorTop;
        length -= anchorTop;
    }
    return {x, place(f.alignY, f.y * unitsPerTwip, from, length, size.height())};
}

// Hidden, and of no space: Qt lays out the spaces around a paragraph it does not show.
void hide(const QTextBlock &first, const QTextBlock &last)
{
    for (QTextBlock b = first; b.isValid(); b = b.next()) {
        QTextBlockFormat none = b.blockFormat();
        none.setTopMargin(0);
        none.setBottomMargin(0);
        QTextCursor(b).setBlockFormat(none);
        b.setVisible(false);
        if (b == last)
            break;
    }
}

// Room made above a paragraph, in twips; the text goes on below it.
void makeRoomAbove(const QTextBlock &anchor, int room)
{
    QTextBlockFormat format = anchor.blockFormat();
    format.setTopMargin(std::max(0.0, format.topMargin()) + room / TwipsPerPixel);
    QTextCursor(anchor).setBlockFormat(format);
}

// True when nothing before `block` in its piece is shown.
bool firstShown(const QTextBlock &block)
{
    for (QTextBlock b = block.previous(); b.isValid(); b = b.previous())
        if (b.isVisible() && b.length() > 1)
            return false;
    return true;
}

// A frame's paragraphs laid out alone, the text's flow made to go around or below it.
void placeFrame(TextBox &box, const rtf::PositionedFrame &f, const QTextBlock &first, const QTextBlock &last,
                const BoxPage &page, double unitsPerTwip,
                const std::function<void(QTextDocument &text, double width)> &layOut)
{
    const double textWidth = page.text.width() / unitsPerTwip; // twips
    double width = f.width > 0 ? f.width : textWidth;
    layOut(*box.text, std::max(1.0, width * unitsPerTwip));
    if (f.width <= 0) {
        // As wide as its widest line.
        double widest = 0;
        for (QTextBlock b = box.text->begin(); b.isValid(); b = b.next())
            if (const QTextLayout *lines = b.layout())
                for (int l = 0; l < lines->lineCount(); ++l)
                    widest = std::max(widest, lines->lineAt(l).naturalTextWidth() + lines->position().x());
        if (widest > 0 && widest < width * unitsPerTwip) {
            width = std::ceil(widest + 1) / unitsPerTwip;
            box.text->setTextWidth(width * unitsPerTwip);
        }
    }
    const double laidOut = box.text->documentLayout()->documentSize().height();
    const double height = f.height < 0 ? -f.height * unitsPerTwip : std::max(f.height * unitsPerTwip, laidOut);
    box.size = QSizeF(width * unitsPerTwip, height);
    hide(first, last);
    const int gapX = f.distanceX >= 0 ? f.distanceX : f.distance;
    const int gapY = f.distanceY >= 0 ? f.distanceY : f.distance;
    QTextBlock anchor = box.anchor;
    if (f.vertical == rtf::FrameAnchor::Paragraph && f.wrap != rtf::FrameWrap::None && width <= textWidth / 2) {
        // Beside its paragraph, which goes on at its side.
        const double x = framePlace(f, box.size, page, 0, unitsPerTwip).x() / unitsPerTwip;
        QTextBlockFormat format = anchor.blockFormat();
        const double room = (width + 2 * gapX) / TwipsPerPixel; // the distance on either side
        if (x + width / 2 > textWidth / 2)
            format.setRightMargin(std::max(0.0, format.rightMargin()) + room);
        else
            format.setLeftMargin(std::max(0.0, format.leftMargin()) + room);
        QTextCursor(anchor).setBlockFormat(format);
        return;
    }
    if (f.vertical == rtf::FrameAnchor::Paragraph) {
        const int room = int(std::lround(framePlace(f, box.size, page, 0, unitsPerTwip).y() / unitsPerTwip +
                                         height / unitsPerTwip)) +
                         gapY;
        makeRoomAbove(anchor, std::max(0, room));
        box.reserved = std::max(0, room) * unitsPerTwip;
        return;
    }
    // Placed on the page: the text at its top starts below it.
    if (firstShown(anchor)) {
        const double bottom = framePlace(f, box.size, page, 0, unitsPerTwip).y() + height;
        if (bottom > 0)
            makeRoomAbove(anchor, int(std::lround(bottom / unitsPerTwip)) + gapY);
    }
}

// The pictures of a paragraph that float out of the text's flow, each taken
// out (left as an object of no size, so that nothing else moves) into a
// document of its own, laid out at its shape's width: pictures of the
// editor's own, and those it keeps and draws itself (metafiles, bitmaps).
void takeFloatingPicturesOut(QTextDocument &piece, const QTextBlock &block, std::vector<TextBox> &boxes,
                             double unitsPerTwip, const std::function<void(QTextDocument &text, double width)> &layOut)
{
    std::vector<std::pair<int, QTextCharFormat>> floating;
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextCharFormat format = it.fragment().charFormat();
        if (!format.isImageFormat() && !isKeptPicture(format))
            continue;
        const std::optional<rtf::ShapeFrame> frame = shapeOf(format);
        if (frame && rtf::floatsOutOfTheFlow(*frame))
            for (int i = 0; i < it.fragment().length(); ++i)
                floating.emplace_back(it.fragment().position() + i, format);
    }
    for (const auto &[position, format] : floating) {
        const rtf::ShapeFrame frame = *shapeOf(format);
        auto text = std::make_shared<QTextDocument>();
        QTextCursor inBox(text.get());
        if (format.isImageFormat()) {
            QTextImageFormat shown = format.toImageFormat();
            const QUrl name(shown.name());
            text->addResource(QTextDocument::ImageResource, name, piece.resource(QTextDocument::ImageResource, name));
            shown.clearProperty(ShapeProperty);
            shown.setWidth((frame.right - frame.left) / TwipsPerPixel);
            shown.setHeight((frame.bottom - frame.top) / TwipsPerPixel);
            inBox.insertImage(shown);
        } else {
            installTextObjects(*text);
            QTextCharFormat shown = format;
            shown.clearProperty(ShapeProperty);
            shown.setProperty(KeptWidthProperty, frame.right - frame.left);
            shown.setProperty(KeptHeightProperty, frame.bottom - frame.top);
            inBox.insertText(QString(QChar::ObjectReplacementCharacter), shown);
        }
        layOut(*text, std::max(1.0, (frame.right - frame.left) * unitsPerTwip));
        TextBox box;
        box.text = std::move(text);
        box.picture = true;
        box.frame = frame;
        box.anchor = block;
        box.reserved = 0;
        boxes.push_back(std::move(box));
        QTextCursor cursor(&piece);
        cursor.setPosition(position);
        cursor.setPosition(position + 1, QTextCursor::KeepAnchor);
        QTextCharFormat none;
        none.setObjectType(HiddenTextObject);
        cursor.setCharFormat(none);
    }
}

} // namespace

std::vector<TextBox> takeTextBoxesOut(QTextDocument &piece, const BoxPage &page, double unitsPerTwip,
                                      const std::function<void(QTextDocument &text, double width)> &layOut)
{
    std::vector<TextBox> boxes;
    QTextBlock block = piece.begin();
    while (block.isValid()) {
        const std::optional<rtf::ShapeFrame> frame = shapeOf(block.blockFormat());
        std::optional<rtf::PositionedFrame> positioned = positionedFrameOf(block.blockFormat());
        if (positioned && !positioned->places())
            positioned.reset();
        const bool inRoot = piece.frameAt(block.position()) == piece.rootFrame();
        const double textWidth = page.text.width() / unitsPerTwip;
        const bool beside = frame && besideItsParagraph(*frame, textWidth);
        if (!inRoot || (!positioned && (!frame || (!outOfTheFlow(*frame) && !beside)))) {
            if (inRoot && block.isVisible() && block.text().contains(QChar::ObjectReplacementCharacter))
                takeFloatingPicturesOut(piece, block, boxes, unitsPerTwip, layOut);
            block = block.next();
            continue;
        }
        // Its paragraphs: those after it in the same box or frame.
        const QTextBlock first = block;
        QTextBlock last = block;
        const auto same = [&](const QTextBlock &b) {
            return piece.frameAt(b.position()) == piece.rootFrame() &&
                   (positioned ? positionedFrameOf(b.blockFormat()) == positioned : shapeOf(b.blockFormat()) == frame);
        };
        while (last.next().isValid() && same(last.next()))
            last = last.next();
        const QTextBlock anchor = last.next();
        if (!anchor.isValid())
            break; // the piece's last paragraph: no paragraph to stand by
        TextBox box;
        box.anchor = anchor;
        box.reserved = 0;
        box.text = copyOfPart(piece, first.position(), last.position() + last.length() - 1);
        if (positioned) {
            box.positioned = positioned;
            placeFrame(box, *positioned, first, last, page, unitsPerTwip, layOut);
            boxes.push_back(std::move(box));
            block = anchor;
            continue;
        }
        box.frame = *frame;
        layOut(*box.text, std::max(1.0, (frame->right - frame->left - 2 * InsetX) * unitsPerTwip));
        hide(first, last);
        if (beside) {
            // The paragraph goes on at the box's other side.
            QTextBlockFormat format = anchor.blockFormat();
            if (frame->left + frame->right > textWidth)
                format.setRightMargin(std::max(0.0, format.rightMargin()) +
                                      std::max(0.0, textWidth - frame->left + AroundDistance) / TwipsPerPixel);
            else
                format.setLeftMargin(std::max(0.0, format.leftMargin()) +
                                     std::max(0, frame->right + AroundDistance) / TwipsPerPixel);
            QTextCursor(anchor).setBlockFormat(format);
        } else if (frame->wrap == 1) {
            // The text goes on below the box.
            const int room = std::max(0, frame->top) + (frame->bottom - frame->top);
            makeRoomAbove(anchor, room);
            box.reserved = room * unitsPerTwip;
        }
        boxes.push_back(std::move(box));
        block = anchor;
    }
    if (!boxes.empty())
        piece.markContentsDirty(0, piece.characterCount());
    return boxes;
}

void drawTextBoxes(QPainter &painter, const std::vector<TextBox> &boxes, int page, const BoxPage &place,
                   double unitsPerTwip)
{
    const double pageHeight = place.text.height();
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
        QAbstractTextDocumentLayout::PaintContext context;
        context.palette.setColor(QPalette::Text, Qt::black);
        painter.save();
        if (box.positioned) {
            painter.translate(
                framePlace(*box.positioned, box.size, place, place.flowTop + top - page * pageHeight, unitsPerTwip));
            context.clip = QRectF(QPointF(), box.size);
            box.text->documentLayout()->draw(&painter, context);
            painter.restore();
            continue;
        }
        const rtf::ShapeFrame &frame = box.frame;
        double x = frame.left * unitsPerTwip;
        if (frame.horizontal == rtf::ShapeAnchor::Page)
            x -= place.text.left();
        double y = frame.top * unitsPerTwip;
        if (frame.vertical == rtf::ShapeAnchor::Page)
            y -= place.text.top();
        else if (frame.vertical == rtf::ShapeAnchor::ColumnOrParagraph)
            y += place.flowTop + top - page * pageHeight;
        const QSizeF size((frame.right - frame.left) * unitsPerTwip, (frame.bottom - frame.top) * unitsPerTwip);
        painter.translate(x, y);
        if (box.picture) {
            context.clip = QRectF(QPointF(), size);
            box.text->documentLayout()->draw(&painter, context);
            painter.restore();
            continue;
        }
        if (frame.line) {
            painter.setPen(QPen(Qt::black, 15 * unitsPerTwip)); // three quarters of a point
            painter.drawRect(QRectF(QPointF(), size));
        }
        painter.translate(InsetX * unitsPerTwip, InsetY * unitsPerTwip);
        context.clip = QRectF(QPointF(-InsetX * unitsPerTwip, -InsetY * unitsPerTwip), size);
        box.text->documentLayout()->draw(&painter, context);
        painter.restore();
    }
}

} // namespace scrivane
