// What the drawing windows' exchanges ask the user: the PDF export and
// import, and the window that shows a drawing recovery's findings.
#pragma once

#include "cad/exchange/XDrawingExchange.h"

#include <optional>

class QWidget;
class XAuditWindow;

// The PDF export shown modally over a drawing (what XDrawingExchange::s_pdfDialog runs).
void RunExport2PDFDialog(const XPdfExportSource& source, QWidget* parent);

// "Importer PDF": the whole question, modal over parent.
std::optional<XPdfImportChoice> RunPdfImportDialog(QWidget* parent);

// A new findings window of a drawing recovery over parent; it deletes itself
// once closed.
XAuditWindow* NewAuditWindow(QWidget* parent);
