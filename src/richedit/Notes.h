#pragma once

#include <QByteArray>
#include <QString>
#include <memory>

class QTextDocument;
class QTextFormat;

namespace scrivane {

/// Whether a character of the editor's text stands for a note (its number).
bool isNote(const QTextFormat &format);

/// A note's text, from the group kept for it ({\footnote …}), as plain text.
QString noteText(const QByteArray &group);

/// A copy of the document to print, with the text of its notes after its own
/// text, under a rule, each after its number as the editor shows it.
std::unique_ptr<QTextDocument> withNotesAtTheEnd(const QTextDocument &document);
/// The notes of `document` put after the end of `copy`, its printed copy
/// (or the copy's last part), as `withNotesAtTheEnd` puts them.
void appendNotes(const QTextDocument &document, QTextDocument &copy);

} // namespace scrivane
