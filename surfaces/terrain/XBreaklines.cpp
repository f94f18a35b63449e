// Breaklines and draping: a polyline laid over a surface model, and a 3D
// line forced into it so that the surface follows the line's own heights.

#include "surfaces/terrain/XBreaklines.h"

#include "geodesy/XMath.h"
#include "surfaces/terrain/FaceIndex.h"
#include "surfaces/terrain/TerrainSupport.h"

#include <cmath>

namespace {

// Plan tolerances, applied to x and y separately. kSame merges points along the draped line;
// kCorner, ten times wider, decides that a point is already a corner of a face and must not split
// it.
constexpr double kSame = 0.00001;
constexpr double kCorner = 0.0001;

using VertexList = std::list<std::unique_ptr<XVertex>>;

// Takes ownership of what Clone returns. The copy brings the arc data and flags of its source
// along, so callers overwrite what does not suit the new place.
std::unique_ptr<XVertex> CopyVertex(const XVertex& v) {
    return std::unique_ptr<XVertex>(static_cast<XVertex*>(v.Clone()));
}

// Compares each axis alone and ignores height: points 0.000009 apart in both x and y are the same,
// though their distance is about 0.0000127.
bool SamePlan(double x, double y, const XVertex& v) {
    return std::fabs(x - v.m_x) <= kSame && std::fabs(y - v.m_y) <= kSame;
}

// The arc that starts at v, made to end at the point.
void EndArcAt(XVertex& v, const XVertex& end) {
    if (!v.IsArc()) return;
    const double start[3] = {v.m_x, v.m_y, v.m_z}, to[3] = {end.m_x, end.m_y, end.m_z};
    // Centre and radius are kept and only the end moves, so the parts of a divided arc stay on the
    // one circle.
    XVertex::SetArcFromCentre(v, v.m_arcCentre[0], v.m_arcCentre[1], v.m_radius, start, to, 0);
}

// One crossing of the segment a-b, kept in order of plan distance from a.
void InsertCrossing(double x, double y, const XVertex& a, const XVertex& b, VertexList& points,
                    bool heightsFromSurface, const XMaille& face) {
    // The ends of the segment are added by Drape itself, from the faces that hold them, so a
    // crossing there would be a duplicate.
    if (SamePlan(x, y, a) || SamePlan(x, y, b)) return;
    const double d = std::hypot(x - a.m_x, y - a.m_y);
    auto at = points.begin();
    for (; at != points.end(); ++at) {
        // An edge shared by two faces yields the same crossing twice; the first one stays, with
        // the height it got from its face.
        if (SamePlan(x, y, **at)) return;
        // With points at distances 0, 3 and 8 from a, a crossing at 5 stops at the third and is
        // inserted before it.
        if (std::hypot((*at)->m_x - a.m_x, (*at)->m_y - a.m_y) > d) break;
    }
    // Copied from a so that on an arc the new vertex has the centre and radius that EndArcAt needs
    // below.
    auto vertex = CopyVertex(a);
    vertex->m_x = x, vertex->m_y = y;
    if (heightsFromSurface) {
        // When the face gives no height, the vertex keeps the height copied from a.
        double z = a.m_z;
        if (face.GetZAt(x, y, z)) vertex->m_z = z;
    } else {
        const double length = std::hypot(b.m_x - a.m_x, b.m_y - a.m_y);
        // Linear between the ends: with heights 10 and 14 and a length of 8, a crossing at
        // distance 2 gets 10 + 4 * 2 / 8 = 11. A zero length would divide by zero, so a's height
        // is used.
        vertex->m_z = length > 0 ? a.m_z + (b.m_z - a.m_z) * d / length : a.m_z;
    }
    XVertex* made = vertex.get();
    auto placed = points.insert(at, std::move(vertex));
    // The new vertex divides an arc in two: the one before it now ends here, and its own ends at
    // the next point.
    if (placed != points.begin()) EndArcAt(**std::prev(placed), *made);
    if (std::next(placed) != points.end()) EndArcAt(*made, **std::next(placed));
}

// A copy of a point of the line lying on the face, with the face's height when asked.
std::unique_ptr<XVertex> CopyOnFace(const XVertex& v, const XMaille& face, bool heightsFromSurface) {
    auto copy = CopyVertex(v);
    double z = v.m_z;
    if (heightsFromSurface && face.GetZAt(v.m_x, v.m_y, z)) copy->m_z = z;
    return copy;
}

// Goes through the line segment by segment, gathers in work the end points and edge crossings
// found on the nearby faces, sorted from a towards b, and appends them to a single result. That
// result is created at the first segment that touches a face, so a line that misses the surface
// gives null.
std::unique_ptr<XPolyline> Drape(const XPolyline& line, const FaceIndex& index, bool heightsFromSurface) {
    std::unique_ptr<XPolyline> result;
    bool firstSegment = true;
    std::vector<std::uint32_t> near;
    ForEachSegment(line.GetVertexList(), line.IsClosed(), [&](const XVertex& a, const XVertex& b) {
        VertexList work;
        const bool arc = a.IsArc();
        double box[4] = {std::min(a.m_x, b.m_x), std::min(a.m_y, b.m_y), std::max(a.m_x, b.m_x),
                         std::max(a.m_y, b.m_y)};
        // An arc can swell beyond the box of its ends, so the box of the full circle is added: for
        // centre (0, 0) and radius 5, an arc from (5, 0) to (0, 5) searches from -5 to 5 both
        // ways.
        if (arc) {
            const double r = std::fabs(a.m_radius);
            box[0] = std::min(box[0], a.m_arcCentre[0] - r), box[1] = std::min(box[1], a.m_arcCentre[1] - r);
            box[2] = std::max(box[2], a.m_arcCentre[0] + r), box[3] = std::max(box[3], a.m_arcCentre[1] + r);
        }
        // Only faces whose boxes meet the segment's can hold its points.
        index.Near(box[0], box[1], box[2], box[3], near);
        for (std::uint32_t k : near) {
            const XMaille& face = *index.At(k);
            if (!face.HasCorners()) continue;
            // Later segments start where the one before ended, and that point was already tested
            // there as b.
            if (firstSegment && face.LocatePoint(a.m_x, a.m_y) != 0)
                work.push_front(CopyOnFace(a, face, heightsFromSurface));
            if (face.LocatePoint(b.m_x, b.m_y) != 0) {
                auto copy = CopyOnFace(b, face, heightsFromSurface);
                // Must come before the push, while back() is still the vertex that precedes b.
                if (!work.empty()) EndArcAt(*work.back(), *copy);
                work.push_back(std::move(copy));
            }
            const XVertex* p1 = face.m_p[0];
            const XVertex* p2 = face.m_p[1];
            const XVertex* p3 = face.m_p[2];
            const XVertex* edges[3][2] = {{p1, p2}, {p1, p3}, {p3, p2}};
            for (const auto& edge : edges) {
                const XVertex& s = *edge[0];
                const XVertex& e = *edge[1];
                if (arc) {
                    // An arc with a negative bulge is passed from b to a, so that both signs reach
                    // the intersection turning the same way. InsertCrossing still gets a and b in
                    // line order, since it sorts by distance from a.
                    const XVertex& from = a.m_bulge < 0 ? b : a;
                    const XVertex& to = a.m_bulge < 0 ? a : b;
                    double x1, y1, x2, y2;
                    const int found =
                        IntersectSegmentArc(s.m_x, s.m_y, e.m_x, e.m_y, a.m_arcCentre[0], a.m_arcCentre[1],
                                            from.m_x, from.m_y, to.m_x, to.m_y, x1, y1, x2, y2);
                    if (found >= 1) InsertCrossing(x1, y1, a, b, work, heightsFromSurface, face);
                    if (found >= 2) InsertCrossing(x2, y2, a, b, work, heightsFromSurface, face);
                } else {
                    double x, y;
                    if (IntersectSegments(a.m_x, a.m_y, b.m_x, b.m_y, s.m_x, s.m_y, e.m_x, e.m_y, x, y))
                        InsertCrossing(x, y, a, b, work, heightsFromSurface, face);
                }
            }
        }
        firstSegment = false;
        if (work.empty()) return true;
        if (!result) result = std::make_unique<XPolyline>();
        if (result->GetVertexList().size() > 1) EndArcAt(*result->LastVertex(), *work.front());
        for (auto& v : work)
            result->AddVertex(std::move(v));
        return true;
    });
    if (!result) return nullptr;
    // Without surface heights the vertices keep the flags copied from the line.
    if (heightsFromSurface) {
        result->m_flags |= XPolyline::k3D;
        for (const auto& v : result->GetVertexList())
            v->m_flags = 32;
    }
    // An end point is added once for each face that holds it, so one lying on a shared edge or
    // corner appears several times in a row until here.
    result->RemoveCoincidentVertices();
    return result;
}

} // namespace

