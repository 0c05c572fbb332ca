#pragma once

#include <QMarginsF>
#include <QPageLayout>
#include <QRectF>
#include <functional>
#include <memory>

class QPainter;
class QPrinter;
class QString;
class QTextDocument;
class QTextFormat;

namespace scrivane {

namespace rtf {
struct SectionFormat;
}

/// The paper of a section with a page of its own, and its margins in points.
struct OwnPage {
    QPageLayout paper;
    QMarginsF margins;
};
using SectionPage = std::function<OwnPage(const rtf::SectionFormat &)>;

/// A page being printed, as the decorations of a page see it.
struct PageInView {
    const QTextDocument &laidOut; // the laid-out part of the copy printed (a page of it, or a column)
    QRectF area;                  // the part printed, in its coordinates, in the printer's dots
    QRectF textArea;              // the page's text area in the same coordinates
    bool furnish;                 // the first part printed on the page, which its header and footer go with
    int page;                     // from 0
    int number;                   // the number it shows
    int pages;
    std::function<int(int)> pageOf; // the page a position of the copy printed is on
};
/// Draws over each part of a page what the text layout does not.
using PageDecoration = std::function<void(QPainter &, const PageInView &)>;

/// Lays out a copy of `document` on the printer's paper inside `margins`
/// (in points, from the paper's edges; none by default) and draws it page by
/// page, a piece at a time (`PageComposer`); an empty document gives one
/// blank page. `betweenPages` runs after each page (the window stays
/// responsive). Fails with "Impossible d'imprimer le document" when the job
/// cannot be started or a page cannot be sent.
/// `addToTheEnd` adds to the copy of the document's last part what is
/// printed after its text (its endnotes). `atTheFoot` says which notes (by
/// the format of their marks) are printed at the foot of their page.
/// `sectionPage` gives the paper and margins of a section with a page of its
/// own, which its pages are printed on.
void printDocument(QPrinter &printer, const QTextDocument &document, const QString &title,
                   const std::function<void()> &betweenPages = {}, const QMarginsF &margins = {},
                   const PageDecoration &decorate = {}, const std::function<void(QTextDocument &)> &addToTheEnd = {},
                   const std::function<bool(const QTextFormat &)> &atTheFoot = {}, const SectionPage &sectionPage = {});

} // namespace scrivane
