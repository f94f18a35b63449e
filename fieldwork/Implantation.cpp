// The drawing view's stake-out: targets, pivot, readouts, guidance and commands.
#include "fieldwork/Implantation.h"

#include "compute/CStationVavo.h"
#include "document/DocumentMessages.h"
#include "document/XDocDrawing.h"
#include "document/XDocFacets.h"
#include "document/XDocFieldBook.h"
#include "document/XDocLinks.h"
#include "entities/XEntityLayer.h"
#include "entities/XInsert.h"
#include "entities/XLine.h"
#include "entities/XPoint.h"
#include "fieldbook/CListeImplantation.h"
#include "fieldbook/CVisee.h"
#include "fieldwork/CFieldWork.h"
#include "fieldwork/ChaiseImplantation.h"
#include "fieldwork/CibleImplantation.h"
#include "geodesy/XCoord.h"
#include "instruments/StatusMessages.h"
#include "platform/system/Waits.h"
#include "platform/text/Text.h"
#include "settings/XGeneralOptions.h"
#include "surfaces/entities/XMaille.h"
#include "surfaces/entities/XPolyline.h"
#include "surfaces/entities/XVertex.h"
#include "surfaces/terrain/FaceIndex.h"

#include <algorithm>
#include <cmath>
#include <set>

// These texts are both what the pivot list shows and what ChoosePivot compares the chosen entry
// with, so the list and the comparison must go on using the same constants.
const char* const kPivotGps = "CREER PIVOT SUR POSITION GPS ACTUELLE";
const char* const kPivotStation = "Station courante";
const char* const kPivotNord = "Nord";
const char* const kPivotDernier = "Dernier point";

namespace {

constexpr unsigned kBeepStop = 0x10;

// Equal to the millimetre, bound included. Coordinates shown with three decimals differ from the
// stored ones by up to half a millimetre: 12.346 on screen still matches a stored 12.3456.
bool Within(double a, double b) {
    return std::fabs(a - b) <= 0.001;
}

void Set(double* to, double x, double y, double z) {
    to[0] = x, to[1] = y, to[2] = z;
}

} // namespace

// Swaps coordinates that may have been rounded for the exact ones of the observation or station
// they came from. The observation is tried first and is the only case that yields an index; a
// station or a free point keeps -1.
CChoixPoint ResolveChoixPoint(const CKestDoc& doc, double x, double y, double z, const CVisee* visee,
                              const CStationVavo* station) {
    const XDocFieldBook& fieldBook = *FieldBookOf(&doc);
    CChoixPoint c{x, y, z, -1};
    if (visee && Within(x, visee->m_dXpt) && Within(y, visee->m_dYpt) && Within(z, visee->m_dZpt)) {
        c = {visee->m_dXpt, visee->m_dYpt, visee->m_dZpt, fieldBook.GetViseeIndex(visee)};
    } else if (station && Within(x, station->m_dXst) && Within(y, station->m_dYst) &&
               Within(z, station->m_dZst)) {
        c = {station->m_dXst, station->m_dYst, station->m_dZst, -1};
    }
    return c;
}

// The order is that of the list shown: the GPS entry when the link is a GPS, the three fixed
// entries, the observed points from the latest to the oldest, then the stations. A name appears
// once.
std::vector<std::string> BuildPivotList(const CKestDoc& doc) {
    const XDocFieldBook& fieldBook = *FieldBookOf(&doc);
    const XDocLinks& links = *LinksOf(&doc);
    std::vector<std::string> list;
    if (links.m_linkInstrument.IsGPS()) list.emplace_back(kPivotGps);
    list.insert(list.end(), {kPivotStation, kPivotNord, kPivotDernier});
    // Seeding the set with the fixed entries keeps out a point or station that bears one of their
    // names, which ChoosePivot would take for the fixed entry.
    std::set<std::string> taken(list.begin(), list.end()), stations;
    for (const CStationVavo* s : fieldBook.m_arrStations.Items())
        stations.insert(s->m_strNumSt);
    for (std::ptrdiff_t i = fieldBook.m_arrVisees.GetCount() - 1; i >= 0; --i) {
        const std::string& name = fieldBook.m_arrVisees.GetAt(i)->m_strPoint;
        // The station test comes first so that a station's name is not marked as taken here;
        // otherwise the loop below would find it taken and the station would be missing from the
        // list.
        if (stations.count(name) || !taken.insert(name).second) continue;
        list.push_back(name);
    }
    for (const CStationVavo* s : fieldBook.m_arrStations.Items())
        if (taken.insert(s->m_strNumSt).second) list.push_back(s->m_strNumSt);
    return list;
}

// One group per layer, in the order the drawing first meets them, with the first mesh of the layer
// and the number of meshes. Meshes on layers A, B, A give A with 2 and B with 1. Meshes without a
// layer share a group with an empty name. The pointers still belong to the drawing.
std::vector<CGroupeMnt> GroupMnts(const CKestDoc& doc) {
    const XDocDrawing& drawing = *DrawingOf(&doc);
    std::vector<CGroupeMnt> groups;
    for (const XEntity* e : drawing.GetEntityList().Items()) {
        const auto* p = dynamic_cast<const XPolyline*>(e);
        if (!p || !p->HasFaces()) continue;
        auto g = std::find_if(groups.begin(), groups.end(),
                              [&](const CGroupeMnt& group) { return group.layer == p->m_pLayer; });
        if (g == groups.end()) {
            groups.push_back({p->m_pLayer, p->m_pLayer ? p->m_pLayer->GetLayerName() : std::string(), 0, p});
            g = std::prev(groups.end());
        }
        ++g->count;
    }
    return groups;
}

// A mesh's index is kept while the mesh shows the same faces at both ends
// of its list and as many of them: an edit that adds or removes faces, or
// another mesh made where a deleted one stood, gets a new index.
struct CImplantation::MntIndex {
    const XPolyline* mesh = nullptr;
    std::size_t faces = 0;
    const XMaille* front = nullptr;
    const XMaille* back = nullptr;
    std::unique_ptr<FaceIndex> index;

    static std::shared_ptr<MntIndex> Of(const XPolyline& mesh) {
        auto made = std::make_shared<MntIndex>();
        made->mesh = &mesh;
        Shape(mesh, made->faces, made->front, made->back);
        made->index = std::make_unique<FaceIndex>(mesh);
        return made;
    }
    // The signature of a mesh: its face count and the addresses of its first and last faces, null
    // for an empty list. Of stores it and Describes takes it again, so both must go through this
    // one function.
    static void Shape(const XPolyline& mesh, std::size_t& faces, const XMaille*& front,
                      const XMaille*& back) {
        const auto& list = mesh.GetFaceList();
        faces = list.size();
        front = list.empty() ? nullptr : list.front().get();
        back = list.empty() ? nullptr : list.back().get();
    }
    // Only the mesh passed in is read. The stored pointers are compared as addresses and not
    // followed, because the mesh or faces they came from may be gone by now.
    bool Describes(const XPolyline& other) const {
        std::size_t n = 0;
        const XMaille *f = nullptr, *b = nullptr;
        Shape(other, n, f, b);
        return &other == mesh && n == faces && f == front && b == back;
    }
};

// The clock is a replaceable function, the system's tick count by default; ComputeGuidage measures
// the age of a position with it. The document and the field work are held by reference and must
// outlive this object.
CImplantation::CImplantation(CKestDoc& doc, CFieldWork& work)
    : ticks([] { return platform::TickCount(); }), m_doc(doc), m_fieldBook(*FieldBookOf(&doc)),
      m_links(*LinksOf(&doc)), m_drawing(*DrawingOf(&doc)), m_work(work) {}

