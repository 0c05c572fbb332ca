#pragma once

#include "Document.h"

#include <QByteArray>

namespace scrivane::rtf {

/// Reads 8-bit plain text: valid UTF-8 (with or without a byte-order mark) as
/// UTF-8, anything else as Windows-1252. CR LF, a lone LF and a lone CR each
/// end a line. A NUL byte shows as U+FFFD.
Document readPlainText(const QByteArray &input);

} // namespace scrivane::rtf
