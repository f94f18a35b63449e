/*
 * Keeps a polyline as an ordered list of vertices it owns and, for a mesh, a list of faces that
 * point into those vertices. The insert and remove methods hand the owner, layer and document down
 * to what joins, and faces go before the corners they use. A load rebinds the corners from saved
 * identities, and a clone rebinds them through a map from old vertex to new. Extents are merged
 * from the segments or, as soon as there is one face, from the faces alone, and then passed on
 * through UpdateDwgEntity. Grip numbers run from 1 along the vertices, an arc taking two, so
 * several methods translate between grip and vertex.
 */
#include "surfaces/entities/XPolyline.h"

#include "entities/InsertTransform.h"
#include "entities/XDisplaySettings.h"
#include "entities/XEntityDocument.h"
#include "entities/XEntityView.h"
#include "entities/XPolylineMaker.h"
#include "geodesy/XCoord.h"
#include "geodesy/XMath.h"
#include "platform/archive/Archive.h"
#include "platform/archive/ArchiveError.h"
#include "platform/text/Text.h"
#include "settings/XDico.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <stdexcept>
#include <unordered_map>
#include <unordered_set>

KST_IMPLEMENT_SERIAL(XPolyline, "XPolyline", 0)

namespace {

class PolylineMaker : public XPolylineMaker {
public:
    std::unique_ptr<XEntity> Make(const XEntityExtents& extents,
                                  const std::vector<XPolylineMakerVertex>& list, bool closed) override {
        auto polyline = std::make_unique<XPolyline>(extents);
        for (const XPolylineMakerVertex& v : list)
            XPolyline::AddVertex(*polyline, std::make_unique<XVertex>(v.x, v.y, v.z));
        for (std::size_t i = 0; i < list.size(); ++i) {
            const XPolylineMakerVertex& v = list[i];
            XVertex& vertex = *polyline->VertexAt(i);
            vertex.m_startWidth = v.startWidth;
            vertex.m_endWidth = v.endWidth;
            if (!v.arc) continue;
            vertex.m_arcCentre[0] = v.cx, vertex.m_arcCentre[1] = v.cy, vertex.m_arcCentre[2] = v.cz;
            vertex.m_radius = v.radius;
            // A bulge that is a number is taken as given. NaN marks one to be worked out from the
            // centre, the radius and the two end points.
            if (!std::isnan(v.bulge)) {
                vertex.m_bulge = v.bulge;
                continue;
            }
            // The last vertex wraps to the first: with four vertices, i = 3 gives (3 + 1) % 4 = 0,
            // so its arc ends at the start point whatever closed says.
            const XPolylineMakerVertex& next = list[(i + 1) % list.size()];
            const double s[3] = {v.x, v.y, v.z}, e[3] = {next.x, next.y, next.z};
            XVertex::SetArcFromCentre(vertex, v.cx, v.cy, v.radius, s, e, 1);
        }
        polyline->SetClosed(closed);
        return polyline;
    }
    std::unique_ptr<XEntity> CloneWithArcsAsSegments(const XEntity& polyline, double chordDistance) override {
        const auto* p = dynamic_cast<const XPolyline*>(&polyline);
        if (!p) return nullptr;
        return XPolyline::CloneWithArcsAsSegments(*p, chordDistance);
    }
};

} // namespace

// The maker is a static local, so the pointer handed to Set stays good after the return, and a
// second call installs the same object again.
void InstallPolylineMaker() {
    static PolylineMaker maker;
    XPolylineMaker::Set(&maker);
}

// The given extents stand as long as the polyline is empty, because UpdateExtents returns early
// without vertices and faces.
XPolyline::XPolyline(const XEntityExtents& extents) : XEntity(extents) {
    m_nKind = kKind;
}

// Draws the diagonal of the box at height 0: extents from (0, 0) to (10, 5) give the vertices (0,
// 0, 0) and (10, 5, 0), both with the given width.
XPolyline::XPolyline(const XEntityExtents& e, double width) : XEntity(e) {
    m_nKind = kKind;
    m_startWidth = m_endWidth = width;
    for (const auto& [x, y] : {std::pair{e.xmin, e.ymin}, std::pair{e.xmax, e.ymax}}) {
        auto v = std::make_unique<XVertex>(x, y, 0.0);
        v->SetWidth(width);
        AddVertex(std::move(v));
    }
    UpdateExtents();
}

