#pragma once

#include "RecoveryStore.h"

#include <QObject>
#include <QThread>
#include <QTimer>
#include <memory>
#include <optional>

namespace scrivane {
class RichEdit;
}

namespace scrivane::recovery {

/// Keeps a recovery copy of the editor's document while it is modified: a
/// couple of seconds after typing pauses, and at least every quarter minute
/// while it goes on (half a minute for a document of several megabytes). The
/// window's thread only takes a snapshot of the document, as RTF in memory;
/// writing it happens on a thread of the keeper's own, one copy after the
/// other. The copy goes when the document
/// becomes unmodified (saved, New, Open) and when the keeper goes, unless it
/// was asked to keep it (the program is being ended from outside).
class RecoveryKeeper : public QObject {
    Q_OBJECT

public:
    static constexpr int PauseMs = 2000;
    static constexpr int LongestWaitMs = 15000;
    /// A snapshot longer than this (a document of several megabytes) makes the
    /// longest wait SlowLongestWaitMs.
    static constexpr qint64 SlowSnapshotNs = 100'000'000;
    static constexpr int SlowLongestWaitMs = 30000;

    RecoveryKeeper(RichEdit *editor, std::unique_ptr<RecoveryStore> store, QObject *parent = nullptr);
    ~RecoveryKeeper() override;

    RecoveryStore &store() { return *m_store; }

    /// The file the document belongs to (empty when untitled), kept with the copy.
    void setDocumentName(const QString &name) { m_documentName = name; }
    /// Starts writing the copy, when the document is modified: the window's
    /// thread takes a snapshot and goes on (what the waits end in).
    void writeInBackground();
    /// Writes the copy now, when the document is modified, and returns once it
    /// is on disk (termination, logout).
    void writeNow();
    /// The program is ending with the document still modified: the copy stays.
    void keepCopyOnExit() { m_keepOnExit = true; }
    /// Changes the waits (tests).
    void setDelays(int pauseMs, int longestWaitMs);

    /// How long the last snapshot held the window's thread (benchmarks).
    qint64 lastSnapshotNs() const { return m_lastSnapshotNs; }

signals:
    /// A copy could not be written; emitted once per run, with the reason.
    void copyFailed(const QString &reason);
    /// A copy was written (tests).
    void copyWritten();

private:
    void documentChanged();
    void modificationChanged(bool modified);
    /// The document as RTF when it is modified; stops the waits either way.
    std::optional<QByteArray> snapshot();
    void removeCopy();
    void finished(bool ok, const QString &error);

    RichEdit *m_editor;
    std::unique_ptr<RecoveryStore> m_store;
    QString m_documentName;
    QTimer m_pause;
    QTimer m_longestWait;
    int m_longestWaitMs = LongestWaitMs;
    QThread m_thread;
    QObject *m_writer; // lives on m_thread: everything touching the files runs there, in order
    bool m_keepOnExit = false;
    bool m_failureReported = false;
    qint64 m_lastSnapshotNs = 0;
};

} // namespace scrivane::recovery
