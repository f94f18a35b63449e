// "Visée arrière": a sight recognised as the back sight of a traverse
// station, with how far it lands from the expected point; the prism height
// may be corrected before it is validated.
#pragma once

#include "fieldwork/CFieldWork.h"
#include "ui/GModalDialog.h"

class CDialogViseeArriere : public GModalDialog {
public:
    static constexpr unsigned kTemplateId = 717;
    enum : int { kNom = 1101, kEcartDistance = 1024, kEcartZ = 1403, kHauteurPrisme = 2630 };

    explicit CDialogViseeArriere(CFieldWork::BackSight& sight, QWidget* parent = nullptr);

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    CFieldWork::BackSight& m_sight;
};
