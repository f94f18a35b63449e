// The surface model as a whole: triangulating a polyline's own vertices,
// appending faces, extents, boundary, the level plane, the height at a point,
// 3D faces read from a drawing and clipping to a polygon.
#include "surfaces/terrain/XSurfaceMesh.h"

#include "entities/XSolid.h"
#include "geodesy/XMath.h"
#include "platform/system/HeapRoom.h"
#include "platform/text/Text.h"
#include "settings/Texts.h"
#include "settings/XMessageHook.h"
#include "surfaces/terrain/Delaunay.h"
#include "surfaces/terrain/PlanGrid.h"
#include "surfaces/terrain/TerrainSupport.h"
#include "surfaces/terrain/XSurfaceLists.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <utility>

namespace {

constexpr double kDuplicate = 0.0001;
// Vertices fewer than this are triangulated without reporting progress.
constexpr std::size_t kProgressStep = 65536;

// A page the process touches for the first time costs the system a fault
// and zeroes (on a virtual machine, its host's work too). The faces, some
// 500 MB at a million points, have storage of their own (XMaille) whose
// pages are made ahead on threads of their own; the arrays below and the
// Delaunay step's memory come from the heap, on which room is made ahead
// the same way above this many points.
constexpr std::size_t kRoomAheadPoints = 110000;
constexpr std::size_t kRoom = 128u << 20;
// Vertices read this far ahead of their use.
constexpr std::size_t kVerticesAhead = 8;

bool IsFinite(const XVertex& v) {
    return std::isfinite(v.m_x) && std::isfinite(v.m_y) && std::isfinite(v.m_z);
}

// A vertex's position beside it, one cache line each.
struct alignas(32) Corner {
    double x, y, z;
    XVertex* vertex;
};

// The cell of a plan position, and the key of a cell: far positions share
// the edge cells, the exact test sorts them out.
constexpr double kDuplicateCell = 0.01;
std::int64_t CellIndex(double v) {
    const double cell = std::floor(v / kDuplicateCell);
    if (!(cell > -1e15)) return -1000000000000000LL;
    if (!(cell < 1e15)) return 1000000000000000LL;
    return static_cast<std::int64_t>(cell);
}
std::uint64_t CellKey(std::int64_t ix, std::int64_t iy) {
    const std::uint64_t k =
        static_cast<std::uint64_t>(ix) * 0x9E3779B97F4A7C15ull ^ static_cast<std::uint64_t>(iy);
    return k * 0xD6E8FEB86659FD93ull;
}

bool Near(const Corner& a, const Corner& b) {
    return std::fabs(a.x - b.x) < kDuplicate && std::fabs(a.y - b.y) < kDuplicate;
}

// The points that go, marked in gone, and their number: a point goes when
// an earlier one that stays lies within kDuplicate of it in x and in y.
//
// Each point is entered under every cell its tolerance box meets, so two
// points near each other share at least the cell of the second. The entries
// are first spread by key over parts small enough to stay in cache, then
// each part is hashed on its own: a table over the whole set would cost a
// cache miss per point at a million points. That finds the points with a
// neighbour near, rare as a rule; only they are then taken in list order,
// each against those kept before it.
int FindDuplicates(const std::vector<Corner>& points, std::vector<char>& gone) {
    struct Entry {
        std::uint64_t key;
        std::uint32_t point;
    };
    const std::size_t n = points.size();
    gone.assign(n, 0);
    auto forEachCell = [&](const Corner& c, auto&& f) {
        const std::int64_t ix0 = CellIndex(c.x - kDuplicate), ix1 = CellIndex(c.x + kDuplicate);
        const std::int64_t iy0 = CellIndex(c.y - kDuplicate), iy1 = CellIndex(c.y + kDuplicate);
        for (std::int64_t ix = ix0; ix <= ix1; ++ix)
            for (std::int64_t iy = iy0; iy <= iy1; ++iy)
                f(CellKey(ix, iy));
    };
    int partBits = 0;
    while (partBits < 16 && (n >> partBits) > 2048)
        ++partBits;
    const std::size_t parts = std::size_t{1} << partBits;
    auto partOf = [&](std::uint64_t key) {
        return partBits == 0 ? 0 : static_cast<std::size_t>(key >> (64 - partBits));
    };
    std::vector<std::uint32_t> start(parts + 1, 0);
    for (const Corner& c : points)
        forEachCell(c, [&](std::uint64_t key) { ++start[partOf(key) + 1]; });
    for (std::size_t p = 0; p < parts; ++p)
        start[p + 1] += start[p];
    std::vector<Entry> entries(start[parts]);
    {
        std::vector<std::uint32_t> fill(start.begin(), start.end() - 1);
        for (std::uint32_t i = 0; i < n; ++i)
            forEachCell(points[i], [&](std::uint64_t key) { entries[fill[partOf(key)]++] = Entry{key, i}; });
    }

    // Within a part, each entry meets those before it under the same key.
    // A cell holding many points (a pile of one point repeated) has them all
    // taken in order below rather than met pair by pair.
    constexpr std::uint32_t kNone = 0xFFFFFFFFu, kCrowded = 32;
    std::vector<char> near(n, 0);
    std::vector<std::uint32_t> table, next, count;
    for (std::size_t p = 0; p < parts; ++p) {
        const std::uint32_t first = start[p], size = start[p + 1] - first;
        if (size < 2) continue;
        std::size_t slots = 16;
        while (slots < 2 * static_cast<std::size_t>(size))
            slots *= 2;
        table.assign(slots, kNone);
        count.assign(slots, 0);
        next.assign(size, kNone);
        for (std::uint32_t e = 0; e < size; ++e) {
            const Entry& entry = entries[first + e];
            std::size_t s = static_cast<std::size_t>(entry.key) & (slots - 1);
            while (table[s] != kNone && entries[first + table[s]].key != entry.key)
                s = (s + 1) & (slots - 1);
            next[e] = table[s];
            table[s] = e;
            if (++count[s] > kCrowded) {
                near[entry.point] = 1;
                continue;
            }
            if (count[s] == kCrowded) {
                for (std::uint32_t o = e; o != kNone; o = next[o])
                    near[entries[first + o].point] = 1;
                continue;
            }
            for (std::uint32_t o = next[e]; o != kNone; o = next[o]) {
                const std::uint32_t other = entries[first + o].point;
                if (other != entry.point && Near(points[other], points[entry.point]))
                    near[other] = near[entry.point] = 1;
            }
        }
    }
    // A point without a neighbour near stays and decides nothing for the
    // others: those with one, in list order, as the rule says.
    std::vector<std::uint32_t> candidates;
    for (std::uint32_t i = 0; i < n; ++i)
        if (near[i]) candidates.push_back(i);
    if (candidates.empty()) return 0;
    PlanGrid grid(kDuplicateCell, candidates.size());
    std::vector<std::uint32_t> kept;
    int removed = 0;
    for (const std::uint32_t i : candidates) {
        const Corner& c = points[i];
        bool duplicate = false;
        grid.ForEachNear(c.x, c.y, kDuplicate, [&](std::uint32_t k) {
            if (!duplicate && Near(points[kept[k]], c)) duplicate = true;
        });
        if (duplicate) {
            gone[i] = 1;
            ++removed;
            continue;
        }
        grid.Insert(static_cast<std::uint32_t>(kept.size()), c.x, c.y);
        kept.push_back(i);
    }
    return removed;
}

} // namespace

