// How the faces of surfaces hang together: a surface falls apart into its
// connected pieces, is cut along a line whose vertices are doubled so that
// the faces on either side part, and is crossed with another surface along
// the lines where their faces meet.
//
// The faces of a vertex come from an adjacency built once, and the crossing
// segments are chained through a grid of their ends, so that large surfaces
// are handled in time close to their size.
#include "surfaces/terrain/XSurfaceCuts.h"

#include "surfaces/terrain/FaceIndex.h"
#include "surfaces/terrain/PlanGrid.h"
#include "surfaces/terrain/XBreaklines.h"
#include "surfaces/terrain/XSurfaceLists.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <limits>
#include <unordered_map>

namespace {

constexpr double kSame = 0.00001;

bool SamePoint3(const XVertex& v, const XVertex& w) {
    return std::fabs(v.m_x - w.m_x) < kSame && std::fabs(v.m_y - w.m_y) < kSame &&
           std::fabs(v.m_z - w.m_z) < kSame;
}

bool Holds(const XMaille& face, const XVertex* v) {
    return v && (face.m_p[0] == v || face.m_p[1] == v || face.m_p[2] == v || face.m_p[3] == v);
}

} // namespace

bool SplitMeshComponents(XPolyline& surface, std::vector<std::unique_ptr<XPolyline>>& pieces) {
    auto& vertexList = XSurfaceLists::Vertices(surface);
    auto& faceList = XSurfaceLists::Faces(surface);
    if (faceList.empty() || vertexList.size() < 3) return false;
    std::unordered_map<const XVertex*, std::uint32_t> number;
    number.reserve(vertexList.size());
    std::vector<XVertex*> vertices;
    vertices.reserve(vertexList.size());
    for (const auto& v : vertexList) {
        number.emplace(v.get(), static_cast<std::uint32_t>(vertices.size()));
        vertices.push_back(v.get());
    }
    std::vector<XMaille*> faces;
    faces.reserve(faceList.size());
    for (const auto& f : faceList)
        faces.push_back(f.get());
    // The faces of each vertex, in list order.
    std::vector<std::vector<std::uint32_t>> facesOf(vertices.size());
    for (std::uint32_t k = 0; k < faces.size(); ++k)
        for (const XVertex* corner : faces[k]->m_p)
            if (corner) {
                auto it = number.find(corner);
                if (it != number.end()) facesOf[it->second].push_back(k);
            }
    constexpr std::uint32_t kNone = std::numeric_limits<std::uint32_t>::max();
    std::vector<std::uint32_t> vertexPiece(vertices.size(), kNone), facePiece(faces.size(), kNone);
    // Each piece as the Part's walk finds it: the corners of its first face,
    // then the vertex set walked in order while it grows.
    std::vector<std::vector<std::uint32_t>> pieceVertices, pieceFaces;
    for (std::uint32_t first = 0; first < faces.size(); ++first) {
        if (facePiece[first] != kNone) continue;
        const auto id = static_cast<std::uint32_t>(pieceVertices.size());
        std::vector<std::uint32_t> set, faceSet;
        auto take = [&](std::uint32_t k) {
            for (const XVertex* corner : faces[k]->m_p) {
                if (!corner) continue;
                auto it = number.find(corner);
                if (it == number.end() || vertexPiece[it->second] != kNone) continue;
                vertexPiece[it->second] = id;
                set.push_back(it->second);
            }
            if (facePiece[k] == kNone) {
                facePiece[k] = id;
                faceSet.push_back(k);
            }
        };
        take(first);
        for (std::size_t walked = 0; walked < set.size(); ++walked)
            for (std::uint32_t k : facesOf[set[walked]])
                take(k);
        pieceVertices.push_back(std::move(set));
        pieceFaces.push_back(std::move(faceSet));
    }
    if (pieceVertices.size() < 2) return false;
    const auto kept = static_cast<std::uint32_t>(pieceVertices.size() - 1);
    for (std::uint32_t id = 0; id < kept; ++id) {
        auto part = std::make_unique<XPolyline>();
        part->m_pDoc = surface.m_pDoc;
        std::unordered_map<const XVertex*, XVertex*> copyOf;
        copyOf.reserve(pieceVertices[id].size());
        for (std::uint32_t k : pieceVertices[id]) {
            std::unique_ptr<XVertex> copy(static_cast<XVertex*>(vertices[k]->Clone()));
            copy->m_pDoc = surface.m_pDoc;
            copyOf.emplace(vertices[k], copy.get());
            part->AddVertex(std::move(copy));
        }
        for (std::uint32_t k : pieceFaces[id]) {
            std::unique_ptr<XMaille> face(static_cast<XMaille*>(faces[k]->Clone()));
            for (XVertex*& corner : face->m_p)
                if (corner) corner = copyOf.at(corner);
            part->AddFace(std::move(face));
        }
        part->UpdateExtents();
        pieces.push_back(std::move(part));
    }
    // The pieces moved out leave the surface with their vertices and faces.
    faceList.remove_if([&](const std::unique_ptr<XMaille>& f) {
        const XVertex* corner = f->m_p[0];
        auto it = corner ? number.find(corner) : number.end();
        return it != number.end() && vertexPiece[it->second] != kNone && vertexPiece[it->second] < kept;
    });
    for (auto it = vertexList.begin(); it != vertexList.end();) {
        const std::uint32_t piece = vertexPiece[number.at(it->get())];
        if (piece != kNone && piece < kept) {
            XSurfaceLists::VertexLeaving(surface, **it);
            it = vertexList.erase(it);
        } else {
            ++it;
        }
    }
    surface.UpdateExtents();
    return true;
}

