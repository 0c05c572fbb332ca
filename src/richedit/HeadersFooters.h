#pragma once

#include "rtf/Document.h"

#include <functional>
#include <memory>

class QMarginsF;
class QPainter;
class QRectF;
class QTextDocument;

namespace scrivane {

/// The headers and footers a document came with (the groups it keeps whole),
/// laid out to be printed in the margins of its pages: the header at the
/// page's header distance from the top of the paper, the footer ending at its
/// footer distance from the bottom. A first page's and left pages' own are
/// used where the document has them; page numbers and the count of pages
/// are those of the page printed.
class HeadersFooters {
public:
    /// `page` is the document's page as it is printed (its margins and
    /// distances made sane).
    HeadersFooters(const QTextDocument &document, const rtf::PageFormat &page);
    ~HeadersFooters();
    HeadersFooters(const HeadersFooters &) = delete;
    HeadersFooters &operator=(const HeadersFooters &) = delete;

    /// How much (in points) the text's top and bottom margins grow so that
    /// the tallest header and footer, laid out `textWidth` points wide, fit
    /// between their distance from the paper's edge and the text: a header
    /// that reaches below the top margin pushes the text down, as word
    /// processors do. `draw` then places the parts for the grown margins.
    QMarginsF growMarginsToFit(double textWidth);

    /// Draws page `page`'s (from 0, of `pages`) header and footer around
    /// `area`, the page's text in the dots of the painter's device; `number`
    /// is the number the page shows (left pages' are even); `pageOf` says on
    /// which page a position of the document printed is (a section's header
    /// is printed from the page its section begins on).
    void draw(QPainter &painter, const QRectF &area, int page, int number, int pages,
              const std::function<int(int)> &pageOf) const;

private:
    using PageOf = std::function<int(int)>;
    struct Parts;
    std::unique_ptr<Parts> m_parts;
};

} // namespace scrivane
