/*
 * Paints over text that is already laid out the parts of a paragraph that Qt's layout does not
 * draw: tab leaders, bar tabs, border boxes and some list markers. One walk goes down the blocks
 * from the first in sight and stops at the first that starts below the area. For each block it
 * draws the border box of its run if that is due, then, if the block meets the area, its list
 * marker and tab decorations. Frames and tab stops are decoded from the block formats in twips,
 * and the document's layout scale turns them into its coordinates.
 */
#include "ParagraphDecorations.h"

#include "BlocksInSight.h"
#include "EditorDocumentFormats.h"
#include "ListMarkers.h"
#include "ParagraphSpacing.h"
#include "TextObjects.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetricsF>
#include <QPainter>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QTextList>
#include <algorithm>
#include <cmath>

namespace scrivane {

namespace {

// The character a leader repeats, or none for a line.
QChar leaderCharacter(rtf::TabLeader leader)
{
    switch (leader) {
    case rtf::TabLeader::Dots: return QLatin1Char('.');
    case rtf::TabLeader::MiddleDots: return QChar(0x00B7);
    case rtf::TabLeader::Hyphens: return QLatin1Char('-');
    case rtf::TabLeader::Equals: return QLatin1Char('=');
    default: return {};
    }
}

// Marks stand at multiples of their own advance, and one is drawn only if it ends by `to`. With
// `from` 23, `to` 40 and an advance of 4, the first is at 24 and the last at 36. A leader without
// a character becomes a line just under the baseline, so callers must leave out `None` themselves.
void drawLeader(QPainter &painter, rtf::TabLeader leader, const QFont &font, const QColor &ink, double from, double to,
                double baseline, double scale)
{
    painter.setPen(QPen(ink, (leader == rtf::TabLeader::ThickLine ? 1.5 : 0.75) * scale));
    const QChar mark = leaderCharacter(leader);
    if (mark.isNull()) {
        painter.drawLine(QPointF(from, baseline + 1.5 * scale), QPointF(to, baseline + 1.5 * scale));
        return;
    }
    // Sized in the pixels the layout measures in, whatever the painter's device.
    QFont pixelFont = font;
    // A 12 point font at scale 1 becomes 16 pixels. A font that was sized in pixels reports -1
    // points and keeps its size.
    if (font.pointSizeF() > 0)
        pixelFont.setPixelSize(std::max(1, qRound(font.pointSizeF() * 96 * scale / 72)));
    painter.setFont(pixelFont);
    const QFontMetricsF metrics(pixelFont);
    // One after the other, as word processors set them.
    const double step = metrics.horizontalAdvance(mark);
    // A mark without width would never move `x` on, and the loop below would not end.
    if (step <= 0)
        return;
    // On a grid of their own, so that the marks of lines one above the other line up.
    for (double x = std::ceil(from / step) * step; x + metrics.horizontalAdvance(mark) <= to; x += step)
        painter.drawText(QPointF(x, baseline), QString(mark));
}

void drawBlock(QPainter &painter, const QTextBlock &block, const QPointF &origin, const QList<rtf::TabStop> &stops,
               double scale)
{
    // Pixels of the layout for one twip, at the document's scale.
    const double twips = scale / TwipsPerPixel;
    const QTextLayout *layout = block.layout();
    const QString text = block.text();
    for (int i = 0; i < layout->lineCount(); ++i) {
        const QTextLine line = layout->lineAt(i);
        const QPointF lineOrigin = origin + line.position();
        // The bar is drawn line by line, each piece as high as its line, so it runs down the whole
        // paragraph whether or not the text has tabs.
        for (const rtf::TabStop &stop : stops)
            if (stop.kind == rtf::TabKind::Bar) {
                const double x = origin.x() + stop.position * twips;
                painter.setPen(QPen(Qt::black, 0.75 * scale));
                painter.drawLine(QPointF(x, lineOrigin.y()), QPointF(x, lineOrigin.y() + line.height()));
            }
        for (int at = line.textStart(); at < line.textStart() + line.textLength(); ++at) {
            if (text.at(at) != QLatin1Char('\t'))
                continue;
            const double from = line.cursorToX(at);
            const double to = line.cursorToX(at + 1);
            // The stop the tab went to: the first one past where it starts, as Qt picks it.
            const rtf::TabStop *reached = nullptr;
            // The first match in list order wins, so the stops must come in ascending position.
            // The half pixel keeps a tab that starts on a stop from matching that same stop
            // through rounding.
            for (const rtf::TabStop &stop : stops)
                if (stop.kind != rtf::TabKind::Bar && stop.position * twips > from + 0.5 * scale) {
                    reached = &stop;
                    break;
                }
            // A tab past the last kept stop has no leader to show. The leader is drawn one pixel
            // in from each end, so a gap under two pixels leaves it no room.
            if (reached == nullptr || reached->leader == rtf::TabLeader::None || to - from < 2 * scale)
                continue;
            // A cursor's character format is that of the character before it, so it has to stand
            // just after the tab to give the tab's own font and colour.
            QTextCursor cursor(block);
            cursor.setPosition(block.position() + at + 1);
            const QTextCharFormat format = cursor.charFormat();
            const QBrush brush = format.foreground();
            const QColor ink = brush.style() != Qt::NoBrush ? brush.color() : QColor(Qt::black);
            // Positions in a line are the layout's, whose left edge is the block's.
            drawLeader(painter, reached->leader, format.font(), ink, origin.x() + from + scale, origin.x() + to - scale,
                       lineOrigin.y() + line.ascent(), scale);
        }
    }
}

QPen borderPen(const rtf::BorderLine &line, double scale)
{
    // A hairline or zero width still shows: at scale 1 it is drawn 0.75 wide, or 1.5 when thick.
    const double width =
        std::max(line.width / TwipsPerPixel, 0.75) * (line.style == rtf::BorderStyle::Thick ? 2 : 1) * scale;
    QPen pen(line.color ? QColor(QRgb(*line.color)) : QColor(Qt::black), width, Qt::SolidLine, Qt::FlatCap);
    if (line.style == rtf::BorderStyle::Dotted)
        pen.setStyle(Qt::DotLine);
    else if (line.style == rtf::BorderStyle::Dashed)
        pen.setStyle(Qt::DashLine);
    return pen;
}

// One side of a box, from `a` to `b`; a double line is two, `inward` apart towards the text.
void drawSide(QPainter &painter, const rtf::BorderLine &line, QPointF a, QPointF b, QPointF inward, double scale)
{
    if (line.style == rtf::BorderStyle::None)
        return;
    painter.setPen(borderPen(line, scale));
    painter.drawLine(a, b);
    if (line.style == rtf::BorderStyle::Double) {
        const QPointF step = inward * (painter.pen().widthF() + 1.5 * scale);
        painter.drawLine(a + step, b + step);
    }
}

// The box of a run of paragraphs in the document's outermost frame: from the
// left to the right indent, each side its space away from the text.
void drawBox(QPainter &painter, const QTextDocument &document, const rtf::ParagraphFrame &frame,
             const QTextBlock &first, const QTextBlock &last)
{
    QAbstractTextDocumentLayout *layout = document.documentLayout();
    // The first paragraph's indents set both sides for the whole run; the last paragraph gives
    // only the bottom edge.
    const QTextBlockFormat format = first.blockFormat();
    const double margin = document.documentMargin();
    const double scale = layoutScale(document);
    const double space = scale / TwipsPerPixel;
    // Its space from the text, but never past the page's text area, where
    // printing draws nothing.
    const double width = document.pageSize().width();
    const double left =
        std::max(margin + format.leftMargin() - frame.sides[rtf::LeftBorder].space * space - 2 * scale, scale);
    const double right = std::min(
        width - margin - format.rightMargin() + frame.sides[rtf::RightBorder].space * space + 2 * scale, width - scale);
    const double top =
        std::max(layout->blockBoundingRect(first).top() - frame.sides[rtf::TopBorder].space * space - scale, scale);
    const double bottom =
        layout->blockBoundingRect(last).bottom() + frame.sides[rtf::BottomBorder].space * space + scale;
    // The inward directions follow the painter's axes, where y grows downwards, so the top side's
    // second line goes to positive y.
    drawSide(painter, frame.sides[rtf::TopBorder], {left, top}, {right, top}, {0, 1}, scale);
    drawSide(painter, frame.sides[rtf::BottomBorder], {left, bottom}, {right, bottom}, {0, -1}, scale);
    drawSide(painter, frame.sides[rtf::LeftBorder], {left, top}, {left, bottom}, {1, 0}, scale);
    drawSide(painter, frame.sides[rtf::RightBorder], {right, top}, {right, bottom}, {-1, 0}, scale);
}

bool hasBorders(const std::optional<rtf::ParagraphFrame> &frame)
{
    // A frame may hold a background alone. That is part of the block format, which the layout
    // paints, so it needs no box here.
    return frame && std::any_of(frame->sides.begin(), frame->sides.end(),
                                [](const rtf::BorderLine &l) { return l.style != rtf::BorderStyle::None; });
}

} // namespace

void drawParagraphDecorations(QPainter &painter, const QTextDocument &document, const QRectF &area)
{
    drawParagraphDecorations(painter, document, area, firstBlockInSight(document, area));
}

void drawParagraphDecorations(QPainter &painter, const QTextDocument &document, const QRectF &area,
                              const QTextBlock &start)
{
    QAbstractTextDocumentLayout *layout = document.documentLayout();
    // The helpers change the pen and the font and leave them changed; the caller gets its own back
    // at the end.
    painter.save();
    const double scale = layoutScale(document);
    for (QTextBlock block = start; block.isValid(); block = block.next()) {
        const bool laidOut = block.layout() != nullptr;
        const QRectF box = laidOut ? layout->blockBoundingRect(block) : QRectF();
        if (laidOut && box.top() > area.bottom())
            break;
        // A box around the paragraphs of a run with the same borders, drawn
        // once from its first paragraph (or from the first one in sight).
        if (const std::optional<rtf::ParagraphFrame> frame = frameOf(block.blockFormat());
            hasBorders(frame) && document.frameAt(block.position()) == document.rootFrame()) {
            const QTextBlock previous = block.previous();
            // If paragraphs 3 to 7 share a frame and the walk starts at 5, the box is drawn at 5,
            // and 6 and 7 skip it because the paragraph before them matches.
            if (block == start || !previous.isValid() || frameOf(previous.blockFormat()) != frame) {
                QTextBlock last = block;
                while (last.next().isValid() && frameOf(last.next().blockFormat()) == frame &&
                       document.frameAt(last.next().position()) == document.rootFrame())
                    last = last.next();
                // Going back above the starting paragraph puts the top side where the run really
                // begins, not across its middle at the edge of the repainted area.
                QTextBlock first = block;
                while (first.previous().isValid() && frameOf(first.previous().blockFormat()) == frame &&
                       document.frameAt(first.previous().position()) == document.rootFrame())
                    first = first.previous();
                drawBox(painter, document, *frame, first, last);
            }
        }
        // This test comes after the borders because a box reaches beyond its paragraphs' own
        // rectangles and can meet the area when they do not.
        if (!laidOut || !box.intersects(area))
            continue;
        if (const QTextList *list = block.textList();
            list != nullptr && list->format().hasProperty(ListMarkerStyleProperty))
            drawListMarker(painter, block, box, scale);
        // These are the stops as kept for saving; the positions given to Qt have neither bars nor
        // leaders.
        const QList<rtf::TabStop> tabs = tabStopsOf(block.blockFormat());
        const bool drawn = std::any_of(tabs.cbegin(), tabs.cend(), [](const rtf::TabStop &t) {
            return t.leader != rtf::TabLeader::None || t.kind == rtf::TabKind::Bar;
        });
        // Plain tabs need nothing drawn, which spares most paragraphs the search through their
        // characters.
        if (drawn)
            drawBlock(painter, block, box.topLeft(), tabs, scale);
    }
    painter.restore();
}

} // namespace scrivane
