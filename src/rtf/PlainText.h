#pragma once

#include "Document.h"

#include <QByteArray>
#include <optional>

namespace scrivane::rtf {

/// Reads plain text. A byte-order mark says what the text is (UTF-8, UTF-16
/// little- or big-endian); without one, valid UTF-8 is read as UTF-8 and
/// anything else as Windows-1252. CR LF, a lone LF and a lone CR each end a
/// line. Each paragraph's text takes `format`.
///
/// Bytes that are not text give nothing: a NUL byte outside UTF-16, or the
/// signature of a picture, an archive, a PDF or a program. Shown as text they
/// would be noise, and saved over their file they would destroy it.
std::optional<Document> readPlainText(const QByteArray &input, const CharFormat &format = {});

} // namespace scrivane::rtf