int Triangulate(XPolyline& surface, const TerrainProgress& progress) {
    auto& vertexList = XSurfaceLists::Vertices(surface);
    auto& faceList = XSurfaceLists::Faces(surface);
    if (vertexList.size() < 3) return 0;
    if (progress) progress(0);
    surface.m_flags = 192;
    faceList.clear();

    // Room for the arrays below and the Delaunay step's own memory, made
    // while the list is walked.
    if (vertexList.size() > kRoomAheadPoints) platform::PrepareHeapRoom(kRoom);
    // One walk of the list gathers the positions; everything after works on
    // them in arrays. A point without position takes no part in the surface.
    // The vertices lie anywhere on the heap: their addresses are taken from
    // the list first, so that each is asked for some way ahead of its use.
    std::vector<XVertex*> listed;
    listed.reserve(vertexList.size());
    for (auto& vertex : vertexList)
        listed.push_back(vertex.get());
    std::vector<Corner> points;
    points.reserve(listed.size());
    for (std::size_t i = 0; i < listed.size(); ++i) {
        if (progress && i % kProgressStep == 0) progress(static_cast<int>(i * 50 / listed.size()));
        if (i + kVerticesAhead < listed.size()) {
            const XVertex* ahead = listed[i + kVerticesAhead];
            __builtin_prefetch(&ahead->m_x);
            __builtin_prefetch(&ahead->m_flags, 1);
        }
        XVertex& v = *listed[i];
        if (!IsFinite(v)) continue;
        v.m_flags = 192; // those that go are deleted below
        points.push_back({v.m_x, v.m_y, v.m_z, &v});
    }
    std::vector<XVertex*>().swap(listed);

    // A vertex goes when an earlier vertex that stays lies within the
    // tolerance in x and in y: that is what removing, for each vertex in turn,
    // every later one near it leaves.
    std::vector<char> gone;
    const int removed = FindDuplicates(points, gone);
    if (removed > 0) {
        std::size_t at = 0, finite = 0;
        for (auto it = vertexList.begin(); it != vertexList.end();) {
            if (!IsFinite(**it)) {
                ++it;
                continue;
            }
            const bool goes = gone[finite++] != 0;
            if (goes) {
                it = vertexList.erase(it);
                continue;
            }
            points[at++] = points[finite - 1];
            ++it;
        }
        points.resize(at);
        XShowMessage(kMbIconInformation, platform::text::Format(GetFormatString(54328).c_str(), removed));
    }

    std::vector<std::array<double, 2>> kept;
    kept.reserve(points.size());
    for (const Corner& c : points)
        kept.push_back({c.x, c.y});
    // The corners come numbered along the insertion order: the faces, made
    // in that order too, then read the positions mostly in order.
    std::vector<std::uint32_t> order;
    const auto triangles = DelaunayTriangles(kept, order);
    std::vector<std::array<double, 2>>().swap(kept);
    // The faces' storage is made ready from here on, just ahead of the
    // faces: made during the Delaunay step, its pages slow the step down
    // more than they save, the step growing the heap as it goes.
    XMaille::ReserveStorage(triangles.size());
    {
        std::vector<Corner> along(order.size());
        for (std::size_t i = 0; i < order.size(); ++i) {
            if (i + 16 < order.size()) __builtin_prefetch(&points[order[i + 16]]);
            along[i] = points[order[i]];
        }
        points.swap(along);
    }
    if (progress) progress(75);
    if (triangles.empty()) {
        XShowMessage(kMbIconInformation, "impossible de trianguler");
        surface.UpdateExtents();
        if (progress) progress(100);
        return 0;
    }
    // As AddMaille makes them, with each face's box and circle, and the
    // surface's extents, worked out here from the positions gathered: at a
    // million points the corners themselves are cache misses, which a pass
    // over the faces would take again.
    XEntityExtents box;
    for (std::size_t i = 0; i < triangles.size(); ++i) {
        const auto& t = triangles[i];
        if (i + 16 < triangles.size())
            for (std::uint32_t k : triangles[i + 16])
                __builtin_prefetch(&points[k]);
        const Corner &a = points[t[0]], &b = points[t[1]], &c = points[t[2]];
        auto face = std::make_unique<XMaille>(a.vertex, b.vertex, c.vertex);
        face->m_edgeFlags |= 7;
        face->m_pDoc = surface.m_pDoc;
        face->m_pLayer = surface.m_pLayer;
        face->UpdateTriangleExtents(&a.x, &b.x, &c.x);
        const XEntityExtents& e = face->GetExtents();
        if (i == 0) {
            box = e;
        } else {
            box.xmin = std::min(box.xmin, e.xmin), box.xmax = std::max(box.xmax, e.xmax);
            box.ymin = std::min(box.ymin, e.ymin), box.ymax = std::max(box.ymax, e.ymax);
            box.zmin = std::min(box.zmin, e.zmin), box.zmax = std::max(box.zmax, e.zmax);
        }
        faceList.push_back(std::move(face));
    }
    surface.UpdateExtentsFromFaces(box);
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
