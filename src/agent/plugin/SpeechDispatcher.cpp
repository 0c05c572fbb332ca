/*
 * Keeps one threaded connection to the speech service, sends it SSML and turns the library's
 * callbacks into Qt signals. The callbacks find their object through a global pointer under
 * instanceLock, which open() sets and the destructor clears. Until open() has succeeded, say()
 * gives 0 and cancel() does nothing. Signals are emitted with the lock held, so a slot run
 * directly from one must not destroy the object: the destructor would wait for that same lock.
 */
#include "SpeechDispatcher.h"

#include <QMutex>
#include <libspeechd.h>

namespace scrivane::agent {

namespace {

// The library's callbacks carry no pointer of ours: they reach the one
// open connection through this, which closing clears first.
QMutex instanceLock;
SpeechDispatcher *instance = nullptr;

void onEvent(size_t message, size_t, SPDNotificationType type)
{
    // Held while the signal is emitted, so that the destructor waits for a running callback and
    // the object outlives it.
    const QMutexLocker locked(&instanceLock);
    if (instance == nullptr)
        return;
    switch (type) {
    case SPD_EVENT_BEGIN: emit instance->begun(message); break;
    case SPD_EVENT_END: emit instance->ended(message); break;
    case SPD_EVENT_CANCEL: emit instance->cancelled(message); break;
    default: break;
    }
}

void onMark(size_t message, size_t, SPDNotificationType, char *mark)
{
    const QMutexLocker locked(&instanceLock);
    if (instance != nullptr && mark != nullptr)
        emit instance->markReached(message, QString::fromUtf8(mark));
}

SPDConnection *connection(void *opaque) { return static_cast<SPDConnection *>(opaque); }

} // namespace

SpeechDispatcher::SpeechDispatcher() = default;

SpeechDispatcher::~SpeechDispatcher()
{
    {
        // The lock is let go before spd_close(): that call waits for the library's thread, which
        // may itself be waiting here for the lock, and neither would go on.
        const QMutexLocker locked(&instanceLock);
        // An object whose open() was refused must not clear the pointer of the one that is
        // connected.
        if (instance == this)
            instance = nullptr;
    }
    if (m_connection != nullptr)
        spd_close(connection(m_connection)); // joins the library's thread
}

bool SpeechDispatcher::open(QString *why)
{
    {
        const QMutexLocker locked(&instanceLock);
        if (instance != nullptr) {
            *why = QStringLiteral("une autre connexion est ouverte");
            return false;
        }
    }
    char *error = nullptr;
    // Threaded mode is what lets the library call back while the program does other work.
    SPDConnection *opened = spd_open2("scrivane", "lecture", nullptr, SPD_MODE_THREADED, nullptr, 1, &error);
    if (opened == nullptr) {
        *why = error != nullptr ? QString::fromUtf8(error) : QStringLiteral("Speech Dispatcher ne répond pas");
        // The message is ours to release; freeing a null pointer does nothing.
        free(error);
        return false;
    }
    m_connection = opened;
    // The callbacks and the pointer are set before notifications are turned on, so the first event
    // already finds its way.
    opened->callback_begin = onEvent;
    opened->callback_end = onEvent;
    opened->callback_cancel = onEvent;
    opened->callback_im = onMark;
    {
        const QMutexLocker locked(&instanceLock);
        instance = this;
    }
    spd_set_notification_on(opened, SPD_BEGIN);
    spd_set_notification_on(opened, SPD_END);
    spd_set_notification_on(opened, SPD_CANCEL);
    spd_set_notification_on(opened, SPD_INDEX_MARKS);
    // say() sends markup; without this mode the service would take the tags for plain text.
    spd_set_data_mode(opened, SPD_DATA_SSML);
    spd_set_language(opened, "fr");
    return true;
}

quint64 SpeechDispatcher::say(const QString &ssml)
{
    if (m_connection == nullptr)
        return 0;
    const int message = spd_say(connection(m_connection), SPD_TEXT, ssml.toUtf8().constData());
    // The library reports a failure as a negative number, which becomes the 0 that callers test
    // for.
    return message > 0 ? quint64(message) : 0;
}

void SpeechDispatcher::cancel()
{
    if (m_connection != nullptr)
        spd_cancel(connection(m_connection));
}

} // namespace scrivane::agent
