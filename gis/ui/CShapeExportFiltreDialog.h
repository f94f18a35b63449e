// One export model: its name, the tables and themes it exports and, among
// the codes of those tables and themes, the codes chosen in the code grid.
// OK saves the model; the dialog closes only when it was saved.
#pragma once

#include "ui/GDialog.h"

#include <vector>

class CCode;
class CCodeView;
class CKestDoc;
class XDocCodification;
class CShapeExportFilter;
class QListWidget;

class CShapeExportFiltreDialog : public GDialog {
public:
    static constexpr unsigned kTemplateId = 9281;
    enum Control : int {
        kName = 11112,
        kTables = 4366,
        kThemes = 4865,
        kCodes = 4867,
        kAllTables = 11101,
        kNoTable = 4868,
        kAllThemes = 4533,
        kNoTheme = 4523,
    };

    CShapeExportFiltreDialog(CKestDoc* doc, CShapeExportFilter& model, QWidget* parent = nullptr);
    ~CShapeExportFiltreDialog() override;

    bool OnCommand(std::uint32_t wParam, QWidget* sender) override;
    // The codes of the selected tables that belong to a selected theme, in
    // table order then codification order, every row selected.
    void RefreshCodeList();
    const std::vector<CCode*>& CodeList() const { return m_codes; }
    CCodeView* CodeGrid() const { return m_pView; }
    QListWidget* List(int id) const;

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    void SelectAll(int id, bool select);

    CKestDoc* m_pDoc;
    XDocCodification* m_pCodification = nullptr;
    CShapeExportFilter& m_model;
    std::vector<CCode*> m_codes;
    CCodeView* m_pView = nullptr;
};
