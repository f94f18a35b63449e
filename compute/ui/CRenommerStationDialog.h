// "Renommer les stations" (741): the new name of the stations selected in
// the list, counted up for each further station.
#pragma once

#include "ui/GModalDialog.h"

#include <string>

class CRenommerStationDialog : public GModalDialog {
public:
    static constexpr unsigned kTemplateId = 741;
    static constexpr unsigned kName = 1167;

    explicit CRenommerStationDialog(std::string* name, QWidget* parent = nullptr)
        : GModalDialog(kTemplateId, parent), m_pName(name) {}

protected:
    bool OnInitDialog() override {
        if (m_pName) AddField(kName, *m_pName, 255);
        return GModalDialog::OnInitDialog();
    }

private:
    std::string* m_pName;
};
