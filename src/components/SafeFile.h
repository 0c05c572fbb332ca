#pragma once

#include <QByteArray>
#include <QFileDevice>
#include <QString>
#include <functional>
#include <optional>

namespace scrivane {

enum class SafeWriteResult { Written, CannotCreate, WriteFailed };

/// Writes `bytes` to `path` through a temporary file in the same folder that
/// replaces the old file (keeping its permissions) only once everything is
/// written and flushed: a failure at any point leaves the old file as it was.
/// `keepGoing`, when given, is asked after each chunk with the bytes written
/// so far and may stop the write (progress, and interrupted saves in tests).
/// On failure, `error` holds the system's text when it can be told.
/// `permissions`, when given, are the new file's from its first byte on.
SafeWriteResult writeFileSafely(const QString &path, const QByteArray &bytes, QString *error = nullptr,
                                const std::function<bool(qint64)> &keepGoing = {},
                                std::optional<QFileDevice::Permissions> permissions = std::nullopt);

} // namespace scrivane
