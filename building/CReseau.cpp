/*
 * Keeps a sketch network, a list of vertices and a list of constraints between them, and archives,
 * edits and solves it. Both lists hold plain pointers: the members belong to the document's entity
 * list, so an edit must keep the lists, the parent pointers and the document in step. Compute()
 * cuts the network into connected parts that share the same vertex objects and solves each by
 * weighted least squares, pass after pass. During a solve m_x, m_y keep the position before it
 * while m_xw, m_yw carry the working one; the two are swapped when the result is accepted, which
 * is what UndoCompute() relies on.
 */
#include "building/CReseau.h"

#include "building/sketch/CReseauDocument.h"
#include "building/sketch/XContrainte.h"
#include "building/sketch/XSommetReseau.h"
#include "entities/XEntityDocument.h"
#include "fieldbook/CVisee.h"
#include "fieldbook/CViseeDocument.h"
#include "geodesy/CHelmert.h"
#include "geodesy/XMath.h"
#include "platform/archive/Archive.h"
#include "platform/text/Text.h"
#include "settings/Texts.h"
#include "settings/XMessageHook.h"

#include <algorithm>
#include <array>
#include <cmath>

KST_IMPLEMENT_SERIAL(CReseau, "CReseau", 0)

namespace {

// Shared by all networks, as is the count below. It is raised before it is handed out, so the
// first value given from 100 is 101.
double g_missingValue = 100.0;
int g_missingCount = 0;
// One pointer a thread: a read on one thread does not show in another.
thread_local CReseau* t_reading = nullptr;

// The network being read, for the length of its read.
class ReadingScope {
public:
    // The previous network is remembered rather than reset to null, so a read nested in another
    // gives the outer one back at its end, also when it ends by an exception.
    explicit ReadingScope(CReseau* network) : m_previous(t_reading) { t_reading = network; }
    ~ReadingScope() { t_reading = m_previous; }
    ReadingScope(const ReadingScope&) = delete;
    ReadingScope& operator=(const ReadingScope&) = delete;

private:
    CReseau* m_previous;
};

// Stands in when the network has no sketch document, so that the solver can report its status and
// progress without testing for null at each call. It is built at the first use and shared
// afterwards.
const CReseauDocument& NeutralHost() {
    static CReseauDocument host;
    return host;
}

// Compares addresses only and does not look into the item, so it can be asked about a member that
// may already be destroyed.
template <class T> bool Contains(const std::vector<T*>& list, const T* item) {
    return std::find(list.begin(), list.end(), item) != list.end();
}

// Positive when b lies counter-clockwise of a: (1, 0) by (0, 1) gives 1. Its size is the length of
// a times the distance of b's end from the line along a.
double Cross(double ax, double ay, double bx, double by) {
    return ax * by - ay * bx;
}

} // namespace

// The lists hold plain pointers, so no vertex or constraint is destroyed here. SplitConnected()
// depends on it: its parts are thrown away while their members live on in the full network.
CReseau::~CReseau() = default;

// Each NaN gets a number of its own, 101, then 102 and so on from the initial state, so two absent
// values do not become equal. Any other value passes unchanged and is not counted.
double CReseau::ReplaceMissing(double value) {
    if (!std::isnan(value)) return value;
    ++g_missingCount;
    g_missingValue += 1.0;
    return g_missingValue;
}

// The start is one less than the first replacement: ResetMissingCounter(500) makes the next NaN
// 501.
void CReseau::ResetMissingCounter(double start) {
    g_missingValue = start;
    g_missingCount = 0;
}

// Reading the count clears it, but the running value goes on, so later replacements still differ
// from the earlier ones.
int CReseau::TakeMissingCount() {
    const int count = g_missingCount;
    g_missingCount = 0;
    return count;
}

// Null when no network is being read on this thread.
CReseau* CReseau::ReadingReseau() {
    return t_reading;
}

// A network with no document of its own falls back on the current one, so the answer can change
// with the current document, and can be null.
XEntityDocument* CReseau::GetDocument() const {
    return m_pDoc ? m_pDoc : XEntityDocument::GetCurrent();
}

// Null both without a document and when the document is of another kind: callers have to test it.
CReseauDocument* CReseau::GetReseauDocument() const {
    return dynamic_cast<CReseauDocument*>(GetDocument());
}

CViseeDocument* CReseau::GetViseeDocument() const {
    return dynamic_cast<CViseeDocument*>(GetDocument());
}

// Without a sketch document there is nobody to tell, and the call does nothing.
void CReseau::MarkModified() const {
    if (CReseauDocument* host = GetReseauDocument()) host->MarkSketchModified();
}

bool CReseau::HoldsSommet(const XSommetReseau* vertex) const {
    return Contains(m_lstSommets, vertex);
}

bool CReseau::HoldsContrainte(const XContrainte* constraint) const {
    return Contains(m_lstContraintes, constraint);
}

// One fixed vertex is enough to refuse a translation, a rotation or a copy of the whole network.
bool CReseau::HasFixedVertex() const {
    return std::any_of(m_lstSommets.begin(), m_lstSommets.end(), [](auto* v) { return v->m_bFixed != 0; });
}

// ---- Archive ----

