#pragma once

#include <QString>
#include <exception>

namespace scrivane {

/// An error meant for the user. It travels up to the application's error box,
/// which shows message(); a handler that raises it stops where it is.
class Exception : public std::exception {
public:
    explicit Exception(QString message);

    const QString &message() const noexcept { return m_message; }
    const char *what() const noexcept override { return m_utf8.constData(); }

    /// The error's kind as the fatal start-up box names it.
    virtual const char *className() const noexcept { return "Exception"; }

    /// Where the error was raised: the module's file name (without folder) and
    /// the code offset within that module.
    const QString &moduleName() const noexcept { return m_module; }
    quintptr moduleOffset() const noexcept { return m_offset; }

private:
    QString m_message;
    QByteArray m_utf8;
    QString m_module;
    quintptr m_offset = 0;
};

/// A cancelled operation: reaches the error box but shows nothing.
class SilentAbort : public Exception {
public:
    SilentAbort() : Exception(QStringLiteral("Operation aborted")) {}
    const char *className() const noexcept override { return "EAbort"; }
};

/// An error raised while a window's components are built.
class ComponentError : public Exception {
public:
    using Exception::Exception;
    const char *className() const noexcept override { return "EComponentError"; }
};

} // namespace scrivane
