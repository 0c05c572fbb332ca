/*
 * Remembers the last focused widget that was no menu and answers with it while a menu holds the
 * focus. Both public functions share one static pointer, and its first use needs a running
 * QApplication, whose focus signal it connects to.
 */
#include "MenuFocus.h"

#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>

namespace scrivane {

namespace {

bool isMenu(const QWidget *widget)
{
    return qobject_cast<const QMenu *>(widget) || qobject_cast<const QMenuBar *>(widget);
}

// The last widget outside menus that had the focus.
QPointer<QWidget> &focusOutsideMenus()
{
    // Set up once. The signal reports later changes only, so the widget focused at this moment has
    // to be read directly.
    static QPointer<QWidget> last = [] {
        QObject::connect(qApp, &QApplication::focusChanged, qApp, [](QWidget *, QWidget *now) {
            if (now != nullptr && !isMenu(now))
                focusOutsideMenus() = now;
        });
        QWidget *now = QApplication::focusWidget();
        return QPointer<QWidget>(now != nullptr && !isMenu(now) ? now : nullptr);
    }();
    return last;
}

bool menuHoldsFocus()
{
    const QWidget *focus = QApplication::focusWidget();
    return isMenu(focus) || qobject_cast<QMenu *>(QApplication::activePopupWidget()) != nullptr;
}

} // namespace

bool hasFocusBesideMenus(const QWidget *widget)
{
    // Fetched before the early return, so that tracking starts even when the widget has the focus
    // now.
    const QWidget *lent = focusOutsideMenus();
    if (widget->hasFocus())
        return true;
    return menuHoldsFocus() && lent == widget;
}

QWidget *focusWidgetBesideMenus(const QWidget *window)
{
    QWidget *lent = focusOutsideMenus();
    QWidget *focus = window->focusWidget();
    if (focus != nullptr && !isMenu(focus))
        return focus;
    return menuHoldsFocus() && lent != nullptr && lent->window() == window ? lent : focus;
}

} // namespace scrivane