// The mode lives in the field work, not here, so the whole field work sees the same value and
// there is no copy to keep in step.
int CImplantation::Mode() const {
    return m_work.m_nMode;
}
void CImplantation::SetMode(int mode) {
    m_work.m_nMode = mode;
}

// Looked up from the aimed object at each call and not cached: changing m_pCibleObjet is enough to
// change the record. Callers test the result for null.
CibleImplantation* CImplantation::GetRecord() const {
    return CibleImplantation::Get(m_pCibleObjet);
}

// A mesh is a polyline that has faces. A null entity answers false, since the cast of a null
// pointer gives null.
bool CImplantation::IsDtm(const XEntity* e) const {
    const auto* p = dynamic_cast<const XPolyline*>(e);
    return p && p->HasFaces();
}

// --- point targets -----------------------------------------------------------

void CImplantation::FindPointAt(double x, double y, double z) {
    // OnImplantation is a toggle, so it may be called only from outside the stake-out. It opens
    // the choice, whose answer can reset the target or aim at an object; the target is therefore
    // written after it.
    if (Mode() != kModeStakeOut) OnImplantation();
    m_pCibleObjet = nullptr;
    m_nCible = -1;
    // Within 1e-5 of an observation the target takes its exact coordinates and its index.
    // Elsewhere it stays a free point with index -1.
    if (const CVisee* v = m_fieldBook.FindViseeXY(x, y, false, 1e-5)) {
        x = v->m_dXpt, y = v->m_dYpt;
        // An altitude of exactly 0 counts as not given. At an observation of altitude 152.4, z = 0
        // becomes 152.4 while z = 150 is kept.
        if (z == 0.0) z = v->m_dZpt;
        m_nCible = m_fieldBook.GetViseeIndex(v);
    }
    Set(m_cible, x, y, z);
    if (bringIntoView) bringIntoView(m_cible, 1.0);
    UpdatePositionDisplay(true);
    UpdateRibbonPosition();
    UpdateImplantationDeportBar();
}

// The dialog edits a copy of the target, and 1 is its OK. The chosen point goes to the tool and to
// out, and this method does not write m_cible. Without a dialog installed the current target is
// used as it stands.
bool CImplantation::ImplanterPoint(const std::function<void(const double[3])>& tool, XCoord* out) {
    XCoord c(m_cible[0], m_cible[1], m_cible[2]);
    if (!pointDialog || pointDialog(c, &m_nListCursor) != 1) return false;
    const double p[3] = {c.x, c.y, c.z};
    if (bringIntoView) bringIntoView(p, 1.0);
    if (tool) tool(p);
    if (out) *out = c;
    return true;
}

// Called after each change of m_cible that the ribbon must show. The ribbon gets values rounded to
// the millimetre, the target keeps its full precision. The two panes are refreshed even when no
// ribbon is connected.
void CImplantation::UpdateRibbonPosition() {
    if (setRibbonEdit) {
        setRibbonEdit(kEditX, platform::text::Format("%.3lf", m_cible[0]));
        setRibbonEdit(kEditY, platform::text::Format("%.3lf", m_cible[1]));
        setRibbonEdit(kEditZ, platform::text::Format("%.3lf", m_cible[2]));
    }
    m_barDeport.Refresh();
    m_barDeportPK.Refresh();
}

// -1 in all three coordinates is the mark of "no target", with no object and no index. The mode,
// the pivot and the altitude reference are left alone.
void CImplantation::ResetTarget() {
    m_pCibleObjet = nullptr;
    m_nCible = -1;
    Set(m_cible, -1.0, -1.0, -1.0);
    UpdateRibbonPosition();
}

// Moves the coordinates only. The aimed object and the observation index stay, because the target
// of an object changes many times while the object remains the same; a caller that aims at
// something else sets them itself.
void CImplantation::SetTarget(const double p[3]) {
    std::copy(p, p + 3, m_cible);
    if (bringIntoView) bringIntoView(m_cible, 1.0);
    UpdateRibbonPosition();
}

void CImplantation::SetCurrentPosition(const double point[3]) {
    SetTarget(point);
}

// Kinds as ChoosePivot passes them: 0 north, 1 current station, 2 last staked point, 3 a named
// station or point. The kind is written to the options so that the next stake-out starts with it.
// A pivot given with its object is taken as it is; an empty one is worked out from the kind.
void CImplantation::SetPivot(int kind, const CPivotImplantation& object) {
    kst::document::DocumentOptions().m_nTypePivot = kind;
    m_pivot = object;
    if (!object.IsNorth() || kind == 0) return;
    if (kind == 2) {
        // Walked from the end, so the latest staked point wins: among "12I", "13I", "14" it is
        // "13I".
        for (std::ptrdiff_t i = m_fieldBook.m_arrVisees.GetCount() - 1; i >= 0; --i) {
            CVisee* v = m_fieldBook.m_arrVisees.GetAt(i);
            // The record command names a staked point with a trailing "I".
            if (!v->m_strPoint.empty() && v->m_strPoint.back() == 'I') {
                m_pivot.visee = v;
                return;
            }
        }
    }
    // Reached by kind 2 when nothing has been staked yet, and by kinds 1 and 3 when no object came
    // along, as when the stake-out is entered again with the saved kind. Without a current station
    // the pivot stays empty, which is north.
    m_pivot.station = m_work.m_pCurStation;
}

// --- readouts ----------------------------------------------------------------

void CImplantation::ApplyReference() {
    // Replaces only the altitude of the target: by the fixed value in mode 1, by the height of the
    // reference meshes under the target in mode 2. Mode 0 changes nothing. The Z offset is not
    // added here; ComputeGuidage does that, so it is not counted twice.
    if (m_reference.mode == 1) {
        m_cible[2] = m_reference.altitude;
    } else if (m_reference.mode == 2) {
        bool found = false;
        if (double z = 0; ReferenceAltitude(m_cible[0], m_cible[1], z)) {
            m_cible[2] = z;
            found = true;
        }
        // Off the meshes the target keeps the altitude it had, and the flag records that this
        // altitude does not come from a mesh.
        m_reference.horsMnt = !found;
    }
}