bool CutMeshAlong(XPolyline& surface, const XPolyline& line,
                  std::vector<std::unique_ptr<XPolyline>>& pieces) {
    const auto& vertexList = surface.GetVertexList();
    const auto& faceList = surface.GetFaceList();
    if (faceList.empty()) return false;
    std::unique_ptr<XPolyline> draped = DrapeOnMesh(line, surface, true);
    if (!draped) return false;
    if (ApplyBreakline(surface, *draped) == 0) return true;
    // The chain: the surface vertex under each vertex of the draped line.
    PlanGrid grid(0.01, vertexList.size());
    std::vector<XVertex*> surfaceVertices;
    surfaceVertices.reserve(vertexList.size());
    for (const auto& v : vertexList) {
        grid.Insert(static_cast<std::uint32_t>(surfaceVertices.size()), v->m_x, v->m_y);
        surfaceVertices.push_back(v.get());
    }
    std::vector<XVertex*> chain;
    for (const auto& v : draped->GetVertexList()) {
        std::uint32_t best = static_cast<std::uint32_t>(surfaceVertices.size());
        auto consider = [&](std::uint32_t k) {
            if (k < best && SamePoint3(*surfaceVertices[k], *v)) best = k;
        };
        if (!grid.ForEachNear(v->m_x, v->m_y, kSame, consider))
            for (std::uint32_t k = 0; k < surfaceVertices.size(); ++k)
                consider(k);
        if (best == surfaceVertices.size()) continue;
        // A vertex met twice in a row makes no chain edge.
        if (!chain.empty() && chain.back() == surfaceVertices[best]) continue;
        chain.push_back(surfaceVertices[best]);
    }
    // The faces that ever held each vertex, in list order; filtered by what
    // they hold now when used.
    std::unordered_map<const XVertex*, std::vector<XMaille*>> facesOf;
    for (const auto& f : faceList)
        for (const XVertex* corner : f->m_p)
            if (corner) facesOf[corner].push_back(f.get());
    auto doubled = [&](const XVertex& v) {
        std::unique_ptr<XVertex> copy(static_cast<XVertex*>(v.Clone()));
        copy->m_pDoc = surface.m_pDoc;
        XVertex* made = copy.get();
        surface.AddVertex(std::move(copy));
        return made;
    };
    auto repoint = [&](XMaille& face, XVertex* from, XVertex* to) {
        for (XVertex*& corner : face.m_p)
            if (corner == from) {
                corner = to;
                facesOf[to].push_back(&face);
            }
    };
    if (!chain.empty()) {
        XVertex* previousCopy = doubled(*chain[0]);
        for (std::size_t i = 1; i < chain.size(); ++i) {
            XVertex* s0 = chain[i - 1];
            XVertex* s1 = chain[i];
            XVertex* d0 = previousCopy;
            XVertex* d1 = doubled(*s1);
            previousCopy = d1;
            XVertex* after = i + 1 < chain.size() ? chain[i + 1] : nullptr;
            std::vector<XMaille*> edgeFaces;
            for (XMaille* f : facesOf[s0])
                if (Holds(*f, s0) && Holds(*f, s1) &&
                    std::find(edgeFaces.begin(), edgeFaces.end(), f) == edgeFaces.end())
                    edgeFaces.push_back(f);
            if (edgeFaces.size() < 2) continue;
            // The side face: the one of the first two on the left of the chain.
            auto third = [&](const XMaille& f) -> const XVertex* {
                for (int k = 0; k < 3; ++k)
                    if (f.m_p[k] != s0 && f.m_p[k] != s1) return f.m_p[k];
                return nullptr;
            };
            auto leftOf = [&](const XMaille& f) {
                const XVertex* c = third(f);
                return c &&
                       (s1->m_x - s0->m_x) * (c->m_y - s0->m_y) - (s1->m_y - s0->m_y) * (c->m_x - s0->m_x) >
                           0;
            };
            XMaille* side = leftOf(*edgeFaces[0]) ? edgeFaces[0] : edgeFaces[1];
            repoint(*side, s0, d0);
            repoint(*side, s1, d1);
            // The faces on the side face's side that turn about s0 or s1,
            // reached across their edges from it, up to the chain edges before
            // and after (faces holding both ends of this chain edge, or the
            // next chain vertex, are the other side's or the next edge's).
            std::deque<XMaille*> queue{side};
            while (!queue.empty()) {
                XMaille* f = queue.front();
                queue.pop_front();
                for (const XVertex* x : f->m_p) {
                    if (!x || x == d0 || x == d1) continue;
                    for (auto [s, d] : {std::pair{s0, d0}, std::pair{s1, d1}}) {
                        if (!Holds(*f, d)) continue;
                        for (XMaille* g : facesOf[s]) {
                            if (!Holds(*g, s) || !Holds(*g, x) || Holds(*g, d0) || Holds(*g, d1) ||
                                (Holds(*g, s0) && Holds(*g, s1)) || Holds(*g, after))
                                continue;
                            repoint(*g, s0, d0);
                            repoint(*g, s1, d1);
                            queue.push_back(g);
                        }
                    }
                }
            }
        }
    }
    for (const auto& f : faceList)
        f->UpdateExtents();
    surface.UpdateExtents();
    SplitMeshComponents(surface, pieces);
    return true;
}

