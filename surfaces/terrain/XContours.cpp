// Contour lines of a surface model: each face edge cut at the multiples of
// the step, the cut points of one level inside one face joined into
// segments, the segments chained into polylines.

#include "surfaces/terrain/XContours.h"

#include "entities/XEntityDocument.h"
#include "geodesy/XMath.h"
#include "platform/text/Text.h"
#include "settings/Texts.h"
#include "settings/UserAbort.h"
#include "settings/XMessageHook.h"
#include "surfaces/terrain/PlanGrid.h"
#include "surfaces/terrain/TerrainSupport.h"
#include "surfaces/terrain/XSurfaceMesh.h"

#include <cmath>
#include <deque>

namespace {

// Segment ends this close in x and in y count as one point. The chaining hands the same value to
// the grid as its search distance and to Near as the final test, so the two have to change
// together.
constexpr double kJoin = 0.00001;

struct ContourSegment {
    XCoord start, end;
};

bool Near(const XCoord& a, const XCoord& b) {
    return std::fabs(a.x - b.x) <= kJoin && std::fabs(a.y - b.y) <= kJoin;
}

// How many levels the step gives between the surface's lowest and highest points.
double LevelCount(const XPolyline& surface, double step) {
    double extents[6] = {0, 0, 0, 0, 0, 0};
    GetMeshExtents(surface, extents);
    // The mesh extents hold the highest point before the lowest, the reverse of the plan values in
    // front of them.
    const double zmax = extents[4], zmin = extents[5];
    // Written as a negated comparison so that a NaN step ends here too.
    if (!(step >= 0.00001) || !std::isfinite(zmax) || !std::isfinite(zmin)) return 0;
    // Heights from 101.2 to 104.7 with a step of 0.5 give 209 - 203 + 1 = 7 levels, 101.5 up to
    // 104.5. A surface lying between two multiples, say 101.1 to 101.4, gives 202 - 203 + 1 = 0.
    return std::floor(zmax / step) - std::ceil(zmin / step) + 1;
}

} // namespace

// Works in two passes: cutting the faces fills the first half of the progress, chaining the
// second. Escape during the cutting leaves nothing behind, but during the chaining the polylines
// already placed stay. A surface without faces counts as success and returns 1.
int CreateContours(XPolyline& surface, double step, XEntityLayer* layer, int threeDimensional,
                   double threshold, const std::function<void(std::unique_ptr<XPolyline>)>& place,
                   const TerrainProgress& progress) {
    const auto& faceList = surface.GetFaceList();
    if (faceList.empty()) return 1;
    // Every level an edge spans is cut, so a step far too small for the
    // surface is refused before anything is made.
    const double levels = LevelCount(surface, step);
    if (levels > XPolyline::kMaxContourLevels) {
        XShowMessage(kMbIconError, platform::text::Format(GetFormatString(54336).c_str(), step, levels));
        return 0;
    }
    if (progress) progress(0);

    std::vector<ContourSegment> segments;
    std::vector<XCoord> points;
    const std::size_t faceCount = faceList.size();
    std::size_t index = 0;
    for (const auto& face : faceList) {
        if (++index % terrain::kPollEvery == 0) {
            if (progress) progress(static_cast<int>(index * 50 / faceCount));
            if (CheckUserAbort()) return 0;
        }
        if (!face->HasCorners()) continue;
        points.clear();
        for (int i = 0; i < 3; ++i) {
            const XVertex* p = face->m_p[i];
            const XVertex* q = face->m_p[(i + 1) % 3];
            // Edges as long as the threshold or longer give no cut points, so a face may keep too
            // few points of a level to make a segment.
            if (std::hypot(q->m_x - p->m_x, q->m_y - p->m_y) < threshold)
                CutEdgeAtLevels(terrain::At(p), terrain::At(q), step, points);
        }
        for (std::size_t i = 0; i < points.size(); ++i)
            for (std::size_t j = i + 1; j < points.size(); ++j)
                if (points[j].z == points[i].z) segments.push_back({points[i], points[j]});
    }

    // Chaining: the first remaining segment (in the order made) with an end
    // at the head or the tail joins; the grid finds the few that may.
    PlanGrid grid(0.01, 2 * segments.size());
    // Both ends go in under the segment's own number, so one lookup may offer a segment twice;
    // consider ignores the repeat.
    for (std::uint32_t i = 0; i < segments.size(); ++i) {
        grid.Insert(i, segments[i].start.x, segments[i].start.y);
        grid.Insert(i, segments[i].end.x, segments[i].end.y);
    }
    std::vector<bool> used(segments.size(), false);
    XEntityDocument* document = faceList.back()->m_pDoc;
    std::size_t next = 0, chains = 0, joined = 0;
    while (true) {
        // Used segments are never freed again, so next only moves forward and all segments before
        // it are done.
        while (next < segments.size() && used[next])
            ++next;
        if (next == segments.size()) break;
        if (++chains % terrain::kPollEvery == 0) {
            if (progress) progress(50 + static_cast<int>(joined * 50 / segments.size()));
            if (CheckUserAbort()) return 0;
        }
        used[next] = true;
        ++joined;
        const double level = segments[next].start.z;
        std::deque<XCoord> chain{segments[next].start, segments[next].end};
        while (true) {
            std::size_t best = segments.size();
            // Keeps the lowest number that fits, which makes the result independent of the order
            // in which the grid visits its entries.
            auto consider = [&](std::uint32_t k) {
                if (used[k] || k >= best) return;
                const ContourSegment& s = segments[k];
                if (Near(s.start, chain.front()) || Near(s.end, chain.front()) || Near(s.end, chain.back()) ||
                    Near(s.start, chain.back()))
                    best = k;
            };
            const bool headOk = grid.ForEachNear(chain.front().x, chain.front().y, kJoin, consider);
            const bool tailOk = grid.ForEachNear(chain.back().x, chain.back().y, kJoin, consider);
            // If either lookup reports failure, all segments are tried; a best already found is
            // replaced only by a lower number.
            if (!headOk || !tailOk)
                for (std::uint32_t k = 0; k < segments.size(); ++k)
                    consider(k);
            if (best == segments.size()) break;
            used[best] = true;
            ++joined;
            const ContourSegment& s = segments[best];
            // The tests accept the same four cases as consider, so the last branch can only be a
            // start at the tail. The far end of the segment is added. Segments AB, BC, CA grow A,B
            // to A,B,C and then to C,A,B,C: a ring ends where it began.
            if (Near(s.start, chain.front()))
                chain.push_front(s.end);
            else if (Near(s.end, chain.front()))
                chain.push_front(s.start);
            else if (Near(s.end, chain.back()))
                chain.push_back(s.start);
            else
                chain.push_back(s.end);
        }
        auto polyline = std::make_unique<XPolyline>();
        polyline->m_pDoc = document;
        polyline->m_pLayer = layer;
        for (const XCoord& c : chain)
            polyline->AddVertex(std::make_unique<XVertex>(c.x, c.y, threeDimensional ? c.z : 0.0));
        if (threeDimensional) polyline->m_reference[2] = level;
        polyline->UpdateExtents();
        // The callback takes ownership and finds the layer already set. With neither callback nor
        // document the polyline is destroyed at the end of this round.
        if (place)
            place(std::move(polyline));
        else if (document) {
            polyline->m_pLayer = nullptr; // counted on its layer as it joins it, once
            document->AddEntityToLayer(layer, polyline.release(), false, true);
        }
    }
    if (progress) progress(100);
    return 1;
}
