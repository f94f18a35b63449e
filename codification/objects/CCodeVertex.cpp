/*
 * Keeps a coded node consistent with what surrounds it: its observation, its pivot and reference,
 * the nodes depending on it, its sub-nodes and its graphics. The node links are plain pointers
 * held at both ends, so the setters work on the other node's lists as well. The angle and the
 * displacement are stored turned by the station orientation and the observation's angle, and the
 * getters turn them back. Two process-wide registries complete this: the live nodes by link id,
 * which axis vertices store in place of a pointer, and the list of nodes recorded as created.
 */
#include "codification/objects/CCodeVertex.h"

#include "codification/CCode.h"
#include "codification/CCodeAssocieDesc.h"
#include "codification/objects/XAlignement.h"
#include "codification/objects/XCode.h"
#include "codification/objects/XSymbole.h"

#include "compute/CStationDocument.h"
#include "compute/CStationVavo.h"
#include "entities/XInsert.h"
#include "entities/XPoint.h"
#include "entities/XText.h"
#include "fieldbook/CVisee.h"
#include "platform/text/Text.h"
#include "surfaces/entities/XPolyline.h"
#include "surfaces/entities/XVertex.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <unordered_map>
#include <unordered_set>

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kTwoPi = 2 * std::numbers::pi;

std::vector<CCodeVertex*>& CreatedList() {
    static std::vector<CCodeVertex*> list;
    return list;
}

std::unordered_map<std::uint64_t, CCodeVertex*>& LiveNodes() {
    static std::unordered_map<std::uint64_t, CCodeVertex*> map;
    return map;
}

std::uint64_t NextLinkId() {
    static std::uint64_t next = 0;
    // Ids start at 1, which leaves 0 free to mean "no node" in a vertex's m_codeNode.
    return ++next;
}

double Normalised(double angle) {
    // fmod keeps the sign of its argument, hence the added turn: -pi / 2 becomes 3 pi / 2.
    angle = std::fmod(angle, kTwoPi);
    if (angle < 0) angle += kTwoPi;
    return angle;
}

// A symbol node left without its reference is placed, not oriented.
void UnorientSymbolLink(CCodeVertex& node) {
    // The sign of the link kind is kept. Nodes of other objects, or without object, keep their
    // kind unchanged.
    if (!dynamic_cast<XSymbole*>(node.m_pObject)) return;
    if (node.m_nLiaison == 7) node.m_nLiaison = 5;
    if (node.m_nLiaison == -7) node.m_nLiaison = -5;
}

// The axis polyline of the node's alignment; none.
XPolyline* AxisOf(const CCodeVertex& node) {
    auto* alignment = dynamic_cast<XAlignement*>(node.m_pObject);
    if (!alignment || alignment->GetGraphics().empty()) return nullptr;
    // The axis is found by its position: it has to be the first graphic of the alignment. A first
    // graphic of another type counts as no axis.
    return dynamic_cast<XPolyline*>(alignment->GetGraphics().front());
}

} // namespace

CCodeVertex::CCodeVertex() : m_nLinkId(NextLinkId()) {
    LiveNodes()[m_nLinkId] = this;
}

CCodeVertex::CCodeVertex(CVisee* visee, CCodeVertex* pivot, double x, double y, double z,
                         std::int32_t liaison, std::int32_t paramCount,
                         const std::array<std::int32_t, 6>& params, const Distances& distances, double angle,
                         std::string comment)
    : CCodeVertex() {
    m_dX = x, m_dY = y, m_dZ = z;
    m_nLiaison = liaison;
    m_nNbParam = paramCount;
    m_nParam = params;
    m_distances = distances;
    m_strCommentaire = std::move(comment);
    // The observation is set before the angle, because SetAngleXY finds the station orientation
    // through it. The pivot is linked with keep, as a new node has no former one to leave.
    SetVisee(visee);
    SetPivot(pivot, true);
    SetAngleXY(angle);
}

