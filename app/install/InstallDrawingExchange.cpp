/*
 * Gives the drawing exchange its windows: dialogs for PDF, for saving a file and for the recovery
 * audit, with messages sent through the application services. The parent is the window active when
 * a hook runs, not the one active at installation.
 */
#include "app/install/Install.h"

#include "cad/exchange/CAppAuditInfo.h"
#include "cad/exchange/XDrawingExchange.h"
#include "cad/ui/DrawingExchangeAsks.h"
#include "document/XAppServices.h"
#include "gis/XOgrExchange.h"
#include "gis/ui/GisAsks.h"

#include <QApplication>
#include <QFileDialog>

void InstallDrawingExchange() {
    // The GIS export and import ask their questions in windows.
    SetGisExchangeServices(&GisExchangeWindows());
    XDrawingExchange::s_pdfImportDialog = [] { return RunPdfImportDialog(QApplication::activeWindow()); };
    XDrawingExchange::s_pdfDialog = [](const XPdfExportSource& source) {
        RunExport2PDFDialog(source, QApplication::activeWindow());
    };
    XDrawingExchange::s_saveFile = [](const std::string& extension, const std::string& filter,
                                      const std::string& proposed) {
        // "text|pattern||" as Qt's "text (pattern)".
        const std::string text = filter.substr(0, filter.find('|'));
        QFileDialog dialog(QApplication::activeWindow());
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        // With "DXF (*.dxf)|*.dxf||" the cut at the first bar leaves "DXF (*.dxf)"; a filter
        // without a bar is kept whole.
        dialog.setNameFilter(QString::fromStdString(text));
        dialog.setDefaultSuffix(QString::fromStdString(extension));
        if (!proposed.empty()) dialog.selectFile(QString::fromStdString(proposed));
        // Cancelling and an empty selection both return an empty string, so the caller has one
        // case to test.
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::string();
        return dialog.selectedFiles().front().toStdString();
    };
    XDrawingExchange::s_message = [](const std::string& text) {
        if (XAppServices* app = GetAppServices()) app->ShowMessage(text, 64);
    };
    InstallDrawingRecovery([] { return NewAuditWindow(QApplication::activeWindow()); });
}
