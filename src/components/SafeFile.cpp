/*
 * Hands the bytes to a QSaveFile in chunks and lets the caller stop it after each one; only the
 * commit at the end puts the result in the target's place.
 */
#include "SafeFile.h"

#include "FileErrors.h"

#include <QSaveFile>
#include <cerrno>

namespace scrivane {

SafeWriteResult writeFileSafely(const QString &path, const QByteArray &bytes, QString *error,
                                const std::function<bool(qint64)> &keepGoing,
                                std::optional<QFileDevice::Permissions> permissions)
{
    QSaveFile file(path);
    // Cleared so that a value found after a failed open does not stem from an earlier call.
    errno = 0;
    if (!file.open(QIODevice::WriteOnly)) {
        if (error != nullptr)
            *error = systemErrorText(file, path);
        return SafeWriteResult::CannotCreate;
    }
    if (permissions)
        file.setPermissions(*permissions);
    // A chunk is 1 MiB: 2.5 MiB take three writes and three calls of `keepGoing`. Without bytes
    // the loop is skipped and an empty file is committed.
    constexpr qint64 Chunk = 1 << 20;
    for (qint64 written = 0; written < bytes.size();) {
        const qint64 n = std::min(Chunk, bytes.size() - written);
        if (file.write(bytes.constData() + written, n) != n) {
            if (error != nullptr)
                *error = file.errorString();
            file.cancelWriting();
            return SafeWriteResult::WriteFailed;
        }
        written += n;
        // A refusal leaves `error` untouched.
        if (keepGoing && !keepGoing(written)) {
            file.cancelWriting();
            return SafeWriteResult::WriteFailed;
        }
    }
    if (!file.commit()) {
        if (error != nullptr)
            *error = file.errorString();
        return SafeWriteResult::WriteFailed;
    }
    return SafeWriteResult::Written;
}

} // namespace scrivane
