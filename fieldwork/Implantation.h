// The drawing view's stake-out: the target and where it comes from (a
// point chosen from the lists, typed or picked, or a line or an axis and its
// record), the pivot the guidance is given from, the readout line built
// after each measurement, the guidance values of the overlay, the stake-out
// commands with their update rules, and the choice of what to stake out.
//
// The view owns one beside its field work and reaches its windows through
// the hooks below (the dialogs of fieldwork/ui set them); every operation
// runs on the interface thread.
#pragma once

#include "entities/XChaise.h"
#include "fieldwork/CDialogBarImplantationDeport.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class CFieldWork;
class CibleImplantation;
class CKestDoc;
class XDocFieldBook;
class XDocLinks;
class XDocDrawing;
class CStationVavo;
class CVisee;
class XCoord;
class XEntity;
class XEntityLayer;
class XPolyline;
class FaceIndex;

// The reference of the stake-out bearings: a station, an observation, or
// neither (north).
struct CPivotImplantation {
    CStationVavo* station = nullptr;
    CVisee* visee = nullptr;
    bool IsNorth() const { return !station && !visee; }
};

// The document's altimetric reference of stake-out heights: 0 none, 1 a
// fixed altitude, 2 the reference DTMs in order.
struct CReferenceAltimetrique {
    int mode = 0;
    double altitude = 0;
    std::vector<const XPolyline*> mnts;
    bool horsMnt = false;
};

// The terrain meshes of one layer, as "Sur MNT" offers them: the layer, how
// many meshes it holds and the first of them in the entity list.
struct CGroupeMnt {
    const XEntityLayer* layer = nullptr;
    std::string name;
    int count = 0;
    const XPolyline* first = nullptr;
};
// One group per layer holding meshes, in the order layers are first met.
std::vector<CGroupeMnt> GroupMnts(const CKestDoc& doc);

// Along, lateral and height guidance from the pivot.
struct CGuidage {
    double avance = 0;
    double lateral = 0;
    double dz = 0;
};

// What the point dialog hands back on OK: the result, and the observation
// index the target takes (-1 when typed).
struct CChoixPoint {
    double x = 0, y = 0, z = 0;
    std::ptrdiff_t index = -1;
};
// The OK rule of the point dialog: the selected observation's (or
// station's) coordinates when the typed ones lie within 0.001 of them on
// every axis, else the typed ones.
CChoixPoint ResolveChoixPoint(const CKestDoc& doc, double x, double y, double z, const CVisee* visee,
                              const CStationVavo* station);

// The entries of the pivot list, in order.
std::vector<std::string> BuildPivotList(const CKestDoc& doc);
extern const char* const kPivotGps;
extern const char* const kPivotStation;
extern const char* const kPivotNord;
extern const char* const kPivotDernier;

class CImplantation {
public:
    // Commands and controls.
    enum : int {
        kCmdSelect = 1608,
        kCmdZoomVisee = 6097,
        kCmdPremier = 34261,
        kCmdPrecedent = 34262,
        kCmdSuivant = 34263,
        kCmdDernier = 34264,
        kCmdSaisieX = 34455,
        kCmdSaisieY = 34456,
        kCmdSaisieZ = 34457,
        kEditX = 34145,
        kEditY = 34147,
        kEditZ = 34149,
        kCmdImplantation = 6257,
        kCmdSortir = 6982,
        kCmdDesigner = 34294,
        kCmdDesignerObjet = 34278,
        kCmdAxe = 34253,
        kCmdFile = 34256,
        kCmdDeports = 34255,
        kCmdPlateforme = 34259,
        kCmdPivot = 6942,
        kCmdCreerPivotGps = 34861,
        kCmdChaise = 6963,
        kCmdOffsetZ = 34465,
        kCmdAltimetrieFixe = 34466,
        kCmdSurMnt = 34467,
        kCmdAnnulerReference = 34468,
        kCmdReference = 34469,
        kToolSelect = 100,
        kToolLocal = 102,
        kLocalPointWait = 13,
    };
    static constexpr int kModeStakeOut = 5;
    static constexpr int kModeSurvey = 6;
    // A last position older than this gives no guidance.
    static constexpr std::uint64_t kGuidanceAgeMs = 30000;

    CImplantation(CKestDoc& doc, CFieldWork& work);
    CKestDoc& Document() const { return m_doc; }
    // A new stake-out begins: no target point, no target observation or
    // object; the ribbon's X/Y/Z say so.
    void ResetTarget();

    // --- point targets ------------------------------------------------------
    // Makes a point the target (entering stake-out first when needed); it
    // snaps to an observation within 1e-5, taking its Z when z is 0.
    void FindPointAt(double x, double y, double z);
    // The point dialog for a drawing tool; true on OK with the point in out.
    bool ImplanterPoint(const std::function<void(const double[3])>& tool, XCoord* out);
    void UpdateRibbonPosition();
    // Makes a point the target from an offset pane.
    void SetCurrentPosition(const double point[3]);
    // The pivot rule when stake-out starts: the application's kind becomes kind.
    void SetPivot(int kind, const CPivotImplantation& object);

    // --- readouts -----------------------------------------------------------
    void UpdatePositionDisplay(bool status);
    // The follow targets of a line or polyline record; may extend text.
    void UpdateCibleSuivi(CibleImplantation& r, const CVisee& mesure, double target[3], std::string& text);
    // The overlay's guidance; false when the last position is too old.
    bool ComputeGuidage(CGuidage& out) const;