CCodeVertex::~CCodeVertex() {
    // A node joined by '&' sits in its pivot's dependants and sub-nodes both.
    if (m_pPivot) {
        m_pPivot->RemoveDependant(this);
        std::erase(m_pPivot->m_subVertices, this);
    }
    if (m_pReference && m_pReference != m_pPivot) m_pReference->RemoveDependant(this);
    m_pPivot = m_pReference = nullptr;
    // The pointers of the dependants are cleared directly, so that none of them calls
    // RemoveDependant on a node being destroyed. A symbol node that loses its reference here
    // changes kind as it would in SetReference.
    for (CCodeVertex* d : std::vector<CCodeVertex*>(m_dependants)) {
        if (d->m_pPivot == this) d->m_pPivot = nullptr;
        if (d->m_pReference == this) {
            d->m_pReference = nullptr;
            UnorientSymbolLink(*d);
        }
    }
    m_dependants.clear();
    for (CCodeVertex* s : m_subVertices)
        if (s->m_pPivot == this) s->m_pPivot = nullptr;
    m_subVertices.clear();
    // The vertices of the axis that named the node forget it.
    if (XPolyline* axis = AxisOf(*this))
        for (const auto& v : axis->GetVertexList())
            if (v->m_codeNode == m_nLinkId) v->m_codeNode = 0;
    ForgetCreated();
    if (m_pVisee) m_pVisee->RemoveCodeVertex(this);
    // Cleared before the owned observation is destroyed, so that a ViseeDestroyed call made
    // meanwhile returns at once.
    m_pVisee = nullptr;
    m_ownedVisee.reset();
    LiveNodes().erase(m_nLinkId);
}

// --- links -----------------------------------------------------------------

void CCodeVertex::SetVisee(CVisee* visee) {
    if (m_pVisee == visee) return;
    if (m_pVisee) m_pVisee->RemoveCodeVertex(this);
    // An adopted observation is kept alive in this local until the function returns: the old link
    // is removed and the new one made before it is destroyed.
    std::unique_ptr<CVisee> former = std::move(m_ownedVisee);
    m_pVisee = visee;
    if (m_pVisee) m_pVisee->AddCodeVertex(this);
}

void CCodeVertex::AdoptVisee(std::unique_ptr<CVisee> visee) {
    CVisee* raw = visee.get();
    // SetVisee has to come first, since it gives up whatever m_ownedVisee holds. In the other
    // order it would destroy the observation just adopted.
    SetVisee(raw);
    m_ownedVisee = std::move(visee);
}

// Drops the link without calling back into the observation. The owning pointer is released rather
// than reset, otherwise an adopted observation would be deleted a second time.
void CCodeVertex::ViseeDestroyed(const CVisee* visee) {
    if (m_pVisee != visee) return;
    m_pVisee = nullptr;
    // An adopted observation is only destroyed by its node.
    (void)m_ownedVisee.release();
}

// With keep, the entry in the former pivot's lists stays. AddDependant does not look for
// duplicates, so keep suits a node that is not yet linked.
void CCodeVertex::SetPivot(CCodeVertex* pivot, bool keep) {
    if (!keep && m_pPivot) {
        m_pPivot->RemoveDependant(this);
        if (m_pPivot != pivot) std::erase(m_pPivot->m_subVertices, this);
    }
    m_pPivot = pivot;
    if (m_pPivot) m_pPivot->AddDependant(this);
}

void CCodeVertex::SetReference(CCodeVertex* reference, bool keep) {
    if (!keep && m_pReference) m_pReference->RemoveDependant(this);
    m_pReference = reference;
    if (m_pReference)
        m_pReference->AddDependant(this);
    else
        UnorientSymbolLink(*this);
}

// The kind goes down to the sub-nodes and to their own sub-nodes. The recursion relies on these
// forming no loop; only a node listed under itself is skipped.
void CCodeVertex::SetLiaison(std::int32_t kind) {
    m_nLiaison = kind;
    for (CCodeVertex* s : m_subVertices)
        if (s != this) s->SetLiaison(kind);
}

void CCodeVertex::AddDependant(CCodeVertex* node) {
    if (node) m_dependants.push_back(node);
}

// Takes out one entry only: a node that has this one as both pivot and reference is listed twice,
// and dropping one link must leave the entry of the other. A node that is not listed is removed
// from the sub-nodes instead, and the answer is still false.
bool CCodeVertex::RemoveDependant(CCodeVertex* node) {
    auto it = std::find(m_dependants.begin(), m_dependants.end(), node);
    if (it != m_dependants.end()) {
        m_dependants.erase(it);
        return true;
    }
    RemoveSubVertex(node);
    return false;
}

