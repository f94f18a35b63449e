/*
 * Handles the sights of a station set-up: naming and placing the sighted points, computing the
 * station from them, and filing them in the field book. Sights wait in an XResectionList outside
 * the book, so name searches are given the list as well. CStationComputation::Compute either runs
 * a free station, for which XLentSights moves the selected sights into the book and back, or only
 * finds V0 when the position is known, and then refreshes the deviations. FileSights finally hands
 * the list over to the book and empties it.
 */
#include "fieldwork/CResection.h"

#include "compute/CCalculVavo.h"
#include "compute/CStationVavo.h"
#include "document/ToleranceChecks.h"
#include "document/XDocFacets.h"
#include "document/XDocFieldBook.h"
#include "fieldbook/CVisee.h"
#include "fieldwork/CStationSetup.h"
#include "platform/text/Text.h"
#include "settings/Texts.h"

#include <algorithm>
#include <cmath>
#include <numbers>

using platform::text::Format;

namespace {

constexpr double kGon = std::numbers::pi / 200.0;

void ClearGeo(CVisee& v) {
    v.m_dLatitude = v.m_dLongitude = v.m_dHauteur = 0.0;
    v.m_nLatitudeTag = v.m_nLongitudeTag = 0;
}

void SetKnown(CVisee& v, bool on) {
    constexpr std::uint32_t both = CVisee::kKnownXY | CVisee::kKnownZ;
    v.m_nFlags = on ? (v.m_nFlags | both) : (v.m_nFlags & ~both);
}

// Grads clockwise from north, in [0, 400).
double Bearing(double x1, double y1, double x2, double y2) {
    // The arguments are X first, then Y, so that zero lies on the Y axis and angles grow
    // clockwise. A point due east gives 100; one due west gives -100, which becomes 300.
    double g = std::atan2(x2 - x1, y2 - y1) / kGon;
    if (g < 0.0) g += 400.0;
    return g;
}

// A deviation that competes for the largest one keeps its sign.
void Compete(double& largest, double value) {
    if (std::fabs(value) > std::fabs(largest)) largest = value;
}

} // namespace

bool CarriesOwnPosition(const CVisee& sight) {
    // True with bit 0x0001 set and bit 0x8000 clear, or for any GPS sight. Both bits must be
    // tested together, as 0x8001 alone does not qualify.
    return (sight.m_nFlags & 0x8001) == 1 || sight.IsGPS();
}

// Only the first sight of each point name counts: 2 when it has a distance, 1 when it has angles
// alone. A with a distance, B without and A again make 3.
int CountResectionMeasures(const XResectionList& list) {
    int count = 0;
    for (std::size_t i = 0; i < list.size(); ++i) {
        const CVisee& v = *list[i];
        const bool again =
            std::any_of(list.begin(), list.begin() + static_cast<std::ptrdiff_t>(i),
                        [&](const auto& earlier) { return earlier->m_strPoint == v.m_strPoint; });
        if (!again) count += v.m_dDsp != 0.0 ? 2 : 1;
    }
    return count;
}

int ResectionNeed(const CStationVavo& station) {
    // With a known position only the orientation is left to find, so one measure is enough; a free
    // station also has X and Y to find, three unknowns.
    return IsKnownInPosition(station) ? 1 : 3;
}

void ApplySightOffsets(CVisee& sight, int right, int left, int along) {
    // The offsets are in centimetres. The distance is corrected first, because the rotation below
    // divides by it.
    sight.m_dDsp += along / 100.0;
    // A right offset other than 0 takes precedence and the left one is then ignored. Right turns
    // the reading down, left turns it up.
    const double d = right != 0 ? -right / 100.0 : left / 100.0;
    // Small-angle conversion to grads: 5 cm left at 50 m gives 0.05 / 50 * 200 / pi, about 0.0637.
    // Without a distance no angle can be derived, so the reading stays as it is.
    if (d != 0.0 && sight.m_dDsp != 0.0) sight.m_dAz += d / sight.m_dDsp * 200.0 / std::numbers::pi;
}

