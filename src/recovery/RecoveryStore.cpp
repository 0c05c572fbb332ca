/*
 * Keeps one run's recovery copy as sibling files that share a base path, and finds the copies that
 * other runs left in the same folder. Writing and adopting both pass through prepare(), which
 * takes this run's lock before its files appear, so another run probing that lock sees the copy as
 * owned. orphans() lists copies whose lock is free, and its entries are what adopt(), discard()
 * and setAside() take. The record of the last written name spares rewriting the name file with
 * each copy, so whatever removes or moves that file must update the record too.
 */
#include "RecoveryStore.h"

#include "SafeFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QRegularExpression>
#include <algorithm>
#include <atomic>

namespace scrivane::recovery {

namespace {
constexpr QFileDevice::Permissions UserOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

QString nameFile(const QString &base) { return base + QLatin1String(".name"); }
QString lockFile(const QString &base) { return base + QLatin1String(".lock"); }

// Written beside the target and renamed over it, readable by the user alone
// from its first byte on.
bool writePrivately(const QString &path, const QByteArray &bytes, QString *error)
{
    return writeFileSafely(path, bytes, error, {}, UserOnly) == SafeWriteResult::Written;
}

// A file that cannot be opened reads as empty, so an orphan without its name file is listed like
// an untitled document.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
} // namespace

QString RecoveryStore::defaultFolder()
{
    // The state folder of the XDG base directories; a relative value is not a base directory and is ignored.
    QString state = qEnvironmentVariable("XDG_STATE_HOME");
    if (state.isEmpty() || QDir::isRelativePath(state))
        state = QDir::homePath() + QLatin1String("/.local/state");
    return state + QLatin1String("/scrivane");
}

RecoveryStore::RecoveryStore(const QString &folder) : m_folder(folder)
{
    // Unique also for several windows of one process made in the same millisecond.
    static std::atomic<int> made{0};
    // The time and the three-digit counter run together: process 42 at millisecond 1700000000000
    // with counter 7 gives "run-42-1700000000000007". orphans() relies on this shape of two groups
    // of digits.
    m_base = m_folder + QStringLiteral("/run-%1-%2%3")
                            .arg(QCoreApplication::applicationPid())
                            .arg(QDateTime::currentMSecsSinceEpoch())
                            .arg(made++ % 1000, 3, 10, QLatin1Char('0'));
}

RecoveryStore::~RecoveryStore() = default;

bool RecoveryStore::prepare(QString *error)
{
    if (!m_prepared) {
        // Set before the attempt, so that a failure is remembered as well; from then on an empty
        // m_prepareError is what means success.
        m_prepared = true;
        QDir dir(m_folder);
        if (!dir.mkpath(QStringLiteral(".")) ||
            !QFile::setPermissions(m_folder,
                                   QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner)) {
            m_prepareError =
                QStringLiteral("le dossier « %1 » ne peut pas être créé").arg(QDir::toNativeSeparators(m_folder));
        } else {
            m_lock = std::make_unique<QLockFile>(lockFile(m_base));
            m_lock->setStaleLockTime(0); // a live run's lock never goes stale, however old
            if (!m_lock->tryLock(0)) {
                m_prepareError = QStringLiteral("le dossier « %1 » n'accepte pas d'écriture")
                                     .arg(QDir::toNativeSeparators(m_folder));
                m_lock.reset();
            }
        }
    }
    if (error != nullptr)
        *error = m_prepareError;
    return m_prepareError.isEmpty();
}

bool RecoveryStore::writeCopy(const QByteArray &rtf, const QString &documentName, QString *error)
{
    if (!prepare(error))
        return false;
    // The name first: a copy is never found with another document's name.
    if (!m_nameWritten || documentName != m_writtenName) {
        if (!writePrivately(nameFile(m_base), documentName.toUtf8(), error))
            return false;
        m_writtenName = documentName;
        m_nameWritten = true;
    }
    return writePrivately(copyPath(), rtf, error);
}

void RecoveryStore::removeCopy()
{
    QFile::remove(copyPath());
    QFile::remove(nameFile(m_base));
    // Makes the next writeCopy() write the name file again, even for the same name. The lock stays
    // held, as the run goes on.
    m_nameWritten = false;
}

QList<RecoveryStore::Orphan> RecoveryStore::orphans() const
{
    static const QRegularExpression runFile(QStringLiteral("^run-\\d+-\\d+\\.rtf$"));
    QList<Orphan> found;
    const QDir dir(m_folder);
    for (const QFileInfo &info : dir.entryInfoList({QStringLiteral("run-*.rtf")}, QDir::Files)) {
        if (!runFile.match(info.fileName()).hasMatch())
            continue;
        // Drops ".rtf": "run-42-17.rtf" gives the base "run-42-17", from which the lock and name
        // paths are built.
        const QString base = info.absoluteFilePath().chopped(4);
        if (base == m_base)
            continue;
        // Taking the lock succeeds only when its run has ended.
        QLockFile probe(lockFile(base));
        probe.setStaleLockTime(0);
        if (!probe.tryLock(0))
            continue;
        probe.unlock();
        found.append({base, info.absoluteFilePath(), QString::fromUtf8(readAll(nameFile(base))), info.lastModified()});
    }
    std::sort(found.begin(), found.end(), [](const Orphan &a, const Orphan &b) { return a.written > b.written; });
    return found;
}

bool RecoveryStore::adopt(const Orphan &orphan, QString *error)
{
    if (!prepare(error))
        return false;
    // QFile::rename() does not replace an existing file, so this run's own files have to go first.
    QFile::remove(copyPath());
    QFile::remove(nameFile(m_base));
    if (!QFile::rename(orphan.copyPath, copyPath())) {
        if (error != nullptr)
            *error = QStringLiteral("la copie « %1 » ne peut pas être déplacée").arg(orphan.copyPath);
        return false;
    }
    // If the name file could not be moved, the flag stays false and the next writeCopy() creates
    // it.
    m_nameWritten = QFile::rename(nameFile(orphan.base), nameFile(m_base));
    m_writtenName = orphan.documentName;
    QFile::remove(lockFile(orphan.base));
    return true;
}

void RecoveryStore::discard(const Orphan &orphan)
{
    QFile::remove(orphan.copyPath);
    QFile::remove(nameFile(orphan.base));
    QFile::remove(lockFile(orphan.base));
}

QString RecoveryStore::setAside(const Orphan &orphan)
{
    // The added suffix takes the file out of the "run-*.rtf" filter in orphans().
    QString aside = orphan.copyPath + QLatin1String(".illisible");
    QFile::remove(aside);
    QFile::rename(orphan.copyPath, aside);
    QFile::remove(lockFile(orphan.base));
    return aside;
}

} // namespace scrivane::recovery
