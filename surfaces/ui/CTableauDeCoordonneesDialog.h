// The coordinate-table dialog (497): it shows the command's choice, takes
// points from the CAD program running beside it, and keeps itself open,
// with a message, until the points, the insertion point, the decimals, the
// layer and the three styles are usable. It ends with OK, or with
// kPickInDrawing when the insertion point is to be picked in the drawing.
#pragma once

#include "surfaces/ui/CoordinateTableCommand.h"
#include "surfaces/ui/PointListReception.h"
#include "ui/GDialog.h"

class CKestDoc;
class XAutocadPeer;

class CTableauDeCoordonneesDialog : public GDialog {
public:
    static constexpr unsigned kTemplateId = 497;
    static constexpr int kPickInDrawing = 4997;
    static constexpr int kPoints = 1157, kLargeur = 1161, kHauteur = 1162, kColX = 1401, kColY = 1402,
                         kColZ = 1403, kStNumero = 1411, kTailleNumpt = 3477, kStCoordonnees = 1412,
                         kTailleCoord = 3556, kStTitres = 1413, kTailleCol = 3236, kNumero = 1104, kX = 1415,
                         kY = 1118, kZ = 1416, kPlan = 1166, kUseBlock = 4086, kNbChiffre = 3282,
                         kTitreEntete = 3504, kTailleTEntete = 3568, kTitrePied = 3647, kTailleTPied = 3237,
                         kInsertion = 1142, kSaisieDessin = 4997;
    static constexpr int kAttributes[6] = {2559, 3801, 2560, 2561, 2562, 2823};
    static constexpr int kAttributeTitles[6] = {2663, 2652, 2788, 2564, 2830, 2565};

    // canPick: the drawing's point input is there (otherwise 4997 is greyed).
    CTableauDeCoordonneesDialog(CKestDoc& doc, XTableauChoice& choice, bool canPick,
                                QWidget* parent = nullptr, XAutocadPeer* peer = nullptr);

    const CPointListReception& Reception() const { return m_reception; }
    // The timer's work: the points received appended to the point list.
    void ReceivePoints();

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

private:
    XTableauChoice Read() const;
    void Show(const XTableauChoice& c);

    CKestDoc& m_doc;
    XTableauChoice& m_choice;
    bool m_bCanPick;
    CPointListReception m_reception;
};
