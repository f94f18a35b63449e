// Codes chosen in a code table narrowed to the themes marked in a list: the
// table shows, in codification order, the codes of at least one marked
// theme; OK hands over the codes selected in the table.
#pragma once

#include "ui/GDialog.h"

#include <vector>

class CCode;
class CCodeView;
class CKestDoc;

class CSelectionCodesDialog : public GDialog {
public:
    static constexpr unsigned kTemplateId = 11361;
    enum Control : int { kThemes = 4865, kTable = 4867, kAll = 4533, kNone = 4523 };

    // The chosen codes are appended to result on OK, in the order of the
    // table's selection.
    CSelectionCodesDialog(CKestDoc* doc, std::vector<CCode*>& result, QWidget* parent = nullptr);
    ~CSelectionCodesDialog() override;
    bool OnCommand(std::uint32_t wParam, QWidget* sender) override;

    // The table refilled from the marked themes, its selection cleared.
    void FillCodes();
    // Every theme marked, or none, then the table refilled.
    void MarkAllThemes(bool on);
    CCodeView* Table() const { return m_pView; }
    const std::vector<CCode*>& Shown() const { return m_arrCodes; }

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    CKestDoc* m_pDoc;
    std::vector<CCode*>& m_result;
    std::vector<CCode*> m_arrCodes;
    CCodeView* m_pView = nullptr;
    bool m_bFilling = false;
};
