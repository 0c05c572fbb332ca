#pragma once

#include "rtf/Document.h"

#include <functional>

class QMarginsF;
class QSizeF;
class QPrinter;
class QString;
class QTextDocument;

namespace scrivane {

/// A page as a document gives it, made one that text can be laid out on:
/// paper of at least half an inch and at most 5,000 points a side (what Qt
/// gives a PDF), margins of no negative size (a negative top or bottom margin is
/// Word's "exactly this far", which lays out as its size) that leave at
/// least a quarter of the paper's width and height for the text, and header
/// and footer distances inside the paper. In twips, as the file gives them.
rtf::PageFormat sanePage(const rtf::PageFormat &page);

/// The document's margins in hundredths of a millimetre, as the page set-up
/// dialog shows them; `run`'s (in the same unit) where they are what a
/// conversion to twips made of them, so that 25 mm stays 25 mm.
QMarginsF documentMargins(const QTextDocument &document, const QMarginsF &run);
/// Sets them and the paper (from hundredths of a millimetre, rounded to
/// twips), as the page set-up dialog chose them; whether that changed them.
bool setDocumentPage(QTextDocument &document, const QMarginsF &hundredthsOfMm, const QSizeF &paper);

/// The document's own paper (its width and height, portrait or landscape as
/// they are), for a printer that writes a file: a PDF is the document's page.
void useThePaperOf(QPrinter &printer, const QTextDocument &document);

/// Prints the editor's document on its own page, the one path of the window,
/// `rtfconv --to pdf` and the tests: on the printer's paper and orientation,
/// with the document's margins, its headers and footers in them (the first
/// page's, left and right pages', the page's number and the count of pages),
/// its notes after its text, its page breaks and kept paragraphs, and the
/// decorations Qt does not draw. `betweenPages` runs after each page. Fails
/// with "Impossible d'imprimer le document" as `printDocument` does.
void printOnItsPages(QPrinter &printer, const QTextDocument &document, const QString &title,
                     const std::function<void()> &betweenPages = {});

/// The same into a PDF file, on the document's own paper.
void printToPdf(const QTextDocument &document, const QString &path, const QString &title);

} // namespace scrivane