void CReseau::Serialize(platform::Archive& ar) {
    // The reading below takes the fields in this same order: name, vertices, constraints. A change
    // on one side must be made on the other.
    if (ar.IsStoring()) {
        ar.WriteString(m_strName);
        ar.WriteCount(m_lstSommets.size());
        for (const XSommetReseau* v : m_lstSommets)
            ar.WriteObject(v);
        ar.WriteCount(m_lstContraintes.size());
        for (const XContrainte* c : m_lstContraintes)
            ar.WriteObject(c);
        return;
    }
    m_strName = ar.ReadString();
    // A document set beforehand is kept; the archive's is taken only when there is none.
    if (!m_pDoc) m_pDoc = dynamic_cast<XEntityDocument*>(ar.GetDocument());
    CReseauDocument* host = GetReseauDocument();
    CReseau* previousCurrent = host ? host->GetCurReseau() : nullptr;
    // The network is the current one while its members are read, and remains so after a successful
    // read; only a failed read puts the previous one back.
    if (host) host->SetCurReseau(this);
    ReadingScope scope(this);
    // A count left from before this read is put aside here and restored at the end, so the message
    // tells only of the values replaced in this record.
    const int missingBefore = TakeMissingCount();

    // The members stay ours until the whole record is read: a damaged record
    // leaves nothing behind in the document.
    std::vector<std::unique_ptr<XSommetReseau>> vertices;
    std::vector<std::unique_ptr<XContrainte>> constraints;
    try {
        ar.ReadObjectArray(vertices);
        // Empty entries go first, as the loop below looks into each one.
        std::erase_if(vertices, [](const auto& v) { return !v; });
        // The vertices are in the list before the first constraint is read, so anything that
        // reaches this network through ReadingReseau() during that reading finds them.
        m_lstSommets.clear();
        for (auto& v : vertices) {
            v->m_pReseau = this;
            m_lstSommets.push_back(v.get());
        }
        ar.ReadObjectArray(constraints);
    } catch (...) {
        // The unwinding destroys the vertices held by the locals, so the list must not keep
        // pointers to them.
        m_lstSommets.clear();
        if (host) host->SetCurReseau(previousCurrent);
        throw;
    }
    std::erase_if(constraints, [](const auto& c) { return !c; });
    m_lstContraintes.clear();
    for (auto& c : constraints) {
        c->m_pReseau = this;
        m_lstContraintes.push_back(c.get());
    }
    // Every member goes to the document's entity list, which owns it from now on.
    XEntityDocument* doc = GetDocument();
    for (auto& v : vertices) {
        if (doc)
            doc->AppendEntity(v.get(), false);
        else
            continue;
        // Released only after the document has taken it. Without a document the unique_ptr stays
        // the owner.
        v.release();
    }
    for (auto& c : constraints) {
        if (doc)
            doc->AppendEntity(c.get(), false);
        else
            continue;
        c.release();
    }
    // Parents are archived as identities and may point to a constraint read later, so they are
    // turned into pointers only when both lists are complete. The geometry comes after, since
    // resolving can change a constraint's vertices or drop a constraint.
    ResolveParents();
    UpdateGeometry();

    const int missing = TakeMissingCount();
    if (missing > 0)
        XShowMessage(kMbOk | kMbIconInformation,
                     FillMessage(GetString(53993), {m_strName, std::to_string(missing)}));
    g_missingCount = missingBefore;
    // Without a document nobody would own the members: they go with the locals.
    if (!doc) {
        // Emptied before the locals destroy the members at the end of the method, so the network
        // does not keep dangling pointers.
        m_lstSommets.clear();
        m_lstContraintes.clear();
    }
}

void CReseau::ResolveParents() {
    // The loop over the vertices only gathers the links as pairs; the pointers are set afterwards,
    // once it is known which constraints are orphans.
    std::vector<std::pair<XEntity*, XContrainte*>> vertexPairs, constraintPairs;
    auto findById = [this](std::uint64_t id) -> XContrainte* {
        // Identity 0 means no parent. If two constraints carry the same identity, the first in the
        // list is taken.
        if (id == 0) return nullptr;
        for (XContrainte* c : m_lstContraintes)
            if (c->m_nSavedIdentity == id) return c;
        return nullptr;
    };
    std::vector<XContrainte*> orphans;
    for (XSommetReseau* v : m_lstSommets) {
        if (v->GetParentIdentity() == 0) continue;
        XContrainte* c = findById(v->GetParentIdentity());
        if (!c) {
            // The constraint the vertex names is not in the network: the vertex becomes an
            // ordinary one, and its identity is cleared so that the stale link is not looked for
            // again.
            XShowMessage(kMbOk | kMbIconInformation, GetString(53989));
            v->m_bIntermediate = 0;
            v->m_pParent = nullptr;
            v->SetParentIdentity(0);
            continue;
        }
        vertexPairs.emplace_back(v, c);
        bool found = false;
        for (XContrainte* p : m_lstContraintes)
            if (c->GetParentIdentity() != 0 && p->m_nSavedIdentity == c->GetParentIdentity()) {
                constraintPairs.emplace_back(c, p);
                found = true;
            }
        // Several vertices can name the same constraint. One already judged an orphan is not
        // searched for, nor reported, a second time.
        if (found || Contains(orphans, c)) continue;
        // The intermediate point lost the wall it divides: find the wall
        // again under the vertex, else hang it on the first link.
        XShowMessage(kMbOk | kMbIconInformation, GetString(53990));
        XContrainte* wall = nullptr;
        // The first distance constraint within 0.02 of the vertex is taken, in list order, not the
        // nearest one. The constraint being repaired is left out, so it cannot become its own
        // parent.
        for (XContrainte* h : m_lstContraintes)
            if (h != c && h->IsDistance() && h->HitTestSegment(v->m_x, v->m_y, 0.02, nullptr)) {
                wall = h;
                break;
            }
        if (wall) {
            constraintPairs.emplace_back(c, wall);
            // Wall's first end, wall's last end, then the dividing vertex: FindAnchor() counts on
            // the vertex being the third.
            c->m_lstSommets = {wall->m_lstSommets.front(), wall->m_lstSommets.back(), v};
            continue;
        }
        for (XContrainte* h : m_lstContraintes)
            if (h != c && h->m_nType == XContrainte::kLiaison) {
                wall = h;
                break;
            }
        if (wall) {
            constraintPairs.emplace_back(c, wall);
            continue;
        }
        XShowMessage(kMbOk | kMbIconInformation, GetString(53990));
        orphans.push_back(c);
    }
    // A vertex whose constraint is about to be destroyed gets no pointer to it.
    for (auto& [child, parent] : vertexPairs)
        if (!Contains(orphans, parent)) child->m_pParent = parent;
    for (auto& [child, parent] : constraintPairs)
        child->m_pParent = parent;
    // Each pointer to the orphan is cleared before it is destroyed: first those of the vertices,
    // which become ordinary ones, then those of other constraints. The orphan leaves the list
    // before its memory goes.
    for (XContrainte* c : orphans) {
        for (XSommetReseau* v : m_lstSommets)
            if (v->m_pParent == c) {
                v->m_pParent = nullptr;
                v->m_bIntermediate = 0;
            }
        // A damaged file can hang another point on this one.
        for (XContrainte* other : m_lstContraintes)
            if (other->m_pParent == c) {
                other->m_pParent = nullptr;
                other->SetParentIdentity(0);
            }
        std::erase(m_lstContraintes, c);
        DestroyMember(c, true);
    }
}

// ---- Editing ----

void CReseau::DestroyMember(XEntity* member, bool removeFromDocument) {
    // The callers have already taken the member out of the network's own lists; here it leaves the
    // document and memory. The member's own document counts before the network's, since the two
    // may differ.
    XEntityDocument* doc = member->m_pDoc ? member->m_pDoc : GetDocument();
    if (doc) {
        doc->RemoveFromSelection(member);
        // An entity still in the document's list is owned there: it is taken
        // out before it is destroyed, whatever the caller asked.
        if (doc->IsInEntityList(member) && !doc->TakeEntity(member)) return;
    }
    (void)removeFromDocument;
    // Reached when the document gave the entity up, when it did not list it, or when there is no
    // document. If the document could not give it up, the method has already returned and the
    // entity stays alive.
    delete member;
}

