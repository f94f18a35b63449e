// The communes of the street directory in a grid, over the caller's commune
// recordset: after OK it stands on the chosen commune.
#pragma once

#include "ui/GDialog.h"

class CAdoFantoirCommuneSet;
class CFantoirCommuneView;

class CAdoListeFantoirCommuneDialog : public GDialog {
public:
    static constexpr unsigned kTemplateId = 6018;
    static constexpr int kGrid = 1173;

    CAdoListeFantoirCommuneDialog(CAdoFantoirCommuneSet* communes, QWidget* parent = nullptr);
    CFantoirCommuneView* Grid() const { return m_pView; }

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    CAdoFantoirCommuneSet* m_pCommunes;
    CFantoirCommuneView* m_pView = nullptr;
};