void ApplyPickedSightPoint(CKestDoc& doc, CVisee& sight, const double p[3], const XResectionList& list) {
    XDocFieldBook& fieldBook = *FieldBookOf(&doc);
    sight.m_dXpt = p[0];
    sight.m_dYpt = p[1];
    sight.m_dZpt = p[2];
    // The first sight within 3 cm on both X and Y is taken, not the nearest one. The sight being
    // edited is skipped, since it may be in the book itself and would match its own coordinates.
    const CVisee* found = nullptr;
    for (const CVisee* v : fieldBook.m_arrVisees.Items())
        if (v != &sight && std::fabs(v->m_dXpt - p[0]) <= 0.03 && std::fabs(v->m_dYpt - p[1]) <= 0.03) {
            found = v;
            break;
        }
    if (!found) {
        // The listed sights are not in the book yet, so their names are passed along to keep the
        // new name from repeating one of them.
        std::vector<std::string> taken;
        for (const auto& v : list)
            taken.push_back(v->m_strPoint);
        sight.m_strPoint.clear();
        fieldBook.GetNextFreePointName(sight.m_strPoint, true, &taken);
        SetKnown(sight, true);
        return;
    }
    sight.m_strPoint = found->m_strPoint;
    // When the name is also a station's, only the name is taken here, and the known bits and
    // geographic position stay as they were.
    if (fieldBook.FindStationByName(found->m_strPoint)) return;
    if (found->IsGPS()) {
        found->CopyGnssPosition(sight);
    } else {
        ClearGeo(sight);
        SetKnown(sight, true);
    }
}

XSightGuidance RefreshSightGuidance(const CKestDoc& doc, const CVisee& sight) {
    // The cases overlap and the first match wins: a station name comes before the flags, and the
    // flags before the default text.
    const XDocFieldBook& fieldBook = *FieldBookOf(&doc);
    if (fieldBook.FindStationByName(sight.m_strPoint))
        return {Format(GetFormatString(57850).c_str(), sight.m_strPoint.c_str()), 910};
    if ((sight.m_nFlags & 0x8001) == 1) return {GetString(57851), 908};
    if ((sight.m_nFlags & CVisee::kKnownZ) || sight.IsGPS()) return {GetString(57852), 909};
    return {GetString(57849), 907};
}

// An empty result means the sight may be closed; otherwise the text is the message to show. A name
// is enough if it belongs to a station or another sight of the book, or if the sight has a
// position of its own.
std::string CheckSightBeforeClosing(const CKestDoc& doc, const CVisee& sight) {
    const XDocFieldBook& fieldBook = *FieldBookOf(&doc);
    if (sight.m_strPoint.empty()) return GetString(53070);
    if (fieldBook.FindStationByName(sight.m_strPoint) || CarriesOwnPosition(sight)) return {};
    const auto& all = fieldBook.m_arrVisees.Vector();
    // The last sight of the book is left out, as in FindDetectedSight and OnSightNameChanged.
    // Writing i + 1 < size also avoids the wrap of size - 1 on an empty book.
    for (std::size_t i = 0; i + 1 < all.size(); ++i)
        if (all[i].get() != &sight && all[i]->m_strPoint == sight.m_strPoint) return {};
    return "Vous devez choisir soit un point du carnet, soit une station, soit désigner des coordonnées dans "
           "le "
           "dessin, soit les saisir manuellement";
}

void TakeSightFrom(CVisee& sight, const CVisee& from) {
    sight.m_strPoint = from.m_strPoint;
    sight.m_dXpt = from.m_dXpt;
    sight.m_dYpt = from.m_dYpt;
    sight.m_dZpt = from.m_dZpt;
    // The two sources exclude each other: a GPS sight passes on its geographic position and the
    // known bits are cleared, while any other sight passes on plane coordinates marked as known,
    // with the geographic fields emptied.
    if (from.IsGPS() && (from.m_nFlags & 0x8001) != 1) {
        from.CopyGnssPosition(sight);
        SetKnown(sight, false);
    } else {
        ClearGeo(sight);
        SetKnown(sight, true);
    }
}

