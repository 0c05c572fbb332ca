#pragma once

#include <QObject>
#include <QQueue>
#include <QThread>
#include <QTimer>

#include <memory>

#include "SpeechMarkup.h"

class QTextToSpeech;

namespace scrivane::agent {

/// About how long a text takes to be said, or to be read where nothing says it.
int expectedSpeakingMs(const QString &text);

/// Speaks queued texts one after the other in French, on a thread of its own:
/// the speech engine blocks for seconds when it is created, and the program
/// must not wait for it. Through Speech Dispatcher it says when the voice
/// reaches each word; through Qt's engines (where Speech Dispatcher is not
/// there) it speaks whole texts without saying where it is. When the engine
/// never says that an utterance ended, a watchdog moves on after a time in
/// proportion to the text. A voice that does not begin, or stops saying
/// where it is before the end (Speech Dispatcher with no sound server), has
/// failed: its text ends there and from then on texts are shown without
/// it. Without an engine each text is still "shown" for a readable time,
/// and unavailable() says why, once.
class SpeechWorker : public QObject {
    Q_OBJECT

public:
    SpeechWorker() = default;
    ~SpeechWorker() override;

public slots:
    void start();
    void enqueue(const QString &text);
    /// Drops every text not yet spoken and stops the one being spoken.
    void stopReading();
    void stop();

signals:
    /// A text begins; wordsFollow says that wordReached() will follow it.
    void utteranceStarted(const QString &text, bool wordsFollow);
    /// The voice reached the word at [start, end) of the text being spoken.
    void wordReached(int start, int end);
    void utteranceFinished();
    void queueEmpty();
    void unavailable(const QString &reason);

private:
    void next();
    void finishCurrent();
    void startQtEngine(const QString &forced);
    void voiceFailed();
    void tellUnavailable(const QString &reason);
    std::unique_ptr<class SpeechDispatcher> m_dispatcher;
    quint64 m_message = 0; // the dispatcher's number of the text being spoken
    QList<MarkedLine::Word> m_words;
    QTextToSpeech *m_engine = nullptr;
    bool m_engineUsable = false;
    bool m_speaking = false;
    bool m_toldUnavailable = false;
    QString m_unavailableReason;
    QQueue<QString> m_queue;
    QTimer *m_watchdog = nullptr;
    QTimer *m_voiceSilent = nullptr; // no beginning, or no next word, in time
    bool m_voiceFailed = false;      // for the rest of the run
};

/// Owns the speech thread and its worker.
class SpeechService : public QObject {
    Q_OBJECT

public:
    SpeechService();
    ~SpeechService() override;

    void enqueue(const QString &text);
    /// Drops every text not yet spoken and stops the one being spoken.
    void stopReading();
    SpeechWorker *worker() const { return m_worker; }

private:
    QThread *m_thread;
    SpeechWorker *m_worker;
};

} // namespace scrivane::agent
