/*
 * Carries SIGTERM and SIGHUP into the Qt event loop over a socket pair: the handler writes the
 * signal number as one byte to one end, and a notifier on the other end has it read and emitted as
 * received().
 */
#include "TerminationSignals.h"

#include <QSocketNotifier>
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace scrivane {

namespace {
int pipeEnds[2] = {-1, -1};

// All a signal handler may safely do: pass the number on.
void passOn(int signalNumber)
{
    const unsigned char number = static_cast<unsigned char>(signalNumber);
    [[maybe_unused]] const ssize_t written = ::write(pipeEnds[0], &number, 1);
}
} // namespace

TerminationSignals::TerminationSignals(QObject *parent) : QObject(parent)
{
    // Without the pair m_notifier stays null, the signals keep their current handling, and the
    // destructor has nothing to undo.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pipeEnds) != 0)
        return;
    m_notifier = new QSocketNotifier(pipeEnds[1], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &TerminationSignals::readPending);
    struct sigaction action = {};
    action.sa_handler = passOn;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGHUP, &action, nullptr);
}

TerminationSignals::~TerminationSignals()
{
    if (m_notifier == nullptr)
        return;
    // The default handling comes back before the ends are closed, so the handler is not left with
    // a closed descriptor.
    std::signal(SIGTERM, SIG_DFL);
    std::signal(SIGHUP, SIG_DFL);
    ::close(pipeEnds[0]);
    ::close(pipeEnds[1]);
    pipeEnds[0] = pipeEnds[1] = -1;
}

void TerminationSignals::readPending()
{
    unsigned char number = 0;
    if (::read(pipeEnds[1], &number, 1) == 1)
        emit received(number);
}

} // namespace scrivane