// Takes the name and plane coordinates only; the flags and the geographic position of the sight
// are not touched.
void TakeSightFrom(CVisee& sight, const CStationVavo& station) {
    sight.m_strPoint = station.m_strNumSt;
    sight.m_dXpt = station.m_dXst;
    sight.m_dYpt = station.m_dYst;
    sight.m_dZpt = station.m_dZst;
}

// Brings an angle difference in grads into (-200, 200], so that directions on both sides of zero
// compare as close: 390 becomes -10, and -200 becomes 200.
double FoldV0Deviation(double d) {
    while (d > 200.0)
        d -= 400.0;
    while (d <= -200.0)
        d += 400.0;
    return d;
}

// ---- the station computation --------------------------------------------------

CStationComputation::CStationComputation(CKestDoc& doc, CStationVavo& station, XResectionList& list)
    : m_doc(doc), m_fieldBook(*FieldBookOf(&doc)), m_station(station), m_list(list) {}

bool CStationComputation::IsSelected(int row) const {
    return std::find(m_selected.begin(), m_selected.end(), row) != m_selected.end();
}

namespace {

// Lends the selected sights to the field book for one computation and takes
// back, on every exit, what the computation found there: the sights go back
// to their rows with their known bits as they were, whatever else the run
// added is destroyed.
class XLentSights {
public:
    // The two counts taken here mark where the book ended. The destructor treats everything beyond
    // them as lent or added by the run, so nothing else may be removed from the book during the
    // loan.
    XLentSights(CKestDoc& doc, XResectionList& list)
        : m_doc(doc), m_fieldBook(*FieldBookOf(&doc)), m_list(list),
          m_nVisees(m_fieldBook.m_arrVisees.GetCount()), m_nStations(m_fieldBook.m_arrStations.GetCount()) {}
    ~XLentSights() {
        // The flags are reset first, while the raw pointers still refer to living sights.
        for (CVisee* v : m_flagged)
            SetKnown(*v, false);
        while (m_fieldBook.m_arrVisees.GetCount() > m_nVisees) {
            // Entries come off the end, so the indexes of the book's own sights do not move. A
            // lent sight is matched by address and returned to its row; any other is destroyed as
            // this pointer leaves scope.
            std::unique_ptr<CVisee> back =
                m_fieldBook.m_arrVisees.RemoveAt(m_fieldBook.m_arrVisees.GetCount() - 1);
            for (auto& [row, raw] : m_lent)
                if (raw == back.get()) m_list[row] = std::move(back);
        }
        while (m_fieldBook.m_arrStations.GetCount() > m_nStations)
            m_fieldBook.m_arrStations.RemoveAt(m_fieldBook.m_arrStations.GetCount() - 1);
    }
    XLentSights(const XLentSights&) = delete;
    XLentSights& operator=(const XLentSights&) = delete;

    // From here until the destructor runs, the row holds a null pointer, so the list must be
    // neither resized nor read at that row.
    void Lend(std::size_t row) {
        CVisee& v = *m_list[row];
        if (!CarriesOwnPosition(v) && !(v.m_nFlags & CVisee::kKnownZ)) {
            SetKnown(v, true);
            m_flagged.push_back(&v);
        }
        // The raw pointer is noted before the move; it stays valid because the move passes on
        // ownership without relocating the sight.
        m_lent.emplace_back(row, &v);
        m_fieldBook.m_arrVisees.Add(std::move(m_list[row]));
    }

private:
    CKestDoc& m_doc;
    XDocFieldBook& m_fieldBook;
    XResectionList& m_list;
    std::ptrdiff_t m_nVisees, m_nStations;
    std::vector<std::pair<std::size_t, CVisee*>> m_lent;
    std::vector<CVisee*> m_flagged;
};

} // namespace

