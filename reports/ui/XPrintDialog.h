// The printer set-up of the reports: the system's print dialog with a tab
// for the supplementary top and bottom margins of each orientation.
#pragma once

#include "platform/print/PrintDevice.h"
#include "reports/ui/ReportAsks.h"

#include <QPrintDialog>

#include <string>

namespace platform {
class Dialog;
}

class XPrintDialog : public QPrintDialog {
public:
    XPrintDialog(QPrinter* printer, QWidget* parent = nullptr);
    ~XPrintDialog() override;

    // The margins in thousandths of an inch: portrait top and bottom,
    // landscape top and bottom.
    int m_margins[4] = {0, 0, 0, 0};

    void accept() override;

    // "%.2lf" centimetres of thousandths of an inch, and back.
    static std::string ToCentimetres(int thousandths);
    static bool FromCentimetres(const std::string& text, int& thousandths);

private:
    platform::Dialog* m_tab = nullptr;
};

// A QPrinter set as the choice says, and the choice a printer stands for.
void ApplyChoice(const platform::print::PrinterChoice& choice, QPrinter& printer);
platform::print::PrinterChoice ChoiceOf(const QPrinter& printer);

// Makes the set-up dialog the one that printing with a printer prompt asks,
// and a file dialog the asker of PDF file names.
void InstallReportPrinterDialogs(QWidget* parent);
