#pragma once

#include <QTextCursor>
#include <QTextFormat>
#include <memory>

class QTextBlock;
class QTextDocument;

namespace scrivane {

/// A copy of a document to lay out apart (to print, to add to): Qt's clone
/// with what it loses put back. Qt drops the format of a first paragraph that
/// holds no text (its borders, its spacing), and the document's properties.
std::unique_ptr<QTextDocument> copyOf(const QTextDocument &document);

/// On a list's format in a copy of part of a document: how many items the
/// list has before the part (whose numbers go on from there).
inline constexpr int ListItemsBeforeProperty = QTextFormat::UserProperty + 48; // int

/// A copy of the part of `document` from `from` to `to` (positions where
/// paragraphs outside any table start; -1 for the end), made as `copyOf`
/// makes one: position p of the part is position from + p of the document.
std::unique_ptr<QTextDocument> copyOfPart(const QTextDocument &document, int from, int to);

/// A paragraph's format from another document (`foreign`) as `target`
/// takes it: the list the format names by an index into its own document's
/// objects is left out, and `target` stays in the list it is in.
QTextBlockFormat formatForBlock(QTextBlockFormat foreign, const QTextBlock &target);

/// A paragraph of no height put before the first one of `document`, in its
/// page break (Qt sets a document's first paragraph at its top whatever
/// space it asks for above it: one before it keeps that space); a cursor in it.
QTextCursor paragraphOfNoHeightAtTheTop(QTextDocument &document);

/// No margin or padding around the document's text, for a copy laid out in
/// a page's text area (the page's margins are the printer's).
void withoutMargins(QTextDocument &document);

} // namespace scrivane
