// The codes of the codification chosen in a code table: OK hands over the
// indices of the selected rows, in the order of the selection, and needs
// at least one.
#pragma once

#include "ui/GDialog.h"

#include <cstdint>
#include <vector>

class CCodeView;
class CKestDoc;

class CListeCodeDialog : public GDialog {
public:
    static constexpr unsigned kTemplateId = 9272;
    enum Control : int { kTable = 1173 };

    CListeCodeDialog(CKestDoc* doc, std::vector<std::uint32_t>& result, QWidget* parent = nullptr);
    ~CListeCodeDialog() override;
    CCodeView* Table() const { return m_pView; }

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    CKestDoc* m_pDoc;
    std::vector<std::uint32_t>& m_result;
    CCodeView* m_pView = nullptr;
};
