// Items repeated along an alignment's offsets: rows of blocks, hatching of
// the strip between the line and its parallel, and ticks whose lengths
// cycle through the offset's values.
#include "codification/CCode.h"

#include "codification/COffsetMemory.h"
#include "codification/SegmentCuts.h"
#include "codification/XCodeDocument.h"
#include "codification/objects/XAlignement.h"
#include "entities/XBlock.h"
#include "entities/XEntityDocument.h"
#include "entities/XEntityLayer.h"
#include "entities/XInsert.h"
#include "entities/XLine.h"
#include "geodesy/XMath.h"
#include "settings/Texts.h"
#include "settings/XFormuleContext.h"
#include "surfaces/entities/PointsAlong.h"
#include "surfaces/entities/XPolyline.h"
#include "surfaces/entities/XVertex.h"
#include "surfaces/entities/terrain/RayCrossings.h"

#include <cmath>
#include <unordered_map>
#include <memory>
#include <numbers>
#include <vector>

namespace {

constexpr double kPi = std::numbers::pi;
constexpr unsigned kIconInformation = 64, kIconError = 16;
// Bits of TYPE read here.
enum : int {
    // Left unset, a block turns with the line's direction. For hatching it fixes one angle
    // measured from the first segment, or on a closed line hatches the outline without any
    // parallel.
    kConstant = 5,
    kDecomposer = 7,
    // Lets a row of blocks have a spacing of zero or less, which is otherwise refused with a
    // message.
    kJuxtaposer = 11,
    // The spacing formula then gives a number of items per segment instead of a distance.
    kNombre = 12,
    // Side -1 is then shown by negating the block's Y scale, where it would otherwise add half a
    // turn to its rotation.
    kEchelleYNegative = 23,
};
// The bounds of the repeated kinds.
constexpr double kMaxBlockLength = 1000.0;
// The caps on hatches and ticks bound the walks below, whose length depends on a spacing that can
// be tiny compared with the line.
constexpr int kMaxHatchLines = 100000;
constexpr int kMaxTicks = 100000;
constexpr std::size_t kMaxDashEntities = 10000;

// Fills the text numbered id with the values and shows it; without a document nothing happens, so
// callers still have to return their own failure.
void Tell(const CCode& code, std::uint32_t id, std::initializer_list<std::string> values,
          unsigned icon = kIconInformation) {
    if (XCodeDocument* doc = code.GetDocument()) doc->ShowMessage(FillText(GetString(id), values), icon);
}

// An empty name and "DUPLAN" succeed with out left null, and callers then set no line type on the
// entity. False means a type was named that the drawing does not have.
bool FindLineType(const XEntityDocument& drawing, const std::string& name, XEntityLineType*& out) {
    out = nullptr;
    if (name.empty() || name == "DUPLAN") return true;
    out = drawing.FindLineType(name);
    return out != nullptr;
}

// Used for entities made in the current pass. Those kept from an earlier pass go straight to the
// object's child list instead, since adding them here would enter them in the layer a second time.
void Give(XCode& object, XEntityDocument& drawing, XEntityLayer* layer, XEntity* entity) {
    drawing.AddEntityToLayer(layer, entity, false, false);
    object.AddGraphic(entity);
}

// Returns the first value of a formula's list. The flag found tells whether the formula gave a
// value, not whether that value was used: with zeroFalls, a scale formula giving 0 returns the
// fallback 1.0 and still sets found.
double FirstOf(XFormuleContext& context, const std::string& formula, double fallback, bool zeroFalls,
               bool* found = nullptr) {
    if (found) *found = false;
    if (formula.empty()) return fallback;
    std::int16_t count = 0;
    const std::vector<double> values = context.EvaluateList(formula, count);
    if (count < 1 || values.empty()) return fallback;
    if (found) *found = true;
    if (zeroFalls && values[0] == 0.0) return fallback;
    return values[0];
}

double PlanLength(const XPolyline& p) {
    const XVertex* last = p.LastVertex();
    if (!last) return 0;
    double length = p.GetLengthToVertex(last, false);
    // The length to the last vertex leaves out the closing edge, so a closed line adds the
    // straight distance back to its first vertex. A closed square of side 10 gives 30 + 10 = 40.
    if (p.IsClosed())
        length += std::hypot(p.FirstVertex()->m_x - last->m_x, p.FirstVertex()->m_y - last->m_y);
    return length;
}

// The line is allocated here and belongs to the caller until it is passed to Give or deleted.
XLine* MakeLine(double x1, double y1, double z1, double x2, double y2, double z2) {
    XEntityExtents ends{x1, y1, x2, y2, z1, z2};
    auto* line = new XLine(ends, 1);
    line->m_x1 = x1, line->m_y1 = y1, line->m_z1 = z1;
    line->m_x2 = x2, line->m_y2 = y2, line->m_z2 = z2;
    line->UpdateExtents();
    return line;
}

// Copies coordinates and nothing else, so the segment is straight even when the vertices carry a
// bulge. Passing one vertex twice gives a stub whose end the caller then moves, as the rungs do.
std::unique_ptr<XPolyline> TwoPointLine(const XVertex& a, const XVertex& b) {
    auto p = std::make_unique<XPolyline>(XEntityExtents{});
    p->AddVertex(std::make_unique<XVertex>(a.m_x, a.m_y, a.m_z));
    p->AddVertex(std::make_unique<XVertex>(b.m_x, b.m_y, b.m_z));
    return p;
}

} // namespace

