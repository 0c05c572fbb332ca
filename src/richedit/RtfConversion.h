#pragma once

#include "EditorDocumentSink.h"
#include "rtf/Document.h"

class QTextDocument;

namespace scrivane {

/// The RTF document that a text document holds, tables included.
rtf::Document toRtfDocument(const QTextDocument &source);

} // namespace scrivane
