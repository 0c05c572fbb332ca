#pragma once

#include <memory>

class QTextDocument;

namespace scrivane {

/// A copy of a document to lay out apart (to print, to add to): Qt's clone
/// with what it loses put back. Qt drops the format of a first paragraph that
/// holds no text (its borders, its spacing), and the document's properties.
std::unique_ptr<QTextDocument> copyOf(const QTextDocument &document);

/// No margin or padding around the document's text, for a copy laid out in
/// a page's text area (the page's margins are the printer's).
void withoutMargins(QTextDocument &document);

} // namespace scrivane
