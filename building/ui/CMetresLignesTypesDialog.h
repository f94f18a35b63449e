// Asks the title under which selected quote lines are kept as line types.
#pragma once

#include "ui/GDialog.h"

#include <string>

class CMetresLignesTypesDialog : public GDialog {
public:
    static constexpr unsigned kTemplateId = 677;
    static constexpr int kTitre = 2842;

    explicit CMetresLignesTypesDialog(QWidget* parent = nullptr) : GDialog(kTemplateId, parent) {}
    const std::string& GetTitle() const { return m_strTitle; }

protected:
    void OnOK() override;

private:
    std::string m_strTitle;
};