void CStationComputation::ComputeFreeStation() {
    CCalculVavo calcul(&m_fieldBook);
    calcul.m_nType = 11;
    calcul.SetFlag(1, (m_nAltimetrie & 1) != 0);
    calcul.m_strFormule = Format("!%s!", m_station.m_strNumSt.c_str());
    // The computed bits of an earlier run are cleared first, so that they cannot pass for results
    // of this one.
    m_station.m_nFlags &= static_cast<std::uint16_t>(
        ~(CStationVavo::kComputedXY | CStationVavo::kComputedZ | CStationVavo::kComputedV0));
    // The loan ends when the function returns, after Execute, and also if Execute throws.
    XLentSights lent(m_doc, m_list);
    for (std::size_t row = 0; row < m_list.size(); ++row) {
        if (!IsSelected(static_cast<int>(row))) continue;
        CVisee& v = *m_list[row];
        // A vertical angle above 200 was read on the second face: 300 becomes 100, and a direction
        // of 250 becomes 450, then 50. The sight itself is changed, but a later run finds an angle
        // below 200 and does not convert it again.
        if (v.m_dDz > 200.0) {
            // The second face enters as the first.
            v.m_dDz = 400.0 - v.m_dDz;
            v.m_dAz += 200.0;
            if (v.m_dAz > 400.0) v.m_dAz -= 400.0;
            v.m_strAttrib[0] = "Cercle";
        }
        v.ComputeDh();
        lent.Lend(row);
    }
    calcul.Execute();
}

bool CStationComputation::Compute() {
    // False means only that nothing was selected. True says that a computation was run, not that
    // it succeeded.
    if (m_selected.empty()) return false;
    if (!IsKnownInPosition(m_station)) {
        ComputeFreeStation();
    } else {
        std::vector<CVisee*> sights;
        // The sights are passed as plain pointers here and stay in the list, so no loan to the
        // book is needed.
        for (const auto& v : m_list)
            sights.push_back(v.get());
        int count = 0;
        double minimum = 0.0, maximum = 0.0, v0 = 0.0;
        // When ComputeV0 fails, the station keeps its former V0 and the deviations below are taken
        // against it.
        if (m_station.ComputeV0(count, minimum, maximum, v0, &sights)) m_station.m_dV0 = v0;
    }
    ComputeDeviations();
    return true;
}

// Each sight in the list gets its own deviations, but only the selected ones compete for the
// largest. A component the station already knows is skipped and stays 0, except height, which is
// compared whenever there is a distance.
void CStationComputation::ComputeDeviations() {
    m_dMaxX = m_dMaxY = m_dMaxZ = m_dMaxV0 = 0.0;
    const CStationVavo& s = m_station;
    const bool known = IsKnownInPosition(s);
    for (std::size_t row = 0; row < m_list.size(); ++row) {
        CVisee& v = *m_list[row];
        const bool selected = IsSelected(static_cast<int>(row));
        v.m_dEcartXY = v.m_dEcartZ = v.m_dEcartV0 = 0.0;
        const double g = Bearing(s.m_dXst, s.m_dYst, v.m_dXpt, v.m_dYpt);
        if (!(s.m_nFlags & CStationVavo::kKnownXY) && v.m_dDsp != 0.0) {
            // Places the station back from the point along the bearing, using the measured
            // distance. With the station at (0, 0), the point at (0, 100) and 99.98 measured, this
            // gives (0, 0.02): a deviation of 0.02 and a Y candidate of -0.02.
            const double xs = v.m_dXpt - std::sin(g * kGon) * v.m_dDh;
            const double ys = v.m_dYpt - std::cos(g * kGon) * v.m_dDh;
            v.m_dEcartXY = std::hypot(xs - s.m_dXst, ys - s.m_dYst);
            if (selected) {
                Compete(m_dMaxX, s.m_dXst - xs);
                Compete(m_dMaxY, s.m_dYst - ys);
            }
        }
        if (v.m_dDsp != 0.0) {
            // Station height as seen from this sight: up from the point by the prism height, less
            // the rise of the line of sight, down by the instrument height. With Z 100, Hp 1.5, a
            // level sight and Ht 1.6 it gives 99.9.
            const double zs = v.m_dZpt + v.m_dHp - std::cos(v.m_dDz * kGon) * v.m_dDsp - s.m_dHt;
            v.m_dEcartZ = zs - s.m_dZst;
            if (selected) {
                Compete(m_dMaxZ, s.m_dZst - zs);
                if (known) {
                    // With a known position the coordinates give the true distance, so a measured
                    // one out of tolerance is reported. The sight still keeps its place in the
                    // list.
                    const double d = std::hypot(v.m_dXpt - s.m_dXst, v.m_dYpt - s.m_dYst);
                    if (!CheckLongueur(m_fieldBook.m_tolerance, d - v.m_dDh, d, false))
                        m_fieldBook.PrintReport(-1,
                                                "Distance hors tolérences sur le point %s, écart %.3lfm\n",
                                                v.m_strPoint.c_str(), d - v.m_dDh);
                }
            }
        }
        if (!(s.m_nFlags & CStationVavo::kKnownV0)) {
            // The orientation is the bearing less the direction read: 150 with a reading of 30
            // gives 120, so a V0 of 120.01 deviates by 0.01.
            const double orientation = g - v.m_dAz;
            v.m_dEcartV0 = s.m_dV0 - orientation;
            if (selected) Compete(m_dMaxV0, s.m_dV0 - orientation);
        }
    }
    m_dMaxV0 = FoldV0Deviation(m_dMaxV0);
}

