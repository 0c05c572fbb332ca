/*
 * Watches the events of the whole application and picks out the key presses meant for one window.
 * route() compares each with the shortcuts of the menu entries, then with those of the command
 * list. A true result ends the event in the filter, while false lets it travel on.
 */
#include "ShortcutRouter.h"

#include "CommandList.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>

namespace scrivane {

ShortcutRouter::ShortcutRouter(QWidget *window, QMenuBar *menuBar, CommandList *commands)
    : QObject(window), m_window(window), m_menuBar(menuBar), m_commands(commands)
{
    qApp->installEventFilter(this);
}

namespace {
QKeySequence sequenceOf(const QKeyEvent *event)
{
    // The keypad flag is dropped, so a digit typed on the keypad matches the same shortcut as one
    // from the main row.
    const Qt::KeyboardModifiers modifiers =
        event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    int key = event->key();
    // Shift+Tab arrives as Key_Backtab with Shift still set; this makes it equal to a shortcut
    // written "Shift+Tab".
    if (key == Qt::Key_Backtab)
        key = Qt::Key_Tab;
    return QKeySequence(QKeyCombination(modifiers, static_cast<Qt::Key>(key)));
}
} // namespace

bool ShortcutRouter::route(const QKeyEvent *event)
{
    const QKeySequence pressed = sequenceOf(event);
    for (QMenu *menu : m_menuBar->findChildren<QMenu *>()) {
        for (QAction *entry : menu->actions()) {
            QAction *command = CommandList::linkedCommand(entry, *m_commands);
            if (command == nullptr || command->shortcut() != pressed)
                continue;
            // Must come before isEnabled() is read, so that the answer fits the present state.
            m_commands->refreshMenu(menu);
            if (command->isEnabled())
                entry->trigger();
            return true; // used up, even when disabled
        }
    }
    for (QAction *command : m_commands->commands()) {
        if (!command->shortcut().isEmpty() && command->shortcut() == pressed)
            return m_commands->executeReporting(command);
    }
    return false;
}

bool ShortcutRouter::eventFilter(QObject *watched, QEvent *event)
{
    // Key presses also pass through QWindow objects, which are no widgets; this test makes the
    // cast below valid.
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
        return false;
    auto *widget = static_cast<QWidget *>(watched);
    // While a popup is open its keys are left to it, so menus keep their own navigation.
    if (widget->window() != m_window || QApplication::activePopupWidget() != nullptr)
        return false;
    // Each key press reaches the filter once per receiver on its way up;
    // route it only on its first stop, the focused control.
    if (widget != QApplication::focusWidget() && widget != m_window)
        return false;
    return route(static_cast<QKeyEvent *>(event));
}

} // namespace scrivane