XPolyline::XPolyline() {
    m_nKind = kKind;
}

XPolyline::~XPolyline() {
    DeleteVertices();
    DeleteFaces();
}

// --- vertex list -------------------------------------------------------------

void XPolyline::Adopt(XVertex& v, bool full) const {
    // The method changes the vertex and not the polyline, hence const; the back pointer is not
    // const and needs the cast.
    v.m_pOwner = const_cast<XPolyline*>(this);
    v.m_pLayer = m_pLayer;
    v.SetWords(GetWords());
    // A polyline without a document leaves the vertex the one it came with.
    if (m_pDoc) v.m_pDoc = m_pDoc;
    // InsertVertexAtStart stops here, so a vertex put in front keeps its own colour and line type,
    // while the other insertions overwrite both.
    if (!full) return;
    v.m_nColor = m_nColor;
    v.m_pLineType = m_pLineType;
}

// The extents are not touched, which keeps a long run of additions cheap; they are out of date
// until UpdateExtents runs.
void XPolyline::AddVertex(XPolyline& polyline, std::unique_ptr<XVertex> vertex) {
    polyline.Adopt(*vertex, true);
    polyline.m_vertices.push_back(std::move(vertex));
}

void XPolyline::InsertVertexAtStart(std::unique_ptr<XVertex> vertex) {
    Adopt(*vertex, false);
    m_vertices.push_front(std::move(vertex));
}

XPolyline::VertexList::iterator XPolyline::InsertVertexBefore(VertexList::iterator at,
                                                              std::unique_ptr<XVertex> vertex) {
    Adopt(*vertex, true);
    return m_vertices.insert(at, std::move(vertex));
}

// A vertex is in the list once. Those asked about are mostly the last ones
// (a line being drawn), so the search runs from the end.
XPolyline::VertexList::iterator XPolyline::Find(const XVertex* vertex) {
    const auto found = std::find_if(m_vertices.rbegin(), m_vertices.rend(),
                                    [&](const auto& v) { return v.get() == vertex; });
    // base() of a reverse iterator stands one place after its element: for the third of five
    // vertices it is at the fourth, and prev brings it back to the third.
    return found == m_vertices.rend() ? m_vertices.end() : std::prev(found.base());
}

XPolyline::VertexList::const_iterator XPolyline::Find(const XVertex* vertex) const {
    const auto found = std::find_if(m_vertices.rbegin(), m_vertices.rend(),
                                    [&](const auto& v) { return v.get() == vertex; });
    return found == m_vertices.rend() ? m_vertices.end() : std::prev(found.base());
}

// Inserts after the reference, or at the end when the reference is not in the list. An empty
// polyline takes nothing: the vertex is destroyed with the parameter and end() comes back.
XPolyline::VertexList::iterator XPolyline::InsertVertexAfter(std::unique_ptr<XVertex> vertex,
                                                             const XVertex* reference) {
    if (m_vertices.empty()) return m_vertices.end();
    auto at = Find(reference);
    XVertex* successor = nullptr;
    if (at != m_vertices.end() && std::next(at) != m_vertices.end())
        successor = std::next(at)->get();
    else if (IsClosed())
        successor = m_vertices.front().get();
    // The arc leaving the reference is split at the new vertex. Both parts keep the centre, the
    // radius and the turning sense; the part before the new vertex stays with the reference, the
    // part after it goes to the new vertex.
    if (at != m_vertices.end() && (*at)->IsArc()) {
        XVertex& ref = **at;
        // The arc needs an end point, which the last vertex of an open line lacks. The throw comes
        // before any change, so the list and the reference stay as they were.
        if (!successor) throw std::invalid_argument("XPolyline::InsertVertexAfter: arc without end vertex");
        // Sense, centre and radius are copied out first, because the second SetArcFromCentre call
        // works on the reference itself.
        const int sense = ref.m_bulge > 0 ? 1 : -1;
        const double cx = ref.m_arcCentre[0], cy = ref.m_arcCentre[1], r = ref.m_radius;
        const double a[3] = {ref.m_x, ref.m_y, ref.m_z}, n[3] = {vertex->m_x, vertex->m_y, vertex->m_z},
                     b[3] = {successor->m_x, successor->m_y, successor->m_z};
        XVertex::SetArcFromCentre(*vertex, cx, cy, r, n, b, sense);
        XVertex::SetArcFromCentre(ref, cx, cy, r, a, n, sense);
    }
    Adopt(*vertex, true);
    return m_vertices.insert(at == m_vertices.end() ? at : std::next(at), std::move(vertex));
}

