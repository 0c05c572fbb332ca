#pragma once

#include "EditorDocumentSink.h"
#include "rtf/Document.h"

class QTextDocument;

namespace scrivane {

/// The RTF document that a text document holds, tables included.
rtf::Document toRtfDocument(const QTextDocument &source);

/// The RTF file that saving a text document writes: the same as writing
/// toRtfDocument(), without holding that document whole.
QByteArray toRtf(const QTextDocument &source, const QString &defaultFont);

} // namespace scrivane
