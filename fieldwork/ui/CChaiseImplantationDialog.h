// "Chaise" (437): the batter board's base line, by two points or by a point
// and a direction, and its marker on the prolongation of the line or at a
// perpendicular offset; "Calculer" proposes a known point at the marker,
// "Implanter" stakes the board out. The paired buttons toggle a side or the
// meaning of a field and show it by their text and icon.
#pragma once

#include "fieldwork/ChaiseImplantation.h"
#include "ui/GModalDialog.h"

#include <functional>

class CImplantation;
class CKestDoc;
class XDocFieldBook;
class XDocLinks;
class XChaise;

class CChaiseImplantationDialog : public GModalDialog {
public:
    static constexpr unsigned kTemplateId = 437;
    enum : int {
        kX1 = 1401,
        kY1 = 1402,
        kZ1 = 1403,
        kX2 = 2293,
        kY2 = 1471,
        kZ2 = 2796,
        kLongueur = 1024,
        kAngle = 1091,
        kPente = 1504,
        kDistance = 3402,
        kPenteProlongement = 3924,
        kOrigine = 3906,
        kPas = 1437,
        kExcentrement = 3483,
        kPenteExcentrement = 3911,
        kNumero = 1104,
        kNom1 = 1142,
        kNom2 = 1155,
        kModeBase = 3904,
        kCote = 3920,
        kPenteOuDz = 3925,
        kPenteOuDzExcentrement = 3910,
        kGaucheDroite = 3908,
        kCalculer = 1341,
        kCalculerExcentrement = 3935,
        kImplanter = 3922,
        kImplanterExcentrement = 3919,
        kSuivant = 3926,
        kPrecedent = 4877,
    };
    // The icons of the toggles, in their two states.
    enum : unsigned {
        kIconAuPoint = 43701,
        kIconDirection = 43702,
        kIconApres = 43703,
        kIconAvant = 43704,
        kIconPente = 43705,
        kIconDeltaZ = 43706,
        kIconGauche = 43707,
        kIconDroite = 43708,
    };

    // createPoint: the known-point dialog at a position (none: no point).
    CChaiseImplantationDialog(CKestDoc& doc, CImplantation& implantation,
                              std::function<void(const double[3])> createPoint, QWidget* parent = nullptr);

    bool OnCommand(std::uint32_t wParam, QWidget* sender) override;
    const CChaiseSaisie& Saisie() const { return m_saisie; }

protected:
    bool OnInitDialog() override;

private:
    void ShowFields();
    void ShowButtons();
    // The typed fields into the copies and the board; false when one is no number.
    void ReadFields();
    void OnEdit(int id);
    void OnName(int id);
    void Calculer(bool perpendicular);
    void Implanter(bool perpendicular);

    CKestDoc& m_doc;
    XDocFieldBook& m_fieldBook;
    XDocLinks& m_links;
    CImplantation& m_implantation;
    XChaise& m_board;
    std::function<void(const double[3])> m_createPoint;
    CChaiseSaisie m_saisie;
    bool m_bUpdating = false;
};

// "Choix des MNTs en référence" (11317): the layers of terrain meshes, as
// "layer:count", of which the chosen ones give the stake-out altitudes.
class CSelectionMNTDialog : public GModalDialog {
public:
    static constexpr unsigned kTemplateId = 11317;
    static constexpr int kList = 1173;

    CSelectionMNTDialog(const std::vector<std::string>& lines, std::vector<int>& chosen,
                        QWidget* parent = nullptr);

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    const std::vector<std::string>& m_lines;
    std::vector<int>& m_chosen;
};

// Makes the dialogs the stake-out's board, mesh choice and messages.
void InstallChaiseDialogs(CImplantation& implantation, CKestDoc& doc, QWidget* parent,
                          std::function<void(const double[3])> createPoint);