void CReseau::AddContrainte(XContrainte* constraint, bool atHead) {
    XEntityDocument* doc = GetDocument();
    // The owner and the extents are set before the document receives the constraint. A constraint
    // without a layer goes to the current one, and the last argument is true only if the document
    // does not list it yet.
    constraint->m_pReseau = this;
    constraint->UpdateExtents();
    if (atHead)
        m_lstContraintes.insert(m_lstContraintes.begin(), constraint);
    else
        m_lstContraintes.push_back(constraint);
    if (doc)
        doc->AddEntityToLayer(constraint->m_pLayer ? constraint->m_pLayer : doc->GetCurrentEntityLayer(),
                              constraint, atHead, !doc->IsInEntityList(constraint));
    MarkModified();
}

void CReseau::AddSommetOrdered(XSommetReseau* vertex) {
    // Intermediate vertices stay ahead of the ordinary ones, each new one at the very head: adding
    // I2 to [I1, V1] gives [I2, I1, V1]. The same flag places the vertex at the head in the
    // document.
    if (vertex->m_bIntermediate)
        m_lstSommets.insert(m_lstSommets.begin(), vertex);
    else
        m_lstSommets.push_back(vertex);
    vertex->m_pReseau = this;
    vertex->UpdateExtents();
    if (XEntityDocument* doc = GetDocument())
        doc->AddEntityToLayer(vertex->m_pLayer ? vertex->m_pLayer : doc->GetCurrentEntityLayer(), vertex,
                              vertex->m_bIntermediate != 0, !doc->IsInEntityList(vertex));
    MarkModified();
}

XSommetReseau* CReseau::FindSommet(double point[2], double tolerance) const {
    XSommetReseau* best = nullptr;
    double bestDistance = 0;
    for (XSommetReseau* v : m_lstSommets) {
        // The tolerance bounds a square, not a circle: with 0.1, a vertex off by 0.09 on both axes
        // is accepted although it is about 0.127 away. Written as a negation, the test also passes
        // over NaN coordinates.
        if (!(std::fabs(v->m_x - point[0]) < tolerance && std::fabs(v->m_y - point[1]) < tolerance)) continue;
        const double d = std::hypot(v->m_x - point[0], v->m_y - point[1]);
        // The nearest candidate wins; at equal distance the first in the list stays.
        if (!best || d < bestDistance) best = v, bestDistance = d;
    }
    // The caller's point is moved on to the vertex found. It is left as it was when there is none.
    if (best) point[0] = best->m_x, point[1] = best->m_y;
    return best;
}

XSommetReseau* CReseau::GetOrCreateSommet(double point[2], bool intermediate, bool alwaysNew) {
    // The search runs even with alwaysNew, and moves the point on to a vertex within 0.00001. The
    // new vertex is then made at exactly the coordinates of the old one.
    if (XSommetReseau* found = FindSommet(point, 1e-5); found && !alwaysNew) return found;
    auto* vertex = new XSommetReseau(point[0], point[1]);
    vertex->m_bIntermediate = intermediate ? 1 : 0;
    AddSommetOrdered(vertex);
    // A vertex forced into being is not linked to a survey point, even if one lies at its place.
    if (alwaysNew) return vertex;
    if (CViseeDocument* observations = GetViseeDocument())
        for (std::size_t i = 0, n = observations->GetViseeCount(); i < n; ++i) {
            CVisee* visee = observations->GetViseeAt(i);
            // The first survey point less than 0.001 away on both axes is linked, in the order of
            // the document, and decides whether the vertex is fixed. Later ones are not looked at.
            if (!visee || std::fabs(visee->m_dXpt - vertex->m_x) >= 0.001 ||
                std::fabs(visee->m_dYpt - vertex->m_y) >= 0.001)
                continue;
            vertex->LinkVisee(visee);
            vertex->m_bFixed = HoldsVertex(*visee) ? 1 : 0;
            break;
        }
    return vertex;
}

XContrainte* CReseau::HitTestDistance(const double point[2], double out[2], double tolerance) const {
    // The answer is the first distance constraint within the tolerance, not the nearest, so the
    // order of the list matters where walls meet.
    for (XContrainte* c : m_lstContraintes)
        if (c->IsDistance() && c->HitTestSegment(point[0], point[1], tolerance, out)) return c;
    return nullptr;
}

void CReseau::ConvertLinksToLines() {
    for (XContrainte* c : m_lstContraintes)
        if (c->m_nType == XContrainte::kLiaison && c->m_lstSommets.size() >= 2) c->ConvertLinkToLine();
}

void CReseau::DeleteAll(bool removeFromDocument) {
    // The members are taken over by locals and both lists emptied first, so anything reached while
    // they are destroyed sees an empty network and no half-destroyed member.
    auto vertices = std::move(m_lstSommets);
    auto constraints = std::move(m_lstContraintes);
    m_lstSommets.clear();
    m_lstContraintes.clear();
    for (XSommetReseau* v : vertices)
        DestroyMember(v, removeFromDocument);
    for (XContrainte* c : constraints)
        DestroyMember(c, removeFromDocument);
}

void CReseau::DeleteContrainte(XContrainte* constraint) {
    if (!HoldsContrainte(constraint)) return;
    // Taken out before anything else, so that the tests below for a vertex still in use see only
    // the other constraints.
    std::erase(m_lstContraintes, constraint);
    // The intermediate points of a wall go with the wall.
    if (constraint->IsDistance()) {
        // Gathered first and deleted after: each nested call erases from the list this loop walks.
        std::vector<XContrainte*> dependants;
        for (XContrainte* c : m_lstContraintes)
            if (c->m_nType == XContrainte::kPointIntermediaire && c->m_pParent == constraint)
                dependants.push_back(c);
        for (XContrainte* c : dependants)
            DeleteContrainte(c);
    }
    for (XSommetReseau* v : constraint->m_lstSommets) {
        if (!HoldsSommet(v)) continue; // listed twice, or gone already
        // A vertex goes only with its last constraint. With walls A-B and B-C, deleting A-B
        // destroys A and keeps B.
        const bool used = std::any_of(m_lstContraintes.begin(), m_lstContraintes.end(),
                                      [v](const XContrainte* c) { return c->Uses(v); });
        if (used) {
            if (constraint->m_nType == XContrainte::kPointIntermediaire && v->m_pParent == constraint) {
                // The vertex no longer divides a wall but another constraint still needs it, so it
                // turns into an ordinary one. Its parent pointer is cleared because that
                // constraint is destroyed below.
                v->m_bIntermediate = 0;
                v->m_pParent = nullptr;
                // An ordinary vertex follows the intermediate ones.
                std::erase(m_lstSommets, v);
                m_lstSommets.push_back(v);
            }
            continue;
        }
        std::erase(m_lstSommets, v);
        DestroyMember(v, true);
    }
    DestroyMember(constraint, true);
    MarkModified();
}

