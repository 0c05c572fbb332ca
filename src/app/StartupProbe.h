#pragma once

#include <QElapsedTimer>
#include <QObject>

namespace scrivane {

class Tscrivane;

/// When SCRIVANE_PROBE is set, reports on standard output what the user sees
/// at the main window's first paint (time since start, title, state, focus,
/// document), and with SCRIVANE_PROBE=quit closes the window right after.
/// Start-up benchmarks and the end-to-end tests read it.
class StartupProbe : public QObject {
    Q_OBJECT

public:
    StartupProbe(Tscrivane *window, const QElapsedTimer &sinceStart);
    static bool wanted();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void report();
    Tscrivane *m_window;
    QElapsedTimer m_sinceStart;
    qint64 m_paintMs = -1;
};

} // namespace scrivane
