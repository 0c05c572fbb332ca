#pragma once

#include <QHash>
#include <functional>
#include <memory>
#include <vector>

class QTextBlock;
class QTextDocument;
class QTextFormat;

namespace scrivane {

/// The footnotes of a laid-out piece of a printed copy, each at the foot of
/// the page its mark is printed on, and the room they take there: the
/// page's text ends above them (`keepParagraphsOnTheirPages` moves the lines
/// that reach into it to the next page, and a note with its mark).
class FootnoteRoom {
public:
    /// A note laid out as its page shows it (at the text's width, for the
    /// printer), from the format of its mark; none for a mark whose note is
    /// not printed at the foot (an endnote).
    using LayOutNote = std::function<std::shared_ptr<QTextDocument>(const QTextFormat &mark)>;
    /// `separator` is the height of the rule above a page's notes, in the
    /// piece's units.
    FootnoteRoom(LayOutNote layOut, double separator);

    struct Mark {
        int position; // in the piece
        std::shared_ptr<QTextDocument> note;
    };
    /// The footnotes marked in `block`, in order.
    std::vector<Mark> marksIn(const QTextBlock &block);
    static double heightOf(const QTextDocument &note);

    /// The room the notes placed on `page` take at its foot, their rule
    /// included; 0 without notes.
    double roomOn(int page) const;
    double separator() const { return m_separator; }
    /// A note printed on `page`, marked in paragraph `block`.
    void place(int page, int block, std::shared_ptr<QTextDocument> note);
    /// Forgets the notes placed for paragraphs from `block` on, which are
    /// placed anew.
    void forgetFrom(int block);

    /// Where a paragraph was split, at a line moved to the next page: the
    /// piece's positions of the paragraph ends put in, in order.
    const std::vector<int> &splits() const { return m_splits; }
    void splitAt(int position);

    /// The notes of each page of the piece, from its first.
    std::vector<std::vector<std::shared_ptr<QTextDocument>>> notesByPage() const;

private:
    struct Placed {
        int page;
        int block;
        std::shared_ptr<QTextDocument> note;
        double height;
    };
    LayOutNote m_layOut;
    double m_separator;
    std::vector<Placed> m_placed;
    std::vector<double> m_room; // by page
    std::vector<int> m_splits;
    QHash<QString, std::shared_ptr<QTextDocument>> m_laidOut; // by mark and text
};

} // namespace scrivane
