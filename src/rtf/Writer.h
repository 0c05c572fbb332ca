#pragma once

#include "Document.h"

#include <QByteArray>

namespace scrivane::rtf {

/// Writes a document as one RTF file: a font table and a colour table of what
/// is used, each paragraph with its attributes, each run with all of its
/// attributes. Text that Windows-1252 holds is written as such (\'hh beyond
/// ASCII), anything else as \uN with a "?" fallback. Reading the result gives
/// the same document back, and writing it again gives the same bytes.
QByteArray writeRtf(const Document &document, const QString &defaultFont = QStringLiteral("Arial"));

} // namespace scrivane::rtf
