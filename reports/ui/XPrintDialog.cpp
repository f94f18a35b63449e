#include "reports/ui/XPrintDialog.h"

#include "reports/engine/XPrinter.h"
#include "reports/ui/CImpressionDonneesDialog.h"

#include "platform/gui/Dialog.h"
#include "platform/text/Text.h"
#include "settings/SettingsStore.h"
#include "ui/controls/BitmapRegistry.h"


#include <QFileDialog>
#include <QLineEdit>
#include <QPageSize>
#include <QPrinter>

#include <cmath>
#include <cstdlib>

namespace {

constexpr int kMarginIds[4] = {1200, 1201, 1202, 1203};
constexpr const char* kMarginKeys[4] = {".\\Imprimante\\PortMargeTop", ".\\Imprimante\\PortMargeBottom",
                                        ".\\Imprimante\\PaysMargeTop", ".\\Imprimante\\PaysMargeBottom"};

} // namespace

std::string XPrintDialog::ToCentimetres(int thousandths) {
    return platform::text::Format("%.2lf", thousandths / 1000.0 * 2.54);
}

bool XPrintDialog::FromCentimetres(const std::string& text, int& thousandths) {
    std::string t = text;
    for (char& c : t)
        if (c == ',') c = '.';
    char* end = nullptr;
    const double cm = std::strtod(t.c_str(), &end);
    while (end && *end == ' ')
        ++end;
    if (t.empty() || !end || *end || !std::isfinite(cm) || cm < 0 || cm > 30) return false;
    thousandths = static_cast<int>(std::lround(cm * 1000 / 2.54));
    return true;
}

XPrintDialog::XPrintDialog(QPrinter* printer, QWidget* parent) : QPrintDialog(printer, parent) {
    // The templates are the dialog kit's resources.
    BitmapRegistry::InitResources();
    XPrinter::GetSupplementaryMargins(m_margins);
    m_tab = new platform::Dialog(1199);
    if (m_tab->Create()) {
        m_tab->setWindowTitle("Impression");
        for (int i = 0; i < 4; ++i)
            if (auto* e = qobject_cast<QLineEdit*>(m_tab->GetDlgItem(kMarginIds[i])))
                e->setText(QString::fromStdString(ToCentimetres(m_margins[i])));
        setOptionTabs({m_tab});
    }
}

XPrintDialog::~XPrintDialog() = default;

void XPrintDialog::accept() {
    // The margins typed in the tab are taken back; a field that does not
    // read as a length keeps its value.
    for (int i = 0; i < 4; ++i) {
        auto* e = m_tab ? qobject_cast<QLineEdit*>(m_tab->GetDlgItem(kMarginIds[i])) : nullptr;
        int v = 0;
        if (e && FromCentimetres(e->text().toStdString(), v)) m_margins[i] = v;
    }
    XPrinter::SetSupplementaryMargins(m_margins[0], m_margins[1], m_margins[2], m_margins[3]);
    for (int i = 0; i < 4; ++i)
        WriteKeyDouble(kMarginKeys[i], m_margins[i]);
    QPrintDialog::accept();
}

void ApplyChoice(const platform::print::PrinterChoice& choice, QPrinter& printer) {
    if (choice.toFile) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(choice.outputFile));
    } else {
        printer.setPrinterName(QString::fromStdString(choice.printerName));
    }
    printer.setPageSize(QPageSize(static_cast<QPageSize::PageSizeId>(choice.pageSizeId)));
    printer.setPageOrientation(choice.portrait ? QPageLayout::Portrait : QPageLayout::Landscape);
    printer.setCopyCount(choice.copies);
    printer.setCollateCopies(choice.collate);
}

platform::print::PrinterChoice ChoiceOf(const QPrinter& printer) {
    platform::print::PrinterChoice c;
    c.toFile = printer.outputFormat() == QPrinter::PdfFormat;
    c.outputFile = printer.outputFileName().toStdString();
    c.printerName = c.toFile ? std::string() : printer.printerName().toStdString();
    c.pageSizeId = printer.pageLayout().pageSize().id();
    c.portrait = printer.pageLayout().orientation() == QPageLayout::Portrait;
    c.copies = printer.copyCount();
    c.collate = printer.collateCopies();
    return c;
}

namespace {

bool RunSetup(platform::print::PrinterChoice& choice, QWidget* parent) {
    QPrinter printer(QPrinter::HighResolution);
    ApplyChoice(choice, printer);
    XPrintDialog dialog(&printer, parent);
    if (dialog.exec() != QDialog::Accepted) return false;
    choice = ChoiceOf(printer);
    return true;
}

} // namespace

bool DoPrinterSetup(QWidget* parent) {
    auto& chosen = XPrinter::Chosen();
    platform::print::PrinterChoice choice;
    if (chosen)
        choice = *chosen;
    else if (auto d = platform::print::DefaultPrinter())
        choice = *d;
    if (!RunSetup(choice, parent)) return false;
    chosen = choice;
    return true;
}

void InstallReportPrinterDialogs(QWidget* parent) {
    XPrinter::SetSetupAsker(
        [parent](platform::print::PrinterChoice& choice) { return RunSetup(choice, parent); });
    platform::print::SetOutputFileAsker([parent](const std::string& name) {
        return QFileDialog::getSaveFileName(parent, "Imprimer dans un fichier",
                                            QString::fromStdString(name + ".pdf"), "PDF (*.pdf)")
            .toStdString();
    });
}