void CStationComputation::FileSights() {
    for (auto& v : m_list) {
        if (!v) continue;
        // Points that are stations or GPS sights lose their known bits before filing, and the
        // mirror is updated after that change so that it reflects it.
        if (m_fieldBook.FindStationByName(v->m_strPoint) || v->IsGPS()) {
            SetKnown(*v, false);
            v->UpdateMirror();
        }
        m_fieldBook.AddVisee(v, -1);
    }
    m_list.clear();
}

void CStationComputation::DeleteSelected() {
    std::vector<int> rows = m_selected;
    // Rows are erased from the highest down, because each erase shifts those after it: with rows 1
    // and 3, erasing 1 first would turn 3 into 2.
    std::sort(rows.rbegin(), rows.rend());
    for (const int row : rows)
        if (row >= 0 && static_cast<std::size_t>(row) < m_list.size()) m_list.erase(m_list.begin() + row);
    // The row numbers no longer match the shortened list, so none may be kept.
    m_selected.clear();
}

// Guesses which known point was sighted by comparing the measured horizontal distance with the
// distance from the station to each point of the book. Direction plays no part. The result is
// owned by the book, and is null when nothing fits.
const CVisee* FindDetectedSight(const CKestDoc& doc, const CVisee& sight, const CStationVavo* station,
                                std::size_t listSize) {
    const XDocFieldBook& fieldBook = *FieldBookOf(&doc);
    if (!station) return nullptr;
    const auto& all = fieldBook.m_arrVisees.Vector();
    const CVisee* best = nullptr;
    double smallest = 0.0;
    for (std::size_t i = 0; i + 1 < all.size(); ++i) {
        const CVisee* v = all[i].get();
        if (v == &sight || fieldBook.FindStationByName(v->m_strPoint)) continue;
        const double gap =
            std::fabs(sight.m_dDh - std::hypot(v->m_dXpt - station->m_dXst, v->m_dYpt - station->m_dYst));
        // On equal gaps the earlier sight is kept, as the comparison is strict.
        if (!best || gap < smallest) {
            best = v;
            smallest = gap;
        }
    }
    // For 25.00 measured, a point 25.02 away is accepted; a gap of 0.03 or more is not.
    if (!best || smallest >= 0.03) return nullptr;
    // The distances mean something only if the station's coordinates do, so a match is given only
    // with three sights listed, a computed XY or a known position.
    const bool enough =
        listSize >= 3 || (station->m_nFlags & CStationVavo::kComputedXY) || IsKnownInPosition(*station);
    return enough ? best : nullptr;
}

