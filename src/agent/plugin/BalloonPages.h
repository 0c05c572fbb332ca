#pragma once

#include <QFont>
#include <QList>
#include <QSizeF>
#include <QString>

class QPainter;
class QRectF;

namespace scrivane::agent {

/// A line of text cut into the pages a balloon shows one at a time: as many
/// wrapped lines as the balloon holds each, so that none is cut. A page is
/// the range [start, end) of the text.
class BalloonPages {
public:
    struct Page {
        int start = 0, end = 0;
    };
    BalloonPages() = default;
    BalloonPages(const QString &text, const QFont &font, QSizeF box);

    const QList<Page> &pages() const { return m_pages; }
    /// The page that holds the character at `position`.
    int pageOf(int position) const;
    /// Draws text into the box wrapped as pages are cut.
    static void draw(QPainter &painter, const QRectF &box, const QString &text, const QFont &font);

private:
    QList<Page> m_pages;
};

} // namespace scrivane::agent