    // --- objects ------------------------------------------------------------
    // Stakes out a designated entity (kind 0 lets the line choice ask).
    void Implanter(XEntity* entity, const double picked[3], int kind);
    void UpdateImplantationDeportBar();
    CibleImplantation* GetRecord() const;

    // --- mode ---------------------------------------------------------------
    void OnImplantation();
    // Dialog 447 and what its answer starts.
    void ShowImplantationChoice();
    void OnChoice(int answer);

    // --- commands -----------------------------------------------------------
    // True when the id is a stake-out command (run or refused by its rule).
    bool OnCommand(int id);
    struct CommandState {
        bool enabled = true;
        bool checked = false;
    };
    // False for an id it has no rule for.
    bool OnUpdateCommand(int id, CommandState& state) const;
    // What the pivot dialog does with the chosen entry; false (a beep) when
    // it names nothing and the dialog stays open.
    bool ChoosePivot(const std::string& entry);

    // --- heights and batter board -------------------------------------------
    // The Z offset the guidance adds: the staked mesh's own in stake-out of
    // a mesh, the document's otherwise.
    double OffsetEnVigueur() const;
    // The altitude of the first reference mesh holding (x, y), through each
    // mesh's face index; false when none does.
    bool ReferenceAltitude(double x, double y, double& z) const;
    bool MeshAltitude(const XPolyline& mesh, double x, double y, double& z) const;
    // "&chaise...": the board's base line from the one selected line or
    // polyline segment, its dialog, and on OK the board staked out.
    void OnChaise();
    // The dialog's "Implanter": the marker becomes the target, but for a
    // prolongation of no length, which follows the rod instead.
    void ImplanterChaise();
    // The view's batter board.
    XChaise m_chaise;

    // --- the stake-out report -----------------------------------------------
    // The lines of the staked object's record for the target, empty without
    // a record: its kind, its base line, then by kind the distance to the
    // nearer end, the PK, the offset and its slope, the slope-stake entry.
    std::string RecordReportLines(const double target[3]) const;
    // The next point is asked for, but along a polyline or an axis.
    bool AsksNextPoint() const;
    // "Implantation du point suivant?" answered Yes: a board is set out
    // again; false when "&Suivant" is to run.
    bool OnNextPoint();

    // --- state of the view --------------------------------------------------
    double m_cible[3] = {0, 0, 0};
    std::ptrdiff_t m_nCible = -1;
    XEntity* m_pCibleObjet = nullptr;
    int m_nListCursor = 0;
    CPivotImplantation m_pivot;
    std::int16_t m_nOccupe = 0;
    std::string m_strReadout;
    // The document's Z offset and its last position time (system ticks).
    double m_dOffsetZ = 0;
    std::uint64_t m_nLastPositionTicks = 0;
    CReferenceAltimetrique m_reference;
    CDialogBarImplantationDeport m_barDeport;
    CDialogBarImplantationDeport m_barDeportPK{true};

    // --- the view's windows -------------------------------------------------
    // The point dialog (result in/out, cursor or null); 1 on OK.
    std::function<int(XCoord&, int*)> pointDialog;
    // Dialog 447 and dialog 8503: the id of the button that ended it.
    std::function<int()> choiceDialog;
    std::function<int()> lineChoiceDialog;
    std::function<void()> pivotDialog;
    // A value typed in the entry dialog of the title; false on Cancel.
    std::function<bool(const std::string& title, double& value)> askValue;
    // Brings a world point into view (factor 1.0 keeps the scale).
    std::function<void(const double[3], double)> bringIntoView;
    std::function<void(int)> postCommand;
    // Runs a command now and to its end (the station set-up's GNSS pivot).
    std::function<void(int)> sendCommand;
    std::function<void(int tool, int parameter)> selectTool;
    std::function<void(int id, const std::string&)> setRibbonEdit;
    std::function<void()> repaint;
    std::function<void()> refreshMeasurePane;
    std::function<void(unsigned)> beep;
    // An information message box.
    std::function<void(const std::string&)> message;
    // Dialog 11317 on the lines "layer:count": the lines chosen, in list
    // order; false on Cancel.
    std::function<bool(const std::vector<std::string>& lines, std::vector<int>& chosen)> chooseMnts;
    // The view's selection emptied (the document's when unset).
    std::function<void()> clearSelection;
    // Dialog 437 on the view's board: true on OK (the dialog staked it out).
    std::function<bool()> chaiseDialog;
    // The system tick count (ms), replaceable in tests.
    std::function<std::uint64_t()> ticks;

private:
    void SetMode(int mode);
    int Mode() const;
    void AfterRecordChange();
    void Navigate(int id);
    void NavigatePoint(int id);
    void NavigateRecord(int id, CibleImplantation& r);
    void TypeCoordinate(int id);
    void Select();
    void ZoomVisee();
    void SetTarget(const double p[3]);
    bool IsDtm(const XEntity* e) const;
    void ApplyReference();
    void EditOffset();
    void AltimetrieFixe();
    void SurMnt();
    // The face indexes of the reference meshes, made when first asked and
    // again when a mesh's face count changed.
    struct MntIndex;
    mutable std::vector<std::shared_ptr<MntIndex>> m_mntIndexes;

    CKestDoc& m_doc;
    XDocFieldBook& m_fieldBook;
    XDocLinks& m_links;
    XDocDrawing& m_drawing;
    CFieldWork& m_work;
};
