#include "PrinterSettings.h"

#include "DocumentCopy.h"
#include "DocumentPages.h"
#include "Exception.h"
#include "PageKeeping.h"
#include "Strings.h"
#include "TextObjects.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QFontMetricsF>
#include <QMarginsF>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextFrameFormat>
#include <QTextLayout>
#include <vector>

namespace scrivane {

namespace {
void copySettings(const QPrinter &from, QPrinter &to)
{
    to.setPrinterName(from.printerName());
    to.setPageLayout(from.pageLayout());
    to.setCopyCount(from.copyCount());
    to.setDuplex(from.duplex());
    to.setColorMode(from.colorMode());
    to.setPaperSource(from.paperSource());
}

// A ligature's glyph reaches a PDF as one character ("ﬀ" for "ff"), or as
// none in a face whose character map does not name it: its text could not be
// found or copied. Latin text is set without ligatures on paper, where its
// face has all its characters; other scripts keep their shaping, and text
// that needs another face keeps the fallback that shaping brings.
//
// Qt ligates only where letters are not spaced out, so a spacing of a
// millionth over the face's own turns ligatures off and keeps the rest of the
// shaping: kerning, without which a line of Latin text is up to 3 % wider than
// in a word processor, and breaks elsewhere.
void withoutLigatures(QTextDocument &document)
{
    constexpr double unligatedSpacing = 100.0001;
    const auto isLatin = [](const QString &text, const QFont &font) {
        const QFontMetricsF metrics(font);
        return std::all_of(text.begin(), text.end(), [&metrics](QChar c) {
            const QChar::Script script = c.script();
            return (script == QChar::Script_Latin || script == QChar::Script_Common ||
                    script == QChar::Script_Inherited) &&
                   !c.isSurrogate() && metrics.inFont(c);
        });
    };
    const auto spacedOut = [](const QTextCharFormat &format) {
        return format.hasProperty(QTextFormat::FontLetterSpacing) &&
               (format.fontLetterSpacingType() == QFont::AbsoluteSpacing ? format.fontLetterSpacing() != 0
                                                                         : format.fontLetterSpacing() != 100);
    };
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QTextCharFormat current = fragment.charFormat();
            if (current.isImageFormat() || current.objectType() != 0 || spacedOut(current) ||
                !isLatin(fragment.text(), current.font()))
                continue;
            QTextCharFormat format;
            format.setFontLetterSpacingType(QFont::PercentageSpacing);
            format.setFontLetterSpacing(unligatedSpacing);
            QTextCursor cursor(&document);
            cursor.setPosition(fragment.position());
            cursor.setPosition(fragment.position() + fragment.length(), QTextCursor::KeepAnchor);
            cursor.mergeCharFormat(format);
        }
}

// Qt lays the first paragraph out at the top of the page whatever space it
// asks for above it (its own, or the room of its top border), where a word
// processor leaves that space. A paragraph of no height before it keeps it.
void keepSpaceAboveTheFirstParagraph(QTextDocument &document)
{
    const QTextBlock first = document.firstBlock();
    const QTextBlockFormat format = first.blockFormat();
    // A table the document starts with stays at its top.
    const QTextFrame *table = document.rootFrame()->childFrames().value(0);
    if (format.topMargin() <= 0 || (table != nullptr && table->firstPosition() <= 1))
        return;
    QTextCursor cursor(&document);
    cursor.insertBlock(format, first.charFormat());
    QTextBlockFormat nothing;
    nothing.setLineHeight(0, QTextBlockFormat::FixedHeight);
    nothing.setPageBreakPolicy(format.pageBreakPolicy());
    cursor.movePosition(QTextCursor::Start);
    cursor.setBlockFormat(nothing);
}

// Resets a pointer when a dialog's exec() returns, also on an exception.
struct OpenDialog {
    OpenDialog(QWidget *&slot, QWidget *dialog) : m_slot(slot) { m_slot = dialog; }
    ~OpenDialog() { m_slot = nullptr; }
    QWidget *&m_slot;
};
// How far from a page's end a line is the next page's: the clip of each page
// leaves out the lines that start or end within it.
constexpr double Edge = 0.1;

struct LineOf {
    QTextLayout *layout;
    int index;
};

// Far above any page, where nothing reads a PDF's text; and far below, for
// the lines of a page still to come (Qt draws a paragraph's lines from the
// last above the area to the first below it: lines moved out of their order
// would leave out those between).
constexpr double OffThePage = -1e7;
constexpr double BelowThePages = 1e7;

// Lines Qt draws on a page that are another page's, hidden by the clip but
// kept in a PDF's text, which then has them twice. Qt's layout draws a
// paragraph's lines from the last one above the area it is asked to draw,
// and, where a line of an exact height lower than its face's starts above
// its paragraph, that line from the next page: on each page where a
// paragraph goes on, its line from the page before was drawn again above
// the page's text; on the page before such a paragraph moved over (after a
// page break, or kept with what follows), its first line below the text.
struct StrayLines {
    std::vector<std::vector<LineOf>> leaving; // by page: lines of the pages before, moved off for good
    std::vector<std::vector<LineOf>>
        next; // by page: lines of the page after starting above it, moved off while it is drawn
};

StrayLines strayLines(const QTextDocument &laidOut, double pageHeight, int pages)
{
    StrayLines stray{std::vector<std::vector<LineOf>>(size_t(pages)), std::vector<std::vector<LineOf>>(size_t(pages))};
    const QAbstractTextDocumentLayout *layout = laidOut.documentLayout();
    for (QTextBlock block = laidOut.begin(); block.isValid(); block = block.next()) {
        QTextLayout *lines = block.layout();
        if (lines == nullptr || !block.isVisible() || lines->lineCount() < 1)
            continue;
        // The box's corner is the paragraph's position, where its lines' heights count from.
        const double origin = layout->blockBoundingRect(block).top();
        const auto pageOf = [&](int line) { return pageOfLine(origin, lines->lineAt(line), pageHeight); };
        // Every line of the page after, not only one that starts above it:
        // the decorations draw a list item's marker at its first line
        // wherever the item's box reaches into the page being drawn.
        for (int l = 0; l < lines->lineCount(); ++l)
            if (const int page = pageOf(l); page > 0 && page <= pages)
                stray.next.at(size_t(page - 1)).push_back({lines, l});
        int first = 0; // the first line on the page of line `l`
        for (int l = 1; l <= lines->lineCount(); ++l) {
            const int page = l < lines->lineCount() ? pageOf(l) : -1;
            if (page == pageOf(first))
                continue;
            if (page > pageOf(first) && page < pages)
                for (int earlier = first; earlier < l; ++earlier)
                    stray.leaving.at(size_t(page)).push_back({lines, earlier});
            first = l;
        }
    }
    return stray;
}

} // namespace

