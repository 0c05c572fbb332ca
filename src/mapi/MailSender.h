#pragma once

#include <QString>

namespace scrivane::mapi {

/// The mailto: URI that hands `body` to a mail program: no recipient, no
/// subject, the body as UTF-8 percent-encoded (RFC 6068).
QString mailtoUri(const QString &body);

} // namespace scrivane::mapi