// Works on the last measurement: brings the target of the aimed object up to date, then builds the
// readout. With status false the text starts empty instead of with the instrument's message. A
// plain point target is not moved here.
void CImplantation::UpdatePositionDisplay(bool status) {
    std::string text = status ? m_work.m_strInstrumentStatus : std::string();
    const CVisee& m = m_work.m_lastMesure;
    // A slope distance of 0 means no measurement for a total station. A GPS measures no distance,
    // so its position is accepted with 0. On this way out the target stays untouched.
    if (m.m_dDsp == 0.0 && !m_links.m_linkInstrument.IsGPS()) {
        m_strReadout = "----";
        SlatevMsgText("%s", m_strReadout.c_str());
        return;
    }
    const double P[3] = {m.m_dXpt, m.m_dYpt, m.m_dZpt};
    if (Mode() == kModeStakeOut && m_pCibleObjet) {
        if (IsDtm(m_pCibleObjet)) {
            double z = 0;
            // The target on a mesh lies right under the rod, so only the height difference is left
            // to guide on. The altitude is 0 where no face answers. The reference is not applied
            // afterwards: the mesh itself gives the altitude.
            if (!MeshAltitude(*static_cast<const XPolyline*>(m_pCibleObjet), P[0], P[1], z)) z = 0;
            Set(m_cible, P[0], P[1], z);
        } else {
            if (auto* board = dynamic_cast<const XChaise*>(m_pCibleObjet)) {
                // A board that follows the rod recomputes its target from each measurement and
                // shows the distance as D; otherwise the target is the marker already computed in
                // the board.
                if (ChaiseFollowsRod(*board)) {
                    double nearer = 0;
                    ChaiseFollowRod(*board, P, m_cible, nearer);
                    text = platform::text::Format("%s D%.3lf", text.c_str(), nearer);
                    if (bringIntoView) bringIntoView(P, 1.0);
                } else {
                    std::copy(board->m_marker, board->m_marker + 3, m_cible);
                }
            } else if (CibleImplantation* r = GetRecord()) {
                UpdateCibleSuivi(*r, m, m_cible, text);
            }
            // Must come after the target's x and y are settled, since mode 2 reads the meshes at
            // that place.
            ApplyReference();
        }
    }
    // Horizontal distance and height difference from the current station. From a station at (0, 0,
    // 100), a point at (3, 4, 101.5) reads "Dh5.000 dZ1.500".
    if (const CStationVavo* s = m_work.m_pCurStation) {
        text = platform::text::Format("%s Dh%.3lf dZ%.3lf", text.c_str(),
                                      std::hypot(P[0] - s->m_dXst, P[1] - s->m_dYst), P[2] - s->m_dZst);
    }
    if (refreshMeasurePane) refreshMeasurePane();
    m_strReadout = text;
    // The text is passed as an argument and not as the format, so a percent sign in the
    // instrument's message is printed as it is.
    SlatevMsgText("%s", m_strReadout.c_str());
}

// Computes where the rod should go for a record, by its mode: the nearest point of an axis, the
// foot on an alignment, or the target of an offset or platform record. It writes to target and
// text, and in PK mode with the rod followed it also updates the record.
void CImplantation::UpdateCibleSuivi(CibleImplantation& r, const CVisee& mesure, double target[3],
                                     std::string& text) {
    const double P[3] = {mesure.m_dXpt, mesure.m_dYpt, mesure.m_dZpt};
    if (r.m_nMode == CibleImplantation::kLigne) {
        // An axis has no target of its own: the nearest point to the rod is taken at each
        // measurement, and D and the PK go to the readout. The altitude passed is 0, so the search
        // starts from the plan position alone.
        const double position[3] = {P[0], P[1], 0};
        double nearest[3] = {0, 0, 0}, pk = 0;
        std::int32_t sommet = 0;
        const double D = GetNearestPointOnAxe(r.m_pEntity, position, nearest, pk, sommet, &r);
        std::copy(nearest, nearest + 3, target);
        text = platform::text::Format("%s D%.3lf PK%.3lf", text.c_str(), D, pk);
        if (D >= 0 && mesure.m_dDsp > 0.01 && bringIntoView) bringIntoView(P, 1.0);
        return;
    }
    if (r.m_nMode == CibleImplantation::kFile) {
        const double* A = r.m_ptDebut;
        const double d[3] = {r.m_ptFin[0] - A[0], r.m_ptFin[1] - A[1], r.m_ptFin[2] - A[2]};
        const double L2 = d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
        // The foot of the rod on the line through both ends, not limited to the segment. With A
        // (0,0,0), B (10,0,0) and the rod at (12,3,0), t is 1.2 and the target (12,0,0), beyond B.
        // Ends that coincide give t = 0, hence A, and avoid a division by zero.
        const double t =
            L2 > 0 ? ((P[0] - A[0]) * d[0] + (P[1] - A[1]) * d[1] + (P[2] - A[2]) * d[2]) / L2 : 0;
        const double F[3] = {A[0] + t * d[0], A[1] + t * d[1], A[2] + t * d[2]};
        // From 300 m in plan off the line, the foot is dropped and the target goes back to the
        // start of the segment.
        if (std::hypot(P[0] - F[0], P[1] - F[1]) >= 300.0)
            std::copy(A, A + 3, target);
        else
            std::copy(F, F + 3, target);
        return;
    }
    // When the rod is followed, its position decides the PK, the segment and whether it stands at
    // a vertex. All three are set before UpdateCibleImplantation, which recomputes the record from
    // them.
    if (r.IsPKMode() && r.m_bSuiviCanne) {
        if (const CImplantationAxe* axe = r.Axe()) {
            double nearest[3], length = 0;
            std::ptrdiff_t vertex = -1;
            axe->Nearest(P, nearest, length, vertex);
            const std::size_t n = axe->VertexCount();
            // A mitre needs a segment on both sides. On an open axis of 4 vertices that is true of
            // vertices 1 and 2 only; on a closed one of at least 3 vertices it is true of each
            // vertex. The segment index is capped at the last one, because the last vertex of an
            // open axis starts none.
            r.m_bSommet =
                vertex >= 0 && (axe->IsClosed() ? n >= 3 : (vertex > 0 && std::size_t(vertex) + 1 < n));
            // At a vertex the segment it starts, so that its mitre is the one taken.
            if (vertex >= 0)
                r.SetSegment(std::min<std::size_t>(std::size_t(vertex), axe->SegmentCount() - 1));
            else
                r.SetSegment(axe->SegmentAt(length));
            // The PK counts from the record's origin: with m_dPK0 at 100 and the rod 25 m along
            // the axis, it is 125.
            r.m_dPK = r.m_dPK0 + length;
        } else {
            // Without an axis object the nearest point is searched on the entity itself, and the
            // mitre is switched off.
            double nearest[3], pk = 0;
            std::int32_t sommet = 0;
            GetNearestPointOnAxe(r.m_pEntity, P, nearest, pk, sommet, &r);
            r.m_bSommet = 0;
            r.m_dPK = r.m_dPK0 + pk;
        }
        // The lines below read m_ptCible, m_ptBase and m_direction, which still describe the
        // previous PK until this call.
        UpdateCibleImplantation(r);
    }
    // The target of the record, or where the design slope meets the rod.
    std::copy(r.m_ptCible, r.m_ptCible + 3, target);
    if (!r.m_bPente) return;
    const double* d = r.m_direction;
    const double dd = d[0] * d[0] + d[1] * d[1];
    if (dd == 0) return;
    // The rod is projected on the line that leaves the base along m_direction, and t tells how far
    // past the record's target that foot lies. For base (0,0), direction (1,0), target (5,0,100),
    // slope -0.5 and rod (8,2), the foot is (8,0), t is 3 and the altitude 98.5.
    const double u = ((P[0] - r.m_ptBase[0]) * d[0] + (P[1] - r.m_ptBase[1]) * d[1]) / dd;
    const double F[2] = {r.m_ptBase[0] + u * d[0], r.m_ptBase[1] + u * d[1]};
    const double t = (F[0] - r.m_ptCible[0]) * d[0] + (F[1] - r.m_ptCible[1]) * d[1];
    // The slope starts at the record's target. Short of it the rod is still over the offset part
    // and the target stays where it is.
    if (t < 0) return;
    double slope = r.m_dPente;
    // At a vertex the distance runs along the mitre and not square to the axis, so the slope is
    // scaled to match. RecordReportLines uses the same factor.
    if (r.IsPKMode() && r.m_bSommet) slope *= r.m_dEchelleOnglet;
    Set(target, F[0], F[1], r.m_ptCible[2] + t * slope);
}

