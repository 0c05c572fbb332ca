#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <memory>

class QLockFile;

namespace scrivane::recovery {

/// The files of recovery copies, in the user's state folder. Each run owns
/// "run-PID-TIME": a lock held while the run lives (.lock), the copy (.rtf) and
/// the document's name (.name). A copy whose run's lock is free belongs to a
/// run that ended without removing it: a crash, a kill, a power cut.
///
/// The folder and the files are the user's alone (0700, 0600). Writing and
/// removing this run's copy may happen on any one thread at a time.
class RecoveryStore {
public:
    /// $XDG_STATE_HOME/scrivane, by default ~/.local/state/scrivane.
    static QString defaultFolder();

    explicit RecoveryStore(const QString &folder = defaultFolder());
    ~RecoveryStore(); // releases this run's lock; the copy stays where it is

    const QString &folder() const { return m_folder; }
    QString copyPath() const { return m_base + QLatin1String(".rtf"); }

    /// Makes the folder (0700) and takes this run's lock; false with the
    /// reason when it cannot. Called again, it only reports the first outcome.
    bool prepare(QString *error = nullptr);

    /// Replaces this run's copy, atomically: the old copy stays until the new
    /// one is complete. `documentName` is the file the document was opened
    /// from or saved to, or empty for an untitled one.
    bool writeCopy(const QByteArray &rtf, const QString &documentName, QString *error = nullptr);
    void removeCopy();

    /// A copy left by a run that is no longer running.
    struct Orphan {
        QString base;         // the run's files without their suffix
        QString copyPath;     // its .rtf
        QString documentName; // empty for an untitled document
        QDateTime written;
    };
    /// The copies of ended runs, newest first. A running program's copy is
    /// never among them.
    QList<Orphan> orphans() const;
    /// Makes an orphan's copy this run's own (it is then kept like any copy).
    bool adopt(const Orphan &orphan, QString *error = nullptr);
    void discard(const Orphan &orphan);
    /// Renames a copy that cannot be read so that it is never offered again;
    /// returns its new path.
    QString setAside(const Orphan &orphan);

private:
    QString m_folder;
    QString m_base;
    std::unique_ptr<QLockFile> m_lock;
    bool m_prepared = false;
    QString m_prepareError;
    QString m_writtenName; // the name file's content as last written
    bool m_nameWritten = false;
};

} // namespace scrivane::recovery
