#include "DocumentPages.h"

#include "HeadersFooters.h"
#include "Notes.h"
#include "PagePainting.h"
#include "ParagraphDecorations.h"
#include "ParagraphSpacing.h"
#include "TextObjects.h"

#include <QMarginsF>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <QSizeF>
#include <QTextDocument>
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>

namespace scrivane {

namespace {
constexpr int SmallestPaper = 720;      // half an inch
constexpr int LargestPaper = 100000;    // 5,000 points: the most Qt gives a PDF page
constexpr double LeastTextShare = 0.25; // of the paper's side left to the text

// A side's two margins, shrunk in proportion where together they take more
// than `room`.
std::pair<double, double> fitted(double room, double before, double after)
{
    const double total = before + after;
    if (total <= room)
        return {before, after};
    return {before * room / total, after * room / total};
}

// Two margins in twips that leave the text at least its share of the side.
void fitMargins(int side, int &before, int &after)
{
    const auto [first, second] = fitted(int(side * (1 - LeastTextShare)), std::clamp(before, 0, LargestPaper),
                                        std::clamp(after, 0, LargestPaper));
    before = int(first);
    after = int(second);
}

// Margins (in points) that leave the text its share of the paper the printer
// has, which may not be the document's.
QMarginsF fittedMargins(const QMarginsF &margins, const QSizeF &paper)
{
    const auto [left, right] = fitted(paper.width() * (1 - LeastTextShare), margins.left(), margins.right());
    const auto [top, bottom] = fitted(paper.height() * (1 - LeastTextShare), margins.top(), margins.bottom());
    return {left, top, right, bottom};
}
} // namespace

rtf::PageFormat sanePage(const rtf::PageFormat &page)
{
    rtf::PageFormat sane = page;
    sane.width = std::clamp(page.width, SmallestPaper, LargestPaper);
    sane.height = std::clamp(page.height, SmallestPaper, LargestPaper);
    sane.marginTop = page.marginTop == INT_MIN ? 0 : std::abs(page.marginTop);
    sane.marginBottom = page.marginBottom == INT_MIN ? 0 : std::abs(page.marginBottom);
    fitMargins(sane.width, sane.marginLeft, sane.marginRight);
    fitMargins(sane.height, sane.marginTop, sane.marginBottom);
    sane.headerDistance = std::clamp(page.headerDistance, 0, sane.height / 2);
    sane.footerDistance = std::clamp(page.footerDistance, 0, sane.height / 2);
    return sane;
}

namespace {
constexpr double TwipsPerHundredthOfMm = 1440.0 / 2540.0;
int toTwips(double hundredths) { return int(std::lround(hundredths * TwipsPerHundredthOfMm)); }
double fromTwips(int twips, double run) { return toTwips(run) == twips ? run : twips / TwipsPerHundredthOfMm; }
} // namespace

QMarginsF documentMargins(const QTextDocument &document, const QMarginsF &run)
{
    const rtf::PageFormat page = pageFormatOf(document);
    return {fromTwips(page.marginLeft, run.left()), fromTwips(page.marginTop, run.top()),
            fromTwips(page.marginRight, run.right()), fromTwips(page.marginBottom, run.bottom())};
}

bool setDocumentPage(QTextDocument &document, const QMarginsF &hundredthsOfMm, const QSizeF &paper)
{
    rtf::PageFormat page = pageFormatOf(document);
    const rtf::PageFormat before = page;
    page.marginLeft = toTwips(hundredthsOfMm.left());
    page.marginTop = toTwips(hundredthsOfMm.top());
    page.marginRight = toTwips(hundredthsOfMm.right());
    page.marginBottom = toTwips(hundredthsOfMm.bottom());
    page.width = toTwips(paper.width());
    page.height = toTwips(paper.height());
    setPageFormat(document, page);
    return !(page == before);
}

void useThePaperOf(QPrinter &printer, const QTextDocument &document)
{
    const rtf::PageFormat page = sanePage(pageFormatOf(document));
    printer.setPageSize(QPageSize(QSizeF(page.width / TwipsPerPoint, page.height / TwipsPerPoint), QPageSize::Point));
    printer.setPageOrientation(QPageLayout::Portrait);
}

void printOnItsPages(QPrinter &printer, const QTextDocument &document, const QString &title,
                     const std::function<void()> &betweenPages)
{
    const rtf::PageFormat page = sanePage(pageFormatOf(document));
    // The text's width on the paper the printer has, which may not be the
    // document's: its margins hold, and the text takes what is left.
    const QSizeF paper = printer.pageLayout().fullRect(QPageLayout::Point).size();
    const QMarginsF given(page.marginLeft / TwipsPerPoint, page.marginTop / TwipsPerPoint,
                          page.marginRight / TwipsPerPoint, page.marginBottom / TwipsPerPoint);
    QMarginsF margins = fittedMargins(given, paper);
    // The headers and footers in the margins, as on the writer's pages.
    HeadersFooters furniture(document, page);
    margins =
        fittedMargins(margins + furniture.growMarginsToFit(paper.width() - margins.left() - margins.right()), paper);
    const auto decorate = [&furniture](QPainter &painter, const PageInView &view) {
        drawParagraphDecorations(painter, view.laidOut, view.area);
        if (view.furnish)
            furniture.draw(painter, view.textArea, view.page, view.number, view.pages, view.pageOf);
    };
    // Footnotes at the foot of their page, as Word puts them, unless the
    // document puts its notes at its end; endnotes after the text.
    const NotesAfterTheText after = page.notesAtTheEnd ? NotesAfterTheText::All : NotesAfterTheText::EndnotesOnly;
    const auto atTheFoot = [&page](const QTextFormat &mark) { return !page.notesAtTheEnd && !isEndnote(mark); };
    // A section's own paper where the printer has the document's (a PDF), else
    // the printer's turned as the section's; its own margins, grown as the
    // document's for the headers and footers.
    const QPageLayout printersPaper = printer.pageLayout();
    const QSizeF documentPaper(page.width / TwipsPerPoint, page.height / TwipsPerPoint);
    const bool documentsPaper =
        std::abs(paper.width() - documentPaper.width()) < 1 && std::abs(paper.height() - documentPaper.height()) < 1;
    const QMarginsF grown = margins - fittedMargins(given, paper);
    const auto sectionPage = [&](const rtf::SectionFormat &section) {
        const rtf::PageFormat own = sanePage(section.pageOver(pageFormatOf(document)));
        QSizeF size(own.width / TwipsPerPoint, own.height / TwipsPerPoint);
        if (!documentsPaper) {
            const QSizeF printers = printersPaper.fullRect(QPageLayout::Point).size();
            size =
                (own.width > own.height) == (printers.width() > printers.height()) ? printers : printers.transposed();
        }
        const QMarginsF ownMargins(own.marginLeft / TwipsPerPoint, own.marginTop / TwipsPerPoint,
                                   own.marginRight / TwipsPerPoint, own.marginBottom / TwipsPerPoint);
        return OwnPage{QPageLayout(QPageSize(size, QPageSize::Point), QPageLayout::Portrait, QMarginsF()),
                       fittedMargins(fittedMargins(ownMargins, size) + grown, size)};
    };
    printDocument(
        printer, document, title, betweenPages, margins, decorate,
        [&document, after](QTextDocument &last) { appendNotes(document, last, after); }, atTheFoot, sectionPage);
}

void printToPdf(const QTextDocument &document, const QString &path, const QString &title)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    useThePaperOf(printer, document);
    printOnItsPages(printer, document, title);
}

} // namespace scrivane