namespace {

// The vertices of one polyline with their places, so that a walk along it
// finds a vertex's neighbours without searching the list.
class Neighbours {
public:
    // Borrows the line and its vertices: the line must outlive this object, and its vertex list
    // must not change while the places are in use.
    explicit Neighbours(const XPolyline& line) : m_line(&line), m_closed(line.IsClosed()) {
        for (const auto& v : line.GetVertexList()) {
            m_place.emplace(v.get(), m_order.size());
            m_order.push_back(v.get());
        }
    }
    // As XPolyline::GetFollowingVertex and GetPreviousVertex.
    XVertex* Following(const XVertex* v, bool wrap) const {
        const auto at = m_place.find(v);
        if (at == m_place.end()) return nullptr;
        if (at->second + 1 < m_order.size()) return m_order[at->second + 1];
        // Wrapping is the caller's choice here, whatever the line is, whereas Previous wraps by
        // itself when the line is closed.
        return wrap ? m_order.front() : nullptr;
    }
    // Where v stands in the list (v is one of its vertices).
    std::size_t Place(const XVertex* v) const { return m_place.at(v); }
    const XPolyline* Line() const { return m_line; }
    XVertex* Previous(const XVertex* v) const {
        const auto at = m_place.find(v);
        if (at == m_place.end()) return nullptr;
        if (at->second > 0) return m_order[at->second - 1];
        return m_closed ? m_order.back() : nullptr;
    }

private:
    const XPolyline* m_line;
    bool m_closed;
    std::vector<XVertex*> m_order;
    std::unordered_map<const XVertex*, std::size_t> m_place;
};

// Finds the two cutting lines at the ends of the segment that starts at v, each a point and an
// angle. Where a neighbouring segment exists, the cut is the bisector of the corner, so that ticks
// of adjoining segments stop at a common line. The lookup near is optional and is ignored if it
// was built for another polyline than the one owning v.
void ComputeSegmentCuts(SegmentCuts& cuts, const XVertex& v, const Neighbours* near) {
    const XPolyline* owner = v.m_pOwner;
    if (near && near->Line() != owner) near = nullptr;
    auto following = [&](const XVertex* u, bool wrap) {
        return near ? near->Following(u, wrap) : owner->GetFollowingVertex(u, wrap);
    };
    // The wrap does not depend on the line being closed: from the last vertex the segment runs
    // back to the first.
    const XVertex* w = owner ? following(&v, true) : nullptr;
    cuts = SegmentCuts();
    if (!w) return;
    cuts.count = 2;
    const XVertex* ends[2] = {&v, w};
    for (int i = 0; i < 2; ++i) {
        cuts.points[i][0] = ends[i]->m_x, cuts.points[i][1] = ends[i]->m_y, cuts.points[i][2] = ends[i]->m_z;
    }
    const double along = std::atan2(w->m_y - v.m_y, w->m_x - v.m_x);
    // A straight segment is cut square at both ends, before any neighbour is taken into account.
    if (v.m_bulge == 0) {
        cuts.angles[0] = cuts.angles[1] = along + kPi / 2;
    } else {
        // On an arc the cuts run along the radii. With the usual sign, where a positive bulge
        // turns counter-clockwise, the centre lies to the left of travel; the half turn for a
        // negative bulge brings that case to the left too, matching the +90 degrees of a straight
        // segment.
        const double flip = v.m_bulge < 0 ? kPi : 0.0;
        cuts.angles[0] = std::atan2(v.m_arcCentre[1] - v.m_y, v.m_arcCentre[0] - v.m_x) + flip;
        cuts.angles[1] = std::atan2(v.m_arcCentre[1] - w->m_y, v.m_arcCentre[0] - w->m_x) + flip;
    }
    if (const XVertex* u = near ? near->Previous(&v) : owner->GetPreviousVertex(&v)) {
        // Averages the perpendiculars of the incoming and outgoing segments. Arriving at 0 degrees
        // and leaving at 90, angles[0] is 180 and the result is (0 + 180 + 90) / 2 = 135, the
        // bisector of the corner. Angles that differ by a full turn shift the average by half a
        // turn, which is still the same line.
        if (u->m_bulge == 0) {
            cuts.angles[0] = (std::atan2(v.m_y - u->m_y, v.m_x - u->m_x) + cuts.angles[0] + kPi / 2) / 2;
        } else {
            const double toCentre = std::atan2(u->m_arcCentre[1] - v.m_y, u->m_arcCentre[0] - v.m_x) +
                                    (u->m_bulge < 0 ? kPi : 0.0);
            cuts.angles[0] = (cuts.angles[0] + toCentre) / 2;
        }
    }
    if (w->m_bulge != 0) {
        cuts.angles[1] = (std::atan2(w->m_arcCentre[1] - w->m_y, w->m_arcCentre[0] - w->m_x) + cuts.angles[1] +
                          (w->m_bulge < 0 ? kPi : 0.0)) /
                         2;
    } else if (const XVertex* x = following(w, owner->IsClosed())) {
        // The two are the same vertex when an open line has just two vertices and v is its last:
        // the segment and its follower are then one edge walked both ways, and there is no corner
        // to bisect.
        if (x != &v || owner->IsClosed())
            cuts.angles[1] = (std::atan2(x->m_y - w->m_y, x->m_x - w->m_x) + along) / 2 + kPi / 2;
    }
}

// A copy of the polyline's vertices from the given one on; null under two.
std::unique_ptr<XPolyline> TailOf(const XPolyline& from, std::size_t first) {
    // A tail needs two vertices to hold a segment. From five vertices, first = 3 copies the last
    // two, while first = 4 gives null, which callers take as an empty piece.
    if (from.GetVertexList().size() < first + 2) return nullptr;
    auto tail = std::make_unique<XPolyline>(XEntityExtents{});
    std::size_t k = 0;
    for (const auto& v : from.GetVertexList())
        if (k++ >= first) tail->AddVertex(std::unique_ptr<XVertex>(static_cast<XVertex*>(v->Clone())));
    return tail;
}

// Slope hatching followed from node to node: the rungs and hatches that no
// changed piece of the strip's boundary comes nearer to than what they met
// stand; the others, and those of the new span, are made again against the
// whole boundary, as the plain build makes them all.
template <class Dress>
int HatchSlope(XPolyline& line, XPolyline& p, COffsetMemory::Offset& memory, XCode& object,
               XEntityDocument& drawing, XEntityLayer* layer, double a, double d, double margin,
               double spacing, Dress&& dress) {
    using Offset = COffsetMemory::Offset;
    std::vector<const XVertex*> order;
    for (const auto& v : line.GetVertexList())
        order.push_back(v.get());
    // m counts the leading vertices the line shares with the remembered one, and stable does the
    // same for the parallel. Vertex m - 1 is thus the last common one, and change begins on the
    // segment leaving it.
    const std::size_t n = order.size(), m = memory.lineCommon, stable = memory.track.Stable();
    const std::size_t oldN = memory.line ? memory.line->GetVertexList().size() : 0;
    std::size_t hatches = 0;
    for (const Offset::HatchTry& h : memory.hatches)
        if (h.hatch) ++hatches;
    // The memory is used when its records agree with each other: one rung try for each segment of
    // the old line, one rung slot for each try, and as many hatches as entities given. If any
    // condition fails, everything is made afresh and the memory is rebuilt.
    bool keep = m >= 3 && stable >= 2 && memory.track.Replaced() && memory.endCloser && oldN >= m &&
                memory.rungTries.size() + 1 == oldN && memory.rungs.size() == memory.rungTries.size() &&
                hatches == memory.given.size();
    // The counts may agree while the entities differ, so the recorded hatches must also be the
    // given ones, in the same order. The equal counts checked just before keep k within the list.
    for (std::size_t i = 0, k = 0; keep && i < memory.hatches.size(); ++i)
        if (memory.hatches[i].hatch && memory.hatches[i].hatch != memory.given[k++]) keep = false;

    // The pieces of the boundary that went and came.
    std::vector<std::unique_ptr<XPolyline>> pieces;
    // The lists prefixed with p hold changes of the parallel alone, which is all that a rung can
    // meet. The other two hold changes of the whole boundary, for the hatches. All four borrow
    // their polylines from pieces, the memory or locals that outlive their use.
    std::vector<XPolyline*> gone, came, pGone, pCame;
    auto add = [&](std::vector<XPolyline*>& to, std::unique_ptr<XPolyline> piece) {
        if (!piece) return;
        to.push_back(piece.get());
        pieces.push_back(std::move(piece));
    };
    if (keep) {
        // Each tail starts at the last common vertex, so that the changed segment leaving it is
        // included. With m = 3, an old line of four vertices and a new one of five, vertices 2 to
        // 3 went and 2 to 4 came.
        add(gone, TailOf(*memory.line, m - 1));
        add(came, TailOf(line, m - 1));
        add(pGone, TailOf(*memory.track.Replaced(), 0));
        add(pCame, TailOf(p, stable - 1));
        gone.insert(gone.end(), pGone.begin(), pGone.end());
        came.insert(came.end(), pCame.begin(), pCame.end());
        // The line closing the far end moves whenever the line grows, so the old one counts as
        // gone and the new one as come. The start closer is in neither list because both its ends
        // lie on kept vertices.
        gone.push_back(memory.endCloser.get());
    }
    std::unique_ptr<XPolyline> startCloser = TwoPointLine(*line.FirstVertex(), *p.FirstVertex());
    std::unique_ptr<XPolyline> endCloser = TwoPointLine(*line.LastVertex(), *p.LastVertex());
    if (keep) came.push_back(endCloser.get());

    // Rungs at the vertices.
    RayCrossings onP({&p});
    RayCrossings pCameRays(pCame), pGoneRays(pGone);
    // What a ray meets within a distance lies in the square of that half side.
    auto boxOf = [](const std::vector<XPolyline*>& set, double box[4]) {
        // An upper bound below the lower one marks an empty box. The first vertex replaces it, and
        // an empty set leaves it so, which makes the distance test below answer false.
        box[0] = box[1] = 0, box[2] = box[3] = -1;
        for (const XPolyline* piece : set)
            for (const auto& v : piece->GetVertexList()) {
                if (box[2] < box[0]) box[0] = box[2] = v->m_x, box[1] = box[3] = v->m_y;
                box[0] = std::min(box[0], v->m_x), box[2] = std::max(box[2], v->m_x);
                box[1] = std::min(box[1], v->m_y), box[3] = std::max(box[3], v->m_y);
            }
    };
    // A cheap test that spares the ray crossings for rungs and hatches far from any change. True
    // means no more than that the box of changed pieces touches the square, so the rays still have
    // to decide.
    auto reaches = [](const double box[4], const double at[2], double distance) {
        return box[2] >= box[0] && at[0] + distance >= box[0] && at[0] - distance <= box[2] &&
               at[1] + distance >= box[1] && at[1] - distance <= box[3];
    };
    double pBox[4];
    {
        std::vector<XPolyline*> both(pCame);
        both.insert(both.end(), pGone.begin(), pGone.end());
        boxOf(both, pBox);
    }
    // The last vertex has no outgoing segment and gets no rung, hence one try fewer than there are
    // vertices.
    std::vector<Offset::RungTry> rungTries(n > 1 ? n - 1 : 0);
    std::vector<std::unique_ptr<XPolyline>> rungs(rungTries.size());
    const XVertex* previous = nullptr;
    for (std::size_t v = 0; v + 1 < n; ++v) {
        const XVertex& V = *order[v];
        const XVertex* w = order[v + 1];
        double direction = std::atan2(w->m_y - V.m_y, w->m_x - V.m_x);
        if (previous) {
            const double incoming = std::atan2(V.m_y - previous->m_y, V.m_x - previous->m_x);
            // The bisecting direction comes from adding unit vectors, which holds across the jump
            // of atan2: 170 and -170 degrees give 180, where a plain average would give 0. The
            // lengths of the segments have no weight.
            direction = std::atan2(std::sin(direction) + std::sin(incoming),
                                   std::cos(direction) + std::cos(incoming));
        }
        previous = &V;
        // A rung's direction depends on its vertex and both neighbours, so the following vertex
        // must be common too. With m = 5, the rungs at vertices 0 to 3 may stand and the one at
        // vertex 4 is made again.
        bool again = !(keep && v + 2 <= m);
        if (!again) {
            const Offset::RungTry& old = memory.rungTries[v];
            const double at[2] = {V.m_x, V.m_y};
            // Goes through the sides in the order in which they were first tried. A side that met
            // nothing must still meet nothing of what came, at any distance; a side that met
            // something must have nothing changed at or within that distance.
            for (int k = 0; k < 2 && !again; ++k) {
                double hit[3];
                const double bearing = direction + (k == 0 ? kPi / 2 : -kPi / 2);
                if (old.found[k] && !reaches(pBox, at, old.distance[k])) break;
                if (pCameRays.Nearest(V.m_x, V.m_y, bearing, hit) &&
                    (!old.found[k] || std::hypot(hit[0] - V.m_x, hit[1] - V.m_y) <= old.distance[k]))
                    again = true;
                // If a removed piece lies at or within the old distance, what the rung met may be
                // the very piece that went.
                if (old.found[k] && pGoneRays.Nearest(V.m_x, V.m_y, bearing, hit) &&
                    std::hypot(hit[0] - V.m_x, hit[1] - V.m_y) <= old.distance[k])
                    again = true;
                // The build stops at the first side that meets the parallel, so the other side had
                // no influence on the old rung.
                if (old.found[k]) break;
            }
        }
        if (!again) {
            rungTries[v] = memory.rungTries[v];
            // Moving the rung empties its slot in the memory; the sweep after this loop relies on
            // this to pick out rungs that were not reused.
            rungs[v] = std::move(memory.rungs[v]);
            continue;
        }
        // Looks to the left of the direction first and to the right only if the left ray misses
        // the parallel. A vertex whose rays both miss keeps an empty slot.
        for (int k = 0; k < 2; ++k) {
            double hit[3];
            if (!onP.Nearest(V.m_x, V.m_y, direction + (k == 0 ? kPi / 2 : -kPi / 2), hit)) continue;
            rungTries[v].found[k] = true;
            rungTries[v].distance[k] = std::hypot(hit[0] - V.m_x, hit[1] - V.m_y);
            rungs[v] = TwoPointLine(V, V);
            rungs[v]->LastVertex()->m_x = hit[0], rungs[v]->LastVertex()->m_y = hit[1];
            break;
        }
        // Rungs are themselves part of the boundary that stops the hatches. A replaced rung must
        // therefore enter both lists, or a hatch that ended on the old one would be kept although
        // its end has gone.
        if (keep) {
            if (v < memory.rungs.size() && memory.rungs[v]) {
                gone.push_back(memory.rungs[v].get());
                pieces.push_back(std::move(memory.rungs[v]));
            }
            if (rungs[v]) came.push_back(rungs[v].get());
        }
    }
    // When the new line has fewer vertices, the surplus old rungs also count as gone. Ownership
    // passes to pieces because gone holds bare pointers.
    for (std::size_t v = rungTries.size(); keep && v < memory.rungs.size(); ++v)
        if (memory.rungs[v]) {
            gone.push_back(memory.rungs[v].get());
            pieces.push_back(std::move(memory.rungs[v]));
        }

    // The hatches.
    std::vector<XPolyline*> boundary{&line, startCloser.get(), endCloser.get(), &p};
    for (const auto& r : rungs)
        if (r) boundary.push_back(r.get());
    RayCrossings crossings(boundary);
    // Built after the rung loops, since those still add to both lists.
    RayCrossings cameRays(came), goneRays(gone);
    double box[4];
    {
        std::vector<XPolyline*> both(came);
        both.insert(both.end(), gone.begin(), gone.end());
        boxOf(both, box);
    }
    std::vector<Offset::HatchTry> tries;
    double s = margin, point[3] = {}, t = 0, z = 0;
    int made = 0;
    PointsAlong along(line);
    auto bearingAt = [&] {
        double direction = t + a;
        // With the angle between 0 and a full turn, the result points to the left of travel for
        // positive d: 90 degrees gives t + 90, and 270 gives t + 270 + 180, the same bearing. A
        // negative d turns it to the right. It reads the t set by the latest walk step.
        if (a > kPi) direction += kPi;
        if (d < 0) direction += kPi;
        return direction;
    };
    auto attempt = [&](double at) {
        // A try is recorded even when it meets nothing or draws nothing, because the next pass
        // must know that too before it may keep the result.
        Offset::HatchTry h{at, false, 0, nullptr};
        double hit[3];
        const XPolyline* on = nullptr;
        if (crossings.Nearest(point[0], point[1], bearingAt(), hit, &on)) {
            h.found = true;
            h.distance = std::hypot(hit[0] - point[0], hit[1] - point[1]);
            // A ray that escapes the strip may meet something far away; such a hit is recorded but
            // not drawn. With d = 2, a hatch of 19.9 is drawn and one of 20 is not.
            if (h.distance < 10 * std::fabs(d)) {
                double endZ = z;
                // A hatch ending on the parallel asks it for its end height; one stopped by a rung
                // or a closer stays level.
                if (on == &p) p.GetDistanceAtPoint(endZ, hit[0], hit[1]);
                XLine* hatch = MakeLine(point[0], point[1], z, hit[0], hit[1], endZ);
                dress(*hatch);
                Give(object, drawing, layer, hatch);
                h.hatch = hatch;
                ++made;
            }
        }
        tries.push_back(h);
    };
    if (keep) {
        // Hatches before the last common vertex have an unchanged foot and bearing. The slight
        // shortening sends a hatch falling on that vertex to the main walk, since its bearing may
        // depend on the new segment.
        const double reach = line.GetCumulativeLengths(false)[m - 1] * (1 - 1e-9);
        for (std::size_t i = 0;
             i < memory.hatches.size() && memory.hatches[i].s < reach && made < kMaxHatchLines; ++i) {
            const Offset::HatchTry& old = memory.hatches[i];
            s = old.s;
            if (!along.At(s, point, t, z)) break;
            // Advanced before the decision, so that the walk below resumes one spacing after the
            // last hatch handled here, whether it was kept or made again.
            s += spacing;
            bool same = true;
            double hit[3];
            // A ray that met nothing before is changed by any new crossing, however far, so the
            // distance test does not apply. Removed pieces cannot matter to it.
            if (!old.found) {
                same = !cameRays.Nearest(point[0], point[1], bearingAt(), hit);
            } else if (reaches(box, point, old.distance)) {
                if (cameRays.Nearest(point[0], point[1], bearingAt(), hit) &&
                    std::hypot(hit[0] - point[0], hit[1] - point[1]) <= old.distance)
                    same = false;
                if (goneRays.Nearest(point[0], point[1], bearingAt(), hit) &&
                    std::hypot(hit[0] - point[0], hit[1] - point[1]) <= old.distance)
                    same = false;
            }
            if (!same) {
                attempt(old.s);
                continue;
            }
            // The old record is carried over whole, including tries without a hatch, so that the
            // memory still covers the line from its start.
            tries.push_back(old);
            if (old.hatch) {
                object.GetChildList()->push_back(old.hatch);
                ++made;
            }
        }
    }
    // Makes the hatches on the new span, or all of them when nothing was kept, until the walk
    // leaves the line or the cap is reached.
    for (bool at = along.At(s, point, t, z); at && made < kMaxHatchLines; at = along.At(s, point, t, z)) {
        const double here = s;
        s += spacing;
        attempt(here);
    }

    // The memory is replaced only now, after the comparisons that needed the old tries and rungs.
    memory.hatches.swap(tries);
    memory.rungTries.swap(rungTries);
    memory.rungs.swap(rungs);
    memory.endCloser = std::move(endCloser);
    if (keep) {
        // The first m vertices are equal in both lines, so the remembered copy is cut back to them
        // and extended with clones of the new ones. It must end up equal to the current line, as
        // the next pass compares against it.
        while (memory.line->GetVertexList().size() > m)
            memory.line->RemoveVertex(memory.line->LastVertex());
        std::size_t k = 0;
        for (const XVertex* v : order)
            if (k++ >= m) memory.line->AddVertex(std::unique_ptr<XVertex>(static_cast<XVertex*>(v->Clone())));
    } else {
        memory.line = TailOf(line, 0);
    }
    return 1;
}
} // namespace

