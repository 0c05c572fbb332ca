#include "FootnoteNumbers.h"

#include "Notes.h"
#include "PageComposer.h"
#include "TextObjects.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <optional>
#include <utility>
#include <vector>

namespace scrivane {

namespace {

// The numbering of the marks, from the first note's: 1, a, A, i, I or *.
std::optional<rtf::NoteNumbering> numberingOf(const QString &first)
{
    using N = rtf::NoteNumbering;
    for (const N numbering : {N::Arabic, N::LowerLetters, N::UpperLetters, N::LowerRoman, N::UpperRoman, N::Symbols})
        if (first == rtf::noteNumber(1, numbering))
            return numbering;
    return std::nullopt;
}

} // namespace

QHash<QString, QString> footnoteMarksByPage(const ComposedPages &composed)
{
    std::vector<std::vector<QString>> pages; // the marks read, page by page
    for (const ComposedPages::Page &page : composed.pages) {
        std::vector<QString> &marks = pages.emplace_back();
        const auto add = [&marks](const std::vector<std::shared_ptr<QTextDocument>> &notes) {
            for (const std::shared_ptr<QTextDocument> &note : notes)
                marks.push_back(note->property(ReadMarkProperty).toString());
        };
        for (const ComposedPages::Placement &placement : page.placements) {
            const ComposedPages::Piece &piece = composed.pieces.at(placement.piece);
            if (placement.pageOfPiece >= 0 && size_t(placement.pageOfPiece) < piece.footnotes.size())
                add(piece.footnotes.at(size_t(placement.pageOfPiece)));
        }
        add(page.footnotes);
    }
    std::optional<rtf::NoteNumbering> numbering;
    for (const std::vector<QString> &marks : pages)
        if (!marks.empty() && !numbering && !(numbering = numberingOf(marks.front())))
            return {};
    QHash<QString, QString> byPage;
    for (const std::vector<QString> &marks : pages)
        for (size_t i = 0; i < marks.size(); ++i)
            if (marks.at(i).isEmpty() || byPage.contains(marks.at(i)))
                return {}; // two notes read with one mark: which is which cannot be told
            else
                byPage.insert(marks.at(i), rtf::noteNumber(int(i) + 1, *numbering));
    return byPage;
}

void renumberFootnotes(QTextDocument &piece, const QHash<QString, QString> &byPage)
{
    std::vector<std::pair<int, QString>> marks; // where, and what it shows
    for (QTextBlock block = piece.begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QTextCharFormat format = fragment.charFormat();
            if (!isNote(format) || isEndnote(format))
                continue;
            const auto found = byPage.constFind(format.stringProperty(KeptMarkProperty));
            if (found != byPage.cend())
                for (int i = 0; i < fragment.length(); ++i)
                    marks.emplace_back(fragment.position() + i, *found);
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