// Gives what remains between the rod and the target: forward, sideways and in height. Returns
// false, with out untouched, before the first position or when the last one is older than
// kGuidanceAgeMs, so that old figures do not guide the rod.
bool CImplantation::ComputeGuidage(CGuidage& out) const {
    if (m_nLastPositionTicks == 0 || !ticks || ticks() - m_nLastPositionTicks > kGuidanceAgeMs) return false;
    const double h = OffsetEnVigueur();
    const CVisee& m = m_work.m_lastMesure;
    const double P[3] = {m.m_dXpt, m.m_dYpt, m.m_dZpt};
    const double* T = m_cible;
    // A pivot that is not north must hold a station or an observation: the observation is read
    // without a test when there is no station.
    if (!m_pivot.IsNorth()) {
        const double Q[2] = {m_pivot.station ? m_pivot.station->m_dXst : m_pivot.visee->m_dXpt,
                             m_pivot.station ? m_pivot.station->m_dYst : m_pivot.visee->m_dYpt};
        const double a[2] = {P[0] - Q[0], P[1] - Q[1]}, d = std::hypot(a[0], a[1]);
        const double t[2] = {T[0] - Q[0], T[1] - Q[1]};
        if (d > 1e-5) {
            // The line of sight runs from the pivot to the rod. With the pivot at (0,0), the rod
            // at (0,10) and the target at (2,15), avance is 5, away from the pivot, and lateral is
            // -2: a target to the right of that line is negative, one to the left positive.
            const double u[2] = {a[0] / d, a[1] / d};
            out.avance = u[0] * t[0] + u[1] * t[1] - d;
            out.lateral = u[0] * t[1] - u[1] * t[0];
        } else {
            // With the rod on the pivot there is no line of sight to split along, so the whole
            // distance goes to avance.
            out.avance = std::hypot(t[0], t[1]);
            out.lateral = 0;
        }
    } else {
        // The same formulas with the line of sight fixed at (0,-1), as if the pivot stood far to
        // the north. A rod at (10,20) and a target at (12,15) give avance 5 and lateral 2.
        out.avance = P[1] - T[1];
        out.lateral = T[0] - P[0];
    }
    // Positive when the rod must go up. The offset raises the target: target 100, rod 99.5 and
    // offset 0.2 give 0.7.
    out.dz = h + T[2] - P[2];
    return true;
}

// --- objects -----------------------------------------------------------------

void CImplantation::Implanter(XEntity* entity, const double picked[3], int kind) {
    if (!entity) return;
    // The mode is set directly and not through OnImplantation, which would open the choice
    // although the object is already known.
    if (Mode() != kModeStakeOut) SetMode(kModeStakeOut);
    if (kind == 0 && (dynamic_cast<XPoint*>(entity) || dynamic_cast<XInsert*>(entity))) {
        FindPointAt(picked[0], picked[1], picked[2]);
        return;
    }
    auto* polyline = dynamic_cast<XPolyline*>(entity);
    auto* line = dynamic_cast<XLine*>(entity);
    if (!polyline && !line) return;
    const bool dtm = polyline && polyline->HasFaces();
    // kind 0 means the use of the object is still to be decided. A mesh has only one use, so it
    // skips the question and becomes kind 10.
    if (kind == 0 && dtm) kind = 10;
    if (kind == 0) {
        // The busy mark is put back to its former value and not to 0, since whoever called may
        // already have set it. Without a dialog the answer is 2, which ends here like a cancel.
        // Each pair of answers below is a button and its description.
        const std::int16_t busy = m_nOccupe;
        m_nOccupe = 1;
        const int answer = lineChoiceDialog ? lineChoiceDialog() : 2;
        m_nOccupe = busy;
        switch (answer) {
        case 4425:
        case 4432:
            kind = 6;
            break;
        case 4426:
        case 4443:
            kind = 7;
            break;
        case 4427:
        case 4433:
            kind = 9;
            break;
        case 4428:
        case 4434:
            kind = 8;
            break;
        default:
            return;
        }
    }
    bool created = false;
    CibleImplantation* r = CibleImplantation::GetOrCreate(entity, &created);
    if (!r) return;
    // A line has one segment, so its ends are copied straight into the record. A polyline starts
    // on the segment nearest to the picked point, with the PK of that place.
    if (line) {
        Set(r->m_ptDebut, line->m_x1, line->m_y1, line->m_z1);
        Set(r->m_ptFin, line->m_x2, line->m_y2, line->m_z2);
        std::copy(r->m_ptDebut, r->m_ptDebut + 3, r->m_ptBase);
        std::copy(r->m_ptDebut, r->m_ptDebut + 3, r->m_ptCible);
    } else if (!dtm) {
        if (const CImplantationAxe* axe = r->Axe(); axe && axe->SegmentCount() > 0) {
            double nearest[3], length = 0;
            std::ptrdiff_t vertex = -1;
            axe->Nearest(picked, nearest, length, vertex);
            r->SetSegment(axe->SegmentAt(length));
            r->m_dPK = r->m_dPK0 + length;
        }
    }
    // Kept to tell afterwards whether the choice changes anything: the command of the kind runs
    // only for a new record or a new mode.
    const int before = r->m_nMode;
    switch (kind) {
    case 6:
        r->m_nMode = CibleImplantation::kFile;
        break;
    case 7:
        r->m_nMode = CibleImplantation::kDeportDebutArriere;
        break;
    case 8:
        r->m_nMode = CibleImplantation::kPKDroite;
        break;
    case 9:
        r->m_nMode = CibleImplantation::kLigne;
        break;
    default:
        break;
    }
    const bool changed = created || r->m_nMode != before;
    if (!dtm) {
        UpdateCibleImplantation(*r);
        // An axis record is left out, as its target comes from the rod at each measurement.
        if (r->m_nMode != CibleImplantation::kLigne) SetTarget(r->m_ptCible);
    }
    // Set before the commands below, because OnCommand finds the record through the aimed object.
    // The mode is already set too, so kCmdDeports finds an offset mode and keeps it instead of
    // putting its own default.
    m_pCibleObjet = entity;
    m_nCible = -1;
    if (repaint) repaint();
    if (changed) {
        switch (kind) {
        case 6:
            OnCommand(kCmdFile);
            break;
        case 7:
            OnCommand(kCmdDeports);
            break;
        case 8:
            OnCommand(kCmdPlateforme);
            break;
        case 9:
            OnCommand(kCmdAxe);
            break;
        default:
            break;
        }
    }
    UpdateImplantationDeportBar();
}

void CImplantation::UpdateImplantationDeportBar() {
    CibleImplantation* r = GetRecord();
    const bool axis = Mode() == kModeStakeOut && r && !IsDtm(m_pCibleObjet);
    const bool offset = axis && r->IsOffsetMode(), pk = axis && r->IsPKMode();
    // A pane receives the record only at the moment it appears; one already on screen keeps the
    // record it has. That is why OnCommand hands the record over itself before it comes here.
    auto place = [&](CDialogBarImplantationDeport& bar, bool show) {
        if (show && !bar.IsVisible()) bar.SetImplantation(r, this);
        if (show != bar.IsVisible()) bar.Show(show);
    };
    place(m_barDeport, offset);
    place(m_barDeportPK, pk);
}

// To be called once the record has been recomputed: it copies the record's target, then refreshes
// the readout without the instrument's message. An axis record has no target to copy.
void CImplantation::AfterRecordChange() {
    CibleImplantation* r = GetRecord();
    if (r && r->m_nMode != CibleImplantation::kLigne) SetTarget(r->m_ptCible);
    UpdatePositionDisplay(false);
}