void XPolyline::DeleteFacesUsing(const XVertex* vertex) {
    m_faces.remove_if([&](const auto& f) { return f->UsesVertex(vertex); });
}

// Hands ownership to the caller, or null when the vertex is not in the list. VertexLeaving and the
// removal of its faces come first, while the vertex is still in place; the owner is cleared last
// so that the freed vertex does not point back here.
std::unique_ptr<XVertex> XPolyline::RemoveVertex(const XVertex* vertex) {
    auto at = Find(vertex);
    if (at == m_vertices.end()) return nullptr;
    VertexLeaving(*vertex);
    DeleteFacesUsing(vertex);
    std::unique_ptr<XVertex> out = std::move(*at);
    m_vertices.erase(at);
    out->m_pOwner = nullptr;
    return out;
}

void XPolyline::DeleteVertices() {
    // Faces point into the vertices: they go first.
    m_faces.clear();
    while (!m_vertices.empty()) {
        // Called while the vertex is still alive and in the list; it is destroyed by the next
        // statement.
        VertexLeaving(*m_vertices.back());
        m_vertices.pop_back();
    }
}

XVertex* XPolyline::VertexAt(std::size_t index) const {
    if (index >= m_vertices.size()) return nullptr;
    return std::next(m_vertices.begin(), static_cast<long>(index))->get();
}

// Wraps from the first vertex to the last on a closed polyline only. On a closed polyline of one
// vertex the answer is that vertex itself.
XVertex* XPolyline::GetPreviousVertex(const XVertex* vertex) const {
    auto at = Find(vertex);
    if (at == m_vertices.end()) return nullptr;
    if (at != m_vertices.begin()) return std::prev(at)->get();
    return IsClosed() ? m_vertices.back().get() : nullptr;
}

// Here the wrap is the caller's choice through the parameter; the closed flag is not looked at,
// unlike in GetPreviousVertex.
XVertex* XPolyline::GetFollowingVertex(const XVertex* vertex, bool wrap) const {
    auto at = Find(vertex);
    if (at == m_vertices.end()) return nullptr;
    if (std::next(at) != m_vertices.end()) return std::next(at)->get();
    return wrap ? m_vertices.front().get() : nullptr;
}

XVertex* XPolyline::GetVertexAt(int grip, XVertex** previous, XVertex** next) const {
    if (previous) *previous = nullptr;
    if (next) *next = nullptr;
    int count = 0;
    for (auto it = m_vertices.begin(); it != m_vertices.end(); ++it) {
        count += (*it)->GetVertexCount();
        // The vertex that holds the grip is the first at which the running count reaches it. A
        // grip of 0 or less therefore gives the first vertex.
        if (count < grip) continue;
        if (previous)
            *previous = it != m_vertices.begin() ? std::prev(it)->get()
                        : IsClosed()             ? m_vertices.back().get()
                                                 : nullptr;
        if (next)
            *next = std::next(it) != m_vertices.end() ? std::next(it)->get()
                    : IsClosed()                      ? m_vertices.front().get()
                                                      : nullptr;
        return it->get();
    }
    // On a closed polyline the number just after the last grip means the first vertex again,
    // reached from the last one: previous is the last vertex and next stays null.
    if (IsClosed() && !m_vertices.empty() && grip == count + 1) {
        if (previous) *previous = m_vertices.back().get();
        return m_vertices.front().get();
    }
    return nullptr;
}

int XPolyline::FindVertexPosition(const XVertex* vertex) const {
    int i = 1;
    for (const auto& v : m_vertices) {
        if (v.get() == vertex) return i;
        ++i;
    }
    return 0;
}