int IntersectMeshes(const XPolyline& surface, const XPolyline& other,
                    std::vector<std::unique_ptr<XPolyline>>& lines) {
    const auto& faceList = surface.GetFaceList();
    if (faceList.empty() || other.GetFaceList().empty()) return 0;
    const FaceIndex index(other);
    std::vector<std::unique_ptr<CSegment>> segments;
    std::vector<std::uint32_t> near;
    for (const auto& face : faceList) {
        face->UpdateExtents();
        const XEntityExtents& e = face->GetExtents();
        index.Near(e.xmin, e.ymin, e.xmax, e.ymax, near);
        for (std::uint32_t k : near)
            face->IntersectFace(*index.At(k), segments);
    }
    if (segments.empty()) return static_cast<int>(lines.size());
    // Chaining: each step attaches the first remaining segment, in list
    // order, with an end at the head or the tail; the grid of the ends finds
    // the candidates.
    const std::size_t n = segments.size();
    double minX = segments[0]->m_start[0], maxX = minX, minY = segments[0]->m_start[1], maxY = minY;
    for (const auto& s : segments)
        for (const double* p : {s->m_start, s->m_end}) {
            minX = std::min(minX, p[0]), maxX = std::max(maxX, p[0]);
            minY = std::min(minY, p[1]), maxY = std::max(maxY, p[1]);
        }
    PlanGrid ends(PlanGrid::CellFor(maxX - minX, maxY - minY, 2 * n), 2 * n);
    for (std::uint32_t k = 0; k < n; ++k) {
        ends.Insert(2 * k, segments[k]->m_start[0], segments[k]->m_start[1]);
        ends.Insert(2 * k + 1, segments[k]->m_end[0], segments[k]->m_end[1]);
    }
    std::vector<bool> used(n, false);
    auto near2 = [](const double* p, const XVertex& v) {
        return std::fabs(p[0] - v.m_x) < kSame && std::fabs(p[1] - v.m_y) < kSame;
    };
    // The first unused segment with an end at the vertex, n when none.
    auto firstAt = [&](const XVertex& v) {
        std::uint32_t best = static_cast<std::uint32_t>(n);
        auto consider = [&](std::uint32_t id) {
            const std::uint32_t k = id / 2;
            if (k >= best || used[k]) return;
            const double* p = id % 2 ? segments[k]->m_end : segments[k]->m_start;
            if (near2(p, v)) best = k;
        };
        if (!ends.ForEachNear(v.m_x, v.m_y, kSame, consider))
            for (std::uint32_t id = 0; id < 2 * n; ++id)
                consider(id);
        return best;
    };
    std::size_t next = 0;
    while (true) {
        while (next < n && used[next])
            ++next;
        if (next == n) break;
        auto polyline = std::make_unique<XPolyline>();
        polyline->m_pDoc = surface.m_pDoc;
        used[next] = true;
        const CSegment& s = *segments[next];
        polyline->AddVertex(std::make_unique<XVertex>(s.m_start[0], s.m_start[1], s.m_start[2]));
        polyline->AddVertex(std::make_unique<XVertex>(s.m_end[0], s.m_end[1], s.m_end[2]));
        while (true) {
            const XVertex& head = *polyline->FirstVertex();
            const XVertex& tail = *polyline->LastVertex();
            const std::uint32_t k = std::min(firstAt(head), firstAt(tail));
            if (k == n) break;
            used[k] = true;
            const CSegment& t = *segments[k];
            const double* put = nullptr;
            bool before = true;
            if (near2(t.m_start, head))
                put = t.m_end;
            else if (near2(t.m_end, head))
                put = t.m_start;
            else if (near2(t.m_start, tail))
                put = t.m_end, before = false;
            else
                put = t.m_start, before = false;
            auto v = std::make_unique<XVertex>(put[0], put[1], put[2]);
            if (before)
                polyline->InsertVertexAtStart(std::move(v));
            else
                polyline->AddVertex(std::move(v));
        }
        polyline->UpdateExtents();
        lines.push_back(std::move(polyline));
    }
    return static_cast<int>(lines.size());
}
