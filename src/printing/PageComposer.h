#pragma once

#include "FootnoteRoom.h"

#include <functional>
#include <memory>
#include <vector>

class QTextDocument;

namespace scrivane {

/// A copy laid out on its pages a piece at a time: each piece a document of
/// some thirty pages of its own, laid out and its paragraphs kept on their
/// pages (`PageKeeping`), ending at a paragraph that starts a page, where the
/// next piece starts. Moving a paragraph to the next page lays out again what
/// follows it in its piece only, so a document costs the same per page
/// however long it is, and Qt's positions, which hold some 2,500 pages at a
/// printer's resolution, never run out.
class ComposedPages {
public:
    struct Piece {
        std::unique_ptr<QTextDocument> document; // laid out on its pages
        int from = 0;                            // the copy's position that the piece's position `shift` is
        int shift = 0;                           // characters the piece holds before the copy's text
        int firstPage = 0;                       // the document's page that is the piece's first
        int pages = 0;                           // its pages printed from it, from its first
        std::vector<int> splits; // where paragraphs were split for the notes at a page's foot (piece positions)
        std::vector<std::vector<std::shared_ptr<QTextDocument>>> footnotes; // by page of the piece
        /// The piece's position of a position of the copy it holds.
        int positionOf(int copyPosition) const;
    };
    std::vector<Piece> pieces;

    int pageCount() const;
    /// The page (from 0) a position of the document is printed on.
    int pageOf(int position) const;
};

/// Composes `document` (not changed) on pages `pageHeight` high, in copies
/// of its parts: `prepare` readies each to be laid out (its objects, its
/// device, its page size; `first` and `last` say which part it is) and says
/// how many characters it put before the document's own.
/// A piece holds `pieceCharacters` at first. With `layOutNote`, footnotes
/// are printed at the foot of their pages, under a rule `separator` high
/// (`FootnoteRoom`).
inline constexpr int PieceCharacters = 60000; // about thirty pages of text
using PiecePreparation = std::function<int(QTextDocument &piece, bool first, bool last)>;
ComposedPages composePages(const QTextDocument &document, double pageHeight, const PiecePreparation &prepare,
                           int pieceCharacters = PieceCharacters, const FootnoteRoom::LayOutNote &layOutNote = {},
                           double separator = 0);

} // namespace scrivane
