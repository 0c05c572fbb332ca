/*
 * Waits as an event filter for the first paint of the main window, notes the time since start, and
 * prints one line on the window's state once the event loop has control again.
 */
#include "StartupProbe.h"

#include "RichEdit.h"
#include "W2kMain.h"

#include <QEvent>
#include <QTimer>
#include <cstdio>

namespace scrivane {

StartupProbe::StartupProbe(Tscrivane *window, const QElapsedTimer &sinceStart)
    : QObject(window), m_window(window), m_sinceStart(sinceStart)
{
    window->installEventFilter(this);
}

bool StartupProbe::wanted() { return qEnvironmentVariableIsSet("SCRIVANE_PROBE"); }

bool StartupProbe::eventFilter(QObject *watched, QEvent *event)
{
    // m_paintMs starts at -1 and is set here, so later paints do not report again.
    if (watched == m_window && event->type() == QEvent::Paint && m_paintMs < 0) {
        m_paintMs = m_sinceStart.elapsed();
        // Report once the paint and the activation that follows it are done.
        QTimer::singleShot(0, this, &StartupProbe::report);
    }
    // False lets the window handle the event as usual.
    return false;
}

void StartupProbe::report()
{
    QWidget *focus = m_window->focusWidget();
    const QString line =
        QStringLiteral("probe: first-paint-ms=%1 title=\"%2\" maximized=%3 focus=%4 text-length=%5 file=\"%6\"\n")
            .arg(m_paintMs)
            .arg(m_window->windowTitle())
            .arg(m_window->isMaximized() ? 1 : 0)
            .arg(focus != nullptr ? focus->objectName() : QStringLiteral("none"))
            .arg(m_window->RichEdit1()->textLength())
            .arg(m_window->currentFile());
    std::fputs(line.toUtf8().constData(), stdout);
    // Standard output to a pipe is block-buffered; the flush lets a waiting reader get the line at
    // once.
    std::fflush(stdout);
    if (qEnvironmentVariable("SCRIVANE_PROBE") == QLatin1String("quit"))
        m_window->close();
}

} // namespace scrivane
