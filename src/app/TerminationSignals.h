#pragma once

#include <QObject>

class QSocketNotifier;

namespace scrivane {

/// Turns SIGTERM and SIGHUP (a system shut-down, a closed terminal) into a Qt
/// signal on the window's thread, where the program can still keep the
/// user's work before it ends. One instance per process.
class TerminationSignals : public QObject {
    Q_OBJECT

public:
    explicit TerminationSignals(QObject *parent = nullptr);
    ~TerminationSignals() override;

signals:
    void received(int signalNumber);

private:
    void readPending();
    QSocketNotifier *m_notifier = nullptr;
};

} // namespace scrivane