// Makes this node the pivot and enters the other in m_subVertices, once. It is not added to
// m_dependants, the list that FindAssociatedObject and CollectDependantObjects walk.
void CCodeVertex::AddSubVertex(CCodeVertex* node) {
    if (!node || node == this) return;
    if (node->m_pPivot && node->m_pPivot != this) node->m_pPivot->RemoveDependant(node);
    node->m_pPivot = this;
    node->m_nSubNodeOfPivot = 1;
    if (std::find(m_subVertices.begin(), m_subVertices.end(), node) == m_subVertices.end())
        m_subVertices.push_back(node);
}

// Removes every entry of the node from both lists; its own m_pPivot is left to the caller. The
// alignment drops its linked object only when this node is the last vertex of the alignment.
void CCodeVertex::RemoveSubVertex(CCodeVertex* node) {
    std::erase(m_subVertices, node);
    std::erase(m_dependants, node);
    if (!node || !m_pObject || m_pObject->m_vertices.empty() || m_pObject->m_vertices.back().get() != this)
        return;
    if (auto* owner = dynamic_cast<XAlignement*>(m_pObject))
        if (node->m_pObject) owner->RemoveLinkedObject(node->m_pObject);
}

const CCodeAssocieDesc* CCodeVertex::FindAssociatedCodeDesc(const CCodeVertex& other) const {
    if (!m_pObject || !other.m_pObject) return nullptr;
    const CCode* code = m_pObject->GetCCode();
    if (!code) return nullptr;
    // The descriptor returned still belongs to the code's list; the first one bearing the name of
    // the other node's object is taken.
    for (const auto& desc : code->m_arrCodesAssocies)
        if (desc && desc->m_strCode == other.m_pObject->m_strCodeName) return desc.get();
    return nullptr;
}

XCode* CCodeVertex::FindAssociatedObject(const CCode& code) const {
    for (const CCodeVertex* d : m_dependants)
        if (d->m_pObject && d->m_pObject->m_strCodeName == code.m_strCode) return d->m_pObject;
    return nullptr;
}

XVertex* CCodeVertex::FindDependantVertex() const {
    if (XPolyline* axis = AxisOf(*this))
        for (const auto& v : axis->GetVertexList())
            if (v->m_codeNode == m_nLinkId) return v.get();
    return nullptr;
}

void CCodeVertex::CollectDependantObjects(std::vector<XCode*>& objects,
                                          std::vector<const CCodeVertex*>& visited) const {
    // Goes depth first through the nodes generated by an associated code. The visited list holds
    // nodes, not objects: it ends the walk on circular links, but an object reached through two of
    // its nodes is listed twice.
    for (const CCodeVertex* d : m_dependants) {
        if (!d->m_pObject || !d->m_bGeneratedByAssociated) continue;
        if (std::find(visited.begin(), visited.end(), d) != visited.end()) continue;
        visited.push_back(d);
        objects.push_back(d->m_pObject);
        d->CollectDependantObjects(objects, visited);
    }
}

// --- angles and displacement -------------------------------------------------

bool CCodeVertex::GetStationOrientation(double& v0) const {
    if (!m_pVisee) return false;
    auto* doc = dynamic_cast<CStationDocument*>(m_pVisee->GetDocument());
    const CStationVavo* station = doc ? doc->FindStation(m_pVisee->m_strStation) : nullptr;
    if (!station) return false;
    // m_dV0 is in grads: 100 gives pi / 2.
    v0 = station->m_dV0 * kPi / 200.0;
    return true;
}

void CCodeVertex::SetAngleXY(double angle) {
    double v0 = 0;
    if (GetStationOrientation(v0)) angle += v0;
    // The stored angle includes the orientation, so what GetAngleXY returns follows a later change
    // of the station's V0. It may also be negative: 350 grads set with a V0 of 100 is stored as 50
    // and read back as -50, the same direction.
    m_dAngleXY = Normalised(angle);
}

double CCodeVertex::GetAngleXY() const {
    double v0 = 0;
    return GetStationOrientation(v0) ? m_dAngleXY - v0 : m_dAngleXY;
}

void CCodeVertex::SetDisplacementXY(double dx, double dy) {
    // The displacement is stored in axes turned by the observation's m_dG, so it turns with the
    // observation. With m_dG = 100 grads, (1, 0) is stored as (0, -1), and GetDisplacementXY gives
    // (1, 0) again. Without observation it is stored as given.
    const double b = m_pVisee ? m_pVisee->m_dG * kPi / 200.0 : 0.0;
    m_dDeplacementX = std::cos(b) * dx + std::sin(b) * dy;
    m_dDeplacementY = std::cos(b) * dy - std::sin(b) * dx;
}

