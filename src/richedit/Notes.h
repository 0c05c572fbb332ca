#pragma once

#include <QByteArray>
#include <QString>
#include <memory>

class QTextDocument;
class QTextFormat;

namespace scrivane {

/// Whether a character of the editor's text stands for a note (its number).
bool isNote(const QTextFormat &format);

/// Whether a note is an endnote (\ftnalt), printed after the text wherever
/// the document's footnotes go.
bool isEndnote(const QTextFormat &format);

/// A note (the format of the character that stands for it) as the foot of a
/// printed page shows it: its paragraphs after its number.
std::unique_ptr<QTextDocument> noteDocument(const QTextFormat &mark);

/// A note's text, from the group kept for it ({\footnote …}), as plain text.
QString noteText(const QByteArray &group);

/// A copy of the document to print, with the text of its notes after its own
/// text, under a rule, each after its number as the editor shows it.
std::unique_ptr<QTextDocument> withNotesAtTheEnd(const QTextDocument &document);
/// The notes of `document` put after the end of `copy`, its printed copy
/// (or the copy's last part), as `withNotesAtTheEnd` puts them: all of them,
/// or its endnotes only (its footnotes printed at the foot of their pages).
enum class NotesAfterTheText { All, EndnotesOnly };
void appendNotes(const QTextDocument &document, QTextDocument &copy, NotesAfterTheText which = NotesAfterTheText::All);

} // namespace scrivane
