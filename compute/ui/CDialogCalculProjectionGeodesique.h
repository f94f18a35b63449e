// The parameter dialogs of the computations that start from geographic
// positions: the geodetic projection (type 14) and the GNSS calibration
// (type 16). Both choose a coordinate system of the table, a transformation
// grid and a geoid grid of the geodesy data folder ("Aucune" for none), the
// points to compute and whether stations are computed too.
#pragma once

#include "compute/CCalculFormule.h"
#include "compute/ui/CCalculDialog.h"

class CVisee;
class CTableParametresProjection;

class CDialogCalculProjectionGeodesique : public CCalculDialog {
public:
    static constexpr unsigned kTemplateId = 324;
    CDialogCalculProjectionGeodesique(CKestDoc& doc, CCalculVavo& calcul, QWidget* parent = nullptr,
                                      unsigned templateId = kTemplateId);
    bool OnCommand(std::uint32_t wParam, QWidget* sender) override;

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    // Fills the three combos, selecting what the field names.
    void FillCombos(const XProjectionField& field);
    // The projection's default grids into their combos; with report, a default
    // grid missing from the folder is said (and that combo keeps its line).
    // False when the projection allows no free choice of grids.
    bool SelectDefaultGrids(bool report);
    // The chosen projection and grids ("Aucune" read as none); false (said) without a projection.
    bool ReadChoice(XProjectionField& field);
    std::string m_strPoints;
};

class CDialogCalculCalibration : public CDialogCalculProjectionGeodesique {
public:
    static constexpr unsigned kTemplateId = 316;
    CDialogCalculCalibration(CKestDoc& doc, CCalculVavo& calcul, QWidget* parent = nullptr);
    bool OnCommand(std::uint32_t wParam, QWidget* sender) override;

protected:
    bool OnInitDialog() override;
    void OnOK() override;
};
