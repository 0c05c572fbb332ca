#pragma once

#include <QObject>

class QKeyEvent;
class QMenu;
class QMenuBar;

namespace scrivane {

class CommandList;

/// Routes key presses in a window to its commands before the focused control
/// sees them: first the menu entries, whose shortcuts are their commands' (an
/// entry takes its key even when disabled), then the command list in order (a
/// command takes the key only when it ran). A key that nothing takes goes on
/// to the focused control.
class ShortcutRouter : public QObject {
    Q_OBJECT

public:
    ShortcutRouter(QWidget *window, QMenuBar *menuBar, CommandList *commands);

    /// Offers a key press; returns true when it was used up.
    bool route(const QKeyEvent *event);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *m_window;
    QMenuBar *m_menuBar;
    CommandList *m_commands;
};

} // namespace scrivane