// A vertex that is not found counts as the last one: with five vertices the answer is 5, and 0
// only when the list is empty. Use FindVertexPosition to tell the cases apart.
int XPolyline::GetVertexPosition(const XVertex* vertex) const {
    const int found = FindVertexPosition(vertex);
    return found ? found : static_cast<int>(m_vertices.size());
}

// Each axis is compared on its own, within 1e-5, and the first match in list order wins when
// several vertices share the place.
XVertex* XPolyline::FindVertexAtPoint(const double p[3], bool useZ) const {
    for (const auto& v : m_vertices)
        if (std::fabs(v->m_x - p[0]) < 1e-5 && std::fabs(v->m_y - p[1]) < 1e-5 &&
            (!useZ || std::fabs(v->m_z - p[2]) < 1e-5))
            return v.get();
    return nullptr;
}

// The vertices get the value 32 by assignment, which replaces whatever flags they had; the
// polyline's own flag is added to the others.
void XPolyline::Set3D() {
    m_flags |= k3D;
    for (auto& v : m_vertices)
        v->m_flags = 32;
}

void XPolyline::SetWidth(double width) {
    m_startWidth = m_endWidth = width;
    for (auto& v : m_vertices)
        v->SetWidth(width);
    UpdateDwgEntity();
}

void XPolyline::SetClosed(bool closed) {
    m_flags = static_cast<std::uint16_t>(closed ? (m_flags | kClosed) : (m_flags & ~kClosed));
}

std::vector<std::array<double, 3>> XPolyline::VertexPositions() const {
    std::vector<std::array<double, 3>> out;
    out.reserve(m_vertices.size());
    for (const auto& v : m_vertices)
        out.push_back({v->m_x, v->m_y, v->m_z});
    return out;
}

// Called with the positions held before a read, in list order. When plane is set and there is no
// 3D document, a vertex whose x and y are exactly as before gets its old height back; one that
// moved keeps the height it now has.
void XPolyline::FinishReadBack(const std::vector<std::array<double, 3>>& before, bool plane) {
    if (plane && (!m_pDoc || !m_pDoc->Is3D())) {
        std::size_t i = 0;
        for (auto& v : m_vertices) {
            if (i < before.size() && before[i][0] == v->m_x && before[i][1] == v->m_y) v->m_z = before[i][2];
            ++i;
        }
    }
    // UpdateExtents ends in UpdateDwgEntity. Both identities and the pending mark are emptied
    // around it so that this call sees none of them, then put back as they were.
    const platform::drawing::ObjectId dwg = m_idDwg;
    const platform::drawing::DgElementId dgn = DgnId();
    m_idDwg = {};
    SetDgnId({});
    const bool pending = m_bMirrorPending;
    m_bMirrorPending = false;
    UpdateExtents();
    m_bMirrorPending = pending;
    m_idDwg = dwg;
    SetDgnId(dgn);
}

// --- faces -------------------------------------------------------------------

XMaille* XPolyline::AddFace(std::unique_ptr<XMaille> face) {
    face->m_pLayer = m_pLayer;
    if (m_pDoc) face->m_pDoc = m_pDoc;
    m_faces.push_back(std::move(face));
    return m_faces.back().get();
}

void XPolyline::DeleteFaces() {
    m_faces.clear();
}

// Looks at the first three corners only, so an edge that ends at a fourth corner is not found.
bool XPolyline::FindFacesWithEdge(const XVertex* a, const XVertex* b, std::vector<XMaille*>& out) const {
    if (m_faces.empty()) return false;
    for (const auto& f : m_faces) {
        const auto in3 = [&](const XVertex* v) { return f->m_p[0] == v || f->m_p[1] == v || f->m_p[2] == v; };
        // Inserted in front, so the last matching face of the list comes first in out.
        if (in3(a) && in3(b)) out.insert(out.begin(), f.get());
    }
    // out is not cleared on entry: entries the caller left in it also make the answer true, unless
    // the polyline has no faces.
    return !out.empty();
}

