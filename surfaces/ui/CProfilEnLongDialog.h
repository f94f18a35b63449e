// The dialog of the drawn long profile (478): it shows the command's choice
// and keeps itself open, with a message, until the points, the layer, the
// insertion point, the heights and the styles are all usable. With an axis
// the point list is hidden.
#pragma once

#include "surfaces/ui/ProfilDrawingCommands.h"
#include "ui/GDialog.h"

class CProfilEnLongDialog : public GDialog {
public:
    static constexpr unsigned kTemplateId = 478;
    static constexpr int kPoints = 1157, kEchelleX = 1158, kEchelleZ = 1159, kHauteur = 1161, kLargeur = 1162,
                         kPlanComp = 1160, kNumeros = 1431, kCumulees = 2549, kPentes = 1505, kName = 1167,
                         kLayer = 1166, kPk = 2550, kInsertion = 1142;
    // Style and height controls, in the order cartouche, distances,
    // altitudes, numbers, slopes.
    static constexpr int kStyles[5] = {1163, 1164, 1165, 1104, 1504};
    static constexpr int kHeights[5] = {3625, 2644, 2782, 2370, 2825};

    CProfilEnLongDialog(CKestDoc& doc, XProfilChoice& choice, bool withAxis, QWidget* parent = nullptr);

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    CKestDoc& m_doc;
    XProfilChoice& m_choice;
    bool m_bWithAxis;
};
