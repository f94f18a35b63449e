// "Cahier des charges" (760): the name of a new or renamed rule book.
#pragma once

#include "ui/GModalDialog.h"

#include <string>

class CNomCahierDesChargesDialog : public GModalDialog {
public:
    static constexpr unsigned kTemplateId = 760;
    static constexpr unsigned kName = 1167;

    explicit CNomCahierDesChargesDialog(std::string* name, QWidget* parent = nullptr)
        : GModalDialog(kTemplateId, parent), m_pName(name) {}

protected:
    bool OnInitDialog() override {
        if (m_pName) AddField(kName, *m_pName, 255);
        return GModalDialog::OnInitDialog();
    }

private:
    std::string* m_pName;
};