// An edge shared by two faces is inside, so one face or none means boundary. All four corners
// count here, and only the faces passed in are looked at.
bool XPolyline::IsBoundaryEdge(const XVertex* a, const XVertex* b, const std::vector<XMaille*>& faces) {
    int count = 0;
    for (const XMaille* f : faces)
        if (f->UsesVertex(a) && f->UsesVertex(b)) ++count;
    return count < 2;
}

// Lengths are measured in plan on the triangle of the first three corners, and one equal to the
// limit stays. With a limit of 50, the corners (0, 0), (30, 0), (0, 60) give 30, then about 67.1,
// and the face goes. A face lacking one of these corners is kept.
void XPolyline::RemoveLongFaces(double limit) {
    m_faces.remove_if([&](const auto& f) {
        if (!f->HasCorners()) return false;
        for (int i = 0; i < 3; ++i) {
            const XVertex* a = f->m_p[i];
            const XVertex* b = f->m_p[(i + 1) % 3];
            if (std::hypot(b->m_x - a->m_x, b->m_y - a->m_y) > limit) return true;
        }
        return false;
    });
    // Afterwards every vertex that no remaining face uses goes too, including those that had no
    // face before; if no face is left, the vertex list ends up empty.
    std::unordered_set<const XVertex*> used;
    for (const auto& f : m_faces)
        for (const XVertex* p : f->m_p)
            if (p) used.insert(p);
    for (auto it = m_vertices.begin(); it != m_vertices.end();)
        it = used.count(it->get()) ? std::next(it) : m_vertices.erase(it);
}

bool XPolyline::BindFaces() {
    // The first vertex in list order of each low 32 bits of a saved identity.
    std::unordered_map<std::uint32_t, XVertex*> byIdentity;
    byIdentity.reserve(m_vertices.size());
    for (const auto& v : m_vertices)
        byIdentity.emplace(static_cast<std::uint32_t>(v->m_nSavedIdentity), v.get());
    bool complete = true;
    for (auto& f : m_faces) {
        for (int i = 0; i < 4; ++i) {
            f->m_p[i] = nullptr;
            // A zero reference means no corner, as for the fourth of a triangle, and does not make
            // the binding incomplete.
            if (f->m_ref[i] == 0) continue;
            auto it = byIdentity.find(f->m_ref[i]);
            if (it != byIdentity.end()) f->m_p[i] = it->second;
            // One unknown reference settles the result, but the loop goes on, so the other corners
            // are still bound.
            complete = complete && f->m_p[i];
        }
    }
    return complete;
}

// Counts the faces with at least one corner placed after position kMaxFaceVertex, positions
// starting at 1; the vertex at the limit itself is still within it.
int XPolyline::FacesBeyondIndexLimit() const {
    if (m_faces.empty() || m_vertices.size() <= std::size_t(kMaxFaceVertex)) return 0;
    std::vector<const XVertex*> late;
    int i = 0;
    for (const auto& v : m_vertices)
        if (++i > kMaxFaceVertex) late.push_back(v.get());
    // Sorted by address for the binary search below; list order no longer matters once the late
    // vertices are picked.
    std::sort(late.begin(), late.end());
    int beyond = 0;
    for (const auto& f : m_faces)
        for (const XVertex* p : f->m_p)
            if (p && std::binary_search(late.begin(), late.end(), p)) {
                // The break counts a face once, however many of its corners lie beyond the limit.
                ++beyond;
                break;
            }
    return beyond;
}

// --- archive -----------------------------------------------------------------

