#pragma once

#include "FootnoteRoom.h"
#include "rtf/Document.h"

#include <QLineF>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <functional>
#include <memory>
#include <optional>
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
        // A piece set in columns is laid out in one flow, without pages: the
        // flow's parts printed in its columns, from top to bottom, and on
        // which of the document's pages.
        struct Column {
            double top, bottom;
            int page;
            // Its first line (its paragraph's number and the line's) and its
            // last; -1 for a table.
            int firstBlock, firstLine, lastBlock, lastLine;
        };
        std::vector<Column> columns;
        /// The piece's position of a position of the copy it holds.
        int positionOf(int copyPosition) const;
    };
    std::vector<Piece> pieces;

    /// What is printed on a page: parts of pieces, each where it goes, and
    /// the lines between its columns.
    struct Placement {
        size_t piece;
        int pageOfPiece; // the piece's page printed, from its first; -1 for a column of a flow
        int column;      // the flow's column printed (of `Piece::columns`), -1 for a page
        QRectF source;   // the part of the piece printed, in its units
        QPointF at;      // where the part's top left goes, from the top left of the page's text
    };
    struct Page {
        std::vector<Placement> placements;
        std::vector<QLineF> rules;
        std::vector<std::shared_ptr<QTextDocument>> footnotes; // of the columns on the page
        std::optional<rtf::SectionFormat> ownPage; // the section whose paper and margins it has, if not the document's
    };
    std::vector<Page> pages;
    /// The number each page shows (from 1, unless a section restarts them).
    std::vector<int> numbers;

    int pageCount() const;
    int numberOf(int page) const { return size_t(page) < numbers.size() ? numbers.at(size_t(page)) : page + 1; }
    /// The page (from 0) a position of the document is printed on.
    int pageOf(int position) const;
};

/// Composes `document` (not changed) on pages whose text is `page` large,
/// in copies of its parts: `prepare` readies each to be laid out (its
/// objects, its device; `first` and `last` say which part it is) on pages of
/// `size` (a flow `size.width()` wide where its height is not above 0) and
/// says how many characters it put before the document's own. A piece holds `pieceCharacters` at
/// first. With `layOutNote`, footnotes are printed at the foot of their
/// pages, under a rule `separator` high (`FootnoteRoom`). The sections set
/// in columns are laid out at their columns' width (`unitsPerTwip` turns
/// the space between columns into the layout's units) and placed in them;
/// those with paper or margins of their own on pages of their own (`areaOf`).
inline constexpr int PieceCharacters = 60000; // about thirty pages of text
using PiecePreparation = std::function<int(QTextDocument &piece, bool first, bool last, const QSizeF &size)>;
struct Composition {
    QSizeF page;
    PiecePreparation prepare;
    int pieceCharacters = PieceCharacters;
    FootnoteRoom::LayOutNote layOutNote = {};
    double separator = 0;
    double unitsPerTwip = 1;
    /// The text's size on the page of a section with a page of its own.
    std::function<QSizeF(const rtf::SectionFormat &)> areaOf = {};
};
ComposedPages composePages(const QTextDocument &document, const Composition &composition);

} // namespace scrivane
