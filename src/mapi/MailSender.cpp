/*
 * Runs helper programs to pass a message on: xdg-mime once to learn whether a mail handler exists,
 * then xdg-open for each message. sendMail calls mailSystemPresent first, as that also fills in
 * m_xdgOpen, and gives each failure its own code from 1 to 5.
 */
#include "MailSender.h"

#include <QProcess>
#include <QStandardPaths>

namespace scrivane::mapi {

QString mailtoUri(const QString &body)
{
    // Everything but the unreserved characters is encoded, so that "&", "#",
    // "?", "%", "+" and "\" in the text stay text.
    const QByteArray encoded = body.toUtf8().toPercentEncoding();
    return QStringLiteral("mailto:?body=") + QString::fromLatin1(encoded);
}

bool MailSender::mailSystemPresent()
{
    // A negative answer is kept too, so a handler registered later in the run goes unnoticed.
    if (m_present)
        return *m_present;
    ++m_checks;
    m_xdgOpen = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    const QString xdgMime = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
    bool present = false;
    if (!m_xdgOpen.isEmpty() && !xdgMime.isEmpty()) {
        QProcess query;
        query.start(xdgMime,
                    {QStringLiteral("query"), QStringLiteral("default"), QStringLiteral("x-scheme-handler/mailto")});
        present = query.waitForFinished(m_timeLimit) && query.exitStatus() == QProcess::NormalExit &&
                  query.exitCode() == 0 && !query.readAllStandardOutput().trimmed().isEmpty();
    }
    m_present = present;
    return present;
}

int MailSender::sendMail(const QString &body)
{
    if (!mailSystemPresent())
        return 1;
    const QString uri = mailtoUri(body);
    // The encoded length counts: an escaped byte takes three characters, so 43,687 of them are
    // already too many.
    if (uri.size() > MaxUriLength)
        return 2;
    // One argument, no shell: the text cannot change what is run.
    QProcess open;
    open.start(m_xdgOpen, {uri});
    if (!open.waitForStarted(m_timeLimit))
        return 3;
    if (!open.waitForFinished(m_timeLimit)) {
        // The second wait gives the killed process up to a second to end before its QProcess is
        // destroyed.
        open.kill();
        open.waitForFinished(1000);
        return 4;
    }
    if (open.exitStatus() != QProcess::NormalExit || open.exitCode() != 0)
        return 5;
    return 0;
}

} // namespace scrivane::mapi
