/*
 * Wraps a line of text to a box's width, groups the wrapped lines into pages by the box's height,
 * and draws text with the same wrapping. The constructor works out the ranges once, pageOf() looks
 * a position up in them, and draw() lays its text out anew each time. Both layouts go through
 * prepare() and take their width from the box, so cutting and drawing must be given the same font
 * and box.
 */
#include "BalloonPages.h"

#include <QPainter>
#include <QTextLayout>

namespace scrivane::agent {

namespace {

// Words wrap at their ends; a word longer than a line, anywhere.
void prepare(QTextLayout &layout)
{
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
}

} // namespace

void BalloonPages::draw(QPainter &painter, const QRectF &box, const QString &text, const QFont &font)
{
    QTextLayout layout(text, font, painter.device());
    prepare(layout);
    layout.beginLayout();
    double y = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(box.width());
        line.setPosition(QPointF(0, y));
        y += line.height();
    }
    layout.endLayout();
    layout.draw(&painter, box.topLeft());
}

BalloonPages::BalloonPages(const QString &text, const QFont &font, QSizeF box)
{
    if (text.isEmpty())
        return;
    QTextLayout layout(text, font);
    prepare(layout);
    layout.beginLayout();
    QList<Page> lines;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(box.width());
        lines.append({line.textStart(), line.textStart() + line.textLength()});
    }
    layout.endLayout();
    double lineHeight = 1;
    for (int i = 0; i < layout.lineCount(); ++i)
        lineHeight = std::max(lineHeight, layout.lineAt(i).height());
    // The tallest line decides: a box 66 high with lines of 15 holds 4. A box lower than one line
    // still gets one; with 0 the loop below would not advance.
    const int perPage = std::max(1, int(box.height() / lineHeight));
    for (qsizetype first = 0; first < lines.size(); first += perPage) {
        const qsizetype last = std::min(first + perPage, lines.size()) - 1;
        m_pages.append({lines.at(first).start, lines.at(last).end});
    }
}

int BalloonPages::pageOf(int position) const
{
    // Pages are in ascending order, so the first that ends past the position holds it: with [0,
    // 40) and [40, 70), 39 gives 0 and 40 gives 1. A position past the text gives the last page,
    // and no pages give -1.
    for (qsizetype i = 0; i < m_pages.size(); ++i)
        if (position < m_pages.at(i).end)
            return int(i);
    return int(m_pages.size()) - 1;
}

} // namespace scrivane::agent
