// The choice of a GIS export: the output format, and the export models of
// the codification, which are created, edited and deleted here. OK hands
// over the format index and the selected models' names (none: every table).
#pragma once

#include "gis/CShapeExportFilter.h"
#include "ui/GDialog.h"

#include <functional>
#include <string>
#include <vector>

class CKestDoc;
class XDocCodification;
class QListWidget;

class CShapeExportSelectionDialog : public GDialog {
public:
    static constexpr unsigned kTemplateId = 9280;
    enum Control : int {
        kFormat = 1116,
        kModels = 11296,
        kCreate = 11149,
        kModify = 11102,
        kDelete = 4530,
        kSelectAll = 11295,
    };

    CShapeExportSelectionDialog(CKestDoc* doc, const std::vector<CShapeFormat>& formats, int& format,
                                std::vector<std::string>& models, QWidget* parent = nullptr);

    bool OnCommand(std::uint32_t wParam, QWidget* sender) override;
    void OnCreerModele();
    void OnModifierModele();
    void OnSupprimerModeles();
    void OnSelectionnerTout();
    QListWidget* Models() const;

    // The model editor (the model dialog unless replaced); true on OK.
    using ModelEditor = std::function<bool(CKestDoc* doc, CShapeExportFilter& model, QWidget* parent)>;
    static ModelEditor SetModelEditor(ModelEditor editor);

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    std::string PathBase() const;
    void RefillModels();
    std::vector<std::string> SelectedModels() const;

    CKestDoc* m_pDoc;
    XDocCodification* m_pCodification = nullptr;
    const std::vector<CShapeFormat>& m_formats;
    int& m_nFormat;
    std::vector<std::string>& m_models;
};
