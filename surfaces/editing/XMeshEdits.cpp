// The edits the polyline tool offers on a surface: meshing the inside of a
// closed polyline, deleting the faces at a point, swapping a diagonal and
// merging two surfaces.
#include "surfaces/editing/XMeshEdits.h"

#include "surfaces/terrain/PlanGrid.h"
#include "surfaces/terrain/XSurfaceLists.h"
#include "surfaces/terrain/XSurfaceMesh.h"

#include <cmath>
#include <unordered_map>

// Triangulates fresh copies of the outline's vertices, so the result shares none with it. Only
// positions are copied: an arc side counts by its end points alone. Null when there are no
// vertices or no face results.
std::unique_ptr<XPolyline> MeshInside(XPolyline& outline, bool batch) {
    const auto& vertexList = outline.GetVertexList();
    const auto& faceList = outline.GetFaceList();
    if (vertexList.empty()) return nullptr;
    // The surface command's batch run over one observation per vertex comes
    // down to triangulating the vertices' own positions.
    auto surface = std::make_unique<XPolyline>();
    surface->m_pDoc = outline.m_pDoc;
    for (const auto& v : vertexList)
        surface->AddVertex(std::make_unique<XVertex>(v->m_x, v->m_y, v->m_z));
    if (Triangulate(*surface) == 0 || !surface->HasFaces()) return nullptr;
    if (faceList.empty()) {
        // The triangulation sees points, not sides, so it can fill the notches of a concave
        // outline. Each face is judged by its centroid: corners (0,0), (6,0) and (0,3) are tested
        // at (2,1). An outline that already has faces skips this trimming.
        XSurfaceLists::Faces(*surface).remove_if([&](const std::unique_ptr<XMaille>& f) {
            const double centroid[3] = {(f->m_p[0]->m_x + f->m_p[1]->m_x + f->m_p[2]->m_x) / 3,
                                        (f->m_p[0]->m_y + f->m_p[1]->m_y + f->m_p[2]->m_y) / 3, 0};
            return outline.IsPointInside(centroid) == 0;
        });
    }
    surface->UpdateExtents();
    (void)batch; // no dialog is shown either way here
    return surface;
}

bool DeleteMeshFacesAt(XPolyline& surface, const double point[3], double tolerance, const XEntityView* view) {
    auto& faceList = XSurfaceLists::Faces(surface);
    if (faceList.empty()) return false;
    // Counts how many face corners refer to each vertex, so that a vertex is removed only with its
    // last face. Vertices used by no face are not counted and stay.
    std::unordered_map<const XVertex*, int> uses;
    for (const auto& f : faceList)
        for (const XVertex* v : f->m_p)
            if (v) ++uses[v];
    // Hits are gathered first because removing faces during the walk would invalidate the
    // iteration.
    std::vector<XMaille*> hit;
    for (const auto& f : faceList) {
        double result[3];
        if (f->HitTest(point, result, tolerance, 0, view) != 0) hit.push_back(f.get());
    }
    for (XMaille* face : hit) {
        // The corners are copied because the face is destroyed by the next statement. With two
        // triangles sharing an edge, deleting one takes the shared vertices from 2 to 1 and its
        // third vertex from 1 to 0, so only that one goes.
        XVertex* corners[4] = {face->m_p[0], face->m_p[1], face->m_p[2], face->m_p[3]};
        faceList.remove_if([&](const std::unique_ptr<XMaille>& f) { return f.get() == face; });
        for (XVertex* v : corners) {
            if (!v) continue;
            auto it = uses.find(v);
            if (it != uses.end() && --it->second == 0) {
                uses.erase(it);
                surface.RemoveVertex(v); // unlinked and deleted here: no face uses it
            }
        }
    }
    surface.UpdateExtents();
    return true;
}

