#pragma once

#include "EditorDocumentSink.h"
#include "rtf/Document.h"

class QTextDocument;
class QTextTable;

namespace scrivane {

/// The RTF document that a text document holds, tables included.
rtf::Document toRtfDocument(const QTextDocument &source);

/// The RTF file that saving a text document writes: the same as writing
/// toRtfDocument(), without holding that document whole.
QByteArray toRtf(const QTextDocument &source, const QString &defaultFont);

/// The edges of a table's columns as saving writes them, in twips from the
/// margin: the table's left, then each column's right edge; fixed widths as
/// they are, the rest sharing what a page leaves them.
std::vector<int> columnEdges(const QTextTable &table);

/// Gives the table's columns that have no width of their own the width
/// saving gives them, so that the screen shows what the file will hold.
void fixColumnWidthsAsSaved(QTextTable &table);

} // namespace scrivane