void CReseau::DeleteSommet(XSommetReseau* vertex) {
    if (!HoldsSommet(vertex)) return;
    std::erase(m_lstSommets, vertex);
    vertex->LinkVisee(nullptr);
    // The constraints to drop are set aside, as erasing them here would upset the walk through the
    // list.
    std::vector<XContrainte*> dropped;
    for (XContrainte* c : m_lstContraintes) {
        if (!c->Uses(vertex)) continue;
        std::erase(c->m_lstSommets, vertex);
        // Only an alignment can lose a vertex and keep its meaning, and it needs three: one of
        // four vertices lives on with three, one of three is dropped. The other vertices of a
        // dropped constraint stay in the network, even if nothing uses them any more.
        if (!(c->m_nType == XContrainte::kAlignement && c->m_lstSommets.size() >= 3)) dropped.push_back(c);
    }
    for (XContrainte* c : dropped)
        if (HoldsContrainte(c)) {
            std::erase(m_lstContraintes, c);
            DestroyMember(c, true);
        }
    DestroyMember(vertex, true);
    MarkModified();
}

bool CReseau::GetExtents(double box[6]) const {
    // The box is measured on the constraints alone. Without any, it is left untouched, even if the
    // network has vertices.
    if (m_lstContraintes.empty()) return false;
    const XEntityExtents& first = m_lstContraintes.front()->GetExtents();
    // Three minima, then three maxima; the box is written to the caller only when complete.
    double b[6] = {first.xmin, first.ymin, first.zmin, first.xmax, first.ymax, first.zmax};
    for (const XContrainte* c : m_lstContraintes) {
        const XEntityExtents& e = c->GetExtents();
        b[0] = std::min(b[0], e.xmin), b[1] = std::min(b[1], e.ymin), b[2] = std::min(b[2], e.zmin);
        b[3] = std::max(b[3], e.xmax), b[4] = std::max(b[4], e.ymax), b[5] = std::max(b[5], e.zmax);
    }
    std::copy(b, b + 6, box);
    return true;
}

bool CReseau::Translate(const double from[2], const double to[2]) {
    // The test comes before any move, so a refusal leaves the whole network in place.
    if (HasFixedVertex()) return false;
    const double f[3] = {from[0], from[1], 0}, t[3] = {to[0], to[1], 0};
    for (XSommetReseau* v : m_lstSommets)
        v->Move(f, t);
    for (XContrainte* c : m_lstContraintes)
        c->Move(f, t);
    UpdateGeometry();
    MarkModified();
    return true;
}

bool CReseau::Rotate(const double centre[2], double angle) {
    if (HasFixedVertex()) return false;
    for (XContrainte* c : m_lstContraintes)
        c->Rotate2(centre, angle);
    for (XSommetReseau* v : m_lstSommets)
        v->Rotate2(centre, angle);
    UpdateGeometry();
    MarkModified();
    return true;
}

int CReseau::CopyTranslated(const double from[2], const double to[2]) {
    if (HasFixedVertex()) return 0;
    CReseauDocument* host = GetReseauDocument();
    // The copies go into the document's current network, which may be this one or another.
    CReseau* target = host && host->GetCurReseau() ? host->GetCurReseau() : this;
    std::vector<XSommetReseau*> copies;
    // Copies of the lists: when the target is this network, the additions below grow the very
    // lists being walked, and the copies would be copied in turn.
    const auto sources = m_lstSommets;
    const auto constraints = m_lstContraintes;
    for (std::size_t i = 0; i < sources.size(); ++i) {
        XSommetReseau* v = sources[i];
        auto* copy = new XSommetReseau(v->m_x, v->m_y);
        copy->m_bIntermediate = v->m_bIntermediate;
        // Without a layer, AddSommetOrdered() files the copy on the document's current layer, not
        // on that of its source.
        copy->m_pLayer = nullptr;
        target->AddSommetOrdered(copy);
        v->m_nIndex = copy->m_nIndex = std::uint32_t(i);
        // copies[i] is the copy of sources[i]; the lookups below translate a vertex through this
        // shared position.
        copies.push_back(copy);
    }
    std::vector<std::pair<const XContrainte*, XContrainte*>> copied;
    for (const XContrainte* c : constraints) {
        std::vector<XSommetReseau*> list;
        for (const XSommetReseau* v : c->m_lstSommets) {
            auto it = std::find(sources.begin(), sources.end(), v);
            if (it != sources.end()) list.push_back(copies[std::size_t(it - sources.begin())]);
        }
        auto* copy = new XContrainte(c->m_nType, &list, target);
        target->AddContrainte(copy);
        // The values are set after the constraint has been added, so the extents computed by
        // AddContrainte() are out of date and are computed again.
        copy->m_dValeur = c->m_dValeur, copy->m_dMesure = c->m_dMesure;
        copy->m_dRatio1 = c->m_dRatio1, copy->m_dRatio2 = c->m_dRatio2;
        std::copy(std::begin(c->m_pt1), std::end(c->m_pt1), copy->m_pt1);
        std::copy(std::begin(c->m_pt2), std::end(c->m_pt2), copy->m_pt2);
        copy->m_dPoids = c->m_dPoids;
        copy->UpdateExtents();
        copied.emplace_back(c, copy);
    }
    // A copied intermediate point hangs on the copy of its wall, and its
    // vertex on the copied intermediate constraint: the solve folds them.
    auto copyOf = [&](const XEntity* e) -> XContrainte* {
        for (auto& [source, copy] : copied)
            if (source == e) return copy;
        return nullptr;
    };
    // Done in a second loop because a parent can come later in the list than its child. A parent
    // that was not copied leaves the pointer null.
    for (auto& [source, copy] : copied)
        if (source->m_pParent) copy->m_pParent = copyOf(source->m_pParent);
    for (std::size_t i = 0; i < sources.size(); ++i)
        if (sources[i]->m_pParent) copies[i]->m_pParent = copyOf(sources[i]->m_pParent);

    const double f[3] = {from[0], from[1], 0}, t[3] = {to[0], to[1], 0};
    for (XSommetReseau* v : copies)
        v->Move(f, t);
    for (auto& [source, copy] : copied)
        copy->Move(f, t);
    for (XSommetReseau* v : copies)
        v->UpdateExtents();
    for (auto& [source, copy] : copied)
        copy->UpdateExtents();
    return 0;
}

void CReseau::UpdateGeometry() {
    // Vertices before constraints, so that a constraint's extents are computed after those of the
    // vertices it joins.
    for (XSommetReseau* v : m_lstSommets)
        v->UpdateExtents();
    for (XContrainte* c : m_lstContraintes)
        c->UpdateExtents();
}

// ---- Solving ----

