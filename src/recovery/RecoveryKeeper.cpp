#include "RecoveryKeeper.h"

#include "RichEdit.h"
#include "RtfConversion.h"

#include <QElapsedTimer>
#include <QTextDocument>
#include <algorithm>

namespace scrivane::recovery {

RecoveryKeeper::RecoveryKeeper(RichEdit *editor, std::unique_ptr<RecoveryStore> store, QObject *parent)
    : QObject(parent), m_editor(editor), m_store(std::move(store)), m_writer(new QObject)
{
    m_pause.setSingleShot(true);
    m_longestWait.setSingleShot(true);
    setDelays(PauseMs, LongestWaitMs);
    connect(&m_pause, &QTimer::timeout, this, &RecoveryKeeper::writeInBackground);
    connect(&m_longestWait, &QTimer::timeout, this, &RecoveryKeeper::writeInBackground);
    connect(editor, &QTextEdit::textChanged, this, &RecoveryKeeper::documentChanged);
    connect(editor, &RichEdit::modificationChanged, this, &RecoveryKeeper::modificationChanged);

    m_thread.setObjectName(QStringLiteral("RecoveryWriter"));
    m_writer->moveToThread(&m_thread);
    connect(&m_thread, &QThread::finished, m_writer, &QObject::deleteLater);
    m_thread.start(QThread::LowPriority);
}

RecoveryKeeper::~RecoveryKeeper()
{
    m_pause.stop();
    m_longestWait.stop();
    // Waits for the writer: a removal merely queued could be dropped by quit(),
    // which ends the writer's loop without running what is still posted to it
    // (a writeNow() just before leaves the loop between two rounds).
    QMetaObject::invokeMethod(
        m_writer,
        [this] {
            if (!m_keepOnExit)
                m_store->removeCopy();
        },
        Qt::BlockingQueuedConnection);
    m_thread.quit();
    m_thread.wait();
}

void RecoveryKeeper::setDelays(int pauseMs, int longestWaitMs)
{
    m_pause.setInterval(pauseMs);
    m_longestWaitMs = longestWaitMs;
    m_longestWait.setInterval(longestWaitMs);
}

void RecoveryKeeper::documentChanged()
{
    if (!m_editor->isModified())
        return;
    m_pause.start(); // again from now: typing goes on
    if (!m_longestWait.isActive())
        m_longestWait.start();
}

void RecoveryKeeper::modificationChanged(bool modified)
{
    if (modified)
        return;
    m_pause.stop();
    m_longestWait.stop();
    removeCopy();
}

void RecoveryKeeper::removeCopy()
{
    // On the writer's thread, after the copies still to write.
    QMetaObject::invokeMethod(m_writer, [store = m_store.get()] { store->removeCopy(); });
}

std::optional<QByteArray> RecoveryKeeper::snapshot()
{
    m_pause.stop();
    m_longestWait.stop();
    if (!m_editor->isModified())
        return std::nullopt;
    // The snapshot is the document as RTF, made where the document lives, as a
    // save makes it: copying the document itself costs several times more
    // (bench_rtf RecoverySnapshot). The writer's thread does the rest.
    QElapsedTimer held;
    held.start();
    QByteArray rtf = toRtf(*m_editor->document(), m_editor->baseFontName());
    m_lastSnapshotNs = held.nsecsElapsed();
    // A document that holds the window long is copied less often while typing goes on.
    m_longestWait.setInterval(m_lastSnapshotNs > SlowSnapshotNs ? std::max(m_longestWaitMs, SlowLongestWaitMs)
                                                                : m_longestWaitMs);
    return rtf;
}

void RecoveryKeeper::writeInBackground()
{
    std::optional<QByteArray> rtf = snapshot();
    if (!rtf)
        return;
    QMetaObject::invokeMethod(m_writer, [this, rtf = std::move(*rtf), name = m_documentName] {
        QString error;
        const bool ok = m_store->writeCopy(rtf, name, &error);
        QMetaObject::invokeMethod(
            this, [this, ok, error] { finished(ok, error); }, Qt::QueuedConnection);
    });
}

void RecoveryKeeper::writeNow()
{
    const std::optional<QByteArray> rtf = snapshot();
    if (!rtf)
        return;
    // On the writer's thread, after whatever it has still to do.
    bool ok = false;
    QString error;
    QMetaObject::invokeMethod(
        m_writer, [&] { ok = m_store->writeCopy(*rtf, m_documentName, &error); }, Qt::BlockingQueuedConnection);
    finished(ok, error);
}

void RecoveryKeeper::finished(bool ok, const QString &error)
{
    if (ok) {
        emit copyWritten();
        return;
    }
    if (!m_failureReported) {
        m_failureReported = true;
        emit copyFailed(error);
    }
}

} // namespace scrivane::recovery