void CCodeVertex::GetDisplacementXY(double& dx, double& dy) const {
    const double b = m_pVisee ? m_pVisee->m_dG * kPi / 200.0 : 0.0;
    dx = std::cos(b) * m_dDeplacementX - std::sin(b) * m_dDeplacementY;
    dy = std::sin(b) * m_dDeplacementX + std::cos(b) * m_dDeplacementY;
}

double CCodeVertex::GetArcTangent() const {
    if (!dynamic_cast<XAlignement*>(m_pObject)) return GetAngleXY();
    const XVertex* v = FindDependantVertex();
    // On an alignment, 0 stands for "no arc here" as well as for a tangent along x.
    if (!v || !v->IsArc()) return 0.0;
    const double a = std::atan2(v->m_y - v->m_arcCentre[1], v->m_x - v->m_arcCentre[0]);
    // The tangent is square to the radius, its side given by the sign of the bulge. For a vertex
    // straight to the right of the centre, a is 0 and the result is -pi / 2 with a positive bulge,
    // pi / 2 with a negative one.
    return v->m_bulge >= 0 ? a - kPi / 2 : a + kPi / 2;
}

// Expresses the node's position by two distances seen from the station: excVisee, square to the
// line of sight at the observed point, then ajoutDist, along the ray from the station to the node.
// With the station at (0, 0), the point at (4, 0) and the node at (8, 6), the ray crosses the
// perpendicular at (4, 3), so excVisee is 3 and ajoutDist is 10 - 5 = 5.
void CCodeVertex::ConvertToStationOperators() {
    if (!m_pVisee) return;
    auto* doc = dynamic_cast<CStationDocument*>(m_pVisee->GetDocument());
    const CStationVavo* station = doc ? doc->FindStation(m_pVisee->m_strStation) : nullptr;
    if (!station) return;
    Distances& d = m_distances;
    if (d.prolongement == 0 && d.excLigne == 0 && d.symetrie == 0) return;
    const double sx = station->m_dXst, sy = station->m_dYst;
    const double px = m_pVisee->m_dXpt, py = m_pVisee->m_dYpt;
    double ux = px - sx, uy = py - sy, wx = m_dX - sx, wy = m_dY - sy;
    const double lu = std::hypot(ux, uy), lw = std::hypot(wx, wy);
    if (lu == 0 || lw == 0) return;
    ux /= lu, uy /= lu, wx /= lw, wy /= lw;
    const double nx = -uy, ny = ux;
    // S + t w = P + s n
    const double det = wx * (-ny) - wy * (-nx);
    // A ray parallel to the perpendicular never crosses it. As with the returns above, the
    // distances are then left as they were.
    if (std::fabs(det) < 1e-12) return;
    const double rx = px - sx, ry = py - sy;
    const double t = (rx * (-ny) - ry * (-nx)) / det;
    const double ix = sx + t * wx, iy = sy + t * wy;
    double ajout = lw - std::hypot(ix - sx, iy - sy);
    double exc = std::hypot(ix - px, iy - py);
    // Positive to the left of the line of sight, negative to the right.
    if ((ix - px) * nx + (iy - py) * ny < 0) exc = -exc;
    d.prolongement = d.excLigne = d.symetrie = 0;
    // Values under 0.00001 are rounding residue and become a plain 0, so that no operator appears
    // where there is none.
    d.ajoutDist = std::fabs(ajout) < 1e-5 ? 0.0 : ajout;
    d.excVisee = std::fabs(exc) < 1e-5 ? 0.0 : exc;
}

void CCodeVertex::RegenerateDependentObjects(int mode) const {
    if (!m_pObject) return;
    std::vector<XCode*> done;
    auto pass = [&](const std::vector<CCodeVertex*>& nodes) {
        // Walks a copy, so that a Regenerate that edits this node's links does not upset the loop.
        for (const CCodeVertex* n : std::vector<CCodeVertex*>(nodes)) {
            XCode* owner = n->m_pObject;
            if (!owner || owner == m_pObject) continue;
            if (std::find(done.begin(), done.end(), owner) != done.end()) continue;
            done.push_back(owner);
            owner->Regenerate(mode);
        }
    };
    pass(m_dependants);
    // Emptied between the passes: an object is regenerated once per list, hence twice when it has
    // nodes in both.
    done.clear();
    pass(m_subVertices);
}