void CReseau::SplitConnected(std::vector<std::unique_ptr<CReseau>>& out) const {
    // The caller's vector may already hold parts; those before this index are neither searched nor
    // merged.
    const std::size_t first = out.size();
    // Adds a vertex once to a part, with the intermediate ones ahead as AddSommetOrdered() does,
    // but without touching the document or the vertex itself.
    auto addVertex = [](CReseau& part, XSommetReseau* v) {
        if (part.HoldsSommet(v)) return;
        if (v->m_bIntermediate)
            part.m_lstSommets.insert(part.m_lstSommets.begin(), v);
        else
            part.m_lstSommets.push_back(v);
    };
    // A constraint joins the first part that holds one of its vertices, which can leave two parts
    // touching. With A-B, C-D, then B-C, the last joins the first part, giving {A, B, C} and {C,
    // D}. A vertex on no constraint enters no part.
    for (XContrainte* c : m_lstContraintes) {
        CReseau* found = nullptr;
        for (XSommetReseau* v : c->m_lstSommets) {
            for (std::size_t i = first; i < out.size() && !found; ++i)
                if (out[i]->HoldsSommet(v)) found = out[i].get();
            if (found) break;
        }
        if (!found) {
            out.push_back(std::make_unique<CReseau>());
            found = out.back().get();
            // The part answers for the same document, so its solve reports to the same sketch.
            found->m_pDoc = m_pDoc;
        }
        found->m_lstContraintes.push_back(c);
        for (XSommetReseau* v : c->m_lstSommets)
            addVertex(*found, v);
    }
    // Merges the touching parts from the last to the first: above, {C, D} goes into {A, B, C}
    // through C. One pass is enough, since a part left alone shares nothing with any earlier one,
    // and merging those earlier ones cannot change that.
    for (std::size_t s = out.size(); s-- > first + 1;) {
        CReseau& part = *out[s];
        for (std::size_t t = s; t-- > first;) {
            CReseau& other = *out[t];
            const bool shares = std::any_of(part.m_lstSommets.begin(), part.m_lstSommets.end(),
                                            [&](auto* v) { return other.HoldsSommet(v); });
            if (!shares) continue;
            for (XContrainte* c : part.m_lstContraintes)
                other.m_lstContraintes.push_back(c);
            for (XSommetReseau* v : part.m_lstSommets)
                addVertex(other, v);
            out.erase(out.begin() + std::ptrdiff_t(s));
            break;
        }
    }
}

int CReseau::Compute() {
    std::vector<std::unique_ptr<CReseau>> parts;
    SplitConnected(parts);
    // A network without constraints has nothing to solve and counts as a success.
    if (parts.empty()) return 1;
    int result = 1;
    for (auto& part : parts) {
        result = part->SolveLeastSquares();
        // The result alone does not tell whether positions were applied: it stays 1 when the user
        // refuses an approximate solution. Both are tested, and the first part that fails stops
        // the rest, while the parts already solved keep their new positions.
        m_bSolved = part->m_bSolved;
        if (result == 0 || !m_bSolved) break;
    }
    return result;
}

void CReseau::UndoCompute() {
    if (!m_bSolved) return;
    // After an accepted solve the working fields hold the former position. Vertices without an
    // index were held and not swapped, so they are passed over. Clearing the flag makes a second
    // call do nothing.
    for (XSommetReseau* v : m_lstSommets)
        if (v->m_nIndex != XSommetReseau::kNoIndex) v->SetPosition(v->m_xw, v->m_yw);
    m_bSolved = false;
    UpdateGeometry();
    MarkModified();
}