// A height of exactly 0 counts as unknown. Heights 0, 5, 6, 0, 7, 0, 8, 9 give two pieces, 5-6 and
// 8-9; the lone 7 is dropped because a piece needs two vertices.
int SplitAtUnknownHeights(const XPolyline& line, std::vector<std::unique_ptr<XPolyline>>& pieces) {
    const auto& vertexList = line.GetVertexList();
    // The runs of vertices with a height, each copied with the polyline's properties.
    auto it = vertexList.begin();
    while (it != vertexList.end()) {
        while (it != vertexList.end() && (*it)->m_z == 0)
            ++it;
        if (it == vertexList.end()) break;
        auto piece = std::unique_ptr<XPolyline>(static_cast<XPolyline*>(line.Clone()));
        if (!piece) break; // fewer than two vertices: no run to keep
        // The clone is wanted for its properties only. Faces go before vertices because their
        // corners point at vertices.
        piece->DeleteFaces();
        piece->DeleteVertices();
        piece->SetClosed(false);
        for (; it != vertexList.end() && (*it)->m_z != 0; ++it)
            piece->AddVertex(CopyVertex(**it));
        if (piece->GetVertexList().size() > 1) {
            // The last vertex may start an arc towards a vertex that is not in this piece.
            piece->LastVertex()->m_bulge = 0;
            piece->UpdateExtents();
            pieces.push_back(std::move(piece));
        }
    }
    return static_cast<int>(pieces.size());
}

