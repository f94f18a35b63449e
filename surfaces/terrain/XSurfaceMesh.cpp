// The surface model as a whole: triangulating a polyline's own vertices,
// appending faces, extents, boundary, the level plane, the height at a point,
// 3D faces read from a drawing and clipping to a polygon.
#include "surfaces/terrain/XSurfaceMesh.h"

#include "entities/XSolid.h"
#include "geodesy/XMath.h"
#include "platform/text/Text.h"
#include "settings/Texts.h"
#include "settings/XMessageHook.h"
#include "surfaces/terrain/Delaunay.h"
#include "surfaces/terrain/PlanGrid.h"
#include "surfaces/terrain/TerrainSupport.h"
#include "surfaces/terrain/XSurfaceLists.h"

#include <cmath>
#include <memory>
#include <unordered_map>
#include <utility>

namespace {

constexpr double kDuplicate = 0.0001;
// Vertices fewer than this are triangulated without reporting progress.
constexpr std::size_t kProgressStep = 65536;

bool IsFinite(const XVertex& v) {
    return std::isfinite(v.m_x) && std::isfinite(v.m_y) && std::isfinite(v.m_z);
}

} // namespace

int Triangulate(XPolyline& surface, const TerrainProgress& progress) {
    auto& vertexList = XSurfaceLists::Vertices(surface);
    auto& faceList = XSurfaceLists::Faces(surface);
    if (vertexList.size() < 3) return 0;
    if (progress) progress(0);
    surface.m_flags = 192;
    faceList.clear();

    // A vertex goes when an earlier vertex that stays lies within the
    // tolerance in x and in y: that is what removing, for each vertex in turn,
    // every later one near it leaves.
    std::vector<std::array<double, 2>> kept;
    std::vector<XVertex*> corners;
    kept.reserve(vertexList.size());
    corners.reserve(vertexList.size());
    PlanGrid grid(0.01, vertexList.size());
    int removed = 0;
    std::size_t done = 0;
    constexpr int kAhead = 8;
    auto ahead = vertexList.begin();
    for (int i = 0; i < kAhead && ahead != vertexList.end(); ++i)
        ++ahead;
    for (auto it = vertexList.begin(); it != vertexList.end(); ++done) {
        XVertex& v = **it;
        if (ahead != vertexList.end()) {
            grid.Prefetch((*ahead)->m_x, (*ahead)->m_y);
            ++ahead;
        }
        if (progress && done % kProgressStep == 0) progress(static_cast<int>(done * 50 / vertexList.size()));
        if (!IsFinite(v)) {
            ++it; // a point without position takes no part in the surface
            continue;
        }
        bool duplicate = false;
        grid.ForEachNear(v.m_x, v.m_y, kDuplicate, [&](std::uint32_t k) {
            if (std::fabs(kept[k][0] - v.m_x) < kDuplicate && std::fabs(kept[k][1] - v.m_y) < kDuplicate)
                duplicate = true;
        });
        if (duplicate) {
            it = vertexList.erase(it);
            ++removed;
            continue;
        }
        grid.Insert(static_cast<std::uint32_t>(kept.size()), v.m_x, v.m_y);
        kept.push_back({v.m_x, v.m_y});
        corners.push_back(&v);
        v.m_flags = 192;
        ++it;
    }
    if (removed > 0)
        XShowMessage(kMbIconInformation, platform::text::Format(GetFormatString(54328).c_str(), removed));

    const auto triangles = DelaunayTriangles(kept);
    if (progress) progress(75);
    if (triangles.empty()) {
        XShowMessage(kMbIconInformation, "impossible de trianguler");
        surface.UpdateExtents();
        if (progress) progress(100);
        return 0;
    }
    // As AddMaille makes them, but each face's box and circle are worked out
    // once, by the surface's own extents below: at a million points the
    // corners are cache misses, and a second pass over them doubled that.
    for (std::size_t i = 0; i < triangles.size(); ++i) {
        const auto& t = triangles[i];
        if (i + 16 < triangles.size())
            for (std::uint32_t k : triangles[i + 16])
                __builtin_prefetch(&corners[k]);
        auto face = std::make_unique<XMaille>(corners[t[0]], corners[t[1]], corners[t[2]]);
        face->m_edgeFlags |= 7;
        face->m_pDoc = surface.m_pDoc;
        face->m_pLayer = surface.m_pLayer;
        faceList.push_back(std::move(face));
    }
    surface.UpdateExtents();
    if (progress) progress(100);
    return 1;
}

