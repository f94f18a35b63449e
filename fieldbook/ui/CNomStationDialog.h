// 342: a station name.
#pragma once

#include "ui/GDialog.h"

#include <string>

// Keeps a pointer to the caller's string rather than a copy, so that string must outlive the
// dialog.
class CNomStationDialog : public GDialog {
public:
    static constexpr unsigned kTemplateId = 342, kName = 1101;
    CNomStationDialog(std::string* name, QWidget* parent = nullptr);

protected:
    bool OnInitDialog() override;

private:
    std::string* m_pName;
};
