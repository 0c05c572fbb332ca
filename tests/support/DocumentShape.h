#pragma once

#include "rtf/Document.h"

#include <QStringList>

// A document's table structure in short: each paragraph as its table level
// and text, then "|" for a cell's end, "|| edges" for a row's, "/" otherwise.
inline QString documentShape(const scrivane::rtf::Document &document)
{
    using scrivane::rtf::ParagraphEnd;
    QStringList parts;
    for (const scrivane::rtf::Paragraph &p : document.paragraphs) {
        QString part = QString::number(p.format.tableLevel) + p.text();
        if (p.end == ParagraphEnd::Mark) {
            part += QLatin1Char('/');
        } else if (p.end == ParagraphEnd::Cell) {
            part += QLatin1Char('|');
        } else {
            part += QLatin1String("||");
            for (const scrivane::rtf::CellFormat &cell : p.row().cells)
                part += QLatin1Char(' ') + QString::number(cell.rightEdge);
        }
        parts << part;
    }
    return parts.join(QLatin1Char(' '));
}
