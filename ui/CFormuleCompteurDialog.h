// The counter chooser of the formula editor: one of the document's global
// variables, whose name becomes the counter of the formula.
#pragma once

#include "ui/CFormuleDialog.h"
#include "ui/GDialog.h"

#include <string>

class CFormuleCompteurDialog : public GDialog {
public:
    static constexpr int kTemplateId = 8597;
    static constexpr int kList = 4772;

    // name receives the chosen variable's name on OK.
    CFormuleCompteurDialog(const XFormulaEditorSources& sources, std::string& name,
                           QWidget* parent = nullptr);

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    const XFormulaEditorSources& m_sources;
    std::string& m_strName;
};
