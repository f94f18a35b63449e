// The known-point dialog (417): the name and code of a known point that is
// made at a picked position or on a vertex inserted into a parcel boundary,
// and whether an existing point of that name is updated.
#pragma once

#include "ui/GDialog.h"

#include <string>

class CDialogCreerPointConnu : public GDialog {
public:
    static constexpr unsigned kTemplateId = 417;
    static constexpr int kPoint = 1142, kCode = 1432, kUpdate = 2369;

    // The caller's variables, written on OK only.
    CDialogCreerPointConnu(std::string& point, std::string& code, int& update, QWidget* parent = nullptr);

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    std::string& m_point;
    std::string& m_code;
    int& m_update;
};

// Makes the dialog the known-point dialog of the parcel boundaries.
void InstallKnownPointDialog(QWidget* parent);
