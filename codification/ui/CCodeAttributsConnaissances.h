// The value and style of each attribute of each block a code or an
// associated code places (8640). Entries are edited as they are typed and
// chosen: there is no OK of its own, and Cancel keeps what was written.
#pragma once

#include "ui/GDialog.h"

#include "codification/CAttributDefaultValue.h"

#include <functional>
#include <string>
#include <vector>

class CKestDoc;

class CCodeAttributsConnaissances : public GDialog {
public:
    static constexpr unsigned kTemplateId = 8640;
    enum Control : int {
        kBlocks = 1169,
        kAttributes = 11288,
        kStyle = 4677,
        kValue = 4704,
        kFormula = 990,
        kNewStyle = 1427,
        kGeneralise = 1434,
    };

    // Runs a sub-dialog modally (tests answer for the user). Default:
    // DoModal.
    static std::function<int(platform::Dialog&)>& Runner();

    // The document is the current one when none is given.
    CCodeAttributsConnaissances(CAttributDefaultList* defaults, QWidget* parent = nullptr,
                                CKestDoc* doc = nullptr);

    bool OnCommand(std::uint32_t wParam, QWidget* sender) override;
    virtual void OnBlockSelected();
    virtual void OnAttributeSelected();
    virtual void OnStyleSelected();
    virtual void OnEditValueFormula();
    virtual void OnValueChanged();
    void FillStyleList();
    void OnGeneralise();
    CAttributDefaultValue* Shown() const { return m_pShown; }

protected:
    bool OnInitDialog() override;

private:
    int Run(platform::Dialog& dialog) const;

    CKestDoc* m_pDoc;
    CAttributDefaultList* m_pDefaults;
    CAttributDefaultValue* m_pShown = nullptr;
    bool m_bShowing = false;
};
