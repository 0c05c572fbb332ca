#pragma once

#include <memory>

class QPrinter;

namespace scrivane {

/// The printer settings of the run: one printer, set up on the system's default
/// printer when first asked for, shared by the print dialog, the page set-up
/// dialog and printing.
class PrinterSettings {
public:
    PrinterSettings();
    ~PrinterSettings();
    PrinterSettings(const PrinterSettings &) = delete;
    PrinterSettings &operator=(const PrinterSettings &) = delete;

    QPrinter &printer();

private:
    std::unique_ptr<QPrinter> m_printer;
};

} // namespace scrivane