// --- mode --------------------------------------------------------------------

void CImplantation::OnImplantation() {
    // One command both enters and leaves the stake-out. On entry the pivot is rebuilt from the
    // kind saved in the options; on leaving it is cleared here while the saved kind and the target
    // stay.
    if (Mode() != kModeStakeOut) {
        SetPivot(kst::document::DocumentOptions().m_nTypePivot, {});
        // The mode must be on before the choice opens: a cancelled choice posts kCmdImplantation,
        // which the toggle then takes as leaving.
        SetMode(kModeStakeOut);
        ShowImplantationChoice();
        return;
    }
    SetMode(kModeSurvey);
    if (repaint) repaint();
    m_pivot = {};
}

void CImplantation::ShowImplantationChoice() {
    m_nOccupe = 1;
    const int answer = choiceDialog ? choiceDialog() : 2;
    // Released before the answer is handled, because the busy mark covers only the time the choice
    // is open and the answer may aim at an object at once.
    m_nOccupe = 0;
    OnChoice(answer);
}

// Folds each description button onto its main button, then starts the tool or command of the
// answer. Anything not listed is handled as a cancel.
void CImplantation::OnChoice(int answer) {
    // Each description button answers as its button.
    switch (answer) {
    case 4430:
        answer = 4423;
        break;
    case 4431:
        answer = 4424;
        break;
    case 4432:
        answer = 4425;
        break;
    case 4443:
        answer = 4426;
        break;
    case 4433:
        answer = 4427;
        break;
    case 4434:
        answer = 4428;
        break;
    case 4435:
        answer = 4429;
        break;
    case 4447:
        answer = 2;
        break;
    default:
        break;
    }
    auto tool = [&](int kind) {
        if (selectTool) selectTool(kToolLocal, kind);
    };
    // Each of these starts a stake-out of its own: what the last one aimed
    // at is no target of it. Cancelling keeps it, to be resumed.
    if (answer >= 4423 && answer <= 4429) ResetTarget();
    switch (answer) {
    case 4423:
        if (postCommand) postCommand(kCmdDesigner);
        break;
    case 4424:
        if (postCommand) postCommand(kCmdSelect);
        break;
    case 4425:
        tool(6);
        break;
    case 4426:
        tool(7);
        break;
    case 4427:
        tool(9);
        break;
    case 4428:
        tool(8);
        break;
    case 4429: {
        const std::vector<CGroupeMnt> groups = GroupMnts(m_doc);
        // With meshes on a single layer there is nothing to pick: the first mesh becomes the
        // target at once and the selection tool returns. Otherwise the user designates one with
        // the local tool of kind 10.
        if (groups.size() == 1) {
            auto* mesh = const_cast<XPolyline*>(groups.front().first);
            const XVertex* first = mesh->FirstVertex();
            const double at[3] = {first ? first->m_x : 0, first ? first->m_y : 0, first ? first->m_z : 0};
            Implanter(mesh, at, 10);
            if (selectTool) selectTool(kToolSelect, 0);
        } else {
            tool(10);
        }
        break;
    }
    case 2:
    default:
        if (postCommand) postCommand(kCmdImplantation);
        break;
    }
}

// --- commands ----------------------------------------------------------------

bool CImplantation::OnUpdateCommand(int id, CommandState& state) const {
    // Returns true for the commands that have a state here, starting from the defaults of
    // CommandState. OnCommand asks this same method before it runs a command, so a change here
    // also changes what can be executed.
    state = {};
    const CibleImplantation* r = GetRecord();
    const bool follow = r && r->m_bSuiviCanne;
    switch (id) {
    case CDialogBarImplantationDeport::kCmdOrigineSurAxe:
        // The PK pane's command: always there.
        state.enabled = true;
        return true;
    case kCmdImplantation:
        state.checked = Mode() == kModeStakeOut;
        // Entering needs a running instrument link; leaving through kCmdSortir does not.
        state.enabled = m_links.m_linkInstrument.m_bRunning.load();
        return true;
    case kCmdSortir:
        // Never greyed, so that a link lost during stake-out cannot keep the view in it.
        state.enabled = true;
        return true;
    case kCmdSaisieX:
    case kCmdSaisieY:
    case kCmdSaisieZ:
        // Typing is for point targets only: the coordinates of an object's target are computed
        // from the object and would overwrite the typed ones.
        state.enabled = Mode() == kModeStakeOut && !m_pCibleObjet;
        return true;
    case kCmdAxe:
        state.enabled = m_pCibleObjet && !IsDtm(m_pCibleObjet);
        return true;
    case kCmdPremier:
    case kCmdDernier:
    case kCmdPrecedent:
    case kCmdSuivant: {
        // Without an object these commands walk the points, so the state keeps its defaults.
        if (!m_pCibleObjet) return true;
        if (IsDtm(m_pCibleObjet) || !r) {
            state.enabled = false;
            return true;
        }
        const int mode = r->m_nMode;
        // First and last exist only along a PK. While the rod is followed it sets the PK itself,
        // so stepping is disabled there too. A direction can step only on a polyline, which has
        // other segments to go to.
        if (id == kCmdPremier || id == kCmdDernier)
            state.enabled = r->IsPKMode() && !follow;
        else if (r->IsOffsetMode())
            state.enabled = true;
        else if (mode == CibleImplantation::kFile)
            state.enabled = r->Polyline() != nullptr;
        else
            state.enabled = r->IsPKMode() && !follow;
        return true;
    }
    case kCmdOffsetZ:
        state.checked = OffsetEnVigueur() != 0;
        return true;
    case kCmdReference:
        // Greyed on a mesh target, whose altitude comes from the mesh and not from the reference.
        state.enabled = !(Mode() == kModeStakeOut && IsDtm(m_pCibleObjet));
        state.checked = m_reference.mode != 0;
        return true;
    case kCmdAnnulerReference:
        return true;
    case kCmdAltimetrieFixe:
        state.checked = m_reference.mode == 1;
        return true;
    case kCmdSurMnt:
        state.checked = m_reference.mode == 2;
        return true;
    case kCmdChaise:
        return true;
    default:
        return false;
    }
}

