// Picks one name of a list (the layers of the codification, the line types
// of the drawing): choosing an item closes the dialog with it; its OK button
// closes it without a name, like Cancel.
#pragma once

#include "ui/GDialog.h"

#include <string>
#include <vector>

class CMetresCritereAjoutDialog : public GDialog {
public:
    static constexpr unsigned kTemplateId = 672;
    static constexpr int kList = 3528;

    CMetresCritereAjoutDialog(std::vector<std::string> names, QWidget* parent = nullptr);

    // The name chosen; empty unless a choice closed the dialog.
    const std::string& GetChoice() const { return m_strChoice; }
    bool OnCommand(std::uint32_t wParam, QWidget* sender) override;

protected:
    bool OnInitDialog() override;
    void OnOK() override { EndDialog(platform::kIdCancel); }

private:
    std::vector<std::string> m_names;
    std::string m_strChoice;
    bool m_bFilling = false;
};