void XPolyline::Serialize(platform::Archive& ar) {
    XEntity::Serialize(ar);
    // The order of these writes is the record's layout, and the reads below follow it step for
    // step. Vertices come before faces so that a load has them all when BindFaces runs.
    if (ar.IsStoring()) {
        for (double v : m_reference)
            ar.WriteF64(v);
        ar.WriteU16(m_flags);
        ar.WriteF64(m_startWidth);
        ar.WriteF64(m_endWidth);
        ar.WriteCount(m_vertices.size());
        for (const auto& v : m_vertices)
            ar.WriteObject(v.get());
        ar.WriteCount(m_faces.size());
        for (const auto& f : m_faces)
            ar.WriteObject(f.get());
        return;
    }
    for (double& v : m_reference)
        v = ar.ReadF64();
    m_flags = ar.ReadU16();
    m_startWidth = ar.ReadF64();
    m_endWidth = ar.ReadF64();
    // Also clears the faces, so loading into a polyline already in use does not mix old content
    // with new.
    DeleteVertices();
    for (std::size_t n = ar.ReadCount(2); n > 0; --n) {
        auto v = ar.ReadObject<XVertex>();
        if (!v) throw platform::ArchiveError(platform::ArchiveCause::BadClass, "sommet de polyligne absent");
        // Only the owner is set. Adopt would also overwrite the layer, words, colour and line type
        // the vertex arrived with.
        v->m_pOwner = this;
        m_vertices.push_back(std::move(v));
    }
    for (std::size_t n = ar.ReadCount(2); n > 0; --n) {
        auto f = ar.ReadObject<XMaille>();
        if (!f) throw platform::ArchiveError(platform::ArchiveCause::BadClass, "face de polyligne absente");
        m_faces.push_back(std::move(f));
    }
    // The writer never names a vertex a polyline does not hold: such a face
    // comes from a damaged file, which is refused as a whole.
    if (!BindFaces())
        throw platform::ArchiveError(platform::ArchiveCause::BadClass, "face sans sommet dans la polyligne");
}

void XPolyline::BindRecord(XDico& dico) {
    dico.AddCategory("POLYLIGNE", this);
    // The flags are unsigned while the dictionary wants a signed short; the two types have the
    // same size and may share storage, so the bits are reached in place.
    const auto flags = XDicoRef<std::int16_t>::Of<XPolyline>(
        [](XPolyline& p) { return reinterpret_cast<std::int16_t*>(&p.m_flags); });
    dico.AddShortBit("PLFERMEE", flags, 0);
    dico.AddShortBit("PLTROISD", flags, 3);
    dico.AddShortBit("PLMAILLAGE", flags, 4);
}

// --- extents, grips, properties ------------------------------------------------

void XPolyline::UpdateExtents() {
    if (m_vertices.empty() && m_faces.empty()) return;
    XEntityExtents& e = m_extents;
    bool first = true;
    auto merge = [&](const XEntityExtents& b) {
        // The first box replaces the old extents instead of widening them, so the extents can
        // shrink after an edit.
        if (first) {
            e = b;
            first = false;
            return;
        }
        e.xmin = std::min(e.xmin, b.xmin), e.xmax = std::max(e.xmax, b.xmax);
        e.ymin = std::min(e.ymin, b.ymin), e.ymax = std::max(e.ymax, b.ymax);
        e.zmin = std::min(e.zmin, b.zmin), e.zmax = std::max(e.zmax, b.zmax);
    };
    if (m_faces.empty()) {
        // No segment leaves the last vertex of an open line, so a bulge there has no meaning and
        // is cleared. The list cannot be empty here: there are no faces, and the first test has
        // ruled out having neither.
        if (!IsClosed()) m_vertices.back()->m_bulge = 0;
        ForEachSegment(m_vertices, IsClosed(), [&](XVertex& a, XVertex& b) {
            a.UpdateSegmentExtents(&b);
            merge(a.GetExtents());
            return true;
        });
    } else {
        // The corners of a large surface lie anywhere in memory: each face
        // asks for those of a face some way ahead before working on its own.
        constexpr int kAhead = 8;
        auto ahead = m_faces.begin();
        for (int i = 0; i < kAhead && ahead != m_faces.end(); ++i)
            ++ahead;
        for (auto& f : m_faces) {
            if (ahead != m_faces.end()) {
                for (const XVertex* v : (*ahead)->m_p)
                    if (v) __builtin_prefetch(&v->m_x);
                ++ahead;
            }
            f->UpdateExtents();
            merge(f->GetExtents());
        }
    }
    FinishExtents(!first);
}

// For a caller that has already worked out the faces' own extents and their union, which saves the
// pass over the faces. Without faces the argument is ignored and the full update runs.
void XPolyline::UpdateExtentsFromFaces(const XEntityExtents& faces) {
    if (m_faces.empty()) {
        UpdateExtents();
        return;
    }
    m_extents = faces;
    FinishExtents(true);
}

