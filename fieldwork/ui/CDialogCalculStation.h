// "Calcul station": the current station computed from its resection sights,
// its position and orientation with the deviations of every sight; the
// sights used are chosen in the grid, edited, deleted or filed on OK.
#pragma once

#include "fieldwork/CResection.h"
#include "ui/GModalDialog.h"

#include <memory>
#include <vector>

class CCarnetView;

class CDialogCalculStation : public GModalDialog {
public:
    static constexpr unsigned kTemplateId = 395;
    enum : int {
        kStation = 1101,
        kAltimetrie = 1409,
        kX = 1401,
        kY = 1402,
        kZ = 1403,
        kV0 = 1017,
        kHt = 3628,
        kEcartX = 2638,
        kEcartY = 2779,
        kEcartZ = 2252,
        kEcartV0 = 2253,
        kGrille = 3406,
        kCalculer = 1012,
        kNouvelleVisee = 2251,
        kModifier = 2410,
        kSupprimer = 3931,
    };

    explicit CDialogCalculStation(CStationComputation& computation, QWidget* parent = nullptr);
    ~CDialogCalculStation() override;
    bool OnCommand(std::uint32_t wParam, QWidget* sender) override;
    // "Nouvelle visée": the dialog ends with 2251.
    virtual void OnNouvelleVisee();
    // "Calculer" on the grid's selection.
    void OnCalculer();

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    void ShowFields();
    void SaveFields();
    void ShowList();

    CStationComputation& m_calcul;
    CCarnetView* m_pGrid = nullptr;
    std::vector<CVisee*> m_rows;
};
