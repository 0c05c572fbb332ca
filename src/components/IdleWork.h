#pragma once

#include <QObject>
#include <QPointer>

class QStatusBar;

namespace scrivane {

class CommandList;

/// What the class library does whenever the event queue runs empty: refresh the
/// commands of the visible tool buttons, and put the long hint of the control
/// under the pointer (or of its nearest enclosing control that has one) into
/// the status bar.
class IdleWork : public QObject {
    Q_OBJECT

public:
    IdleWork(QWidget *window, CommandList *commands, QStatusBar *statusBar);

    /// One round of idle work (tests call it directly).
    void run();

private:
    void showHintUnderPointer();
    QWidget *m_window;
    CommandList *m_commands;
    QStatusBar *m_statusBar;
    QString m_shownHint;
    bool m_running = false;
};

/// The long hint that stands for a control: its own, or else that of its
/// nearest enclosing control that has one.
QString hintOfControl(const QWidget *control);

} // namespace scrivane
