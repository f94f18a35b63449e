// Cut and fill between two surfaces, face against face: the common plan
// polygon of two faces is split where their planes cross and each part is
// measured as prisms between the two planes.

#include "surfaces/terrain/XMeshCubature.h"

#include "geodesy/XMath.h"
#include "settings/UserAbort.h"
#include "surfaces/terrain/FaceIndex.h"
#include "surfaces/terrain/TerrainSupport.h"
#include "surfaces/terrain/XMailleRecord.h"

#include <algorithm>
#include <cmath>

namespace {

// Serves as the plan distance for merging points and as the height band within which two planes
// count as level.
constexpr double kLevel = 0.0001;
constexpr double kVertical = 1e-8;

struct Plane {
    double a = 0, b = 0, c = 0, d = 0;
    // Solves ax + by + cz + d = 0 for z, so c must not be 0; FacePlane turns such planes away.
    // With a = -1, b = 0, c = 1, d = -2, x = 3 gives z = 5.
    double Z(double x, double y) const { return (-a * x - b * y - d) / c; }
};

// The corners are checked first because they are dereferenced next. On false the plane must not be
// used.
bool FacePlane(const XMaille& face, Plane& plane) {
    if (!face.HasCorners()) return false;
    if (!PlaneFrom3Points(terrain::At(face.m_p[0]), terrain::At(face.m_p[1]), terrain::At(face.m_p[2]),
                          plane.a, plane.b, plane.c, plane.d))
        return false;
    // A vertical face holds no height over its plan: it adds nothing.
    return std::fabs(plane.c) >= kVertical && std::isfinite(plane.c);
}

bool Close(const XCoord& p, const XCoord& q) {
    return std::fabs(p.x - q.x) < kLevel && std::fabs(p.y - q.y) < kLevel;
}

// Positive when o, a, b turn left: (0,0), (1,0), (0,1) gives 1.
double Cross(const XCoord& o, const XCoord& a, const XCoord& b) {
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

using VertexList = std::list<std::unique_ptr<XVertex>>;

void Append(VertexList& list, const XCoord& p) {
    list.push_back(std::make_unique<XVertex>(p.x, p.y, p.z));
}

// Each vertex is compared in plan with the last one kept, so a run of close vertices shrinks to
// its first.
void DropRepeats(VertexList& list) {
    for (auto it = list.begin(); it != list.end() && std::next(it) != list.end();) {
        auto next = std::next(it);
        if (std::fabs((*next)->m_x - (*it)->m_x) < kLevel && std::fabs((*next)->m_y - (*it)->m_y) < kLevel)
            list.erase(next);
        else
            ++it;
    }
}

// The six results of one pair, added to sums (cut, fill, terrain cut,
// terrain fill, plan cut, plan fill).
void AddPair(const XMaille& f, const Plane& pf, XMaille& g, double sums[6]) {
    // Only g is refreshed here; the caller has refreshed f once for all its pairs.
    g.UpdateExtents();
    const XEntityExtents& ef = f.GetExtents();
    const XEntityExtents& eg = g.GetExtents();
    if (eg.xmin > ef.xmax || eg.xmax < ef.xmin || eg.ymin > ef.ymax || eg.ymax < ef.ymin) return;
    const double cxmin = std::max(ef.xmin, eg.xmin), cxmax = std::min(ef.xmax, eg.xmax);
    const double cymin = std::max(ef.ymin, eg.ymin), cymax = std::min(ef.ymax, eg.ymax);
    if (cxmax <= cxmin && cymax <= cymin) return;
    Plane pg;
    if (!FacePlane(g, pg)) return;
    double r = f.m_p[0]->m_z;

    // Corners of the common polygon, all carrying f's height: f's corners within g, g's corners
    // lifted onto f's plane, and edge crossings interpolated along f's edges.
    std::vector<XCoord> candidates;
    for (int i = 0; i < 3; ++i) {
        const XVertex* p = f.m_p[i];
        if (g.LocatePoint(p->m_x, p->m_y) != 0) candidates.push_back(terrain::At(p));
    }
    for (int i = 0; i < 3; ++i) {
        const XVertex* q = g.m_p[i];
        if (f.LocatePoint(q->m_x, q->m_y) != 0) candidates.emplace_back(q->m_x, q->m_y, pf.Z(q->m_x, q->m_y));
    }
    for (int i = 0; i < 3; ++i) {
        const XVertex* S = f.m_p[i];
        const XVertex* E = f.m_p[(i + 1) % 3];
        const double length = std::hypot(E->m_x - S->m_x, E->m_y - S->m_y);
        for (int j = 0; j < 3; ++j) {
            const XVertex* Q1 = g.m_p[j];
            const XVertex* Q2 = g.m_p[(j + 1) % 3];
            double x, y;
            if (!IntersectSegments(S->m_x, S->m_y, E->m_x, E->m_y, Q1->m_x, Q1->m_y, Q2->m_x, Q2->m_y, x, y))
                continue;
            // A crossing exactly at a corner of f is that corner, which the first loop has already
            // tested. The length check guards the division below.
            if ((x == S->m_x && y == S->m_y) || (x == E->m_x && y == E->m_y) || !(length > 0)) continue;
            candidates.emplace_back(x, y,
                                    S->m_z + (E->m_z - S->m_z) * std::hypot(x - S->m_x, y - S->m_y) / length);
        }
    }
    // Both the merging of repeats and the hull need this order. Being stable, the sort leaves f's
    // own corner ahead of other candidates at the same place, so the corner's exact height is
    // kept.
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const XCoord& a, const XCoord& b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    std::vector<XCoord> points;
    for (const XCoord& c : candidates)
        if (points.empty() || !Close(c, points.back())) points.push_back(c);
    if (points.size() < 3) return;

    // The convex hull of the sorted points, lower then upper chain.
    std::vector<XCoord> hull;
    // The first pass builds the lower chain, the second the upper, and base stops the second from
    // eating into the first. Points on a straight side are dropped by the <= 0. The square (0,0),
    // (0,2), (2,0), (2,2) comes out as (0,0), (2,0), (2,2), (0,2), counterclockwise.
    for (int pass = 0; pass < 2; ++pass) {
        const std::size_t base = hull.size();
        for (std::size_t k = 0; k < points.size(); ++k) {
            const XCoord& p = pass == 0 ? points[k] : points[points.size() - 1 - k];
            while (hull.size() >= base + 2 && Cross(hull[hull.size() - 2], hull.back(), p) <= 0)
                hull.pop_back();
            hull.push_back(p);
        }
        hull.pop_back(); // each chain's last point starts the other
    }
    if (hull.size() < 3) return;

    // The polygon split by side: f's part above g and f's part below it, each with its counterpart
    // on g's plane. Every point added to an F list has a partner at the same x and y in the
    // matching G list.
    VertexList aboveF, aboveG, belowF, belowG;
    enum { kLevelState, kAbove, kBelow } state = kLevelState;
    auto crossing = [&](const XCoord& p, const XCoord& h) {
        const double dx = p.x - h.x, dy = p.y - h.y, dz = p.z - h.z;
        // Finds where the edge from h to p meets g's plane. With g at height 0, h at -1 and p at
        // 3, t = 1/4. It is called only for ends on opposite sides, so the divisor is not 0.
        const double t = -(pg.a * h.x + pg.b * h.y + pg.c * h.z + pg.d) / (pg.a * dx + pg.b * dy + pg.c * dz);
        const XCoord x(h.x + t * dx, h.y + t * dy, h.z + t * dz);
        const XCoord xg(x.x, x.y, pg.Z(x.x, x.y));
        Append(aboveF, x), Append(belowF, x), Append(aboveG, xg), Append(belowG, xg);
    };
    // One round more than there are vertices: the last returns to the first vertex to catch a
    // crossing on the closing edge and adds no vertex again.
    for (std::size_t k = 0; k <= hull.size(); ++k) {
        const bool closing = k == hull.size();
        const XCoord& h = hull[closing ? 0 : k];
        const XCoord& previous = hull[k == 0 ? 0 : k - 1];
        const XCoord hg(h.x, h.y, pg.Z(h.x, h.y));
        const double dz = h.z - hg.z;
        if (dz > kLevel) {
            if (state == kBelow) crossing(previous, h);
            if (!closing) Append(aboveF, h), Append(aboveG, hg);
            state = kAbove;
        } else if (dz < -kLevel) {
            if (state == kAbove) crossing(previous, h);
            if (!closing) Append(belowF, h), Append(belowG, hg);
            state = kBelow;
        } else if (!closing) {
            // A vertex on both planes belongs to both parts and is itself the split point;
            // resetting the state keeps the next edge from computing a crossing as well.
            Append(aboveF, h), Append(belowF, h), Append(aboveG, hg), Append(belowG, hg);
            state = kLevelState;
        }
        // Lowers the base of the prisms to the lowest height of either plane over the polygon.
        // Crossings lie between hull vertices and cannot go below it.
        r = std::min({r, h.z, hg.z});
    }
    for (VertexList* list : {&aboveF, &aboveG, &belowF, &belowG})
        DropRepeats(*list);
    // What lies between r and the lower plane cancels out. With f at 12, g at 10 and a plan area
    // of 5, r is 10 and the cut is 10 - 0 = 10. The fill subtracts the other way round, so it
    // comes out positive too.
    sums[0] += ComputePrismVolume(r, aboveF) - ComputePrismVolume(r, aboveG);
    sums[1] += ComputePrismVolume(r, belowG) - ComputePrismVolume(r, belowF);
    // Areas come from f's parts only: first along the slope, then in plan.
    sums[2] += ComputeFanArea(aboveF, true);
    sums[3] += ComputeFanArea(belowF, true);
    sums[4] += ComputeFanArea(aboveF, false);
    sums[5] += ComputeFanArea(belowF, false);
}

void AddFaceCubature(const XMaille& f, const FaceIndex* index, const XPolyline& surfaceB, double sums[6]) {
    if (!surfaceB.HasFaces() || !f.HasCorners()) return;
    // Only the stored extents change, and they must be current before the index lookup and the box
    // tests in AddPair.
    const_cast<XMaille&>(f).UpdateExtents();
    Plane pf;
    if (!FacePlane(f, pf)) return;
    const XEntityExtents& e = f.GetExtents();
    if (index) {
        // B's order, so that the sums add up exactly as a full pass would.
        std::vector<std::uint32_t> near;
        index->Near(e.xmin, e.ymin, e.xmax, e.ymax, near);
        for (std::uint32_t k : near)
            AddPair(f, pf, *index->At(k), sums);
        return;
    }
    for (const auto& g : surfaceB.GetFaceList())
        AddPair(f, pf, *g, sums);
}

} // namespace

void ComputeCubature(const XMaille& face, const XPolyline& surfaceB, double& cut, double& fill,
                     double& terrainCut, double& terrainFill, double& planCut, double& planFill) {
    // Starts from the caller's values and so adds to them, unlike the surface version below, which
    // starts at 0 and overwrites.
    double sums[6] = {cut, fill, terrainCut, terrainFill, planCut, planFill};
    AddFaceCubature(face, nullptr, surfaceB, sums);
    cut = sums[0], fill = sums[1], terrainCut = sums[2], terrainFill = sums[3], planCut = sums[4],
    planFill = sums[5];
}

void ComputeCubature(const XPolyline& surfaceA, const XPolyline& surfaceB, double& cut, double& fill,
                     double& terrainCut, double& terrainFill, double& planCut, double& planFill,
                     const std::function<void(const XMailleRecord&)>& report,
                     const TerrainProgress& progress) {
    const auto& faceList = surfaceA.GetFaceList();
    double sums[6] = {0, 0, 0, 0, 0, 0};
    // Built once for all faces of A, so each face meets only the faces of B near its box.
    const FaceIndex index(surfaceB);
    const std::size_t count = faceList.size();
    std::size_t done = 0;
    for (const auto& face : faceList) {
        if (progress && ++done % terrain::kPollEvery == 0) progress(static_cast<int>(done * 100 / count));
        double before[6];
        // The sums run on across faces, so a face's own share is the difference: a cut of 30
        // before and 42 after records 12.
        std::copy(sums, sums + 6, before);
        AddFaceCubature(*face, &index, surfaceB, sums);
        // A face without corners gets no record, while a vertical one is reported with zeros.
        if (!report || !face->HasCorners()) continue;
        XMailleRecord record;
        record.m_dXA = face->m_p[0]->m_x, record.m_dYA = face->m_p[0]->m_y, record.m_dZA = face->m_p[0]->m_z;
        record.m_dXB = face->m_p[1]->m_x, record.m_dYB = face->m_p[1]->m_y, record.m_dZB = face->m_p[1]->m_z;
        record.m_dXC = face->m_p[2]->m_x, record.m_dYC = face->m_p[2]->m_y, record.m_dZC = face->m_p[2]->m_z;
        record.m_dVolDeb = sums[0] - before[0], record.m_dVolRem = sums[1] - before[1];
        // The fields with H take the plan areas, those without it the areas along the slope.
        record.m_dSurfDeb = sums[2] - before[2], record.m_dSurfRem = sums[3] - before[3];
        record.m_dSurfHDeb = sums[4] - before[4], record.m_dSurfHRem = sums[5] - before[5];
        report(record);
    }
    cut = sums[0], fill = sums[1], terrainCut = sums[2], terrainFill = sums[3], planCut = sums[4],
    planFill = sums[5];
    if (progress) progress(100);
}