std::unique_ptr<XPolyline> DrapeOnMesh(const XPolyline& line, const XPolyline& surface,
                                       bool heightsFromSurface) {
    const auto& vertexList = line.GetVertexList();
    if (!surface.HasFaces() || vertexList.size() < 2) return nullptr;
    // The index holds plain pointers to the surface's faces, so it is built for this call and
    // dropped with it.
    const FaceIndex index(surface);
    return Drape(line, index, heightsFromSurface);
}

// Forces the line into the mesh piece by piece: arcs become chords, the chords are draped with the
// line's own heights, and each draped point becomes a corner by dividing the face or edge it lies
// on. Points inside faces are handled first; the second pass then meets them as corners and skips
// them.
int ApplyBreakline(XPolyline& surface, const XPolyline& line) {
    const auto& faceList = surface.GetFaceList();
    if (faceList.empty() || !line.Is3DPolyline()) return 0;
    std::vector<std::unique_ptr<XPolyline>> pieces;
    SplitAtUnknownHeights(line, pieces);
    // Built once and extended by append, so later points and pieces also find the faces made by
    // earlier ones.
    FaceIndex index(surface);
    auto newVertex = [&](const XVertex& v) {
        auto n = CopyVertex(v);
        n->m_flags = 192;
        n->m_bulge = 0;
        // Taken before the move, which leaves n empty; the surface owns the vertex from then on.
        XVertex* made = n.get();
        surface.AddVertex(std::move(n));
        return made;
    };
    auto append = [&](XVertex* a, XVertex* b, XVertex* c) { index.Add(AddMaille(surface, a, b, c)); };
    for (auto& piece : pieces) {
        bool truncated = false;
        auto chords = piece->CloneWithArcsAsSegments(0.05, &truncated);
        piece.reset();
        // A copy cut short (message 54327 shown) must not stand for the piece.
        if (!chords || truncated) continue;
        auto draped = Drape(*chords, index, false);
        if (!draped) continue;
        // Points inside a face split it in three.
        for (const auto& v : draped->GetVertexList()) {
            int location = 0;
            const std::uint32_t k = index.FirstHolding(v->m_x, v->m_y, location);
            // Only 5, a point inside the face, is handled here. The test also guards At(k), since
            // k is one past the last face when nothing holds the point.
            if (location != 5) continue;
            XMaille& face = *index.At(k);
            XVertex* n = newVertex(*v);
            XVertex* p1 = face.m_p[0];
            XVertex* p2 = face.m_p[1];
            XVertex* p3 = face.m_p[2];
            // Faces (n, p2, p3) and (n, p3, p1) are new and the old one becomes (p1, p2, n), so
            // all three turn the same way as before.
            append(n, p2, p3);
            append(n, p3, p1);
            face.m_p[2] = n;
        }
        // Points on an edge split the face and its neighbour across it.
        std::vector<std::uint32_t> near;
        for (const auto& v : draped->GetVertexList()) {
            int location = 0;
            const std::uint32_t k = index.FirstHolding(v->m_x, v->m_y, location);
            if (location == 0 || location == 5) continue;
            XMaille& face = *index.At(k);
            bool atCorner = false;
            for (int i = 0; i < 3; ++i)
                atCorner = atCorner || (std::fabs(face.m_p[i]->m_x - v->m_x) < kCorner &&
                                        std::fabs(face.m_p[i]->m_y - v->m_y) < kCorner);
            if (atCorner) continue;
            XVertex* p[3] = {face.m_p[0], face.m_p[1], face.m_p[2]};
            // Location 1 is the edge p[0]-p[1], 2 is p[1]-p[2] and 3 is p[2]-p[0]; c is the corner
            // opposite. Location 3 gives a = p[2], b = p[0], c = p[1].
            XVertex* a = p[location - 1];
            XVertex* b = p[location % 3];
            XVertex* c = p[(location + 1) % 3];
            // The neighbour: the first later face holding both ends of the edge.
            XMaille* neighbour = nullptr;
            // FirstHolding returned the lowest position that holds the point, so the face across
            // the edge is looked for only after k.
            index.Near(std::min(a->m_x, b->m_x), std::min(a->m_y, b->m_y), std::max(a->m_x, b->m_x),
                       std::max(a->m_y, b->m_y), near);
            for (std::uint32_t j : near)
                if (j > k && index.At(j)->UsesVertex(a) && index.At(j)->UsesVertex(b)) {
                    neighbour = index.At(j);
                    break;
                }
            XVertex* n = newVertex(*v);
            append(n, b, c);
            // The face (a, b, c) is now (n, c, a) beside the new (n, b, c). On an outer edge, with
            // no neighbour, that completes the split.
            face.m_p[0] = n, face.m_p[1] = c, face.m_p[2] = a;
            if (neighbour) {
                XVertex* d = nullptr;
                for (int i = 0; i < 3; ++i)
                    if (neighbour->m_p[i] != a && neighbour->m_p[i] != b) d = neighbour->m_p[i];
                // A neighbour whose corners are only a and b has no third corner to join to n, so
                // it stays as it is.
                if (!d) continue;
                append(n, d, b);
                neighbour->m_p[0] = n, neighbour->m_p[1] = a, neighbour->m_p[2] = d;
            }
        }
    }
    return 1;
}
