// The sights a station waiting for its resection or orientation collects,
// and the computation of the station from them: what each sight aimed at,
// how many sights are enough, the offsets applied to a sight, and the
// free-station or orientation computation with the deviations of every
// sight. The dialogs that show them (8522 and 395) are the windows' own.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

class CKestDoc;
class XDocFieldBook;
class CStationVavo;
class CVisee;

using XResectionList = std::vector<std::unique_ptr<CVisee>>;

// A sight carries a position of its own: X, Y known (not a stake-out
// point), or a GNSS position.
bool CarriesOwnPosition(const CVisee& sight);
// The measures the list holds: each point counted once, 2 with a slope
// distance, else 1.
int CountResectionMeasures(const XResectionList& list);
// 1 for a station known in position, else 3 (two points in angles and
// distances, or three in angles only).
int ResectionNeed(const CStationVavo& station);
// The offsets typed for the sight, in centimetres: along the line of sight
// lengthens DSP; a right offset (or else a left one) turns AZ.
void ApplySightOffsets(CVisee& sight, int right, int left, int along);
// A point picked in the drawing for the sight: the point found there (0.03 m
// in X and Y) gives its name and position, an empty place the next free name.
void ApplyPickedSightPoint(CKestDoc& doc, CVisee& sight, const double point[3], const XResectionList& list);

// "Affecter coordonnées localisation": the question on the localisation
// antenna's fix (its plane and height precisions), and the sight taking
// the fix's position, known in X, Y and Z, under the next reference name
// that no sight of the list bears either.
std::string LocalisationQuestion(const CVisee& fix);
void TakeLocalisationFix(const CKestDoc& doc, CVisee& sight, const CVisee& fix, const XResectionList& list);

// The guidance of the sight dialog: text and picture.
struct XSightGuidance {
    std::string text;
    int picture = 907;
};
XSightGuidance RefreshSightGuidance(const CKestDoc& doc, const CVisee& sight);
// The refusal of the sight dialog's OK (empty when it may close).
std::string CheckSightBeforeClosing(const CKestDoc& doc, const CVisee& sight);
// The sight takes the observation's name and position (its GNSS position,
// or its coordinates as known ones).
void TakeSightFrom(CVisee& sight, const CVisee& from);
// The sight takes the station's name and coordinates.
void TakeSightFrom(CVisee& sight, const CStationVavo& station);

// The sight dialog's detection of the point aimed at: the field book's
// point (not a station, not the last observation) whose distance from the
// station differs least from the sight's DH, when within 0.03 m; none
// otherwise, or when neither the list holds 3 sights, nor the station is a
// resumed copy (bit 3) or known in position.
const CVisee* FindDetectedSight(const CKestDoc& doc, const CVisee& sight, const CStationVavo* station,
                                std::size_t listSize);
// The sight's POINT typed: a station's or a field-book point's position taken.
void OnSightNameChanged(const CKestDoc& doc, CVisee& sight);

// An angle difference in grads brought into (-200, 200].
double FoldV0Deviation(double deviation);

// The station computation of dialog 395 on the current station and the
// resection list, which stays the caller's.
class CStationComputation {
public:
    CStationComputation(CKestDoc& doc, CStationVavo& station, XResectionList& list);

    // The rows of the list the grid has selected, in the order of selection.
    std::vector<int> m_selected;
    // Bit 0: heights are computed too ("Altimétrie").
    int m_nAltimetrie = 0;
    // The largest deviations over the selected sights, with their signs.
    double m_dMaxX = 0.0, m_dMaxY = 0.0, m_dMaxZ = 0.0, m_dMaxV0 = 0.0;
    // The localisation antenna's recent fix, for a sight modified from the
    // dialog; none set or false: no fix.
    std::function<bool(CVisee& fix)> localisationFix;

    // "Calculer": false when no row is selected (message 53145, nothing
    // changed). A free station is computed by a least-squares batch over the
    // selected sights, a known one is oriented; the deviations follow. The
    // document holds the same observations and stations afterwards, an
    // exception of the computation included.
    bool Compute();
    // The deviations of every sight and the largest ones of the selected.
    void ComputeDeviations();
    // OK: every sight filed at the end of the field book, the list emptied.
    void FileSights();
    // "Supprimer": the selected sights destroyed, highest row first.
    void DeleteSelected();

    CStationVavo& Station() { return m_station; }
    CKestDoc& Document() { return m_doc; }
    XResectionList& List() { return m_list; }

private:
    bool IsSelected(int row) const;
    void ComputeFreeStation();

    CKestDoc& m_doc;
    XDocFieldBook& m_fieldBook;
    CStationVavo& m_station;
    XResectionList& m_list;
};
