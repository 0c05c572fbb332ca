/*
 * Serves talking characters to the program: a control loads character files under identifiers and
 * hands out shared characters, each joining a window to a speech service of its own. A request to
 * speak only enters the queue; the balloon and the animation follow later, from the signals of the
 * speech worker. A control must be connected before it loads, and a character loaded before it can
 * be fetched. Failures come back as results with a description, except missing speech synthesis,
 * which is learnt by signal and shown in an error box.
 */
#include "AgentServerPlugin.h"

#include "CharacterFile.h"
#include "CharacterWindow.h"
#include "ErrorBox.h"
#include "SpeechService.h"

#include <QApplication>
#include <QFile>
#include <QHash>
#include <QPointer>
#include <QTimer>
#include <atomic>

namespace scrivane::agent {

namespace {

// One count for all characters and controls of the process. It starts at 1, so a request number of
// 0, the default in Result, means that nothing was queued.
std::atomic<quint64> nextRequest{1};

// Tests read, one line a text, what was asked to be spoken
// (SCRIVANE_SPEECH_LOG) and what was begun to be spoken (SCRIVANE_SPOKEN_LOG).
void appendToLog(const char *variable, const QString &text)
{
    const QString path = qEnvironmentVariable(variable);
    if (path.isEmpty())
        return;
    QFile log(path);
    if (log.open(QIODevice::Append)) {
        QString line = text;
        // Backslashes are doubled first; in the other order the one written for a line break would
        // be doubled too. A real line break becomes \n and a typed \n becomes \\n, so each text
        // stays on one line and the two can be told apart.
        line.replace(QLatin1Char('\\'), QLatin1String("\\\\")).replace(QLatin1Char('\n'), QLatin1String("\\n"));
        log.write(line.toUtf8() + '\n');
    }
}
void logSpeakRequest(const QString &text) { appendToLog("SCRIVANE_SPEECH_LOG", text); }
void logSpokenText(const QString &text) { appendToLog("SCRIVANE_SPOKEN_LOG", text); }

class CharacterImpl : public QObject, public Character {
public:
    explicit CharacterImpl(const CharacterData &data) : m_name(data.name), m_window(new CharacterWindow(data))
    {
        SpeechWorker *worker = m_speech.worker();
        connect(m_window, &CharacterWindow::stopRequested, this, [this] { m_speech.stopReading(); });
        // With `this` as context, the slots run in this object's thread and are disconnected when
        // it is destroyed.
        connect(worker, &SpeechWorker::utteranceStarted, this, [this](const QString &text, bool wordsFollow) {
            logSpokenText(text);
            m_window->raise();
            m_window->setBalloon(text);
            // If word signals will follow, they move the balloon on through showWordsUpTo;
            // otherwise the estimated speaking time alone paces it.
            if (wordsFollow)
                m_window->expectWords(expectedSpeakingMs(text));
            else
                m_window->pageThrough(expectedSpeakingMs(text));
            m_window->play(QStringLiteral("speak"));
        });
        connect(worker, &SpeechWorker::wordReached, this, [this](int, int end) { m_window->showWordsUpTo(end); });
        connect(worker, &SpeechWorker::queueEmpty, this, [this] {
            m_window->setBalloon(QString());
            m_window->play(QStringLiteral("idle"));
        });
        connect(worker, &SpeechWorker::unavailable, this, [](const QString &reason) {
            showErrorBox(QStringLiteral("La synthèse vocale n'est pas disponible : %1").arg(reason));
        });
    }
    ~CharacterImpl() override
    {
        // At the very end of the run there may be no application left to
        // close a window with; the process is ending then anyway.
        if (m_window && qobject_cast<QApplication *>(QCoreApplication::instance()) != nullptr) {
            m_window->hide();
            // Hidden at once but deleted from the event loop, as the window may still be handling
            // an event of its own.
            m_window->deleteLater();
        }
    }

    QString name() const override { return m_name; }

    Result show(bool fast) override
    {
        Q_UNUSED(fast);
        if (!m_window)
            return Result::failure(QStringLiteral("Le personnage n'est plus disponible."));
        m_window->placeBesideWork();
        m_window->show();
        m_window->play(QStringLiteral("show"));
        // The program's windows usually appear just after: come back on top
        // of them, also where no window manager keeps us there.
        QTimer::singleShot(0, m_window, [w = m_window] {
            if (w)
                w->raise();
        });
        return {true, {}, nextRequest++};
    }

    Result play(const QString &animation) override
    {
        if (!m_window || !m_window->play(animation))
            return Result::failure(QStringLiteral("L'animation « %1 » n'existe pas.").arg(animation));
        return {true, {}, nextRequest++};
    }

    Result speak(const QString &text, const QString &url) override
    {
        Q_UNUSED(url);
        logSpeakRequest(text);
        m_speech.enqueue(text);
        // Success means queued, not spoken.
        return {true, {}, nextRequest++};
    }

    Result takeKeyboardFocus() override
    {
        if (!m_window)
            return Result::failure(QStringLiteral("Le personnage n'est plus disponible."));
        m_window->takeKeyboardFocus();
        return {true, {}, nextRequest++};
    }

private:
    QString m_name;
    // Created without a parent and deleted by the destructor; the pointer turns null if the window
    // is destroyed earlier.
    QPointer<CharacterWindow> m_window;
    SpeechService m_speech;
};

class ControlImpl : public Control {
public:
    Result setConnected(bool connected) override
    {
        m_connected = connected;
        return {};
    }

    Result load(const QString &characterId, const QString &file) override
    {
        if (!m_connected)
            return Result::failure(QStringLiteral("Le contrôle n'est pas connecté au serveur de personnages."));
        const QString path = locateCharacterFile(file);
        if (path.isEmpty())
            return Result::failure(QStringLiteral("Le fichier de personnage \"%1\" est introuvable.").arg(file));
        QFile input(path);
        if (!input.open(QIODevice::ReadOnly))
            return Result::failure(QStringLiteral("Le fichier de personnage \"%1\" ne peut pas être lu.").arg(file));
        CharacterData data;
        QString why;
        // At most 8 MiB (8 << 20 = 8,388,608 bytes) are read; a longer file reaches the parser cut
        // short.
        if (!readCharacterFile(input.read(8 << 20), &data, &why))
            return Result::failure(
                QStringLiteral("Le fichier de personnage \"%1\" est incorrect : %2.").arg(file, why));
        // Loading again under the same identifier replaces the entry; the earlier character lives
        // on while a caller still holds it.
        m_loaded.insert(characterId, std::make_shared<CharacterImpl>(data));
        return {true, {}, nextRequest++};
    }

    std::shared_ptr<Character> character(const QString &characterId, Result *result) override
    {
        const auto it = m_loaded.constFind(characterId);
        if (it == m_loaded.cend()) {
            *result = Result::failure(QStringLiteral("Le personnage \"%1\" n'est pas chargé.").arg(characterId));
            return nullptr;
        }
        // `result` is left untouched on success, so callers judge by the pointer, as
        // TAgent::character does.
        return *it;
    }

private:
    bool m_connected = false;
    QHash<QString, std::shared_ptr<CharacterImpl>> m_loaded;
};

} // namespace

std::unique_ptr<Control> AgentServerPlugin::createControl() { return std::make_unique<ControlImpl>(); }

} // namespace scrivane::agent