PrinterSettings::PrinterSettings() : m_printer(std::make_unique<QPrinter>(QPrinter::HighResolution)) {}
PrinterSettings::~PrinterSettings() = default;

void PrinterSettings::requireDefaultPrinter()
{
    // Without any printer Qt would fall back silently to a PDF file.
    if (QPrinterInfo::availablePrinterNames().isEmpty() || QPrinterInfo::defaultPrinter().isNull())
        throw Exception(Str::NoDefaultPrinter);
}

void PrinterSettings::adopt(const QPrinter &chosen)
{
    if (m_printing)
        throw Exception(Str::PrintingInProgress);
    copySettings(chosen, *m_printer);
    if (QPrinterInfo::printerInfo(m_printer->printerName()).isNull())
        throw Exception(Str::PrinterNotSupported);
}

bool PrinterSettings::runPrintDialog(QWidget *parent)
{
    requireDefaultPrinter();
    QPrinter copy(QPrinter::HighResolution);
    copySettings(*m_printer, copy);
    QPrintDialog dialog(&copy, parent);
    dialog.setObjectName(QStringLiteral("PrintDialog1"));
    dialog.setOption(QAbstractPrintDialog::PrintToFile, false);
    dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
    dialog.setOption(QAbstractPrintDialog::PrintCurrentPage, false);
    dialog.setOption(QAbstractPrintDialog::PrintCollateCopies, true);
    const OpenDialog open(m_openDialog, &dialog);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    adopt(copy);
    return true;
}

bool PrinterSettings::runPageSetupDialog(QWidget *parent, QTextDocument &document)
{
    requireDefaultPrinter();
    QPrinter copy(QPrinter::HighResolution);
    copySettings(*m_printer, copy);
    // The printer's own least margins hold in the dialog.
    copy.setFullPage(false);
    const QMarginsF least = copy.pageLayout().minimumMargins();
    const QMarginsF shown = documentMargins(document, m_setupMargins) / 100.0;
    copy.setPageMargins(QMarginsF(std::max(shown.left(), least.left()), std::max(shown.top(), least.top()),
                                  std::max(shown.right(), least.right()), std::max(shown.bottom(), least.bottom())),
                        QPageLayout::Millimeter);
    QPageSetupDialog dialog(&copy, parent);
    dialog.setObjectName(QStringLiteral("PageSetupDialog"));
    const OpenDialog open(m_openDialog, &dialog);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    const QPageLayout chosen = copy.pageLayout();
    adopt(copy);
    m_setupMargins = chosen.margins(QPageLayout::Millimeter) * 100.0;
    m_setupPageSize = chosen.pageSize().size(QPageSize::Millimeter) * 100.0;
    if (chosen.orientation() == QPageLayout::Landscape)
        m_setupPageSize.transpose();
    if (setDocumentMargins(document, m_setupMargins))
        document.setModified(true);
    return true;
}