// Replaces the picked edge a-b, shared by two triangles, with the edge c-d between their opposite
// corners. Every refusal comes before the first corner is written, so false leaves the surface
// unchanged.
bool FlipMeshEdge(XPolyline& surface, const double point[3], double tolerance, const XEntityView* view) {
    const auto& faceList = surface.GetFaceList();
    XMaille* face = nullptr;
    int edge = 0;
    for (const auto& f : faceList) {
        double result[3];
        const int k = f->HitTest(point, result, tolerance, 0, view);
        if (k >= 1) {
            face = f.get();
            edge = k;
            break;
        }
    }
    if (!face || face->m_p[3] || edge > 3) return false;
    // Edge k runs from corner k-1 to the next one, wrapping round: edge 3 gives a = corner 2, b =
    // corner 0 and c = corner 1.
    XVertex* a = face->m_p[edge - 1];
    XVertex* b = face->m_p[edge % 3];
    XVertex* c = face->m_p[(edge + 1) % 3];
    if (!a || !b || !c) return false;
    XMaille* neighbour = nullptr;
    for (const auto& f : faceList) {
        if (f.get() == face) continue;
        const bool hasA = f->m_p[0] == a || f->m_p[1] == a || f->m_p[2] == a;
        const bool hasB = f->m_p[0] == b || f->m_p[1] == b || f->m_p[2] == b;
        if (hasA && hasB) {
            neighbour = f.get();
            break;
        }
    }
    if (!neighbour) return false;
    XVertex* d = nullptr;
    for (int i = 0; i < 3; ++i)
        if (neighbour->m_p[i] != a && neighbour->m_p[i] != b) d = neighbour->m_p[i];
    if (!d) return false;
    // The new diagonal must cross the old one: the quadrilateral is convex.
    const double mx = (c->m_x + d->m_x) / 2, my = (c->m_y + d->m_y) / 2;
    // With a (0,0), b (4,0) and c (2,3), a d at (2,-3) puts the middle of c-d at (2,0), on the old
    // edge. A d at (10,-1) puts it at (6,1), outside both triangles, and the swap is refused.
    if (face->LocatePoint(mx, my) == 0 && neighbour->LocatePoint(mx, my) == 0) return false;
    face->m_p[0] = b, face->m_p[1] = d, face->m_p[2] = c;
    neighbour->m_p[0] = a, neighbour->m_p[1] = c, neighbour->m_p[2] = d;
    face->UpdateExtents();
    neighbour->UpdateExtents();
    surface.UpdateExtents();
    return true;
}

// Moves the vertices and faces of other into surface, welding vertices that coincide, and leaves
// other with neither. Merging a surface with itself is refused, as is either one having no faces.
bool MergeMesh(XPolyline& surface, XPolyline& other) {
    const auto& vertexList = surface.GetVertexList();
    auto& faceList = XSurfaceLists::Faces(surface);
    auto& otherVertices = XSurfaceLists::Vertices(other);
    auto& otherFaces = XSurfaceLists::Faces(other);
    if (faceList.empty() || otherFaces.empty() || &other == &surface) return false;
    constexpr double kSame = 0.00001;
    // The grid stores indices into this list, so a vertex must be entered in both together, as add
    // does.
    std::vector<XVertex*> mine;
    PlanGrid grid(0.01, vertexList.size() + otherVertices.size());
    auto add = [&](XVertex* v) {
        grid.Insert(static_cast<std::uint32_t>(mine.size()), v->m_x, v->m_y);
        mine.push_back(v);
    };
    for (const auto& v : vertexList)
        add(v.get());
    std::unordered_map<const XVertex*, XVertex*> replaced;
    // Matched vertices go once no face refers to them.
    std::vector<std::unique_ptr<XVertex>> gone;
    for (auto it = otherVertices.begin(); it != otherVertices.end();) {
        XVertex* v = it->get();
        std::uint32_t best = static_cast<std::uint32_t>(mine.size());
        // Taking the lowest index makes the match independent of the order in which the grid
        // visits candidates, and prefers the surface's own vertices, which were added first.
        // Height counts too: (5,5,1) and (5,5,1.1) stay separate.
        auto consider = [&](std::uint32_t k) {
            const XVertex* w = mine[k];
            if (k < best && std::fabs(w->m_x - v->m_x) < kSame && std::fabs(w->m_y - v->m_y) < kSame &&
                std::fabs(w->m_z - v->m_z) < kSame)
                best = k;
        };
        // When the grid cannot answer for this position, every vertex is compared instead.
        if (!grid.ForEachNear(v->m_x, v->m_y, kSame, consider))
            for (std::uint32_t k = 0; k < mine.size(); ++k)
                consider(k);
        if (best < mine.size()) {
            replaced[v] = mine[best];
            gone.push_back(std::move(*it));
            it = otherVertices.erase(it);
            continue;
        }
        std::unique_ptr<XVertex> moved = std::move(*it);
        it = otherVertices.erase(it);
        // Registered before ownership passes on, while the pointer is still at hand; later
        // vertices of other can then weld to this one too.
        add(moved.get());
        surface.AddVertex(std::move(moved));
    }
    for (auto& face : otherFaces) {
        for (XVertex*& corner : face->m_p) {
            // Corners that were not welded, and an empty fourth corner, are not in the map and
            // keep their value.
            auto r = replaced.find(corner);
            if (r != replaced.end()) corner = r->second;
        }
        face->m_pLayer = surface.m_pLayer;
        faceList.push_back(std::move(face));
    }
    // Ownership has moved to the surface, so the entries left here are null and must not remain in
    // the list.
    otherFaces.clear();
    otherVertices.clear();
    surface.UpdateExtents();
    return true;
}
