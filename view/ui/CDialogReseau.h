// The name of a sketch set, for a new set or the current one.
#pragma once

#include "ui/GModalDialog.h"

#include <string>

class CDialogReseau : public GModalDialog {
public:
    static constexpr unsigned kTemplate = 485;
    static constexpr int kName = 1167;
    // On OK name holds the typed name without its outer blanks.
    CDialogReseau(bool creating, std::string& name, QWidget* parent = nullptr);

protected:
    bool OnInitDialog() override;
    bool ValidateData() override;

private:
    bool m_bCreating;
    std::string& m_name;
    std::string m_strName;
};
