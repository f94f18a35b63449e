// "Base bluetooth": one of the devices the receiver found.
#pragma once

#include "ui/GModalDialog.h"

#include <string>
#include <vector>

class CBaseBluetoothDialog : public GModalDialog {
public:
    static constexpr unsigned kTemplateId = 11323;
    static constexpr int kListId = 1173;
    CBaseBluetoothDialog(const std::vector<std::string>& names, std::string& chosen,
                         QWidget* parent = nullptr);

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    const std::vector<std::string>& m_names;
    std::string& m_chosen;
};
