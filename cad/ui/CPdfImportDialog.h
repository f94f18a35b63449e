// "Importer PDF": the file asked first, then the page of it, the resolution
// it is drawn at and the scale of the plan, the page's size on paper and on
// the ground shown as they change. A file that cannot be read is said at
// once and nothing more is asked.
#pragma once

#include "cad/exchange/XDrawingExchange.h"
#include "cad/ui/DrawingExchangeAsks.h"

#include <QDialog>

#include <optional>

class QLabel;
class QSpinBox;
class XPdfPages;

class CPdfImportDialog : public QDialog {
public:
    CPdfImportDialog(const XPdfPages& pages, const std::string& path, QWidget* parent = nullptr);

    XPdfImportChoice Choice() const;
    QSpinBox* PageBox() const { return m_page; }
    QSpinBox* ResolutionBox() const { return m_dpi; }
    QSpinBox* ScaleBox() const { return m_scale; }
    QLabel* SizeLabel() const { return m_size; }

private:
    void ShowSize();

    const XPdfPages& m_pages;
    std::string m_path;
    QSpinBox* m_page = nullptr;
    QSpinBox* m_dpi = nullptr;
    QSpinBox* m_scale = nullptr;
    QLabel* m_size = nullptr;
};
