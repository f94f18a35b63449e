// The set-up of the station the following sights are measured from: the
// station named, placed and told what is known of it before the view starts
// measuring details (VALIDER) or waits for the sights that resect or orient
// it (RELEVEMENT), and the GNSS pivot a receiver sets up instead.
//
// The guidance of the set-up dialog and the effect of its buttons are plain
// functions here, so that they run without a window; the dialogs themselves
// are reached through the seams of CStationSetup, which the field work's
// windows install.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class CFieldWork;
class CStationComputation;
class CKestDoc;
class XDocFieldBook;
class XDocLinks;
class XDocCodification;
class CStationVavo;
class CVisee;

// A geographic position: latitude and longitude both set and not marked
// as a decimetric fix.
bool HasGeoPosition(const CStationVavo& station);
// Known in position: X, Y known, a geographic position, or the resumed set-up
// of a station of the document (by REPRISE, or by the name's base).
bool IsKnownInPosition(const CStationVavo& station);
// The station the name resumes: REPRISE when it names a station, else the
// name's base ("S2R1" is S2) when a station bears it; none otherwise.
CStationVavo* FindResumedStation(const XDocFieldBook& doc, const CStationVavo& station);

// The localisation antenna's last position, when the document has one and it
// is recent: its plane coordinates (the caller converts them).
struct XAntennaFix {
    bool valid = false;
    double x = 0.0, y = 0.0, z = 0.0;
};

// The default position and name of a new station (1000, 5000, 100 at worst,
// else the centre of what the document holds), refreshed from the sights of
// its point.
void InitNewStation(CKestDoc& doc, CStationVavo& station, bool rename, const XAntennaFix& antenna = {});

// What the set-up dialog shows of the station being edited.
struct XStationGuidance {
    std::string text;
    bool validate = true, resection = true, cancel = true;
    // The caption of the resection button (RELEVEMENT or ORIENTATION), empty
    // when it keeps the one it has.
    std::string resectionCaption;
    int picture = 910;
    // The station's point is a point of the field book.
    bool observed = false;
};
// The guidance for the station as it stands; it may complete the station
// from the field book (its traverse predecessor's sight, its resumed station).
XStationGuidance RefreshStationGuidance(CKestDoc& doc, CStationVavo& station);

// The name typed in the set-up dialog: a resumed name whose base has no
// sights goes back to the base, the geographic position is dropped and the
// station placed again.
void OnStationNameChanged(CKestDoc& doc, CStationVavo& station, const XAntennaFix& antenna = {});

// A point picked in the drawing for the station; the status text to show
// (empty for none).
std::string ApplyPickedStationPoint(CKestDoc& doc, CStationVavo& station, const double point[3]);

// "NAME" followed by "R" and the lowest n from 1 no station bears.
std::string NextResumeName(const XDocFieldBook& doc, const std::string& base);

// What the operator is told once a total station's set-up is validated.
std::string ValidatedStationGuidance(const XDocFieldBook& doc, const CStationVavo& station);

// The current station is a GNSS pivot: the last sight from it has neither
// angles nor distance.
bool IsGnssPivot(const XDocFieldBook& doc, const CStationVavo* current);

// The checks of VALIDER and RELEVEMENT: 0 the dialog may close, 53129 for an
// empty name, 58786 for a trunnion height of 0.
int CheckStationBeforeClosing(const CStationVavo& station);

// The station coordinate dialog's "Affecter coordonnées": a sight's point
// (a GNSS sight gives its geographic position and leaves the known bits as
// they were, any other sets X, Y and Z known) or a station's coordinates.
void TakeStationCoordinates(CStationVavo& station, const CVisee& from);
void TakeStationCoordinates(CStationVavo& station, const CStationVavo& from);
// "Sélectionner une visée >>" of the set-up: the sight without a position
// of its own becomes a known point (Z known when it has one), and names
// the station.
void TakeStationPointFrom(CStationVavo& station, CVisee& sight);

// Status text and speech of the field guidance.
void Announce(const std::string& text);

class CStationSetup {
public:
    // The ends of the set-up dialog.
    enum Result { kValider = 1, kAnnuler = 2, kReleve = 3951, kPick = 4903, kNouvelleVisee = 2251 };
    static constexpr int kCmdMiseEnStation = 6255;
    static constexpr int kCmdPivot = 34861;

    CStationSetup(CKestDoc& doc, CFieldWork& work);
    ~CStationSetup();
    CStationSetup(const CStationSetup&) = delete;
    CStationSetup& operator=(const CStationSetup&) = delete;

    // "&Mise en station..." and "Pivot".
    void OnMiseEnStation();
    // The command greys while nothing can be set up (a program or socket link).
    bool IsCommandEnabled() const;

    // Dialog 458 on the station, with the sight found at its position; its
    // end (Result). None installed: ANNULER.
    std::function<int(CStationVavo& station, const CVisee* found)> setupDialog;
    // A point picked in the drawing; false when none was. The pick runs
    // the view's events: the view, and the set-up with it, may be gone
    // when it returns, which the set-up checks before going on.
    std::function<bool(double point[3])> pickPoint;
    // Dialog 8589 on the pivot: the pole height (editable) and the fix's
    // text; false on Cancel. None installed: Cancel.
    std::function<bool(double& poleHeight, const std::string& info)> pivotDialog;
    // The view centred on a point (factor 1.0).
    std::function<void(const double point[3])> centreOn;
    // The ribbon's category kept by the main frame made active again.
    std::function<void()> restoreRibbon;
    // The localisation antenna's recent position in plane coordinates.
    std::function<XAntennaFix()> antennaFix;
    // The tick count of the main link's positions.
    std::function<std::uint64_t()> ticks;

    // The sights collected while the view waits for the resection (the
    // list owns them until the station computation files them).
    std::vector<std::unique_ptr<CVisee>> m_resection;

    // The GNSS pivot from the last position (step of the command).
    void CreateGnssPivot();

    // A sight measured while the view waits for the resection; the sight
    // is the field book's last: it leaves the field book for the resection
    // list, or is destroyed.
    void OnResectionSight(CVisee& sight);
    // Dialog 8522 on the sight (1 OK, 2 Cancel, 4903 pick a point); none
    // installed: Cancel.
    std::function<int(CVisee& sight, CStationVavo* station)> sightDialog;
    // Dialog 395 on the station computation (1 OK, 2 Cancel, 2251 one more
    // sight); none installed: one more sight.
    std::function<int(CStationComputation& computation)> computationDialog;
    // Bit 0: the station computation computes heights ("Altimétrie").
    int m_nAltimetrie = 0;

private:
    XAntennaFix Antenna() const;
    // A pick in the drawing; false when none was picked, gone set when the
    // set-up went away meanwhile (then nothing of it may be touched).
    bool Pick(double point[3], bool& gone);
    void CancelResection();
    void TotalStationSetup();

    CKestDoc& m_doc;
    XDocFieldBook& m_fieldBook;
    XDocLinks& m_links;
    XDocCodification& m_codification;
    CFieldWork& m_work;
    // False once the set-up is destroyed.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
