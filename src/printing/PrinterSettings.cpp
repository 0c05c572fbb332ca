#include "PrinterSettings.h"

#include "Exception.h"
#include "Strings.h"
#include "TextObjects.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QGuiApplication>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QScreen>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextFrameFormat>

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

// Resets a pointer when a dialog's exec() returns, also on an exception.
struct OpenDialog {
    OpenDialog(QWidget *&slot, QWidget *dialog) : m_slot(slot) { m_slot = dialog; }
    ~OpenDialog() { m_slot = nullptr; }
    QWidget *&m_slot;
};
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

bool PrinterSettings::runPageSetupDialog(QWidget *parent)
{
    requireDefaultPrinter();
    QPrinter copy(QPrinter::HighResolution);
    copySettings(*m_printer, copy);
    copy.setPageMargins(m_setupMargins / 100.0, QPageLayout::Millimeter);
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
    return true;
}

void PrinterSettings::print(const QTextDocument &document, const QString &title,
                            const std::function<void(QPainter &, const QTextDocument &, const QRectF &)> &decorate)
{
    m_printing = true;
    struct Done {
        bool &flag;
        ~Done() { flag = false; }
    } done{m_printing};
    printDocument(
        *m_printer, document, title, [] { QCoreApplication::processEvents(); }, {}, decorate);
}

void printDocument(QPrinter &printer, const QTextDocument &document, const QString &title,
                   const std::function<void()> &betweenPages, const QMarginsF &margins, const PageDecoration &decorate)
{
    printer.setDocName(title);
    printer.setFullPage(false);
    // No margins beyond what the printer cannot print, unless some are asked for.
    printer.setPageMargins(margins, QPageLayout::Point);

    std::unique_ptr<QTextDocument> copy(document.clone());
    QTextFrameFormat root = copy->rootFrame()->frameFormat();
    root.setMargin(0);
    root.setPadding(0);
    copy->rootFrame()->setFrameFormat(root);
    copy->setDocumentMargin(0);
    installTextObjects(*copy);
    // Laid out as on the screen, where indents, pictures and table padding
    // are measured in pixels, and drawn scaled to the printer's resolution.
    const QScreen *screen = QGuiApplication::primaryScreen();
    const double scaleX = printer.logicalDpiX() / (screen != nullptr ? screen->logicalDotsPerInchX() : 96.0);
    const double scaleY = printer.logicalDpiY() / (screen != nullptr ? screen->logicalDotsPerInchY() : 96.0);
    const QSizeF device = printer.pageRect(QPrinter::DevicePixel).size();
    const QRectF page(QPointF(0, 0), QSizeF(device.width() / scaleX, device.height() / scaleY));
    copy->setPageSize(page.size());

    QPainter painter;
    if (!painter.begin(&printer))
        throw Exception(Str::CannotPrint);
    const int pages = std::max(1, copy->pageCount());
    for (int i = 0; i < pages; ++i) {
        if (i > 0 && !printer.newPage())
            throw Exception(Str::CannotPrint);
        painter.save();
        painter.scale(scaleX, scaleY);
        painter.translate(0, -i * page.height());
        QAbstractTextDocumentLayout::PaintContext context;
        context.clip = QRectF(0, i * page.height(), page.width(), page.height());
        context.palette.setColor(QPalette::Text, Qt::black);
        // What stands out of the text's width into the margins (a table's
        // borders, which Word puts left of the text) is printed there.
        painter.setClipRect(context.clip.adjusted(-margins.left() * 96 / 72, 0, margins.right() * 96 / 72, 0));
        copy->documentLayout()->draw(&painter, context);
        if (decorate)
            decorate(painter, *copy, context.clip);
        painter.restore();
        if (betweenPages)
            betweenPages();
    }
    if (!painter.end() || printer.printerState() == QPrinter::Error)
        throw Exception(Str::CannotPrint);
}

} // namespace scrivane