void XPolyline::FinishExtents(bool any) {
    XEntityExtents& e = m_extents;
    if (any) {
        // A line parallel to an axis gets a little thickness: x from 5 to 5 with y from 0 to 10
        // becomes x from 5 to 5.01. When both x and y are flat, neither of these two tests
        // applies.
        if (e.xmin == e.xmax && e.ymin != e.ymax) e.xmax += 0.01;
        if (e.xmin != e.xmax && e.ymin == e.ymax) e.ymax += 0.01;
        if (e.zmin == e.zmax) e.zmax += 0.01;
    }
    // A lone vertex gets a box of 0.001 by 0.001 in plan with the vertex at its lower corner.
    if (m_vertices.size() == 1) {
        const XVertex& v = *m_vertices.front();
        e.xmin = v.m_x, e.ymin = v.m_y, e.xmax = v.m_x + 0.001, e.ymax = v.m_y + 0.001;
    }
    UpdateDwgEntity();
}

int XPolyline::GetVertexCount() const {
    int n = 0;
    for (const auto& v : m_vertices)
        n += v->GetVertexCount();
    return n;
}

void XPolyline::GetVertices(std::vector<XCoord>& list) const {
    for (int i = 1, n = GetVertexCount(); i <= n; ++i) {
        const auto p = GetVertex(i);
        list.emplace_back(p[0], p[1], p[2]);
    }
}

std::array<double, 3> XPolyline::GetVertex(int number) const {
    int s = 0;
    for (auto it = m_vertices.begin(); it != m_vertices.end(); ++it) {
        s += (*it)->GetVertexCount();
        if (s < number) continue;
        // A running sum above the number means the first grip of an arc, which is the vertex
        // itself; a sum equal to it means either a straight vertex or, with a bulge, the arc's
        // second grip, treated below.
        if (s > number || (*it)->m_bulge == 0) return (*it)->GetVertex(1);
        auto mid = (*it)->GetVertex(2);
        const XVertex* next = std::next(it) != m_vertices.end() ? std::next(it)->get()
                              : IsClosed()                      ? m_vertices.front().get()
                                                                : nullptr;
        // The second grip of an arc takes the mean height of the two ends: 10 and 14 give 12.
        // Without a following vertex the height stays as XVertex gave it.
        if (next) mid[2] = ((*it)->m_z + next->m_z) / 2;
        return mid;
    }
    // A number past the last grip gives the reference point, not an error.
    return {m_reference[0], m_reference[1], m_reference[2]};
}

// From grip to vertex number, both from 1. For a straight vertex, an arc and a straight vertex the
// counts run 1, 3, 4: grips 2 and 3 give vertex 2, grip 4 gives vertex 3, and grip 5 gives -1. On
// a mesh the number is returned unchanged.
int XPolyline::MapVertexIndex(int grip) const {
    if (!m_faces.empty()) return grip;
    int count = 0, index = 0;
    for (const auto& v : m_vertices) {
        ++index;
        count += v->IsArc() ? 2 : 1;
        if (grip <= count) return index;
    }
    return -1;
}

// The way back, to the first grip of the vertex: with the same straight, arc, straight line,
// vertex 3 gives 1 + 1 + 2 = 4. A number outside the list gives 0.
int XPolyline::VertexToGripIndex(int vertex) const {
    if (vertex < 1 || vertex > static_cast<int>(m_vertices.size())) return 0;
    int grip = 1, index = 1;
    for (const auto& v : m_vertices) {
        if (index++ == vertex) return grip;
        grip += v->IsArc() ? 2 : 1;
    }
    return 0;
}

void XPolyline::Flatten() {
    m_reference[2] = 0;
    for (auto& v : m_vertices)
        v->Flatten();
}

void XPolyline::SetLayer(XEntityLayer* layer) {
    XEntity::SetLayer(layer);
    for (auto& v : m_vertices)
        v->SetLayer(layer);
}

void XPolyline::SetLinetype(XEntityLineType* lineType) {
    XEntity::SetLinetype(lineType);
    for (auto& v : m_vertices)
        v->SetLinetype(lineType);
}