// Returns true once the command is dealt with, even when it had nothing to do, and false for one
// that is not handled here.
bool CImplantation::OnCommand(int id) {
    CommandState state;
    // A greyed command is swallowed: it counts as handled and does nothing. A command without a
    // state, such as kCmdPivot, goes on to the switch.
    if (OnUpdateCommand(id, state) && !state.enabled) return true;
    switch (id) {
    case CDialogBarImplantationDeport::kCmdOrigineSurAxe:
        m_barDeportPK.OnCommand(id);
        return true;
    case kCmdSelect:
        Select();
        return true;
    case kCmdZoomVisee:
        ZoomVisee();
        return true;
    case kCmdPremier:
    case kCmdPrecedent:
    case kCmdSuivant:
    case kCmdDernier:
        Navigate(id);
        return true;
    case kCmdSaisieX:
    case kCmdSaisieY:
    case kCmdSaisieZ:
        TypeCoordinate(id);
        return true;
    case kCmdImplantation:
    case kCmdSortir:
        OnImplantation();
        return true;
    case kCmdDesigner:
    case kCmdDesignerObjet:
        Set(m_cible, -1, -1, -1);
        m_nCible = -1;
        if (selectTool) selectTool(kToolLocal, id == kCmdDesigner ? 2 : 11);
        return true;
    case kCmdPivot:
        if (pivotDialog) pivotDialog();
        return true;
    case kCmdAxe:
        if (selectTool) selectTool(kToolLocal, 9);
        UpdateImplantationDeportBar();
        return true;
    case kCmdFile:
    case kCmdDeports:
    case kCmdPlateforme: {
        CibleImplantation* r = GetRecord();
        if (Mode() != kModeStakeOut || !r) return true;
        // The default mode is put only when the record is not yet in that family, so reopening the
        // offsets or the platform keeps the position the user had reached.
        if (id == kCmdFile)
            r->m_nMode = CibleImplantation::kFile;
        else if (id == kCmdDeports && !r->IsOffsetMode())
            r->m_nMode = CibleImplantation::kDeportFinAvant;
        else if (id == kCmdPlateforme && !r->IsPKMode())
            r->m_nMode = CibleImplantation::kPKDroite;
        UpdateCibleImplantation(*r);
        if (repaint) repaint();
        // Given explicitly, since a pane already visible would not receive the record from
        // UpdateImplantationDeportBar.
        if (id == kCmdDeports) m_barDeport.SetImplantation(r, this);
        if (id == kCmdPlateforme) m_barDeportPK.SetImplantation(r, this);
        AfterRecordChange();
        UpdateImplantationDeportBar();
        return true;
    }
    case kCmdOffsetZ:
        EditOffset();
        return true;
    case kCmdReference:
        // The menu button: its entries do the work.
        return true;
    case kCmdAnnulerReference:
        // Only the mode is cleared; the altitude typed earlier stays and is offered again by
        // AltimetrieFixe.
        m_reference.mode = 0;
        return true;
    case kCmdAltimetrieFixe:
        AltimetrieFixe();
        return true;
    case kCmdSurMnt:
        SurMnt();
        return true;
    case kCmdChaise:
        OnChaise();
        return true;
    default:
        return false;
    }
}

void CImplantation::Select() {
    XCoord c(m_cible[0], m_cible[1], m_cible[2]);
    // Cleared before the dialog opens, because it is the dialog's OK that sets it; a free point
    // must not keep the index of the previous target.
    m_nCible = -1;
    if (!pointDialog || pointDialog(c, &m_nListCursor) != 1) {
        // Cancel forgets the coordinates and the index, unlike ImplanterPoint, which leaves them.
        Set(m_cible, -1, -1, -1);
        m_nCible = -1;
        UpdateRibbonPosition();
        return;
    }
    // The dialog's OK has set the index of the observation chosen, if any.
    m_pCibleObjet = nullptr;
    Set(m_cible, c.x, c.y, c.z);
    if (Mode() != kModeStakeOut) {
        // The stake-out begins with the point just chosen: the choice's
        // answer forgets it only for an object it designates at once.
        const std::ptrdiff_t index = m_nCible;
        // The same steps as entering through OnImplantation, with the index saved around them
        // because most answers of the choice call ResetTarget. Point and index are put back unless
        // the choice has aimed at an object.
        SetPivot(kst::document::DocumentOptions().m_nTypePivot, {});
        SetMode(kModeStakeOut);
        ShowImplantationChoice();
        if (!m_pCibleObjet) {
            m_nCible = index;
            Set(m_cible, c.x, c.y, c.z);
        }
    }
    if (bringIntoView) bringIntoView(m_cible, 1.0);
    UpdatePositionDisplay(true);
    UpdateRibbonPosition();
    if (selectTool) selectTool(kToolLocal, kLocalPointWait);
}

void CImplantation::ZoomVisee() {
    XCoord c;
    if (!pointDialog) return;
    // Only a look: the dialog's OK must leave the stake-out state as it was.
    const std::ptrdiff_t index = m_nCible;
    XEntity* object = m_pCibleObjet;
    // The null cursor tells the dialog that there is no list position to move. The index and the
    // object are restored even after a cancel.
    const bool ok = pointDialog(c, nullptr) == 1;
    m_nCible = index;
    m_pCibleObjet = object;
    if (!ok) return;
    const double p[3] = {c.x, c.y, c.z};
    if (bringIntoView) bringIntoView(p, 1.0);
}

void CImplantation::TypeCoordinate(int id) {
    if (Mode() != kModeStakeOut || !askValue) return;
    // The difference serves as the index of both the coordinate and its title, so the three
    // command ids must stay consecutive in the order X, Y, Z.
    const int axis = id - kCmdSaisieX;
    static const char* const titles[] = {"Coordonnée X", "Coordonnée Y", "Coordonnée Z"};
    double value = m_cible[axis];
    if (!askValue(titles[axis], value)) return;
    m_cible[axis] = value;
    // A new x or y is another place, where FindPointAt looks for an observation to take over. A
    // new altitude leaves the place as it is and only refreshes the display.
    if (axis < 2) {
        FindPointAt(m_cible[0], m_cible[1], m_cible[2]);
        return;
    }
    if (bringIntoView) bringIntoView(m_cible, 1.0);
    UpdatePositionDisplay(true);
    UpdateRibbonPosition();
}

// Without an object the commands walk points; with one they move along its record. A mesh has no
// positions to step through.
void CImplantation::Navigate(int id) {
    if (!m_pCibleObjet) return NavigatePoint(id);
    CibleImplantation* r = GetRecord();
    if (!r || IsDtm(m_pCibleObjet)) return;
    NavigateRecord(id, *r);
}

// A current stake-out list takes precedence and goes round in a circle; without one, all
// observations are walked in their order, stopping at both ends. An empty list does nothing and
// does not fall back on the observations.
void CImplantation::NavigatePoint(int id) {
    if (CListeImplantation* list = m_fieldBook.GetCurrentStakeOutList()) {
        const int n = static_cast<int>(list->m_arrVisees.size());
        if (n == 0) return;
        switch (id) {
        case kCmdPrecedent:
            // In a list of 5, going back from 0 gives 4 and going on from 4 gives 0.
            if (--m_nListCursor < 0) m_nListCursor = n - 1;
            break;
        case kCmdSuivant:
            if (++m_nListCursor >= n) m_nListCursor = 0;
            break;
        case kCmdPremier:
            m_nListCursor = 0;
            break;
        default:
            m_nListCursor = n - 1;
            break;
        }
        // The cursor may come from a longer list: at 7 in a list of 3, going back gives 6, which
        // is brought down to 2.
        m_nListCursor = std::clamp(m_nListCursor, 0, n - 1);
        const CVisee* v = list->m_arrVisees[static_cast<std::size_t>(m_nListCursor)];
        FindPointAt(v->m_dXpt, v->m_dYpt, v->m_dZpt);
        return;
    }
    const std::ptrdiff_t count = m_fieldBook.m_arrVisees.GetCount();
    auto take = [&](std::ptrdiff_t i) {
        const CVisee* v = m_fieldBook.m_arrVisees.GetAt(i);
        FindPointAt(v->m_dXpt, v->m_dYpt, v->m_dZpt);
    };
    if (id == kCmdPremier || id == kCmdDernier) {
        if (count > 0) take(id == kCmdPremier ? 0 : count - 1);
        return;
    }
    // The starting place is found from the target's coordinates and not from m_nCible, so a typed
    // position on an observation works as well.
    const CVisee* current = m_fieldBook.FindViseeXY(m_cible[0], m_cible[1], false, 1e-5);
    const std::ptrdiff_t i = current ? m_fieldBook.GetViseeIndex(current) : -1;
    if (current && id == kCmdPrecedent && i >= 1) return take(i - 1);
    if (current && id == kCmdSuivant && i >= 0 && i + 1 < count) return take(i + 1);
    // Off any observation, or past the first or last one, the point choice is opened instead: on
    // the last of 10 points, "next" leads here.
    if (postCommand) postCommand(kCmdSelect);
}

