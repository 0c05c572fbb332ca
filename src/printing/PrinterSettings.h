#pragma once

#include <QMarginsF>
#include <QSizeF>
#include <memory>

class QPrinter;
class QTextDocument;
class QWidget;

namespace scrivane {

/// The printer settings of the run: one printer, taken from the system's
/// default printer when the settings are made (a later change of the default
/// does not reach them), shared by the print dialog, the page set-up dialog
/// and printing. Both dialogs work on a copy and replace the settings on OK.
class PrinterSettings {
public:
    PrinterSettings();
    ~PrinterSettings();
    PrinterSettings(const PrinterSettings &) = delete;
    PrinterSettings &operator=(const PrinterSettings &) = delete;

    QPrinter &printer() { return *m_printer; }
    bool isPrinting() const { return m_printing; }

    /// Fails with "Aucune imprimante par défaut sélectionnée" when the system
    /// has no printer at all.
    static void requireDefaultPrinter();

    /// The print dialog: no page range, no selection, no printing to a file.
    /// Returns false when cancelled.
    bool runPrintDialog(QWidget *parent);

    /// The page set-up dialog, opened on the printer's paper and orientation
    /// and on the document's margins. OK sets the margins chosen for the
    /// document (printed, saved with it, and the run's margins for a new
    /// document), and the paper it is saved with, and marks it modified.
    /// Returns false when cancelled.
    bool runPageSetupDialog(QWidget *parent, QTextDocument &document);

    /// A new document's page: the run's margins and paper (those last chosen
    /// in the page set-up dialog, 25 mm on A4 at first).
    void setUpNewDocument(QTextDocument &document) const;

    /// The page set-up dialog's margins and page size, in hundredths of a
    /// millimetre (2500 on each side of 21000 × 29700 at first): the run's.
    QMarginsF pageSetupMargins() const { return m_setupMargins; }
    QSizeF pageSetupPageSize() const { return m_setupPageSize; }

    /// Prints the editor's document as one job with this title, on its own
    /// page (`printOnItsPages`): its margins on the printer's paper.
    void print(const QTextDocument &document, const QString &title);

    /// Called for tests and the dialogs' own use: the dialog on screen.
    QWidget *openDialog() const { return m_openDialog; }

private:
    void adopt(const QPrinter &chosen);
    std::unique_ptr<QPrinter> m_printer;
    QMarginsF m_setupMargins{2500, 2500, 2500, 2500};
    QSizeF m_setupPageSize{21000, 29700};
    bool m_printing = false;
    QWidget *m_openDialog = nullptr;
};

} // namespace scrivane
