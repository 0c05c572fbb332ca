/*
 * Counts the notes on each composed page and writes the resulting numbers into the marks of a
 * piece. The two functions share a hash keyed by the mark a note was read with, so the pages must
 * be composed before any mark is renumbered. An empty hash leaves a piece's marks as they are.
 */
#include "FootnoteNumbers.h"

#include "Notes.h"
#include "PageComposer.h"
#include "TextObjects.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <utility>
#include <vector>

namespace scrivane {

QHash<QString, int> footnoteNumbersByPage(const ComposedPages &composed)
{
    QHash<QString, int> byPage;
    for (const ComposedPages::Page &page : composed.pages) {
        // Starts over on each page: notes read as 1 and 2 on one page and 3 on the next map to 1,
        // 2 and 1.
        int number = 0;
        const auto add = [&](const std::vector<std::shared_ptr<QTextDocument>> &notes) {
            for (const std::shared_ptr<QTextDocument> &note : notes) {
                const QString mark = note->property(ReadMarkProperty).toString();
                if (mark.isEmpty() || byPage.contains(mark))
                    return false; // two notes read with one mark: which is which cannot be told
                byPage.insert(mark, ++number);
            }
            return true;
        };
        // A column's placement has page -1 and is passed over; notes of columns are counted after
        // this loop, from the page itself.
        for (const ComposedPages::Placement &placement : page.placements) {
            const ComposedPages::Piece &piece = composed.pieces.at(placement.piece);
            if (placement.pageOfPiece >= 0 && size_t(placement.pageOfPiece) < piece.footnotes.size() &&
                !add(piece.footnotes.at(size_t(placement.pageOfPiece))))
                return {};
        }
        if (!add(page.footnotes))
            return {};
    }
    return byPage;
}

void renumberFootnotes(QTextDocument &piece, const QHash<QString, int> &byPage)
{
    // Gathered before any is changed, since setting a format can split or join the fragments being
    // walked. Positions stay good because no text is added or removed.
    std::vector<std::pair<int, QString>> marks; // where, and what it shows
    for (QTextBlock block = piece.begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QTextCharFormat format = fragment.charFormat();
            if (!isNote(format) || isEndnote(format))
                continue;
            const auto found = byPage.constFind(format.stringProperty(KeptMarkProperty));
            if (found == byPage.cend())
                continue;
            // In the note's own numbering (1, a, i, * …).
            const auto numbering = static_cast<rtf::NoteNumbering>(noteNumberingOf(format));
            // Neighbouring marks of one format share a fragment, so each character is a mark.
            for (int i = 0; i < fragment.length(); ++i)
                marks.emplace_back(fragment.position() + i, rtf::noteNumber(*found, numbering));
        }
    QTextCursor cursor(&piece);
    for (const auto &[position, mark] : marks) {
        cursor.setPosition(position);
        cursor.setPosition(position + 1, QTextCursor::KeepAnchor);
        QTextCharFormat shown;
        shown.setProperty(KeptMarkProperty, mark);
        cursor.mergeCharFormat(shown);
    }
}

} // namespace scrivane