void ComputeSegmentCuts(SegmentCuts& cuts, const XVertex& v) { ComputeSegmentCuts(cuts, v, nullptr); }

// Shortens the line by moving its second end to each cut it crosses; the first end stays. A line
// from (0,0) to (0,10) and a cut through (5,5) at angle 0 meet at (0,5), which becomes the new
// end. Cuts that miss the line or are parallel to it change nothing.
void ClipLineToSegmentCuts(const SegmentCuts& cuts, XLine& line) {
    for (int i = 0; i < cuts.count && i < 4; ++i) {
        // Taken again for each cut, as the previous one may have moved the end.
        const double direction = std::atan2(line.m_y2 - line.m_y1, line.m_x2 - line.m_x1);
        double x = 0, y = 0;
        if (!IntersectLinesBearing(line.m_x1, line.m_y1, direction, cuts.points[i][0], cuts.points[i][1],
                                   cuts.angles[i], x, y))
            continue;
        // A crossing exactly on an end is accepted without relying on how the box test treats its
        // borders.
        const bool atEnd = (x == line.m_x1 && y == line.m_y1) || (x == line.m_x2 && y == line.m_y2);
        if (atEnd || IsPointInSegmentBox(line.m_x1, line.m_y1, line.m_x2, line.m_y2, x, y)) {
            line.m_x2 = x, line.m_y2 = y;
            line.UpdateExtents();
        }
    }
}