namespace {

// One pass's rows over the adjustable vertices: two columns a vertex, then
// the right-hand side; each row is weighted.
class DesignRows {
public:
    // Begin(), the Add() calls and End() go together for each row: the weight and the current row
    // live here between the calls. The matrix must have room for all rows, which RowBound()
    // provides.
    DesignRows(XMatrix& matrix) : m_matrix(matrix) {}
    int Count() const { return m_rows; }
    // Starts a row of weight w and right-hand side w * (t - f).
    void Begin(double w, double rhs) {
        m_weight = w;
        m_matrix.At(m_rows, m_matrix.columns - 1) = w * rhs;
    }
    // The derivative of f by one vertex.
    void Add(const XSommetReseau* v, double dfx, double dfy) {
        // A held vertex has no columns. The vertex of index 3 uses columns 6 and 7. Values are
        // added, so a vertex named twice in one constraint gets the sum of its derivatives.
        if (v->m_nIndex == XSommetReseau::kNoIndex) return;
        m_matrix.At(m_rows, 2 * int(v->m_nIndex)) += -m_weight * dfx;
        m_matrix.At(m_rows, 2 * int(v->m_nIndex) + 1) += -m_weight * dfy;
    }
    void End() { ++m_rows; }

private:
    XMatrix& m_matrix;
    int m_rows = 0;
    double m_weight = 1;
};

// Tells the truth only after SolveLeastSquares() has numbered the vertices; before that the index
// is left from an earlier use.
bool Held(const XSommetReseau* v) {
    return v->m_nIndex == XSommetReseau::kNoIndex;
}

// Distance of P to the line Q->R, positive on its right, kept on the side
// it had before the solve.
void PointToLineRow(DesignRows& rows, const XSommetReseau* p, const XSommetReseau* q, const XSommetReseau* r,
                    double value, double w) {
    if (Held(p) && Held(q) && Held(r)) return;
    const double vx = r->m_xw - q->m_xw, vy = r->m_yw - q->m_yw, l = std::hypot(vx, vy);
    // A line whose ends coincide has no direction, and the divisions below would fail; the row is
    // left out for this pass.
    if (l <= 1e-5) return;
    const double ux = p->m_xw - q->m_xw, uy = p->m_yw - q->m_yw;
    // With Q (0, 0), R (10, 0) and P (3, -2), c is 20 and d is 2: P lies on the right. With P (3,
    // 2), d is -2.
    const double c = Cross(ux, uy, vx, vy), d = c / l;
    // The side is read from the positions before the solve, which do not change from pass to pass,
    // so the target cannot jump across the line midway. A point on the line counts as on the
    // right.
    const double before = Cross(p->m_x - q->m_x, p->m_y - q->m_y, r->m_x - q->m_x, r->m_y - q->m_y);
    const double s = before < 0 ? -1.0 : 1.0;
    const double l3 = l * l * l;
    // c by P: (vy, -vx); by R: (-uy, ux); by Q: minus both.
    const double dpx = vy / l, dpy = -vx / l;
    // The quotient rule on c / l, since moving an end changes the length too. Q takes minus the
    // sum of the two others, because moving all three points together leaves the distance
    // unchanged.
    const double drx = -uy / l - c * vx / l3, dry = ux / l - c * vy / l3;
    const double dqx = (-vy + uy) / l + c * vx / l3, dqy = (vx - ux) / l + c * vy / l3;
    rows.Begin(w, s * value - d);
    rows.Add(p, dpx, dpy);
    rows.Add(q, dqx, dqy);
    rows.Add(r, drx, dry);
    rows.End();
}

void BuildRows(const std::vector<XContrainte*>& constraints, DesignRows& rows) {
    // The rows are linearised at the working positions, so they hold for one pass only. Vertices
    // are taken by position without a test: SolveLeastSquares() has checked their number
    // beforehand. Types without a case, such as the intermediate point, give no row; that one acts
    // through its Anchor.
    for (const XContrainte* c : constraints) {
        const auto& v = c->m_lstSommets;
        const double w = c->m_dPoids;
        switch (c->m_nType) {
        case XContrainte::kLiaison:
            // As RowBound counts it: a link of no length (or none at all) holds nothing.
            if (!(c->m_dValeur > 0)) break;
            [[fallthrough]];
        case XContrainte::kDistance:
        case XContrainte::kCotation: {
            const XSommetReseau *a = v[0], *b = v[1];
            const double dx = b->m_xw - a->m_xw, dy = b->m_yw - a->m_yw, l = std::hypot(dx, dy);
            // Coincident ends give no direction to push along, and two held ends cannot move:
            // neither gives a row.
            if (l <= 1e-5 || (Held(a) && Held(b))) break;
            rows.Begin(w, c->m_dValeur - l);
            rows.Add(a, -dx / l, -dy / l);
            rows.Add(b, dx / l, dy / l);
            rows.End();
            break;
        }
        case XContrainte::kAngle: {
            const XSommetReseau *a = v[0], *b = v[1], *cc = v[2];
            const double dx = cc->m_xw - b->m_xw, dy = cc->m_yw - b->m_yw, l = std::hypot(dx, dy);
            if (l <= 1e-5 || (Held(b) && Held(cc))) break;
            const double ab = std::hypot(b->m_xw - a->m_xw, b->m_yw - a->m_yw);
            const double ac = std::hypot(cc->m_xw - a->m_xw, cc->m_yw - a->m_yw);
            // The angle at a becomes a target length for the side b-cc, by the law of cosines:
            // with sides 3 and 4 and a right angle, t is 5. It is worked out again at each pass
            // from the current sides. The maximum keeps rounding from putting a negative number
            // under the root.
            const double t =
                std::sqrt(std::max(0.0, ab * ab + ac * ac - 2 * ab * ac * std::cos(c->m_dValeur)));
            rows.Begin(w, t - l);
            rows.Add(b, -dx / l, -dy / l);
            rows.Add(cc, dx / l, dy / l);
            rows.End();
            break;
        }
        case XContrainte::kDistancePerpendiculaire:
            PointToLineRow(rows, v[0], v[1], v[2], c->m_dValeur, w);
            break;
        case XContrainte::kAlignement: {
            const XSommetReseau *first = v.front(), *last = v.back();
            const double ax = last->m_xw - first->m_xw, ay = last->m_yw - first->m_yw;
            // One row for each vertex between the first and the last, asking that its cross
            // product with the line be zero. It is not divided by the length: on a line from (0,
            // 0) to (10, 0), a vertex at (4, 0.5) is off by 5, so longer lines weigh more.
            for (std::size_t i = 1; i < v.size() && v[i] != last; ++i) {
                const XSommetReseau* vi = v[i];
                if (Held(first) && Held(last) && Held(vi)) continue;
                const double bx = vi->m_xw - first->m_xw, by = vi->m_yw - first->m_yw;
                rows.Begin(w, -Cross(ax, ay, bx, by));
                rows.Add(last, by, -bx);
                rows.Add(vi, -ay, ax);
                rows.Add(first, ay - by, bx - ax);
                rows.End();
            }
            break;
        }
        case XContrainte::kParallele: {
            const XSommetReseau *a = v[0], *b = v[1], *cc = v[2], *d = v[3];
            if (!(Held(a) && Held(b) && Held(cc) && Held(d))) {
                const double ax = b->m_xw - a->m_xw, ay = b->m_yw - a->m_yw;
                const double bx = d->m_xw - cc->m_xw, by = d->m_yw - cc->m_yw;
                // The cross product of the two directions is brought to zero, whatever way each
                // line runs.
                rows.Begin(w, -Cross(ax, ay, bx, by));
                rows.Add(b, by, -bx);
                rows.Add(a, -by, bx);
                rows.Add(d, -ay, ax);
                rows.Add(cc, ay, -ax);
                rows.End();
            }
            // A value other than 0 is also the gap between the lines: each end is held at that
            // distance from the other line, which makes five rows with the one above.
            if (c->m_dValeur != 0) {
                PointToLineRow(rows, a, cc, d, c->m_dValeur, w);
                PointToLineRow(rows, b, cc, d, c->m_dValeur, w);
                PointToLineRow(rows, cc, a, b, c->m_dValeur, w);
                PointToLineRow(rows, d, a, b, c->m_dValeur, w);
            }
            break;
        }
        default:
            break;
        }
    }
}

// The most rows BuildRows() can write, used to size the matrix. A new row there must be counted
// here too, or it would be written past the end. Fewer may come out, as degenerate or wholly held
// cases are skipped. An alignment of five vertices counts 3.
int RowBound(const std::vector<XContrainte*>& constraints) {
    int bound = 0;
    for (const XContrainte* c : constraints)
        switch (c->m_nType) {
        case XContrainte::kDistance:
        case XContrainte::kAngle:
        case XContrainte::kDistancePerpendiculaire:
        case XContrainte::kCotation:
            bound += 1;
            break;
        case XContrainte::kLiaison:
            bound += c->m_dValeur > 0 ? 1 : 0;
            break;
        case XContrainte::kAlignement:
            bound += std::max(0, int(c->m_lstSommets.size()) - 2);
            break;
        case XContrainte::kParallele:
            bound += 5;
            break;
        default:
            break;
        }
    return bound;
}

// An adjustable intermediate vertex whose wall is known: its columns fold
// into the wall's ends.
struct Anchor {
    XSommetReseau* vertex;
    XSommetReseau* a;
    XSommetReseau* b;
    // Place along the wall: 0 is at a, 1 at b.
    double ratio;
};

bool FindAnchor(XSommetReseau* v, Anchor& out) {
    if (!v->m_bIntermediate || Held(v)) return false;
    // Each test guards the folding: the parent must be an intermediate point whose third vertex is
    // this one, and the vertex may not be an end of its own wall, else it would fold into itself.
    // One that fails a test is solved as an ordinary unknown.
    auto* own = dynamic_cast<XContrainte*>(v->m_pParent);
    if (!own || own->m_nType != XContrainte::kPointIntermediaire || own->m_lstSommets.size() < 3)
        return false;
    if (own->m_lstSommets[2] != v || own->m_lstSommets[0] == v || own->m_lstSommets[1] == v) return false;
    const XContrainte* wall = own->GetDividedConstraint();
    if (!wall || wall->m_dValeur == 0) return false;
    // A point at 1.5 on a wall of 6 has the ratio 0.25. The wall's length was tested against 0
    // just above.
    out = {v, own->m_lstSommets[0], own->m_lstSommets[1], own->m_dValeur / wall->m_dValeur};
    return true;
}

} // namespace

