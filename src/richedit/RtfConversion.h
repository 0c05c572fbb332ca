#pragma once

#include "rtf/Document.h"

class QFont;
class QTextDocument;

namespace scrivane {

/// Fills an empty text document from an RTF document. Runs without a face name
/// take the base font's.
void fillTextDocument(QTextDocument &target, const rtf::Document &source, const QFont &base);

/// The RTF document that a text document holds.
rtf::Document toRtfDocument(const QTextDocument &source);

} // namespace scrivane
