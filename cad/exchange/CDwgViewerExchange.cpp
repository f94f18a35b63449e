// The DWG window's exports and imports: PDF through the export dialog, SVG
// through the "svgout" command, a PDF page as a raster plan, and the
// document's DGN and IFC imports.
// The writers are built in: no module is looked for by name.
#include "cad/dwgview/CDwgViewer.h"
#include "cad/exchange/XDrawingExchange.h"

#include "document/CKestDoc.h"
#include "platform/drawing/Database.h"
#include "platform/drawing/HostServices.h"

std::string CDwgViewer::SvgOutInput(bool fileDialog) {
    const std::string answers = "1 6 \n\n.png sans-serif 0 768 1024 Yes Yes Default\n";
    return fileDialog ? "svgout " + answers : "svgout ~\n" + answers;
}

void CDwgViewer::ExportPdf() {
    platform::drawing::Database* db = m_pDocument ? m_pDocument->m_pDwgDatabase.get() : nullptr;
    if (!db || !XDrawingExchange::s_pdfDialog) return;
    XPdfExportSource source;
    source.dwg = db;
    source.paperWidthMm = 297;
    source.paperHeightMm = 210;
    source.layouts = DwgLayoutNames(*db);
    XDrawingExchange::s_pdfDialog(source);
    RequestRedraw();
}

void CDwgViewer::ExportSvg() {
    RunCommandText(SvgOutInput(platform::drawing::HostServices::FileDia()), false);
}

void CDwgViewer::RunSvgOutCommand(platform::drawing::UserIO& io) {
    platform::drawing::Database* db = m_pDocument ? m_pDocument->m_pDwgDatabase.get() : nullptr;
    if (!db) return;
    std::string proposed = m_pDocument->GetPathName();
    if (const std::size_t dot = proposed.rfind('.'); dot != std::string::npos)
        proposed = proposed.substr(0, dot) + ".svg";
    RunSvgOut(*db, io, proposed);
    RequestRedraw();
}

void CDwgViewer::ImportPdf() {
    if (!m_pDocument || !XDrawingExchange::s_pdfImportDialog) return;
    const std::optional<XPdfImportChoice> choice = XDrawingExchange::s_pdfImportDialog();
    if (!choice) return;
    if (m_pDocument->ImportPdfPage(choice->path, choice->page, choice->dpi, choice->scale)) RequestRedraw();
}

void CDwgViewer::ImportDgn() {
    if (m_pDocument) m_pDocument->ImportDgn(std::string());
}

void CDwgViewer::ImportIfc() {
    if (m_pDocument && m_pDocument->ImportIfc(std::string())) RequestRedraw();
}