void OnSightNameChanged(const CKestDoc& doc, CVisee& sight) {
    const XDocFieldBook& fieldBook = *FieldBookOf(&doc);
    if (const CStationVavo* s = fieldBook.FindStationByName(sight.m_strPoint)) {
        sight.m_dXpt = s->m_dXst;
        sight.m_dYpt = s->m_dYst;
        sight.m_dZpt = s->m_dZst;
        if (HasGeoPosition(*s)) {
            sight.m_dLatitude = s->m_dLatitudeSt;
            sight.m_dLongitude = s->m_dLongitudeSt;
            sight.m_nLatitudeTag = static_cast<std::int32_t>(s->m_nLatitudeTag);
            sight.m_nLongitudeTag = static_cast<std::int32_t>(s->m_nLongitudeTag);
            // The station's height is brought down to the ground by its instrument height, then up
            // by the prism height and antenna constant of the sight: 150.0 - 1.6 + 2.0 + 0.1 =
            // 150.5.
            sight.m_dHauteur = s->m_dHauteurSt - s->m_dHt + sight.m_dHp + sight.m_dCsteAntenne;
        } else if (!sight.IsGPS()) {
            ClearGeo(sight);
        }
        return;
    }
    const std::ptrdiff_t index = fieldBook.FindViseeIndex(sight.m_strPoint);
    // An unknown name leaves the sight unchanged, and so does one found only at the last place of
    // the book.
    if (index < 0 || index + 1 >= fieldBook.m_arrVisees.GetCount()) return;
    const CVisee& from = *fieldBook.m_arrVisees.GetAt(index);
    if (&from == &sight) return;
    sight.m_dXpt = from.m_dXpt;
    sight.m_dYpt = from.m_dYpt;
    sight.m_dZpt = from.m_dZpt;
    if (from.IsGPS() && (from.m_nFlags & 0x8001) != 1) {
        // Saved because the copy may replace it. A sight whose Z is marked as known keeps its own
        // height, and this has to be checked before the flags are rewritten below.
        const double height = sight.m_dHauteur;
        from.CopyGnssPosition(sight);
        if (sight.m_nFlags & CVisee::kKnownZ) sight.m_dHauteur = height;
        // The XY bit is cleared and the Z bit follows the source sight; the other flags of the
        // sight are kept.
        sight.m_nFlags =
            (sight.m_nFlags & ~CVisee::kKnownZ & ~CVisee::kKnownXY) | (from.m_nFlags & CVisee::kKnownZ);
    } else {
        if (!sight.IsGPS()) ClearGeo(sight);
        SetKnown(sight, true);
    }
}

std::string LocalisationQuestion(const CVisee& fix) {
    return platform::text::Format("Voulez-vous affecter les coordonnées de localisation obtenues avec une "
                                  "précision de %.3lf en planimétrie et %.2lf en altimétrie?",
                                  fix.m_dGpsHPos, fix.m_dGpsVPos);
}

void TakeLocalisationFix(const CKestDoc& doc, CVisee& sight, const CVisee& fix, const XResectionList& list) {
    const XDocFieldBook& fieldBook = *FieldBookOf(&doc);
    sight.m_dXpt = fix.m_dXpt;
    sight.m_dYpt = fix.m_dYpt;
    sight.m_dZpt = fix.m_dZpt;
    sight.m_dCsteAntenne = fix.m_dCsteAntenne;
    fix.CopyGnssPosition(sight);
    // Unlike TakeSightFrom with a GPS sight, the known bits are set here, so the fix counts as
    // known coordinates as well as a geographic position.
    sight.m_nFlags |= CVisee::kKnownXY | CVisee::kKnownZ;
    // The pending sights are passed with the request for a name, because the book does not hold
    // them yet.
    std::vector<CVisee*> listed;
    for (const auto& v : list)
        listed.push_back(v.get());
    fieldBook.GetNextReferenceName(sight.m_strPoint, &listed);
}