XMaille* AddMaille(XPolyline& surface, XVertex* p1, XVertex* p2, XVertex* p3) {
    auto& faceList = XSurfaceLists::Faces(surface);
    auto face = std::make_unique<XMaille>(p1, p2, p3);
    face->m_edgeFlags |= 7;
    face->m_pDoc = surface.m_pDoc;
    face->m_pLayer = surface.m_pLayer;
    face->UpdateExtents();
    faceList.push_back(std::move(face));
    return faceList.back().get();
}

void GetMeshExtents(const XPolyline& surface, double extents[6]) {
    const auto& faceList = surface.GetFaceList();
    bool first = true;
    for (const auto& face : faceList) {
        face->UpdateExtents();
        const XEntityExtents& e = face->GetExtents();
        if (first) {
            extents[0] = e.xmin, extents[1] = e.ymin, extents[2] = e.xmax, extents[3] = e.ymax;
            extents[4] = e.zmax, extents[5] = e.zmin;
            first = false;
            continue;
        }
        extents[0] = std::min(extents[0], e.xmin), extents[1] = std::min(extents[1], e.ymin);
        extents[2] = std::max(extents[2], e.xmax), extents[3] = std::max(extents[3], e.ymax);
        extents[4] = std::max(extents[4], e.zmax), extents[5] = std::min(extents[5], e.zmin);
    }
}

void GetMeshBoundary(const std::vector<XMaille*>& faces, std::vector<XVertex*>& ring) {
    // An edge is on the boundary when fewer than two faces of the set hold
    // both its ends: count the faces per unordered pair once.
    auto key = [](const XVertex* a, const XVertex* b) {
        return a < b ? std::make_pair(a, b) : std::make_pair(b, a);
    };
    struct PairHash {
        std::size_t operator()(const std::pair<const XVertex*, const XVertex*>& p) const {
            return std::hash<const void*>()(p.first) * 31 ^ std::hash<const void*>()(p.second);
        }
    };
    std::unordered_map<std::pair<const XVertex*, const XVertex*>, int, PairHash> count;
    for (const XMaille* f : faces) {
        if (!f->HasCorners()) continue;
        const int n = f->CornerCount();
        // Every pair of corners, as the identity test of the edge sees them.
        for (int i = 0; i < n; ++i)
            for (int j = i + 1; j < n; ++j)
                if (f->m_p[i] != f->m_p[j]) ++count[key(f->m_p[i], f->m_p[j])];
    }
    std::vector<std::pair<XVertex*, XVertex*>> pairs;
    for (XMaille* f : faces) {
        if (!f->HasCorners()) continue;
        for (int i = 0; i < 3; ++i) {
            XVertex* a = f->m_p[i];
            XVertex* b = f->m_p[(i + 1) % 3];
            auto it = count.find(key(a, b));
            if (it == count.end() || it->second < 2) pairs.emplace_back(a, b);
        }
    }
    if (pairs.empty()) return;
    // Chaining, the first pair that touches the last vertex taken each time.
    std::unordered_map<const XVertex*, std::vector<std::size_t>> byVertex;
    for (std::size_t i = 0; i < pairs.size(); ++i) {
        byVertex[pairs[i].first].push_back(i);
        byVertex[pairs[i].second].push_back(i);
    }
    std::vector<bool> used(pairs.size(), false);
    std::size_t left = pairs.size(), lastFree = pairs.size();
    XVertex* last = nullptr;
    auto take = [&](std::size_t i) {
        used[i] = true;
        --left;
    };
    while (left > 0) {
        if (!last) {
            std::size_t first = 0;
            while (used[first])
                ++first;
            ring.push_back(pairs[first].first);
            ring.push_back(pairs[first].second);
            last = pairs[first].second;
            take(first);
            continue;
        }
        std::size_t best = pairs.size();
        for (std::size_t i : byVertex[last])
            if (!used[i] && i < best) best = i;
        if (best < pairs.size()) {
            XVertex* other = pairs[best].first == last ? pairs[best].second : pairs[best].first;
            ring.push_back(other);
            last = other;
            take(best);
            continue;
        }
        // A new chain starts with the last pair left, whole.
        while (lastFree > 0 && used[lastFree - 1])
            --lastFree;
        const std::size_t i = lastFree - 1;
        ring.push_back(pairs[i].first);
        ring.push_back(pairs[i].second);
        last = pairs[i].second;
        take(i);
    }
}

