/*
 * Flows the bar's child widgets into rows and derives the bar's height from them. layoutItems()
 * does both jobs: the size hints call it only to measure, while resizing and child changes call it
 * to move the items. When the height no longer fits, updateGeometry() makes the parent layout ask
 * for the hints again.
 */
#include "ToolBar.h"

#include <QEvent>
#include <QResizeEvent>

namespace scrivane {

ToolBar::ToolBar(QWidget *parent) : QFrame(parent) {}

void ToolBar::setWrapable(bool on)
{
    m_wrapable = on;
    updateGeometry();
}

// Places the items in rows no wider than `width`; returns the height used.
int ToolBar::layoutItems(int width, bool apply) const
{
    constexpr int top = 2; // room for the line along the top edge
    int x = 0;
    int y = top;
    int rowHeight = 0;
    for (QObject *child : children()) {
        auto *item = qobject_cast<QWidget *>(child);
        if (item == nullptr || item->isWindow() || item->isHidden())
            continue;
        const QSize size = item->size().isEmpty() ? item->sizeHint() : item->size();
        // An item wider than the bar still gets a row, since x is 0 there. At width 100, two items
        // of 60 by 20 land at y 2 and 22, and the height is 42.
        if (x > 0 && x + size.width() > width) {
            x = 0;
            y += rowHeight;
            rowHeight = 0;
        }
        if (apply)
            item->setGeometry(QRect(QPoint(x, y), size));
        x += size.width();
        rowHeight = std::max(rowHeight, size.height());
    }
    return y + rowHeight;
}

int ToolBar::heightForWidth(int width) const { return m_wrapable ? layoutItems(width, false) : height(); }

QSize ToolBar::sizeHint() const
{
    if (!m_wrapable)
        return QFrame::sizeHint();
    const int w = std::max(width(), 1);
    return {w, heightForWidth(w)};
}

QSize ToolBar::minimumSizeHint() const
{
    if (!m_wrapable)
        return QFrame::minimumSizeHint();
    // No minimum width, so that a parent layout can narrow the bar until its items wrap.
    return {0, heightForWidth(std::max(width(), 1))};
}

void ToolBar::resizeEvent(QResizeEvent *event)
{
    QFrame::resizeEvent(event);
    if (m_wrapable) {
        const int needed = layoutItems(event->size().width(), true);
        // Asking only on a difference lets the exchange with the parent layout settle.
        if (needed != event->size().height())
            updateGeometry();
    }
}

bool ToolBar::event(QEvent *event)
{
    if (m_wrapable && (event->type() == QEvent::ChildAdded || event->type() == QEvent::LayoutRequest)) {
        layoutItems(width(), true);
        updateGeometry();
    }
    return QFrame::event(event);
}

} // namespace scrivane