// Handles one kind per call, tried in the order blocks, hatching, ticks. Returns 0 when a formula,
// a line type, a setting or a missing parallel prevents the work, and 1 otherwise, including when
// none of the three options is set. Some messages are warnings after which the work goes on with a
// default.
int CDeport::GenerateRepeated(XPolyline& line, CCode& code, double& firstOffset, int side, XEntity* associated,
                              XEntityLayer* layer) {
    auto* drawing = dynamic_cast<XEntityDocument*>(code.GetDocument());
    XCode& object = *code.m_pCode;
    const double scaleDenominator = drawing->GetScaleDenominator();
    auto* associatedLine = dynamic_cast<XPolyline*>(associated);
    COffsetMemory::Offset* memory = COffsetMemory::Current(this);
    // The parallel, owned here or (followed from node to node) by the memory.
    std::unique_ptr<XPolyline> ownParallel;
    // An associated line takes precedence over the offset formulas and is cloned. The returned
    // pointer is borrowed from ownParallel or from the memory, so it must not be deleted. Without
    // an alignment the ends are cut square.
    auto parallel = [&]() -> XPolyline* {
        if (associatedLine) {
            ownParallel.reset(dynamic_cast<XPolyline*>(associatedLine->Clone()));
            return ownParallel.get();
        }
        auto* alignment = dynamic_cast<XAlignement*>(&object);
        const double startCut = alignment ? alignment->m_dStartTangent : kPi / 2;
        const double endCut = alignment ? alignment->m_dEndTangent : kPi / 2;
        if (memory)
            return memory->track.Build(line, m_strDeport, m_strDeltaZ, firstOffset, startCut, endCut, side);
        ownParallel = line.OffsetByFormula(m_strDeport, m_strDeltaZ, firstOffset, startCut, endCut, side);
        return ownParallel.get();
    };
    const XVertex* first = line.FirstVertex();
    XFormuleContext context(first ? first->m_params : nullptr, first ? first->m_paramCount : 0, scaleDenominator);

    // --- blocks ---------------------------------------------------------
    if (TestOption(kBloc)) {
        double sx = 1, sy = 1, sz = 1;
        // Evaluated again whenever a vertex brings new parameters. A formula that is empty or
        // gives 0 leaves the scale at 1, so no block is flattened.
        auto scales = [&] {
            sx = FirstOf(context, m_strEchelleX, 1.0, true);
            sy = FirstOf(context, m_strEchelleY, 1.0, true);
            sz = FirstOf(context, m_strEchelleZ, 1.0, true);
            if (TestOption(kEchelleYNegative)) sy *= side;
        };
        scales();
        XBlock* block = drawing->FindBlock(m_strBlock);
        auto place = [&](PointsAlong& p, double s) {
            double point[3] = {}, t = 0, z = 0;
            if (!p.At(s, point, t, z)) return false;
            XEntityExtents box{point[0], point[1], point[0], point[1], z, z};
            auto* insert = new XInsert(box);
            insert->m_pDoc = drawing;
            insert->SetInsertionX(point[0]);
            insert->SetInsertionY(point[1]);
            insert->SetScaleX(sx);
            insert->SetScaleY(sy);
            insert->SetScaleZ(sz);
            // An angle of -1.0 stands for none. With an angle of 90 degrees on a line heading 0
            // and side -1, the block is turned 90 + 180 = 270 degrees, unless the side is already
            // shown by the Y scale.
            double r = m_dAngle == -1.0 ? 0.0 : m_dAngle;
            if (!TestOption(kConstant)) r += t;
            if (!TestOption(kEchelleYNegative) && side == -1) r += kPi;
            insert->SetRotation(r);
            if (block)
                insert->SetBlock(nullptr, nullptr, block->m_name, 1, nullptr, nullptr, nullptr, false, 1.0, 1.0,
                                 true);
            insert->SetInsertionZ(z);
            insert->SetColorIndex(m_nCouleur);
            insert->UpdateExtents();
            // The insert serves here to be exploded under the object as its parent; it is then
            // detached and deleted, and is not itself given to the layer.
            if (TestOption(kDecomposer)) {
                insert->m_pParent = &object;
                insert->Explode(nullptr, false, nullptr, -5, 1, 1, 1, false);
                insert->m_pParent = nullptr;
                delete insert;
            } else {
                Give(object, *drawing, layer, insert);
            }
            return true;
        };
        if (TestOption(kNombre)) {
            auto* alignment = dynamic_cast<XAlignement*>(&object);
            std::unique_ptr<XPolyline> p =
                line.OffsetByFormula(m_strDeport, m_strDeltaZ, firstOffset,
                                     alignment ? alignment->m_dStartTangent : kPi / 2,
                                     alignment ? alignment->m_dEndTangent : kPi / 2, side);
            if (!p) return 0;
            double n = FirstOf(context, m_strEspacement, 1.0, false);
            double s0 = 0;
            bool firstSegment = true;
            // The walk goes segment by segment along the parallel, each segment being handled when
            // its end vertex is reached.
            PointsAlong along(*p);
            for (const auto& v : p->GetVertexList()) {
                if (v.get() == p->FirstVertex()) continue;
                const double s1 = p->GetLengthToVertex(v.get(), false);
                if (n == 1.0) {
                    place(along, (s0 + s1) / 2);
                } else if (n > 0) {
                    // The first segment has items on both ends, the later ones skip their start,
                    // which the previous segment has filled. With n = 3 and segments 0 to 10 and
                    // 10 to 22, the items stand at 0, 5, 10, then 14, 18, 22. With n = 1 they
                    // stand at the middles, 5 and 16.
                    for (int i = firstSegment ? 0 : 1; firstSegment ? i < n : i < n + 1; ++i)
                        place(along, s0 + i * (s1 - s0) / (firstSegment ? n - 1 : n));
                }
                // Parameters of a vertex take effect after the segment ending there, so they
                // govern what follows it. If the formula yields nothing with them, the previous
                // number goes on.
                if (v->m_paramCount > 0) {
                    context.SetParametres(v->m_params, static_cast<std::uint32_t>(v->m_paramCount));
                    bool found = false;
                    const double again = FirstOf(context, m_strEspacement, n, false, &found);
                    if (found) n = again;
                    scales();
                }
                s0 = s1;
                firstSegment = false;
            }
            return 1;
        }
        XPolyline* p = parallel();
        if (!p) return 0;
        const double lmax = std::min(kMaxBlockLength, PlanLength(*p));
        bool found = false;
        m_dEspacement = FirstOf(context, m_strEspacement, 0.0, false, &found);
        if (!found) return 0;
        m_dMarge = FirstOf(context, m_strMarge, 0.0, false);
        // Without this check a zero spacing could not advance the row; juxtaposed blocks are let
        // through and handled by the break in the loop below.
        if (m_dEspacement <= 0 && !TestOption(kJuxtaposer)) {
            Tell(code, 53242, {});
            return 0;
        }
        PointsAlong along(*p);
        double s = m_dMarge;
        // Along a survey, the blocks on the stretch of the parallel that
        // stayed stand; the row goes on from the last of them.
        std::size_t kept = 0;
        // The abscissas pair one to one with the given entities, or nothing is kept. With spacing
        // 10, no margin and 35 of stable length, the blocks at 0, 10, 20 and 30 stand and the row
        // resumes at 40.
        if (memory && memory->track.Stable() >= 2 && memory->blockAt.size() == memory->given.size()) {
            const double stable = p->GetCumulativeLengths(false)[memory->track.Stable() - 1];
            while (kept < memory->blockAt.size() && memory->blockAt[kept] < stable * (1 - 1e-12))
                ++kept;
            for (std::size_t i = 0; i < kept; ++i)
                object.GetChildList()->push_back(memory->given[i]);
            if (kept > 0) s = memory->blockAt[kept - 1] + m_dEspacement;
        }
        // Drops the abscissas of blocks no longer kept; the loop below appends the new ones in
        // step with the blocks it places.
        if (memory) memory->blockAt.resize(kept);
        // With no spacing the row consists of one block, and that one has been kept.
        if (kept > 0 && m_dEspacement <= 0) return 1;
        // The condition lets s go up to one spacing beyond lmax; on a parallel shorter than the
        // bound, the row ends when place finds no point there.
        for (; lmax - s + m_dEspacement >= 0; s += m_dEspacement) {
            if (!place(along, s)) break;
            if (memory) memory->blockAt.push_back(s);
            // Juxtaposed at spacing 0 or less the row cannot advance: one block.
            if (m_dEspacement <= 0) break;
        }
        return 1;
    }

    // --- hatching -------------------------------------------------------
    if (TestOption(kHachures)) {
        XEntityLineType* lineType = nullptr;
        if (!FindLineType(*drawing, m_strTypeDeLigne, lineType)) {
            Tell(code, 53241, {m_strTypeDeLigne});
            return 0;
        }
        // A pattern may do without a spacing, so it is required only when no pattern is named.
        if (m_dEspacement <= 0 && m_strMotif.empty()) {
            Tell(code, 53243, {});
            return 0;
        }
        // The boundary: the line, its parallel and the lines closing the strip.
        std::vector<std::unique_ptr<XPolyline>> owned;
        XPolyline* p = nullptr;
        // With a memory, this copy and the closing lines are left out, because HatchSlope
        // assembles its own boundary.
        if (!memory) owned.push_back(std::unique_ptr<XPolyline>(dynamic_cast<XPolyline*>(line.Clone())));
        if (!line.IsClosed()) {
            p = parallel();
            if (p && p->FirstVertex() && !memory) {
                owned.push_back(TwoPointLine(*line.FirstVertex(), *p->FirstVertex()));
                owned.push_back(TwoPointLine(*line.LastVertex(), *p->LastVertex()));
            }
        } else if (!TestOption(kConstant)) {
            // A closed strip has no open ends, so it needs no closing lines and its offset takes
            // square cuts. It is built here directly, outside the memory.
            ownParallel =
                associatedLine
                    ? std::unique_ptr<XPolyline>(dynamic_cast<XPolyline*>(associatedLine->Clone()))
                    : line.OffsetByFormula(m_strDeport, m_strDeltaZ, firstOffset, kPi / 2, kPi / 2, side);
            p = ownParallel.get();
        }
        std::vector<XPolyline*> boundary;
        for (const auto& b : owned)
            if (b) boundary.push_back(b.get());
        if (p && !memory) boundary.push_back(p);
        // Brings the angle into the range from 0 to a full turn, as the tests below expect: -90
        // degrees becomes 270.
        double a = std::fmod(m_dAngle, 2 * kPi);
        if (a < 0) a += 2 * kPi;
        const double d = m_dDeports.empty() ? 0.0 : m_dDeports[0] * side;
        auto dress = [&](XEntity& e) {
            if (lineType) e.SetLinetype(lineType);
            e.SetColorIndex(m_nCouleur);
        };
        // Both ends of the range mean an angle of zero, within rounding.
        if (a < 1e-5 || 2 * kPi - a < 1e-5) {
            // Lines parallel to the alignment.
            if (m_dEspacement <= 0) {
                Tell(code, 58916, {code.m_strCode});
                m_dEspacement = 0.1;
            }
            int made = 0;
            // Rows run from the margin to the strip's width on the side given by the sign of d.
            // With margin 0, spacing 0.5 and d = -1, the offsets are 0, -0.5 and -1. A row that
            // cannot be offset is skipped and still counts towards the cap.
            for (double e = m_dMarge; e <= std::fabs(d) && made < kMaxHatchLines; e += m_dEspacement, ++made) {
                std::unique_ptr<XPolyline> row = line.OffsetPolyline(d < 0 ? -e : e);
                if (!row || row->GetVertexList().size() < 2) continue;
                dress(*row);
                row->StoreLineTypeScale(m_dEchelleX > 0 ? m_dEchelleX : 1.0);
                row->UpdateExtents();
                Give(object, *drawing, layer, row.release());
            }
            return 1;
        }
        // The angle is measured from the first segment and then serves for the whole outline,
        // which the document hatches below. Slope hatching instead follows the direction of the
        // line at each hatch.
        if (TestOption(kConstant)) {
            if (const XVertex* v1 = line.VertexAt(1)) a += std::atan2(v1->m_y - first->m_y, v1->m_x - first->m_x);
        } else if (m_strMotif.empty()) {
            // Slope hatching: rungs at the vertices, then lines across the strip.
            if (!p) return 1;
            // The rules for rungs, bearings, lengths and heights are written twice, there and
            // below. A change to one must be made to the other, or following a survey would give
            // other hatches than a plain build.
            if (memory)
                return HatchSlope(line, *p, *memory, object, *drawing, layer, a, d, m_dMarge, m_dEspacement,
                                  dress);
            // On a closed line the first vertex also has an incoming segment, so its rung is
            // bisected like the others.
            const XVertex* previous = line.IsClosed() ? line.LastVertex() : nullptr;
            RayCrossings onP({p});
            const auto& vertices = line.GetVertexList();
            for (auto vp = vertices.begin(); vp != vertices.end(); ++vp) {
                const XVertex& v = **vp;
                const XVertex* w = std::next(vp) != vertices.end() ? std::next(vp)->get()
                                   : line.IsClosed()               ? vertices.front().get()
                                                                   : nullptr;
                if (!w) break;
                double direction = std::atan2(w->m_y - v.m_y, w->m_x - v.m_x);
                if (previous) {
                    const double incoming = std::atan2(v.m_y - previous->m_y, v.m_x - previous->m_x);
                    direction = std::atan2(std::sin(direction) + std::sin(incoming),
                                           std::cos(direction) + std::cos(incoming));
                }
                double hit[3];
                for (double turn : {kPi / 2, -kPi / 2})
                    if (onP.Nearest(v.m_x, v.m_y, direction + turn, hit)) {
                        auto rung = TwoPointLine(v, v);
                        rung->LastVertex()->m_x = hit[0], rung->LastVertex()->m_y = hit[1];
                        // The pointer stays valid when owned grows, since the vector moves its
                        // unique_ptrs and not the polylines they hold.
                        boundary.push_back(rung.get());
                        owned.push_back(std::move(rung));
                        break;
                    }
                previous = &v;
            }
            double s = m_dMarge, point[3] = {}, t = 0, z = 0;
            int made = 0;
            // Built once the rungs are in the boundary, so that hatches stop at them as well.
            RayCrossings crossings(boundary);
            PointsAlong along(line);
            for (bool at = along.At(s, point, t, z); at && made < kMaxHatchLines; at = along.At(s, point, t, z)) {
                s += m_dEspacement;
                double direction = t + a;
                if (a > kPi) direction += kPi;
                if (d < 0) direction += kPi;
                double hit[3];
                const XPolyline* on = nullptr;
                if (crossings.Nearest(point[0], point[1], direction, hit, &on) &&
                    std::hypot(hit[0] - point[0], hit[1] - point[1]) < 10 * std::fabs(d)) {
                    double endZ = z;
                    if (on == p) p->GetDistanceAtPoint(endZ, hit[0], hit[1]);
                    XLine* hatch = MakeLine(point[0], point[1], z, hit[0], hit[1], endZ);
                    dress(*hatch);
                    Give(object, *drawing, layer, hatch);
                    ++made;
                }
            }
            return 1;
        }
        // Line or pattern hatching of the outline, by the document.
        XCodeDocument::HatchRequest request;
        request.layer = m_strPlan;
        request.lineType = m_strTypeDeLigne;
        request.pattern = m_strMotif;
        request.colour = m_nCouleur;
        request.angle = a;
        request.margin = m_dMarge;
        request.scale = m_dEchelleX;
        // A pattern the document does not have falls back to plain lines. These need a spacing,
        // which was not required while a pattern was named, hence the message and the default of
        // 0.1.
        if (!code.GetDocument()->HasHatchPattern(m_strMotif)) {
            if (m_dEspacement <= 0) {
                Tell(code, 58916, {code.m_strCode});
                m_dEspacement = 0.1;
            }
            request.pattern.clear();
        }
        request.spacing = m_dEspacement;
        std::vector<XEntity*> outline(boundary.begin(), boundary.end());
        code.GetDocument()->HatchOutline(outline, request, &object);
        return 1;
    }

    // --- ticks ----------------------------------------------------------
    if (!TestOption(kAmorces)) return 1;
    const auto& vertices = line.GetVertexList();
    if (vertices.size() < 2) return 0;
    const XVertex* endVertex = line.VertexAt(1);
    // With a number per segment the ticks start at the line's first vertex and the margin is not
    // used.
    double s = TestOption(kNombre) ? 0.0 : m_dMarge;
    double s0 = 0, s1 = line.GetLengthToVertex(endVertex, false);
    const bool withPattern = !m_strMotif.empty();
    // The formula yields a list with one length per place in the cycle, signed by the side. An
    // empty list makes the caller stop.
    auto lengths = [&](std::vector<double>& out) {
        std::int16_t count = 0;
        out = context.EvaluateList(m_strDeport, count);
        for (double& v : out) v *= side;
        return count > 0;
    };
    auto scalesOf = [&](std::vector<double>& out) {
        if (!withPattern) return true;
        std::int16_t count = 0;
        out = context.EvaluateList(m_strEchelleX, count);
        return count > 0;
    };
    // The plain names hold the lengths and scales at the start of the current segment, those with
    // 2 the values at its end; a tick in between is interpolated. The order of evaluation matters:
    // the start values and the number are read before the context takes the end vertex's
    // parameters.
    std::vector<double> a, b, a2, b2;
    bool listsOk = lengths(a) && scalesOf(b);
    if (TestOption(kNombre)) {
        const double n = FirstOf(context, m_strEspacement, 0.0, false);
        if (n > 0) m_dEspacement = s1 / n;
    }
    if (endVertex->m_paramCount > 0)
        context.SetParametres(endVertex->m_params, static_cast<std::uint32_t>(endVertex->m_paramCount));
    listsOk = listsOk && lengths(a2) && scalesOf(b2);
    if (!listsOk) return 0;
    firstOffset = a[0];
    XEntityLineType* lineType = nullptr;
    if (!FindLineType(*drawing, m_strTypeDeLigne, lineType)) {
        Tell(code, 53241, {m_strTypeDeLigne});
        return 0;
    }
    if (m_dEspacement <= 0) {
        Tell(code, 53243, {});
        return 0;
    }
    // At angle zero the ticks would lie along the line itself.
    if (m_dAngle == 0) {
        Tell(code, 53244, {});
        return 0;
    }
    // The number of these offsets sets the length of the cycle, so at least one is needed.
    if (m_dDeports.empty()) {
        Tell(code, 53245, {}, kIconError);
        return 0;
    }
    SegmentCuts cuts;
    const Neighbours near(line);
    // Looking lengths and neighbours up by place keeps the walk from searching the vertex list
    // again at each new segment.
    const std::vector<double> lengthsTo = line.GetCumulativeLengths(false);
    ComputeSegmentCuts(cuts, *line.FirstVertex(), &near);
    std::vector<XEntity*> ticks;
    double point[3] = {}, t = 0, z = 0;
    std::size_t k = 0;
    // A list shorter than the lengths' repeats its last value.
    auto at = [](const std::vector<double>& list, std::size_t i) {
        // With lengths 2 and 1, places 0, 1 and 2 give 2, 1 and 1; an empty list gives 1.
        return list.empty() ? 1.0 : list[std::min(i, list.size() - 1)];
    };
    const XVertex* segmentEnd = endVertex;
    // Along a survey, the ticks whose walk reads only the unchanged
    // vertices stand, and the walk goes on from the state it had after them.
    std::size_t keptTicks = 0;
    // The memory holds the state before each tick and one more after the last. The entry at
    // keptTicks thus exists even when all the ticks are kept.
    if (memory && memory->lineCommon >= 3 && memory->ticks.size() == memory->given.size() + 1) {
        const std::size_t common = memory->lineCommon;
        const double reach = lengthsTo[common - 1] * (1 - 1e-9);
        // A tick that passes its segment's end computes the cuts of the next segment, which read
        // up to two vertices beyond that end, and these must be common too. With 6 common
        // vertices, a segment may end at vertex 3 at most, since vertex 5 is the last it can read.
        while (keptTicks < memory->given.size() && memory->ticks[keptTicks].segmentEnd + 3 <= common &&
               memory->ticks[keptTicks].s < reach)
            ++keptTicks;
        if (keptTicks > 0) {
            const COffsetMemory::Offset::Tick& state = memory->ticks[keptTicks];
            s = state.s, s0 = state.s0, s1 = state.s1, k = state.k, cuts = state.cuts;
            segmentEnd = line.VertexAt(state.segmentEnd);
            ticks.assign(memory->given.begin(), memory->given.begin() + static_cast<long>(keptTicks));
        }
    }
    // Cut back to the kept ticks, so that the entries added during the walk line up with the ticks
    // again.
    if (memory) memory->ticks.resize(keptTicks);
    auto remember = [&] {
        if (memory && segmentEnd) memory->ticks.push_back({s, s0, s1, near.Place(segmentEnd), k, cuts});
    };
    RayCrossings onAssociated(associatedLine ? std::vector<XPolyline*>{associatedLine} : std::vector<XPolyline*>{});
    PointsAlong along(line);
    for (bool found = along.At(s, point, t, z); found && ticks.size() < kMaxTicks; found = along.At(s, point, t, z)) {
        // Saved before the step changes the abscissa or the segment, so that the walk can be
        // resumed at this very tick.
        remember();
        s += m_dEspacement;
        t += m_dAngle;
        bool last = false;
        if (s > s1) {
            // A tick on the segment's end does not use up a step, and the next segment starts at
            // its vertex. With s1 = 10 and spacing 5, the tick at 10 makes s 15; 15 - 10 - 5 = 0,
            // so s returns to 10.
            if (std::fabs(s - s1 - m_dEspacement) < 1e-5) s -= m_dEspacement;
            s0 = s1;
            ComputeSegmentCuts(cuts, *segmentEnd, &near);
            const XVertex* next = near.Following(segmentEnd, false);
            // Past the end of the line (or, closed, of its closing edge) this
            // tick is the last: the abscissa would not grow any more.
            if (segmentEnd == line.FirstVertex() || (!next && !line.IsClosed())) last = true;
            if (!next) next = line.FirstVertex();
            // The first vertex as an end means the closing edge, whose end lies at the full length
            // of the line and not at the vertex's own place at the start.
            s1 = next == line.FirstVertex() ? PlanLength(line) : lengthsTo[near.Place(next)];
            segmentEnd = next;
            if (TestOption(kNombre)) {
                bool got = false;
                // Read before the context takes the next vertex's parameters, so the number comes
                // from the parameters in force at the segment's start. A segment of 12 with a
                // number of 3 gets a spacing of 4; without a usable number the old spacing goes
                // on.
                const double n = FirstOf(context, m_strEspacement, 0.0, false, &got);
                if (got && n > 0) m_dEspacement = (s1 - s0) / n;
                if (m_dEspacement <= 0) break;
            }
            // The values at the old segment's end become those at the new one's start; they must
            // be copied before lengths and scalesOf overwrite them.
            a = a2, b = b2;
            if (next->m_paramCount > 0)
                context.SetParametres(next->m_params, static_cast<std::uint32_t>(next->m_paramCount));
            if (!lengths(a2) || !scalesOf(b2)) break;
        }
        const double f = s1 > s0 ? (s - s0) / (s1 - s0) : 0.0;
        // Halfway along the segment, a length of 2 at its start and 4 at its end gives 3. A
        // segment without length takes the start value, which avoids dividing by zero.
        const double l = s1 > s0 ? at(a, k) + (at(a2, k) - at(a, k)) * f : at(a, k);
        const double m = withPattern ? (s1 > s0 ? at(b, k) + (at(b2, k) - at(b, k)) * f : at(b, k)) : 1.0;
        double ex = point[0] + l * std::cos(t), ey = point[1] + l * std::sin(t);
        // The tick is drawn to the associated line, and the length serves to choose the direction:
        // backwards when it is negative or close to zero. If the ray misses, the end computed from
        // the length stays.
        if (associatedLine) {
            double hit[3];
            if (onAssociated.Nearest(point[0], point[1], l < 1e-5 ? t + kPi : t, hit)) ex = hit[0], ey = hit[1];
        }
        XLine* tick = MakeLine(point[0], point[1], z, ex, ey, z);
        tick->SetColorIndex(m_nCouleur);
        tick->StoreLineTypeScale(m);
        if (lineType) tick->SetLinetype(lineType);
        // Keeps the tick within the bisectors at the ends of its segment, so that long ticks do
        // not cross at a corner.
        ClipLineToSegmentCuts(cuts, *tick);
        ticks.push_back(tick);
        // The place in the cycle runs on across segments: with three offsets it goes 0, 1, 2, 0.
        k = k + 1 >= m_dDeports.size() ? 0 : k + 1;
        if (last) break;
    }
    // The state after the last tick, which a later pass needs to go on when the line has grown.
    remember();
    if (withPattern && code.GetDocument()->HasHatchPattern(m_strMotif)) {
        std::vector<XEntity*> dashed;
        std::size_t family = 0;
        for (XEntity* entity : ticks) {
            auto* tick = static_cast<XLine*>(entity);
            // Once the cap is reached the remaining ticks stay plain lines and are not dropped.
            if (dashed.size() < kMaxDashEntities) {
                const double p1[3] = {tick->m_x1, tick->m_y1, tick->m_z1};
                const double p2[3] = {tick->m_x2, tick->m_y2, tick->m_z2};
                // When the document makes dashes for the tick, they take its place and the tick is
                // deleted; otherwise the tick itself is kept. The family number advances with each
                // attempt, so successive ticks use successive ones.
                if (code.GetDocument()->AddPatternDashes(dashed, m_strMotif, family++, p1, p2, tick->m_nColor,
                                                         m_strTypeDeLigne, tick->GetLineTypeScale())) {
                    delete tick;
                    continue;
                }
            }
            dashed.push_back(tick);
        }
        ticks.swap(dashed);
    }
    for (std::size_t i = 0; i < ticks.size(); ++i) {
        // The kept ticks were put at the front of the list before the walk began, so their index
        // tells them from the new ones.
        if (i < keptTicks)
            object.GetChildList()->push_back(ticks[i]);
        else
            Give(object, *drawing, layer, ticks[i]);
    }
    return 1;
}