int MakeHorizontalPlane(XPolyline& surface, const double extents[4], double z) {
    const auto& faceList = surface.GetFaceList();
    if (!faceList.empty()) return 0;
    const double corners[4][2] = {{extents[0], extents[1]},
                                  {extents[0], extents[3]},
                                  {extents[2], extents[3]},
                                  {extents[2], extents[1]}};
    XVertex* v[4];
    for (int i = 0; i < 4; ++i) {
        auto vertex = std::make_unique<XVertex>(corners[i][0], corners[i][1], z);
        vertex->m_flags = 192;
        v[i] = vertex.get();
        surface.AddVertex(std::move(vertex));
    }
    surface.AddFace(std::make_unique<XMaille>(v[0], v[1], v[2]))->m_edgeFlags |= 7;
    surface.AddFace(std::make_unique<XMaille>(v[0], v[2], v[3]))->m_edgeFlags |= 7;
    surface.m_flags |= 32;
    return 1;
}

bool GetElevationAt(const XPolyline& surface, double& z, double x, double y) {
    const auto& faceList = surface.GetFaceList();
    for (const auto& face : faceList) {
        if (!face->HasCorners() || face->LocatePoint(x, y) == 0) continue;
        double a, b, c, d;
        if (!PlaneFrom3Points(terrain::At(face->m_p[0]), terrain::At(face->m_p[1]), terrain::At(face->m_p[2]),
                              a, b, c, d))
            continue;
        if (std::fabs(c) <= 0.00001) continue;
        z = -(a * x + b * y + d) / c;
        return true;
    }
    return false;
}

bool AddSolidFace(XPolyline& surface, const XSolid& face) {
    const auto& faceList = surface.GetFaceList();
    const std::size_t before = faceList.size();
    surface.AddFace(face.m_corners);
    for (auto it = std::next(faceList.begin(), static_cast<long>(before)); it != faceList.end(); ++it)
        (*it)->UpdateExtents();
    return true;
}

bool ClipMeshByPolygon(XPolyline& surface, const XPolyline& polygon) {
    auto& faceList = XSurfaceLists::Faces(surface);
    if (faceList.empty() || polygon.HasFaces()) return false;
    faceList.remove_if([&](const std::unique_ptr<XMaille>& f) {
        if (!f->HasCorners()) return false;
        const double centroid[3] = {(f->m_p[0]->m_x + f->m_p[1]->m_x + f->m_p[2]->m_x) / 3,
                                    (f->m_p[0]->m_y + f->m_p[1]->m_y + f->m_p[2]->m_y) / 3, 0};
        return polygon.IsPointInside(centroid) == 0;
    });
    return false;
}

void SortVerticesByXY(const XPolyline& polyline, std::vector<XVertex*>& sorted) {
    const auto& vertexList = polyline.GetVertexList();
    sorted.clear();
    for (const auto& v : vertexList)
        sorted.push_back(v.get());
    std::stable_sort(sorted.begin(), sorted.end(), [](const XVertex* a, const XVertex* b) {
        return a->m_x < b->m_x || (a->m_x == b->m_x && a->m_y < b->m_y);
    });
}