// Returns 0 when a constraint lacks vertices, the system cannot be solved or the user stops, and 1
// otherwise, even if the user refuses an approximate result. Only m_bSolved then tells whether the
// positions were accepted.
int CReseau::SolveLeastSquares() {
    CReseauDocument* host = GetReseauDocument();
    CReseauDocument& ui = host ? *host : const_cast<CReseauDocument&>(NeutralHost());
    ui.SetSketchStatus(GetString(53210));
    ui.BeginSketchProgress(GetString(33886));

    // The survey points lead.
    for (XSommetReseau* v : m_lstSommets)
        if (v->m_pVisee) {
            v->m_x = v->m_xw = v->m_pVisee->m_dXpt;
            v->m_y = v->m_yw = v->m_pVisee->m_dYpt;
        }

    // A constraint that lacks vertices stops the solve before anything moves.
    for (const XContrainte* c : m_lstContraintes) {
        // Only the types that give rows are checked; arcs and links without a length are let
        // through. BuildRows() reads up to four vertices without looking at the size of the list,
        // so this test must cover each type it handles.
        const bool solved = c->m_nType <= XContrainte::kCotation && c->m_nType != XContrainte::kArc &&
                            !(c->m_nType == XContrainte::kLiaison && c->m_dValeur <= 0);
        if (solved && !c->HasEnoughVertices()) {
            ui.SetSketchStatus(" ");
            ui.EndSketchProgress();
            XShowMessage(kMbOk | kMbIconInformation, FillMessage(GetString(53994), {c->GetTypeName()}));
            return 0;
        }
    }

    // The temporary datum: what the held vertices leave free of position
    // and rotation is held for this solve only.
    struct Placed {
        // The position before the hold, to be put back if the solve is not applied.
        XSommetReseau* vertex;
        double x, y, xw, yw;
    };
    std::vector<Placed> datum;
    // Only vertices that were not fixed come here, which is why the end of the solve can simply
    // set the flag back to 0.
    auto hold = [&](XSommetReseau* v) {
        datum.push_back({v, v->m_x, v->m_y, v->m_xw, v->m_yw});
        v->m_bFixed = 1;
    };
    auto place = [&](XSommetReseau* from, XSommetReseau* to, double distance) {
        // Held first, so that the position saved is the one before the move. The vertex then
        // slides along its present bearing to the exact distance: from (0, 0), a vertex at (3, 4)
        // with a distance of 10 goes to (6, 8).
        hold(to);
        const double bearing = std::atan2(to->m_y - from->m_y, to->m_x - from->m_x);
        to->m_x = to->m_xw = from->m_x + distance * std::cos(bearing);
        to->m_y = to->m_yw = from->m_y + distance * std::sin(bearing);
    };
    // A plane figure can shift along two axes and turn without changing any distance or angle, and
    // the system then has no single solution. Two held vertices remove these freedoms: the missing
    // ones are supplied here, and with two or more already fixed nothing is added.
    const auto held =
        std::count_if(m_lstSommets.begin(), m_lstSommets.end(), [](auto* v) { return v->m_bFixed; });
    if (held == 1) {
        XSommetReseau* f =
            *std::find_if(m_lstSommets.begin(), m_lstSommets.end(), [](auto* v) { return v->m_bFixed; });
        // The first distance that leaves the fixed vertex gives the direction to hold.
        for (XContrainte* c : m_lstContraintes) {
            XSommetReseau *a, *b;
            if (!c->IsDistance() || !c->GetSommets(a, b)) continue;
            if (b == f && a != f) {
                place(f, a, c->m_dValeur);
                break;
            }
            if (a == f && b != f) {
                place(f, b, c->m_dValeur);
                break;
            }
        }
    } else if (held == 0) {
        for (XContrainte* c : m_lstContraintes) {
            XSommetReseau *a, *b;
            // Two different vertices are needed to fix a direction: the first stays where it is
            // and the second is placed from it. If no distance qualifies, nothing is held.
            if (!c->IsDistance() || !c->GetSommets(a, b) || a == b) continue;
            hold(a);
            place(a, b, c->m_dValeur);
            break;
        }
    }

    // Numbering.
    std::uint32_t n = 0;
    // Comes after the datum, since a held vertex gets no index. The working position starts from
    // the present one, placements included.
    for (XSommetReseau* v : m_lstSommets) {
        v->m_xw = v->m_x;
        v->m_yw = v->m_y;
        v->m_nIndex = v->m_bFixed ? XSommetReseau::kNoIndex : n++;
    }
    std::vector<Anchor> anchors;
    // Folded vertices keep -1 and are not unknowns. With three adjustable vertices of which the
    // second is folded, this holds 0, -1, 1 and m is 2, so four unknowns are solved.
    std::vector<int> reduced(n, -1); // reduced column pair of each adjustable vertex
    int m = 0;
    for (XSommetReseau* v : m_lstSommets) {
        Anchor anchor;
        if (FindAnchor(v, anchor))
            anchors.push_back(anchor);
        else if (!Held(v))
            reduced[v->m_nIndex] = m++;
    }

    bool applied = false;
    int result = 1;
    auto apply = [&] {
        for (XSommetReseau* v : m_lstSommets) {
            if (Held(v)) continue;
            // Swapped, not copied: the former position stays in the working fields for
            // UndoCompute(). The survey point linked to a vertex that moved follows it.
            std::swap(v->m_x, v->m_xw);
            std::swap(v->m_y, v->m_yw);
            if (v->m_pVisee && !v->m_bFixed) {
                v->m_pVisee->m_dXpt = v->m_x;
                v->m_pVisee->m_dYpt = v->m_y;
                v->m_pVisee->UpdateCodes();
            }
        }
        m_bSolved = true;
        applied = true;
    };

    // Nothing left to adjust counts as solved. The placements of the datum, if any, are then the
    // whole result and are kept.
    if (m < 1) {
        m_bSolved = true;
        applied = !datum.empty();
    } else {
        const int bound = RowBound(m_lstContraintes);
        const int columns = 2 * int(n) + 1;
        // The constraints are not linear, so the rows are built anew around the latest working
        // positions until the corrections become small.
        for (int pass = 1;; ++pass) {
            XMatrix design;
            AllocMatrix(design, bound, columns);
            DesignRows rows(design);
            BuildRows(m_lstContraintes, rows);
            const int count = rows.Count();
            for (int r = 0; r < count; ++r)
                for (std::size_t walk = 0; walk <= anchors.size(); ++walk) {
                    bool folded = false;
                    for (const Anchor& p : anchors) {
                        const int col = 2 * int(p.vertex->m_nIndex);
                        const double cx = design.At(r, col), cy = design.At(r, col + 1);
                        if (cx == 0 && cy == 0) continue;
                        if (!Held(p.a)) {
                            // The vertex's share passes to the wall's ends by its ratio: at 0.25,
                            // a coefficient of 8 gives 6 to a and 2 to b. The part of a held end
                            // is dropped, as that end has no column.
                            design.At(r, 2 * int(p.a->m_nIndex)) += (1 - p.ratio) * cx;
                            design.At(r, 2 * int(p.a->m_nIndex) + 1) += (1 - p.ratio) * cy;
                        }
                        if (!Held(p.b)) {
                            design.At(r, 2 * int(p.b->m_nIndex)) += p.ratio * cx;
                            design.At(r, 2 * int(p.b->m_nIndex) + 1) += p.ratio * cy;
                        }
                        design.At(r, col) = design.At(r, col + 1) = 0;
                        folded = true;
                    }
                    if (!folded) break;
                }
            // Only the rows written and the columns of real unknowns are kept. The emptied columns
            // of the folded vertices would make the normal matrix singular.
            XMatrix shrunk;
            AllocMatrix(shrunk, count, 2 * m + 1);
            for (int r = 0; r < count; ++r) {
                for (std::uint32_t i = 0; i < n; ++i)
                    if (reduced[i] >= 0) {
                        shrunk.At(r, 2 * reduced[i]) = design.At(r, 2 * int(i));
                        shrunk.At(r, 2 * reduced[i] + 1) = design.At(r, 2 * int(i) + 1);
                    }
                shrunk.At(r, 2 * m) = design.At(r, columns - 1);
            }
            XMatrix normal;
            std::vector<double> u, x;
            ComputeNormalMatrix(normal, shrunk, 2 * m, count, u);
            // On failure only the working positions have changed; m_x and m_y are as before, and
            // the placements are undone below.
            if (!SolveLinearSystem(normal, u, x)) {
                XShowMessage(kMbOk | kMbIconInformation, GetString(53302));
                result = 0;
                break;
            }
            for (XSommetReseau* v : m_lstSommets)
                if (!Held(v) && reduced[v->m_nIndex] >= 0) {
                    v->m_xw += x[std::size_t(2 * reduced[v->m_nIndex])];
                    v->m_yw += x[std::size_t(2 * reduced[v->m_nIndex] + 1)];
                }
            // Folded vertices have no correction of their own and are placed again between their
            // ends: at 0.25 between 0 and 8, the vertex goes to 2.
            for (const Anchor& p : anchors) {
                p.vertex->m_xw = (1 - p.ratio) * p.a->m_xw + p.ratio * p.b->m_xw;
                p.vertex->m_yw = (1 - p.ratio) * p.a->m_yw + p.ratio * p.b->m_yw;
            }
            int worst = -1;
            double largest = 0;
            for (std::size_t i = 0; i < x.size(); ++i) {
                // The first correction over the threshold, not the largest, in spite of the name.
                // While it is -1, all corrections are small enough and the solve has converged.
                if (worst < 0 && std::fabs(x[i]) > ui.GetSeuilCalcul()) worst = int(i);
                largest = std::max(largest, std::fabs(x[i]));
            }
            const std::string format = GetFormatString(33887);
            ui.StepSketchProgress(pass, worst >= 0
                                            ? platform::text::Format(format.c_str(), pass, worst,
                                                                     std::fabs(x[std::size_t(worst)]))
                                            : platform::text::Format(format.c_str(), pass, 2 * m, 0.001));
            // Asked before the convergence is looked at, so a stop on the last pass still discards
            // the result.
            if (ui.AskStopSketch()) {
                result = 0;
                break;
            }
            if (worst < 0) {
                apply();
                break;
            }
            // After 100 passes the user decides, on seeing the largest last correction, whether to
            // keep the positions reached. A refusal leaves the result at 1 but applies nothing.
            if (pass >= 100) {
                const std::string question = GetFormatString(53991);
                if (XShowMessage(kMbYesNo | kMbIconInformation,
                                 platform::text::Format(question.c_str(), largest)) == kIdYes)
                    apply();
                break;
            }
        }
    }

    ui.SetSketchStatus(" ");
    // The temporary holds go; a solve that changed nothing takes its
    // placements back too, so that a refused solve leaves the sketch as it was.
    for (auto it = datum.rbegin(); it != datum.rend(); ++it) {
        it->vertex->m_bFixed = 0;
        if (!applied) {
            it->vertex->m_x = it->x, it->vertex->m_y = it->y;
            it->vertex->m_xw = it->xw, it->vertex->m_yw = it->yw;
        }
    }
    if (applied) {
        MarkModified();
        UpdateGeometry();
        ui.UpdateSketchViews(12);
    }
    ui.EndSketchProgress();
    return result;
}