void PrinterSettings::setUpNewDocument(QTextDocument &document) const { setDocumentMargins(document, m_setupMargins); }

void PrinterSettings::print(const QTextDocument &document, const QString &title)
{
    m_printing = true;
    struct Done {
        bool &flag;
        ~Done() { flag = false; }
    } done{m_printing};
    printOnItsPages(*m_printer, document, title, [] { QCoreApplication::processEvents(); });
}

void printDocument(QPrinter &printer, const QTextDocument &document, const QString &title,
                   const std::function<void()> &betweenPages, const QMarginsF &margins, const PageDecoration &decorate)
{
    printCopy(printer, copyOf(document), title, betweenPages, margins, decorate);
}

void printCopy(QPrinter &printer, std::unique_ptr<QTextDocument> copy, const QString &title,
               const std::function<void()> &betweenPages, const QMarginsF &margins, const PageDecoration &decorate)
{
    printer.setDocName(title);
    // The margins from the paper's edges, as the document gives them, whatever
    // the printer says it cannot print: the page is the same on every printer.
    printer.setFullPage(true);
    printer.setPageMargins(QMarginsF(), QPageLayout::Point);

    withoutMargins(*copy);
    keepSpaceAboveTheFirstParagraph(*copy);
    withoutLigatures(*copy);
    installTextObjects(*copy);
    // Laid out in the printer's dots, where letters have their exact size.
    layOutFor(*copy, &printer);
    const double dotsX = printer.logicalDpiX() / 72.0, dotsY = printer.logicalDpiY() / 72.0;
    const QMarginsF inDots(margins.left() * dotsX, margins.top() * dotsY, margins.right() * dotsX,
                           margins.bottom() * dotsY);
    const QSizeF paper = printer.paperRect(QPrinter::DevicePixel).size();
    QSizeF text = paper.shrunkBy(inDots);
    QPointF origin(inDots.left(), inDots.top()); // of the text on the paper
    if (text.width() < 1 || text.height() < 1) {
        text = paper;
        origin = QPointF();
    }
    const QRectF page(QPointF(0, 0), text);
    copy->setPageSize(page.size());
    keepParagraphsOnTheirPages(*copy, page.height());

    QPainter painter;
    if (!painter.begin(&printer))
        throw Exception(Str::CannotPrint);
    const int pages = std::max(1, copy->pageCount());
    const StrayLines stray = strayLines(*copy, page.height(), pages);
    for (int i = 0; i < pages; ++i) {
        if (i > 0 && !printer.newPage())
            throw Exception(Str::CannotPrint);
        for (const LineOf &line : stray.leaving.at(size_t(i)))
            line.layout->lineAt(line.index).setPosition(QPointF(0, OffThePage));
        std::vector<QPointF> nextPlaces;
        for (const LineOf &line : stray.next.at(size_t(i))) {
            QTextLine moved = line.layout->lineAt(line.index);
            nextPlaces.push_back(moved.position());
            moved.setPosition(QPointF(0, BelowThePages));
        }
        painter.save();
        painter.translate(origin.x(), origin.y() - i * page.height());
        QAbstractTextDocumentLayout::PaintContext context;
        // A line that ends where the page starts, or starts where it ends, is
        // another page's: the layout leaves out only lines wholly outside its
        // clip, and a PDF keeps the text of what a clip hides.
        context.clip = QRectF(0, i * page.height() + Edge, page.width(), page.height() - 2 * Edge);
        context.palette.setColor(QPalette::Text, Qt::black);
        // What stands out of the text's width into the margins (a table's
        // borders, which Word puts left of the text) is printed there.
        painter.setClipRect(context.clip.adjusted(-inDots.left(), 0, inDots.right(), 0));
        // The decorations first: a page's header is then its text's first
        // words for whatever reads the page in the order it was drawn.
        if (decorate) {
            painter.save();
            decorate(painter, *copy, context.clip);
            painter.restore();
        }
        copy->documentLayout()->draw(&painter, context);
        painter.restore();
        for (size_t l = 0; l < nextPlaces.size(); ++l) {
            const LineOf &line = stray.next.at(size_t(i)).at(l);
            line.layout->lineAt(line.index).setPosition(nextPlaces.at(l));
        }
        if (betweenPages)
            betweenPages();
    }
    if (!painter.end() || printer.printerState() == QPrinter::Error)
        throw Exception(Str::CannotPrint);
}

} // namespace scrivane