// Each family of modes has its own step: offsets change position or segment, a direction changes
// segment, a platform moves its PK. The paths that return early skip AfterRecordChange, so the
// target and readout stay as they are.
void CImplantation::NavigateRecord(int id, CibleImplantation& r) {
    const bool previous = id == kCmdPrecedent, next = id == kCmdSuivant;
    if (r.IsOffsetMode()) {
        if (!previous && !next) return;
        // With an offset, the steps go through the positions around the segment. Without one only
        // the two ends are used: "next" goes from kDeportDebutArriere to kDeportFinAvant, and from
        // there to the following segment; "previous" does the reverse.
        if (r.HasOffset()) {
            r.m_nMode = previous ? ImplantationPositionPrecedente(r.m_nMode)
                                 : ImplantationPositionSuivante(r.m_nMode);
            UpdateCibleImplantation(r);
        } else if (previous && r.m_nMode == CibleImplantation::kDeportFinAvant) {
            r.m_nMode = CibleImplantation::kDeportDebutArriere;
            UpdateCibleImplantation(r);
        } else if (next && r.m_nMode == CibleImplantation::kDeportDebutArriere) {
            r.m_nMode = CibleImplantation::kDeportFinAvant;
            UpdateCibleImplantation(r);
        } else if (previous) {
            ImplantationSegmentPrecedent(r);
        } else {
            ImplantationSegmentSuivant(r);
        }
    } else if (r.m_nMode == CibleImplantation::kFile) {
        if (!r.Polyline() || (!previous && !next)) return;
        if (previous)
            ImplantationSegmentPrecedent(r);
        else
            ImplantationSegmentSuivant(r);
    } else if (r.IsPKMode()) {
        if (id == kCmdPremier) {
            if (r.Polyline()) {
                ImplantationPremierSegment(r);
            } else {
                // A single line has no first segment to go to, so "first" returns the PK to its
                // origin. "Last" changes nothing on it.
                r.m_dPK = r.m_dPK0;
                UpdateCibleImplantation(r);
            }
        } else if (id == kCmdDernier) {
            if (r.Polyline()) ImplantationDernierSegment(r);
        } else if (previous) {
            ImplantationPKPrecedent(r);
        } else {
            ImplantationPKSuivant(r);
        }
    } else {
        return;
    }
    AfterRecordChange();
}

// True when a pivot was set, so the dialog can close; false, with a beep, when the entry gives
// none. The fixed entries are compared first, then the stations, then the observations, in line
// with BuildPivotList, which lists a shared name as the station.
bool CImplantation::ChoosePivot(const std::string& entry) {
    auto refuse = [&] {
        if (beep) beep(kBeepStop);
        return false;
    };
    if (entry.empty()) return refuse();
    if (entry == kPivotGps || entry == kPivotStation) {
        // Sent and not posted: the current station is read just below, so the command must have
        // finished by then.
        if (entry == kPivotGps && sendCommand) sendCommand(kCmdCreerPivotGps);
        // Without a current station there is nothing to take: the dialog stays.
        if (!m_work.m_pCurStation) return refuse();
        SetPivot(1, CPivotImplantation{m_work.m_pCurStation, nullptr});
        SlatevMsg("Pivot station %s", m_work.m_pCurStation->m_strNumSt.c_str());
        return true;
    }
    if (entry == kPivotNord) {
        SetPivot(0, {});
        SlatevMsg("%s", "Pivot au Nord");
        return true;
    }
    if (entry == kPivotDernier) {
        SetPivot(2, {});
        // SetPivot falls back on the current station when no point has been staked, so there may
        // be no observation to name.
        SlatevMsg("Pivot sur dernier point implanté: %s",
                  m_pivot.visee ? m_pivot.visee->m_strPoint.c_str() : "");
        return true;
    }
    if (CStationVavo* s = m_fieldBook.FindStationByName(entry)) {
        SetPivot(3, CPivotImplantation{s, nullptr});
        SlatevMsg("Pivot station %s", s->m_strNumSt.c_str());
        return true;
    }
    for (CVisee* v : m_fieldBook.m_arrVisees.Items())
        if (v->m_strPoint == entry) {
            SetPivot(3, CPivotImplantation{nullptr, v});
            SlatevMsg("Pivot point %s", v->m_strPoint.c_str());
            return true;
        }
    return refuse();
}

// --- heights -----------------------------------------------------------------

double CImplantation::OffsetEnVigueur() const {
    // A mesh target has an offset of its own, kept in its record; everything else uses the general
    // one. EditOffset makes the same distinction, and the two must agree for the typed value to be
    // the one applied.
    if (Mode() == kModeStakeOut && IsDtm(m_pCibleObjet))
        if (const CibleImplantation* r = GetRecord()) return r->OffsetMnt();
    return m_dOffsetZ;
}

// The height of one mesh at a place, found through an index kept between calls because each
// measurement asks again. z is meaningful only when the result is true.
bool CImplantation::MeshAltitude(const XPolyline& mesh, double x, double y, double& z) const {
    auto it = std::find_if(m_mntIndexes.begin(), m_mntIndexes.end(),
                           [&](const std::shared_ptr<MntIndex>& m) { return m->mesh == &mesh; });
    if (it == m_mntIndexes.end()) {
        // The meshes no longer asked lose their index first.
        const auto unused = [this](const std::shared_ptr<MntIndex>& m) {
            // An index is still wanted if its mesh is the aimed object or one of the reference
            // meshes. The others are dropped only when a new mesh needs an index, which keeps the
            // cache from growing with each mesh visited.
            return m->mesh != m_pCibleObjet && std::find(m_reference.mnts.begin(), m_reference.mnts.end(),
                                                         m->mesh) == m_reference.mnts.end();
        };
        m_mntIndexes.erase(std::remove_if(m_mntIndexes.begin(), m_mntIndexes.end(), unused),
                           m_mntIndexes.end());
        // The erase above invalidates the iterators, so the one used below is taken from the
        // insertion.
        it = m_mntIndexes.insert(m_mntIndexes.end(), MntIndex::Of(mesh));
    } else if (!(*it)->Describes(mesh)) {
        *it = MntIndex::Of(mesh);
    }
    // The faces in list order, as a walk would meet them: the first that
    // holds the point and gives a height answers.
    const FaceIndex& index = *(*it)->index;
    std::vector<std::uint32_t> near;
    // A box reduced to the point itself: the index gives the faces that may contain it, and
    // LocatePoint decides.
    index.Near(x, y, x, y, near);
    for (std::uint32_t k : near) {
        const XMaille& face = *index.At(k);
        if (face.HasCorners() && face.LocatePoint(x, y) != 0 && face.GetZAt(x, y, z)) return true;
    }
    return false;
}

// Meshes are asked in the order they were chosen, and the first with a height at that place
// answers, even if another lies above it. The list holds plain pointers, so a mesh must leave it
// before it is deleted.
bool CImplantation::ReferenceAltitude(double x, double y, double& z) const {
    for (const XPolyline* mnt : m_reference.mnts)
        if (mnt && MeshAltitude(*mnt, x, y, z)) return true;
    return false;
}