void CReseau::FitToKnownPoints() {
    CHelmert helmert;
    std::vector<std::unique_ptr<CReseau>> parts;
    SplitConnected(parts);
    bool moved = false;
    for (auto& part : parts) {
        // The same object serves each part in turn and must forget the points of the one before.
        helmert.Reset();
        for (XSommetReseau* v : part->m_lstSommets) {
            if (!v->m_pVisee) continue;
            if (v->m_x != v->m_pVisee->m_dXpt || v->m_y != v->m_pVisee->m_dYpt) moved = true;
            helmert.AddPoint(v->m_x, v->m_y, v->m_pVisee->m_dXpt, v->m_pVisee->m_dYpt, true);
        }
        // A part on no survey point stays where it is.
        if (!helmert.Compute(false)) continue;
        // The part moves only if its worst gap after the fit is under 0.01. Written as a negation,
        // the test also refuses a NaN gap.
        if (!moved || !(helmert.m_dEcartMax < 0.01)) continue;
        for (XSommetReseau* v : part->m_lstSommets) {
            if (v->m_pVisee) {
                // Put exactly on its survey point, where the fitted transformation could leave a
                // small gap. The other vertices of the part go through the transformation, and
                // keep their place if it fails.
                v->m_x = v->m_xw = v->m_pVisee->m_dXpt;
                v->m_y = v->m_yw = v->m_pVisee->m_dYpt;
            } else {
                double x, y;
                if (helmert.Convert(v->m_x, v->m_y, &x, &y)) v->m_x = x, v->m_y = y;
            }
            v->UpdateExtents();
        }
        for (XContrainte* c : part->m_lstContraintes)
            c->UpdateExtents();
    }
}
