// The dialog of an alignment code: the line of the alignment itself (its
// main offset: line type, layer, colour, thickness, line type scale and
// polyline direction) and the list of its other offsets, each edited in the
// offset dialog. Built on the point code dialog, whose Cancel puts the whole
// code back, offsets added, deleted or moved included.
#pragma once

#include "codification/ui/CCodePointDialog.h"

class CDeport;
class XEntity;

class CCodeAlignementDialog : public CCodePointDialog {
public:
    static constexpr unsigned kTemplateId = 9291;
    enum Control : int {
        kTypeLigne = 1128,
        kPlan = 34170,
        kColorButton = 4527,
        kCouleur = 1132,
        kEpaisseur = 1131,
        kEpaisseurFormula = 4610,
        kEchelleTypeLigne = 4842,
        kEchelleTypeLigneFormula = 4678,
        kParameters = 3582,
        kSensPolyligne = 4563,
        kNePasGenerer = 2134,
        kNonVisible = 4219,
        kDeports = 1130,
        kView = 1123,
        kDelete = 1124,
        kAdd = 1126,
        kMoveDown = 58813,
        kMoveUp = 58812,
        kNonClotures = 34178,
        kGrouper = 3521,
    };

    // With an entity, the main offset takes its line type, layer, colour,
    // width and line type scale (a code made from a drawn line).
    CCodeAlignementDialog(CCode* code, QWidget* parent, std::uint32_t existing, XEntity* entity = nullptr);
    ~CCodeAlignementDialog() override;

    void FillDeportList();
    void UpdateColorButton();
    virtual void OnParameters();
    virtual void OnChooseColor();
    void OnViewDeport();
    void OnDeleteDeport();
    void OnAddDeport();
    void OnMoveDeportDown() { MoveDeport(1); }
    void OnMoveDeportUp() { MoveDeport(-1); }
    void OnEditThicknessFormula();
    void OnEditLineTypeScaleFormula();

    bool OnCommand(std::uint32_t wParam, QWidget* sender) override;

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    int SelectedDeport() const;
    void MoveDeport(int step);

    CDeport* m_pMain = nullptr;
};