void CImplantation::EditOffset() {
    if (!askValue) return;
    if (Mode() == kModeStakeOut && IsDtm(m_pCibleObjet)) {
        if (CibleImplantation* r = GetRecord()) {
            double value = r->OffsetMnt();
            if (askValue("MNT Offset en Z", value)) r->OffsetMnt() = value;
            // Returns after a cancel too, so that the general offset is not asked for in place of
            // the mesh's own.
            return;
        }
    }
    double value = m_dOffsetZ;
    if (!askValue("Offset en Z", value)) return;
    m_dOffsetZ = value;
    if (message)
        message(platform::text::Format(
            "L'altimétrie de tous les points à implanter sera corrigée de l'offset %.3lf m", m_dOffsetZ));
}

void CImplantation::AltimetrieFixe() {
    double value = m_reference.altitude;
    // A cancel leaves the previous reference, mode included, as it was.
    if (!askValue || !askValue("Référence altimétrique", value)) return;
    m_reference.altitude = value;
    if (message)
        message(platform::text::Format(
            "L'altimétrie de tous les points à implanter sera de %.3lf corrigée d'un éventuel offset",
            value));
    m_reference.mode = 1;
}

void CImplantation::SurMnt() {
    const std::vector<CGroupeMnt> groups = GroupMnts(m_doc);
    if (groups.empty()) {
        if (message) message("Aucun MNT détecté dans la fenêtre dessin");
        return;
    }
    if (groups.size() == 1) {
        if (message)
            message(platform::text::Format(
                "L'altimétrie de tous les points à implanter sera calculée à partir de "
                "sa projection sur le MNT %s et corrigée d'un éventuel offset",
                groups.front().name.c_str()));
        m_reference.mnts = {groups.front().first};
        m_reference.mode = 2;
        return;
    }
    std::vector<std::string> lines;
    // One line per group and in the same order, since the dialog answers with positions in this
    // list.
    for (const CGroupeMnt& g : groups)
        lines.push_back(platform::text::Format("%s:%d", g.name.c_str(), g.count));
    std::vector<int> chosen;
    if (!chooseMnts || !chooseMnts(lines, chosen)) return;
    // The former meshes are given up only once the dialog is accepted. Positions outside the list
    // are ignored.
    m_reference.mnts.clear();
    for (int i : chosen)
        if (i >= 0 && static_cast<std::size_t>(i) < groups.size())
            m_reference.mnts.push_back(groups[static_cast<std::size_t>(i)].first);
    if (m_reference.mnts.empty()) {
        if (beep) beep(0);
        return;
    }
    if (message)
        message(
            "L'altimétrie de tous les points à implanter sera calculée à partir de sa projection sur le(s) "
            "MNT(s) sélectionnés et corrigée d'un éventuel offset");
    m_reference.mode = 2;
}

// --- batter board --------------------------------------------------------------

void CImplantation::OnChaise() {
    const auto& selection = m_drawing.GetSelection();
    // Read before the selection is cleared below. Exactly one selected entity sets the base of the
    // board; with none or several, the board keeps the base it had.
    if (selection.GetCount() == 1) {
        XEntity* e = selection.GetAt(0);
        ChaiseBaseFromEntity(m_chaise, e, e->GetHitPoint());
    }
    if (clearSelection)
        clearSelection();
    else
        m_drawing.ClearSelection();
    if (!chaiseDialog || !chaiseDialog()) return;
    if (repaint) repaint();
    // The board is a member of this object and not an entity of the drawing; OnNextPoint
    // recognises it by this address.
    m_pCibleObjet = &m_chaise;
    m_nCible = -1;
    if (Mode() != kModeStakeOut) SetMode(kModeStakeOut);
}

void CImplantation::ImplanterChaise() {
    m_chaise.ComputeMarkerPoint();
    // The marker replaces the target only in perpendicular mode or with an extension over 1e-5;
    // otherwise the target stays where it is.
    if (m_chaise.m_perpendicularMode || std::fabs(m_chaise.m_extension) > 1e-5) {
        std::copy(m_chaise.m_marker, m_chaise.m_marker + 3, m_cible);
        UpdateRibbonPosition();
    }
}

// --- the stake-out report ------------------------------------------------------

namespace {

const char* RecordKindName(int kind) {
    // Indexed by the record's mode, so the order must follow the mode values 0 to 10. Anything
    // outside takes the last name, the platform on the left.
    static const char* const names[] = {"direction",
                                        "axe",
                                        "déport après",
                                        "déport avant",
                                        "déport début droite",
                                        "déport début gauche",
                                        "déport début interne",
                                        "déport fin interne",
                                        "déport fin droite",
                                        "déport fin gauche",
                                        "plateforme à droite"};
    return kind >= 0 && kind <= 10 ? names[kind] : "plateforme à gauche";
}

} // namespace

// Describes the aimed record for the report, with the distances measured from T. Empty when there
// is no record.
std::string CImplantation::RecordReportLines(const double T[3]) const {
    const CibleImplantation* r = GetRecord();
    if (!r) return {};
    using platform::text::Format;
    const double *A = r->m_ptDebut, *B = r->m_ptFin;
    std::string out = Format("Implantation %s\n", RecordKindName(r->m_nMode));
    out +=
        Format("Base (%.3lf, %.3lf, %.3lf) -> (%.3lf, %.3lf, %.3lf)\n", A[0], A[1], A[2], B[0], B[1], B[2]);
    const int kind = r->m_nMode;
    // Measured in plan to the nearer end: T (2,0) between A (0,0) and B (10,0) gives 2.000.
    if (kind == CibleImplantation::kFile)
        out += Format("Distance: %.3lf m\n",
                      std::min(std::hypot(T[0] - A[0], T[1] - A[1]), std::hypot(T[0] - B[0], T[1] - B[1])));
    // Modes 0 and 1, the direction and the axis, have no offset or slope to report.
    if (kind < 2 || kind > 11) return out;
    const bool pk = r->IsPKMode();
    if (pk) out += Format("PK %.2lf\n", r->m_dPK);
    // At an inner vertex of a platform the mitre scales the offset and the slopes.
    const bool scaled = pk && r->m_bSommet && r->m_dEchelleOnglet != 0;
    const double scale = scaled ? r->m_dEchelleOnglet : 1.0;
    if (std::fabs(r->m_dDeport) > 0.00001)
        out +=
            Format("Déport %.3lfm\tpente %.2lf%c\n", r->m_dDeport / scale, r->m_dDevers * scale * 100, '%');
    // The distances run from the record's target, where the slope begins, to T; deltaZ is positive
    // when T is higher.
    if (r->m_bPente) {
        const double* E = r->m_ptCible;
        const double dx = T[0] - E[0], dy = T[1] - E[1], dz = T[2] - E[2];
        out += Format("Entrée en terre\tPente %.3lf%c\tDistance %.3lf\t Distance Hori %.3lf\tdeltaZ %.2lf\n",
                      r->m_dPente * scale * 100, '%', std::sqrt(dx * dx + dy * dy + dz * dz),
                      std::hypot(dx, dy), dz);
    }
    return out;
}

// A polyline with vertices, or a record in axis mode, carries on from the object itself, so no
// next point is asked for.
bool CImplantation::AsksNextPoint() const {
    const auto* polyline = dynamic_cast<const XPolyline*>(m_pCibleObjet);
    if (polyline && polyline->GetVertexCount() > 0) return false;
    const CibleImplantation* r = GetRecord();
    return !(r && r->m_nMode == CibleImplantation::kLigne);
}

// Only the batter board is handled here, by opening its dialog again; true is returned even if
// that dialog is cancelled, and the board then remains the target.
bool CImplantation::OnNextPoint() {
    if (m_pCibleObjet != &m_chaise) return false;
    OnChaise();
    return true;
}