void XPolyline::SetLinetypeName(const std::string& name) {
    XEntity::SetLinetypeName(name);
    for (auto& v : m_vertices)
        v->SetLinetypeName(name);
}

void XPolyline::SetColorIndex(int color) {
    XEntity::SetColorIndex(color);
    for (auto& v : m_vertices)
        v->SetColorIndex(color);
}

XEntity* XPolyline::Clone() const {
    // Fewer than two vertices make no polyline; every caller checks.
    if (m_vertices.size() < 2) return nullptr;
    // The extents are copied because adding vertices does not work them out. The caller owns the
    // result.
    auto* copy = new XPolyline(m_extents);
    FillCopy(*copy);
    return copy;
}

void XPolyline::FillCopy(XPolyline& copy) const {
    // The properties go first: AddVertex hands the copy's words, colour and line type on to each
    // vertex as it joins.
    CopyProperties(copy);
    std::unordered_map<const XVertex*, XVertex*> map;
    for (const auto& v : m_vertices) {
        auto* c = static_cast<XVertex*>(v->Clone());
        map.emplace(v.get(), c);
        AddVertex(copy, std::unique_ptr<XVertex>(c));
    }
    // The copy's faces use the copy's vertices.
    for (const auto& f : m_faces) {
        // A fresh face clone may still point at the source's vertices, so its corners are
        // exchanged through the map before it joins the copy. A null corner is not in the map and
        // stays null.
        std::unique_ptr<XMaille> face(static_cast<XMaille*>(f->Clone()));
        for (XVertex*& p : face->m_p)
            if (auto it = map.find(p); it != map.end()) p = it->second;
        copy.AddFace(std::move(face));
    }
}

void XPolyline::CopyProperties(XPolyline& target) const {
    CloneCommonTo(target);
    target.SetWords(GetWords());
    target.m_pParent = m_pParent;
    // The copy starts without a layer, and the vertices and faces FillCopy adds take over that
    // null through Adopt and AddFace.
    target.m_pLayer = nullptr;
    target.m_pDrawingCursor = nullptr;
    std::copy(m_reference, m_reference + 3, target.m_reference);
    target.m_flags = m_flags;
    target.m_startWidth = m_startWidth;
    target.m_endWidth = m_endWidth;
    target.m_nStyle = m_nStyle;
    target.m_nFillMode = m_nFillMode;
    target.m_nFillColor = m_nFillColor;
}

bool XPolyline::WriteJsonGeometry() {
    // Refused before ClearJson, so the text from an earlier call survives this return; the returns
    // further down leave it cleared.
    if (!m_faces.empty() || m_vertices.size() < 2) return false;
    ClearJson();
    const XEntityDocument* current = XEntityDocument::GetCurrent();
    if (!current || !current->IsJsonExchangeOn()) return false;
    // The device draws straight lines only: arcs go as their chords.
    bool truncated = false;
    const std::unique_ptr<XPolyline> chords =
        CloneWithArcsAsSegments(XDisplaySettings::Current().chordDistance, &truncated);
    // A chord line cut short would show a wrong shape, so nothing is written rather than a part of
    // it.
    if (!chords || truncated) return false;
    auto format = [this](const XVertex& v) {
        double p[3] = {v.m_x, v.m_y, v.m_z};
        // The block's insert transform comes first, since WorldToPlane expects world coordinates.
        if (GetOwnerBlock()) ApplyInsertTransform(p);
        if (m_pDoc) m_pDoc->WorldToPlane(p[0], p[1], p[2]);
        return platform::text::Format("{\n\"X\":%.6lf,\n\"Y\":%.6lf,\n\"Z\":%.6lf\n}", p[0], p[1], p[2]);
    };
    WriteJson(Json());
    Json() += "\"vertex\": [\n";
    const auto& list = chords->m_vertices;
    for (auto it = list.begin(); it != list.end(); ++it) {
        Json() += format(**it);
        if (std::next(it) != list.end())
            Json() += ",\n";
        else {
            // A closed line repeats its first point at the end: a square is written as five
            // points.
            if (IsClosed()) Json() += ",\n" + format(*list.front());
            Json() += "\n]\n";
        }
    }
    Json() += "}\n";
    return true;
}
