// "Module linéaire": at a reference position of the site, the point scale
// factor of a coordinate system's projection and the reduction of distances
// to the ellipsoid, whose product the dialog proposes as the site's scale
// factor; and the site's correction settings that the computations apply
// (scale factor, curvature and refraction, refraction coefficient).
//
// The settings are edited in the site's header itself, so that "Calculer"
// shows what the computations will use; Cancel puts back what the header
// held at opening.
#pragma once

#include "ui/GModalDialog.h"

#include <cstdint>
#include <string>

class CKestDoc;
class XDocFieldBook;
class XDocDrawing;
class QComboBox;

class CCalculModuleLineaire : public GModalDialog {
public:
    static constexpr unsigned kTemplateId = 8613;
    enum : int {
        kX = 1401,
        kY = 1402,
        kZ = 1403,
        kModule = 11085,
        kReduction = 11087,
        kCorrectionEchelle = 1518,
        kCorrectionRefraction = 3810,
        kFacteur = 2180,
        kCoefRefraction = 2775,
        kProjection = 3861,
        kGrille = 3351,
        kGeoide = 3758,
        kCalculer = 1011,
        kStation = 1101,
        kVisee = 4873,
    };
    // The mean Earth radius of the reduction (metres).
    static constexpr double kRayonTerrestre = 6367250.0;

    CCalculModuleLineaire(CKestDoc& doc, QWidget* parent = nullptr);

    bool OnCommand(std::uint32_t wParam, QWidget* sender) override;
    // "Calculer"; false when the reference position did not convert.
    bool Calculer();

    double X() const { return m_x; }
    double Y() const { return m_y; }
    double Z() const { return m_z; }
    double Module() const { return m_module; }
    double Reduction() const { return m_reduction; }
    bool FreeGrids() const { return m_bFreeGrids; }
    QComboBox* Combo(int id) const;

protected:
    bool OnInitDialog() override;
    void OnCancel() override;

private:
    void FillProjections();
    void OnProjectionChanged();
    void OnProjectionTyped();
    void PickStation();
    void PickVisee();

    CKestDoc& m_doc;
    XDocFieldBook& m_fieldBook;
    XDocDrawing& m_drawing;
    double m_x = 0, m_y = 0, m_z = 0;
    double m_module = 1.0, m_reduction = 1.0;
    bool m_bFreeGrids = false;
    std::string m_strSysteme, m_strGrille, m_strGeoide;
    // The header's settings at opening, for Cancel.
    std::uint16_t m_nCorrectionsAvant = 0;
    double m_dFacteurAvant = 1.0, m_dRefractionAvant = 0.0;
};
