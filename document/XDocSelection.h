// The field book's operations over a selection of observations: codes,
// stations, constants and heights, moves, knowledge flags, numbering, angles
// and exports. The selection is the caller's, in its order; the document does
// not own it. Each operation answers false and changes nothing for an empty
// selection; every change marks the site modified, and an observation whose
// flag word changed has its mirror refreshed.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

class CAssociationEllipseProjection;
class CVisee;

class XDocSelection {
public:
    virtual ~XDocSelection();

    // --- The field book's operations over its selection (CKestDocSelection.cpp) ---
    // The selection is the view's, in its order; the document does not own
    // it. Each operation answers false and changes nothing for an empty
    // selection; every change marks the site modified, and an observation
    // whose flag word changed has its mirror refreshed.
    using ViseeSelection = std::vector<CVisee*>;
    virtual bool SetCodeOfSelection(const ViseeSelection& selection, const std::string& code) = 0;
    virtual bool SetViseeStation(const std::string& name, CVisee* visee) = 0;
    virtual bool ClearPoleTiltOfSelection(const ViseeSelection& selection) = 0;
    virtual bool SetCsteAntenneOfSelection(const ViseeSelection& selection, double constant) = 0;
    virtual bool SetCstePrismeOfSelection(const ViseeSelection& selection, double constant) = 0;

    // Without a height, the first observation's proposed on the keypad
    // while the main link runs, else in dialog 340; a cancel changes nothing.
    virtual bool SetHauteurPrismeOfSelection(const ViseeSelection& selection,
                                             std::optional<double> height = {}) = 0;
    virtual bool TranslateSelection(const ViseeSelection& selection, double dx, double dy, double dz) = 0;

    // Counter-clockwise about the centre for a positive angle in radians.
    virtual bool RotateSelection(const ViseeSelection& selection, double cx, double cy, double angle) = 0;
    virtual bool ScaleSelection(const ViseeSelection& selection, double cx, double cy, double cz,
                                double factor, bool withZ) = 0;

    // Each observation takes its neighbour's code; the code shifted out at the
    // end is the one the shift means to drop. False with fewer than two.
    virtual bool ShiftCodesDown(const ViseeSelection& selection) = 0;
    virtual bool ShiftCodesUp(const ViseeSelection& selection) = 0;

    // True when at least one flag changed; a point of a parcel boundary
    // stays known in plan.
    virtual bool SetKnownPlanOfSelection(const ViseeSelection& selection, bool known) = 0;
    virtual bool SetKnownZOfSelection(const ViseeSelection& selection, bool known) = 0;

    // Dialog 767; a cancelled dialog changes nothing.
    virtual bool SetRfuAttributeOfSelection(const ViseeSelection& selection) = 0;

    // The start name's trailing number counted up over the points that are
    // no station; true when a name changed.
    virtual bool RenumberSelection(const ViseeSelection& selection, const std::string& start) = 0;

    // Azimuth, zenith angle and slope distance again from the coordinates
    // and the station; true when one changed.
    virtual bool ComputeAnglesFromCoordinates(const ViseeSelection& selection) = 0;

    // Every zenith angle over 200 gon turned to face one.
    virtual void ConvertFaceTwoVisees() = 0;

    // The station's Z from the sighting, offered to the user; never over a
    // station known in Z.
    virtual bool ComputeStationZ(CVisee* visee) = 0;

    // The area of the formula's polygon (0 when it cannot be read or has
    // fewer than three points), with the report when asked.
    virtual double ReportSurface(const std::string& formula, const char* title, bool report) = 0;

    // The point's record to the instrument on the main link; false, nothing
    // sent, without a link or when a name or the code would break the record.
    virtual bool SendViseeToInstrument(const CVisee* visee) = 0;

    // The selection's geographic positions as a KML file chosen in the save
    // dialog; the observations without one are left out.
    virtual void ExportKml(const ViseeSelection& selection) = 0;

    // The dialogs of these operations (the windows install them): 767 on the
    // attribute, the keypad and dialog 340 on the height, the KML file to
    // write; each false or none on Cancel.
    std::function<bool(std::string& attribute)> m_rfuAttributeDialog;
    std::function<bool(double& height)> m_prismHeightKeypad;
    std::function<bool(double& height)> m_prismHeightDialog;
    std::function<std::optional<std::string>()> m_askKmlPath;

    // Latitude, longitude and ellipsoidal height from X, Y and the antenna's
    // height through the system; true when one converted.
    virtual bool ComputeGeographicOfSelection(const ViseeSelection& selection,
                                              CAssociationEllipseProjection& system) = 0;
};
