#include "PrinterSettings.h"

#include "DocumentPages.h"
#include "Exception.h"
#include "Strings.h"

#include <QApplication>
#include <QMarginsF>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTextDocument>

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
    if (setDocumentPage(document, m_setupMargins, m_setupPageSize))
        document.setModified(true);
    return true;
}

void PrinterSettings::setUpNewDocument(QTextDocument &document) const
{
    setDocumentPage(document, m_setupMargins, m_setupPageSize);
}

void PrinterSettings::print(const QTextDocument &document, const QString &title)
{
    m_printing = true;
    struct Done {
        bool &flag;
        ~Done() { flag = false; }
    } done{m_printing};
    printOnItsPages(*m_printer, document, title, [] { QCoreApplication::processEvents(); });
}

} // namespace scrivane
