#pragma once

#include <QObject>
#include <QString>

namespace scrivane::agent {

/// A connection to Speech Dispatcher, the desktop's speech service, through
/// its own library: it speaks SSML and says when the voice begins, reaches a
/// mark, ends or is cancelled (Qt's speech module says none of the marks).
/// Its signals come from the library's thread: connect them queued. One
/// connection a process.
class SpeechDispatcher : public QObject {
    Q_OBJECT

public:
    SpeechDispatcher();
    ~SpeechDispatcher() override;

    /// Connects, in French; false, with the reason, when the service is not there.
    bool open(QString *why);
    /// Speaks SSML after what is being spoken; the message's number, or 0.
    quint64 say(const QString &ssml);
    /// Stops what is spoken and drops what waits.
    void cancel();

signals:
    void begun(quint64 message);
    void markReached(quint64 message, const QString &mark);
    void ended(quint64 message);
    void cancelled(quint64 message);

private:
    void *m_connection = nullptr; // the library's SPDConnection, an unnamed type
};

} // namespace scrivane::agent
