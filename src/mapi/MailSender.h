#pragma once

#include <QString>
#include <optional>

namespace scrivane::mapi {

/// The mailto: URI that hands `body` to a mail program: no recipient, no
/// subject, the body as UTF-8 percent-encoded (RFC 6068); a line break in the
/// body is "%0D%0A".
QString mailtoUri(const QString &body);

/// Hands messages to the user's mail program through `xdg-open` and a mailto:
/// URI. Whether a mail system is present (xdg-open found, and a handler for
/// x-scheme-handler/mailto registered) is decided at the first send and holds
/// for the rest of the run.
class MailSender {
public:
    /// The longest URI handed over: a command line carries no more. A longer
    /// body fails rather than being cut.
    static constexpr qsizetype MaxUriLength = qsizetype(128) * 1024;

    /// Opens a new message with this body in the mail program, for the user to
    /// complete. Returns 0 on success and non-zero otherwise (no mail system,
    /// the handler missing or failing, the time limit, a body too long).
    int sendMail(const QString &body);

    /// How many times presence was decided (once per run at most).
    int presenceChecks() const { return m_checks; }

    /// How long xdg-open may take, in milliseconds.
    void setTimeLimit(int milliseconds) { m_timeLimit = milliseconds; }

private:
    bool mailSystemPresent();
    std::optional<bool> m_present;
    QString m_xdgOpen;
    int m_checks = 0;
    int m_timeLimit = 20000;
};

} // namespace scrivane::mapi
