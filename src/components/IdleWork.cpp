#include "IdleWork.h"

#include "CommandList.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QCursor>
#include <QMenu>
#include <QStatusBar>
#include <QThread>

namespace scrivane {

QString hintOfControl(const QWidget *control)
{
    for (const QWidget *w = control; w != nullptr; w = w->parentWidget()) {
        if (!w->statusTip().isEmpty())
            return w->statusTip();
        if (w->isWindow())
            break;
    }
    return {};
}

IdleWork::IdleWork(QWidget *window, CommandList *commands, QStatusBar *statusBar)
    : QObject(window), m_window(window), m_commands(commands), m_statusBar(statusBar)
{
    // Refreshing changes nothing when nothing changed, so this does not keep
    // the loop awake: an idle program stays asleep.
    connect(QAbstractEventDispatcher::instance(QThread::currentThread()), &QAbstractEventDispatcher::aboutToBlock, this,
            &IdleWork::run);
}

void IdleWork::run()
{
    if (m_running || !m_window->isVisible() || !m_window->isEnabled())
        return;
    m_running = true;
    m_commands->refreshVisible();
    showHintUnderPointer();
    m_running = false;
}

void IdleWork::showHintUnderPointer()
{
    // While a menu is open, its highlighted entry owns the status bar.
    if (QApplication::activePopupWidget() != nullptr)
        return;
    QWidget *under = QApplication::widgetAt(QCursor::pos());
    if (under == nullptr || under->window() != m_window)
        return;
    const QString hint = hintOfControl(under);
    if (hint != m_shownHint) {
        m_shownHint = hint;
        m_statusBar->showMessage(hint);
    }
}

} // namespace scrivane
