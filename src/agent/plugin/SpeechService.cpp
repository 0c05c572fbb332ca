#include "SpeechService.h"

#include "SpeechDispatcher.h"

#include <QLocale>
#include <QTextToSpeech>

namespace scrivane::agent {

namespace {
// How long a text may take before the watchdog moves on, and how long it is
// shown when nothing can speak it.
int watchdogMs(const QString &text) { return 4000 + 150 * static_cast<int>(text.size()); }
// A voice begins within this once asked, and says the next word within it
// once it said one (a word and the pause after a sentence take well under).
constexpr int VoiceSilentMs = 4000;
} // namespace

// A text of 50 characters gives 3800 ms here and 11500 ms for the watchdog, which leaves a slow
// voice time to finish.
int expectedSpeakingMs(const QString &text) { return 800 + 60 * static_cast<int>(text.size()); }

SpeechWorker::~SpeechWorker() = default;

void SpeechWorker::start()
{
    m_watchdog = new QTimer(this);
    m_watchdog->setSingleShot(true);
    connect(m_watchdog, &QTimer::timeout, this, &SpeechWorker::finishCurrent);
    m_voiceSilent = new QTimer(this);
    m_voiceSilent->setSingleShot(true);
    connect(m_voiceSilent, &QTimer::timeout, this, &SpeechWorker::voiceFailed);

    const QString forced = qEnvironmentVariable("SCRIVANE_SPEECH_ENGINE");
    if (forced.isEmpty() || forced == QLatin1String("speechd")) {
        auto dispatcher = std::make_unique<SpeechDispatcher>();
        QString why;
        if (dispatcher->open(&why)) {
            m_dispatcher = std::move(dispatcher);
            connect(m_dispatcher.get(), &SpeechDispatcher::markReached, this,
                    [this](quint64 message, const QString &mark) {
                        bool number = false;
                        const int word = mark.toInt(&number);
                        if (m_speaking && message == m_message && number && word >= 0 && word < m_words.size()) {
                            m_voiceSilent->start(VoiceSilentMs);
                            emit wordReached(m_words.at(word).start, m_words.at(word).end);
                        }
                    });
            // Begun, the voice may say no word at all: the watchdog then
            // bounds the text, as with a voice that never says where it is.
            connect(m_dispatcher.get(), &SpeechDispatcher::begun, this, [this](quint64 message) {
                if (m_speaking && message == m_message)
                    m_voiceSilent->stop();
            });
            const auto ended = [this](quint64 message) {
                if (m_speaking && message == m_message)
                    finishCurrent();
            };
            connect(m_dispatcher.get(), &SpeechDispatcher::ended, this, ended);
            connect(m_dispatcher.get(), &SpeechDispatcher::cancelled, this, ended);
            m_engineUsable = true;
            next();
            return;
        }
    }
    startQtEngine(forced);
}

void SpeechWorker::startQtEngine(const QString &forced)
{
    const QStringList engines = QTextToSpeech::availableEngines();
    // A forced engine wins, then speechd, then the first one listed. With no engine at all
    // value(0) gives an empty name, caught below.
    const QString engine =
        !forced.isEmpty() ? forced
                          : (engines.contains(QLatin1String("speechd")) ? QStringLiteral("speechd") : engines.value(0));
    if (engine.isEmpty() || !engines.contains(engine)) {
        m_unavailableReason = QStringLiteral("aucun moteur de synthèse vocale n'est installé");
        // The watchdog exists by now, so texts enqueued later are still shown, and the first of
        // them sends this reason.
        return;
    }
    m_engine = new QTextToSpeech(engine, this);
    if (m_engine->state() == QTextToSpeech::Error) {
        m_unavailableReason = QStringLiteral("le moteur « %1 » ne répond pas").arg(engine);
        return;
    }
    m_engine->setLocale(QLocale(QLocale::French, QLocale::France));
    m_engineUsable = true;
    connect(m_engine, &QTextToSpeech::stateChanged, this, [this](QTextToSpeech::State state) {
        // A Ready that comes while no text is under way, as after stopReading(), is ignored.
        if (m_speaking && (state == QTextToSpeech::Ready || state == QTextToSpeech::Error))
            finishCurrent();
    });
    connect(m_engine, &QTextToSpeech::errorOccurred, this, [this](QTextToSpeech::ErrorReason, const QString &why) {
        // From here on texts are shown without a voice; next() sends the reason with the first of
        // them.
        m_engineUsable = false;
        m_unavailableReason = why.isEmpty() ? QStringLiteral("le moteur de synthèse vocale a échoué") : why;
    });
    next();
}

void SpeechWorker::enqueue(const QString &text)
{
    m_queue.enqueue(text);
    // No watchdog means that start() has not run yet: the text then only waits in the queue.
    if (!m_speaking && m_watchdog != nullptr)
        next();
}

void SpeechWorker::next()
{
    if (m_speaking)
        return;
    if (m_queue.isEmpty()) {
        emit queueEmpty();
        return;
    }
    const QString text = m_queue.dequeue();
    m_speaking = true;
    if (m_dispatcher != nullptr && !m_voiceFailed && !text.trimmed().isEmpty()) {
        const MarkedLine marked = markWords(text);
        m_words = marked.words;
        m_message = m_dispatcher->say(marked.ssml);
        emit utteranceStarted(text, m_message != 0);
        m_watchdog->start(m_message != 0 ? watchdogMs(text) : expectedSpeakingMs(text));
        if (m_message != 0)
            m_voiceSilent->start(VoiceSilentMs);
        return;
    }
    emit utteranceStarted(text, false);
    if (m_engineUsable && m_engine != nullptr && !text.trimmed().isEmpty()) {
        m_engine->say(text);
        m_watchdog->start(watchdogMs(text));
        return;
    }
    if (!m_engineUsable)
        tellUnavailable(m_unavailableReason);
    m_watchdog->start(expectedSpeakingMs(text));
}

void SpeechWorker::tellUnavailable(const QString &reason)
{
    if (m_toldUnavailable)
        return;
    m_toldUnavailable = true;
    emit unavailable(reason);
}

void SpeechWorker::voiceFailed()
{
    if (!m_speaking || m_dispatcher == nullptr)
        return;
    // Speech Dispatcher waits on a voice that cannot play: asking it
    // anything more, even to cancel, can block for good. The voice is not
    // used again in this run.
    m_voiceFailed = true;
    tellUnavailable(QStringLiteral("la voix ne produit aucun son (pas de serveur de son ?)"));
    finishCurrent();
}

void SpeechWorker::finishCurrent()
{
    if (!m_speaking)
        return;
    m_watchdog->stop();
    m_voiceSilent->stop();
    m_speaking = false;
    emit utteranceFinished();
    // Let the engine settle before the next text.
    QMetaObject::invokeMethod(this, &SpeechWorker::next, Qt::QueuedConnection);
}

void SpeechWorker::stopReading()
{
    m_queue.clear();
    if (!m_speaking)
        return;
    m_speaking = false; // the engine's own end of the text is then no news
    if (m_watchdog != nullptr)
        m_watchdog->stop();
    if (m_voiceSilent != nullptr)
        m_voiceSilent->stop();
    if (m_engine != nullptr)
        m_engine->stop();
    if (m_dispatcher != nullptr && !m_voiceFailed)
        m_dispatcher->cancel();
    emit utteranceFinished();
    emit queueEmpty();
}

void SpeechWorker::stop()
{
    m_queue.clear();
    if (m_watchdog != nullptr)
        m_watchdog->stop();
    if (m_voiceSilent != nullptr)
        m_voiceSilent->stop();
    if (m_engine != nullptr)
        m_engine->stop();
    delete m_engine;
    m_engine = nullptr;
    if (m_voiceFailed)
        (void)m_dispatcher.release(); // closing would wait on the stuck server; the run ends
    if (m_dispatcher != nullptr)
        m_dispatcher->cancel();
    m_dispatcher.reset();
    m_speaking = false;
}

// The worker has no parent, as an object with one cannot be moved to another thread. It is deleted
// as its thread finishes. start() is posted, so that a slow engine does not hold up the caller.
SpeechService::SpeechService() : m_thread(new QThread), m_worker(new SpeechWorker)
{
    m_thread->setObjectName(QStringLiteral("speech"));
    m_worker->moveToThread(m_thread);
    connect(m_thread, &QThread::finished, m_worker, &QObject::deleteLater);
    m_thread->start();
    QMetaObject::invokeMethod(m_worker, &SpeechWorker::start, Qt::QueuedConnection);
}

// The thread object is deleted only once the thread has ended: deleting a QThread that still runs
// aborts the program.
SpeechService::~SpeechService()
{
    QMetaObject::invokeMethod(m_worker, &SpeechWorker::stop, Qt::QueuedConnection);
    m_thread->quit();
    // Shut-down stays prompt: an engine still starting (it can take seconds)
    // or hanging is left to end with the process rather than waited for.
    if (m_thread->wait(800))
        delete m_thread;
}

void SpeechService::stopReading()
{
    QMetaObject::invokeMethod(m_worker, &SpeechWorker::stopReading, Qt::QueuedConnection);
}

void SpeechService::enqueue(const QString &text)
{
    // The worker and the text are captured by value, since the call runs later, when the caller's
    // reference may be gone.
    QMetaObject::invokeMethod(
        m_worker, [w = m_worker, text] { w->enqueue(text); }, Qt::QueuedConnection);
}

} // namespace scrivane::agent
