#pragma once

#include <QByteArray>
#include <QFont>
#include <memory>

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
    explicit HeadersFooters(const QTextDocument &document);
    ~HeadersFooters();
    HeadersFooters(const HeadersFooters &) = delete;
    HeadersFooters &operator=(const HeadersFooters &) = delete;

    bool empty() const;
    /// Draws page `page`'s (from 0, of `pages`) header and footer around
    /// `area`, the page's text in the dots of the painter's device.
    void draw(QPainter &painter, const QRectF &area, int page, int pages) const;

    /// The character that stands for the page's number, and for the count of pages.
    static constexpr char16_t PageNumber = 0xE000;
    static constexpr char16_t PageCount = 0xE001;

    /// A header's or footer's group ({\header …}) as a document of its own,
    /// its page fields turned into the characters above.
    static std::unique_ptr<QTextDocument> readGroup(const QByteArray &group, const QTextDocument &document);

private:
    struct Parts;
    std::unique_ptr<Parts> m_parts;
};

} // namespace scrivane
