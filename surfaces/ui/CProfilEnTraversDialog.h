// The dialog of the drawn cross profile (720): the two projection points,
// the profile's points, scales, sizes, layer and styles. It keeps itself
// open, with a message, until every one of them is usable.
#pragma once

#include "surfaces/ui/ProfilDrawingCommands.h"
#include "ui/GDialog.h"

class CProfilEnTraversDialog : public GDialog {
public:
    static constexpr unsigned kTemplateId = 720;
    static constexpr int kProjection1 = 1156, kProjection2 = 1155, kPoints = 1157, kEchelleX = 1158,
                         kEchelleZ = 1159, kHauteur = 1161, kLargeur = 1162, kPlanComp = 1160, kName = 1167,
                         kLayer = 1166, kInsertion = 1142;
    static constexpr int kStyles[3] = {1163, 1164, 1165};
    static constexpr int kHeights[3] = {3625, 2644, 2782};

    CProfilEnTraversDialog(CKestDoc& doc, XProfilChoice& choice, QWidget* parent = nullptr);

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    CKestDoc& m_doc;
    XProfilChoice& m_choice;
};
