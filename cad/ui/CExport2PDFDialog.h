// The PDF export dialog of both drawing windows: the file, the paper
// (preset by the window, 297 x 210 mm), the layouts or models to export and
// the line weights; "&Aperçu" exports to a temporary PDF and shows its pages
// in the preview window, which the dialog destroys with itself (and with it
// the temporary file).
#pragma once

#include "cad/exchange/XDrawingExchange.h"
#include "cad/ui/DrawingExchangeAsks.h"

#include <QDialog>

#include <memory>

class CExport2PDFPreview;
class QCheckBox;
class QDoubleSpinBox;
class QLineEdit;
class QListWidget;

class CExport2PDFDialog : public QDialog {
public:
    CExport2PDFDialog(const XPdfExportSource& source, QWidget* parent = nullptr);
    ~CExport2PDFDialog() override;

    XPdfExportRequest Request() const;
    void SetFile(const std::string& path);
    // The preview: a unique temporary ".pdf" in the temporary folder.
    void OnPreview();
    // OK: the file written; false, with the cause shown, when it was not.
    bool Export();
    CExport2PDFPreview* Preview() const { return m_pPreview; }
    std::string m_strLastError;

protected:
    void accept() override;

private:
    XPdfExportSource m_source;
    QLineEdit* m_pFile = nullptr;
    QDoubleSpinBox *m_pWidth = nullptr, *m_pHeight = nullptr;
    QListWidget* m_pLayouts = nullptr;
    QCheckBox* m_pWeights = nullptr;
    CExport2PDFPreview* m_pPreview = nullptr;
};