// --- graphics ----------------------------------------------------------------

void CCodeVertex::ReplaceGraphic(XEntity*& slot, XEntity* entity) {
    // Without this test the entity would be deleted and then stored again.
    if (slot == entity) return;
    if (XEntity* old = slot) {
        slot = nullptr;
        // The object lets go of the old entity before it is deleted, so its graphics hold no
        // dangling pointer. The slot is already empty by then.
        if (m_pObject) m_pObject->RemoveGraphic(old);
        delete old;
    }
    slot = entity;
    if (entity && m_pObject) m_pObject->AddGraphic(entity);
}

void CCodeVertex::ForgetGraphic(const XEntity* entity) {
    if (!entity) return;
    // Only the pointers are cleared, nothing is deleted. The kind is read from the entity, which
    // must therefore still be alive.
    switch (entity->m_nKind) {
    case XText::kKind:
        for (XEntity*& t : m_pLabelText)
            if (t == entity) t = nullptr;
        break;
    case XInsert::kKind:
        if (m_pSymbolInsert == entity) m_pSymbolInsert = nullptr;
        break;
    case XPoint::kKind:
        if (m_pPointMarker == entity) m_pPointMarker = nullptr;
        break;
    default:
        break;
    }
}

void CCodeVertex::ClearGraphicReferences() {
    m_pLabelText[0] = m_pLabelText[1] = m_pLabelText[2] = nullptr;
    m_pSymbolInsert = m_pPointMarker = nullptr;
}

// --- identity ------------------------------------------------------------------

CCodeVertex* CCodeVertex::FromLinkId(std::uint64_t id) {
    // A destroyed node has left the map, so a stale id gives null rather than a dangling pointer.
    auto it = LiveNodes().find(id);
    return it == LiveNodes().end() ? nullptr : it->second;
}

const std::vector<CCodeVertex*>& CCodeVertex::GetCreatedVertices() {
    // This is the live list itself: destroying a recorded node shortens it, so a caller that
    // deletes nodes while iterating needs a copy.
    return CreatedList();
}

void CCodeVertex::RecordCreated() {
    // The flag keeps a node from being listed twice and spares the others a search in
    // ForgetCreated.
    if (m_bCreated) return;
    m_bCreated = true;
    CreatedList().push_back(this);
}

void CCodeVertex::ForgetCreated() {
    if (!m_bCreated) return;
    m_bCreated = false;
    auto& list = CreatedList();
    // Searched from the end, where recent nodes are. A reverse iterator's base is one element
    // further on, hence the next before it.
    auto it = std::find(list.rbegin(), list.rend(), this);
    if (it != list.rend()) list.erase(std::next(it).base());
}

void CCodeVertex::ForgetCreated(const std::vector<CCodeVertex*>& nodes) {
    std::unordered_set<const CCodeVertex*> forgotten;
    forgotten.reserve(nodes.size());
    for (CCodeVertex* node : nodes)
        if (node && node->m_bCreated) {
            // Clearing the flag here also skips a node given twice. The list is then filtered in a
            // single pass instead of being searched for each node.
            node->m_bCreated = false;
            forgotten.insert(node);
        }
    if (forgotten.empty()) return;
    std::erase_if(CreatedList(),
                  [&forgotten](const CCodeVertex* node) { return forgotten.count(node) != 0; });
}

// --- XViseeCodeNode ---------------------------------------------------------------

XViseeCodedObject* CCodeVertex::GetOwnerObject() const {
    return m_pObject;
}

XViseeCodeValues CCodeVertex::GetCodeValues() const {
    // A copy, which later changes to the node do not reach. The angle, the displacement and the
    // links to other nodes are not part of it.
    XViseeCodeValues v;
    v.liaison = m_nLiaison;
    v.nbParam = m_nNbParam;
    v.params = m_nParam;
    v.excVisee = m_distances.excVisee;
    v.ajoutDist = m_distances.ajoutDist;
    v.deltaZ = m_distances.deltaZ;
    v.prolongement = m_distances.prolongement;
    v.excLigne = m_distances.excLigne;
    v.symetrie = m_distances.symetrie;
    v.commentaire = m_strCommentaire;
    return v;
}
