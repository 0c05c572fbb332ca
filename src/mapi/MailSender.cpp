#include "MailSender.h"

#include <QUrl>

namespace scrivane::mapi {

QString mailtoUri(const QString &body)
{
    // Everything but the unreserved characters is encoded, so that "&", "#",
    // "?", "%" and "+" in the text stay text.
    const QByteArray encoded = body.toUtf8().toPercentEncoding();
    return QStringLiteral("mailto:?body=") + QString::fromLatin1(encoded);
}

} // namespace scrivane::mapi
