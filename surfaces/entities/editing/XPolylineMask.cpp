// A coded object's mask erasing what is drawn under it: the polyline cut
// along the mask's outline, the pieces outside it kept, and an area
// polyline (closed, bit 7) made into the area that the mask leaves.
#include "entities/XBlock.h"
#include "entities/XClipWindow.h"
#include "entities/XEntityDocument.h"
#include "geodesy/XMath.h"
#include "surfaces/entities/XPolyline.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr double kSame = 1e-5;

bool SamePlan(double ax, double ay, double bx, double by) {
    return std::fabs(ax - bx) <= kSame && std::fabs(ay - by) <= kSame;
}

// The mask as the window of the entity base's check (order, overlap).
class MaskWindow : public XClipWindow {
public:
    explicit MaskWindow(const XPolyline& mask) : m_mask(mask) {
        for (const auto& v : mask.GetVertexList())
            m_vertices.push_back(
                {v->m_x, v->m_y, v->IsArc() ? v->m_bulge : 0.0, v->m_arcCentre[0], v->m_arcCentre[1]});
    }
    const std::vector<XClipVertex>& GetWindowVertices() const override { return m_vertices; }
    bool IsWindowClosed() const override { return m_mask.IsClosed(); }
    int GetWindowDrawOrder() const override { return m_mask.m_nDrawOrder; }
    XEntityExtents GetWindowExtents() const override { return m_mask.GetExtents(); }
    int IsPointInside(double x, double y) const override {
        const double p[3] = {x, y, 0};
        return m_mask.IsPointInside(p);
    }

private:
    const XPolyline& m_mask;
    std::vector<XClipVertex> m_vertices;
};

// The edge's arc as an angle span: start angle and signed sweep.
void ArcAngles(const XVertex& a, double& start, double& sweep) {
    start = std::atan2(a.m_y - a.m_arcCentre[1], a.m_x - a.m_arcCentre[0]);
    sweep = 4 * std::atan(a.m_bulge);
}

// Where a point on the edge a-b lies along it, from 0 at a to 1 at b: by
// plan length on a straight edge, by angle on an arc.
double PlaceOnEdge(const XVertex& a, const XVertex& b, double x, double y) {
    if (SamePlan(x, y, a.m_x, a.m_y)) return 0;
    if (SamePlan(x, y, b.m_x, b.m_y)) return 1;
    double t;
    if (!a.IsArc()) {
        const double ux = b.m_x - a.m_x, uy = b.m_y - a.m_y;
        const double l2 = ux * ux + uy * uy;
        t = l2 > 0 ? ((x - a.m_x) * ux + (y - a.m_y) * uy) / l2 : 0;
    } else {
        double start, sweep;
        ArcAngles(a, start, sweep);
        double phi = std::atan2(y - a.m_arcCentre[1], x - a.m_arcCentre[0]) - start;
        const double turn = 2 * std::numbers::pi;
        if (sweep > 0)
            phi = std::fmod(std::fmod(phi, turn) + turn, turn);
        else
            phi = -std::fmod(std::fmod(-phi, turn) + turn, turn);
        t = sweep != 0 ? phi / sweep : 0;
    }
    return std::clamp(t, 0.0, 1.0);
}

// The segment p-q against the counter-clockwise arc from s to e: the
// crossings of its line with the arc, kept within the segment's length up to
// the tolerance (a box test alone loses an axis-parallel segment to rounding).
int SegmentArc(const XVertex& p, const XVertex& q, const double centre[3], const XVertex& s, const XVertex& e,
               double& x1, double& y1, double& x2, double& y2) {
    double px[2], py[2];
    const int n = IntersectLineArc(p.m_x, p.m_y, std::atan2(q.m_y - p.m_y, q.m_x - p.m_x), centre[0],
                                   centre[1], s.m_x, s.m_y, e.m_x, e.m_y, px[0], py[0], px[1], py[1]);
    const double ux = q.m_x - p.m_x, uy = q.m_y - p.m_y, l = std::hypot(ux, uy);
    int kept = 0;
    double ox[2], oy[2];
    for (int k = 0; k < n && l > 0; ++k) {
        const double along = ((px[k] - p.m_x) * ux + (py[k] - p.m_y) * uy) / l;
        if (along < -kSame || along > l + kSame) continue;
        if (kept == 1 && SamePlan(ox[0], oy[0], px[k], py[k])) continue;
        ox[kept] = px[k], oy[kept] = py[k], ++kept;
    }
    if (kept >= 1) x1 = ox[0], y1 = oy[0];
    if (kept >= 2) x2 = ox[1], y2 = oy[1];
    return kept;
}

// Collects where the edge a-b of the polyline crosses the edge c-d of the mask.
void CrossEdges(const XVertex& a, const XVertex& b, const XVertex& c, const XVertex& d,
                std::vector<std::array<double, 2>>& out) {
    double x1, y1, x2, y2;
    if (!a.IsArc() && !c.IsArc()) {
        const double ux = b.m_x - a.m_x, uy = b.m_y - a.m_y, vx = d.m_x - c.m_x, vy = d.m_y - c.m_y;
        const double la = std::hypot(ux, uy), lc = std::hypot(vx, vy);
        if (la > kSame && lc > kSame) {
            const double ex = ux / la, ey = uy / la;
            const double cross = ex * (vy / lc) - ey * (vx / lc);
            const double offLine = std::fabs((c.m_x - a.m_x) * ey - (c.m_y - a.m_y) * ex);
            if (std::fabs(cross) < kSame && offLine < kSame) {
                // Collinear: the ends of each that fall inside the other's run.
                const double sc = (c.m_x - a.m_x) * ex + (c.m_y - a.m_y) * ey;
                const double sd = (d.m_x - a.m_x) * ex + (d.m_y - a.m_y) * ey;
                if ((sc < -kSame && sd > kSame) || (sd < -kSame && sc > kSame)) out.push_back({a.m_x, a.m_y});
                if (sc > kSame && sc < la - kSame) out.push_back({c.m_x, c.m_y});
                if ((sc < la - kSame && sd > la + kSame) || (sc > la + kSame && sd < la - kSame))
                    out.push_back({b.m_x, b.m_y});
                return;
            }
        }
        if (IntersectSegments(a.m_x, a.m_y, b.m_x, b.m_y, c.m_x, c.m_y, d.m_x, d.m_y, x1, y1))
            out.push_back({x1, y1});
        return;
    }
    // Arcs are taken counter-clockwise.
    const XVertex& as = a.m_bulge < 0 ? b : a;
    const XVertex& ae = a.m_bulge < 0 ? a : b;
    const XVertex& cs = c.m_bulge < 0 ? d : c;
    const XVertex& ce = c.m_bulge < 0 ? c : d;
    int n;
    if (a.IsArc() && c.IsArc())
        n = IntersectArcs(as.m_x, as.m_y, ae.m_x, ae.m_y, a.m_arcCentre[0], a.m_arcCentre[1], cs.m_x, cs.m_y,
                          ce.m_x, ce.m_y, c.m_arcCentre[0], c.m_arcCentre[1], x1, y1, x2, y2);
    else if (c.IsArc())
        n = SegmentArc(a, b, c.m_arcCentre, cs, ce, x1, y1, x2, y2);
    else
        n = SegmentArc(c, d, a.m_arcCentre, as, ae, x1, y1, x2, y2);
    if (n >= 1) out.push_back({x1, y1});
    if (n >= 2) out.push_back({x2, y2});
}

// A copy kept out of the drawing database while it is worked on.
std::unique_ptr<XPolyline> WorkingCopy(const XPolyline& p) {
    std::unique_ptr<XPolyline> copy(static_cast<XPolyline*>(p.Clone()));
    if (copy) copy->m_bActive = 0;
    return copy;
}

} // namespace

bool XPolyline::ClipToWindow(const XClipWindow& window, bool remove) {
    if (!remove) return BaseClipToWindow(window);
    XPolyline mask;
    for (const XClipVertex& c : window.GetWindowVertices()) {
        auto v = std::make_unique<XVertex>(c.x, c.y, 0.0);
        if (c.bulge != 0 && !std::isnan(c.bulge)) v->m_bulge = c.bulge;
        mask.AddVertex(std::move(v));
    }
    mask.m_bActive = 0;
    mask.SetClosed(window.IsWindowClosed());
    mask.m_nDrawOrder = static_cast<std::int16_t>(window.GetWindowDrawOrder());
    mask.UpdateExtents();
    return EraseUnderMask(mask);
}

bool XPolyline::EraseUnderMask(const XPolyline& mask) {
    // Pieces go into the polyline's document: one without is not cut; nor is
    // a surface, whose faces a cut would tear.
    if (!m_pDoc || !m_faces.empty() || m_vertices.size() < 2 || mask.GetVertexList().size() < 2) return false;
    if (!BaseClipToWindow(MaskWindow(mask))) return false;
    RemoveCoincidentVertices();
    if (m_vertices.size() < 2) return false;

    // The chain as it is walked: the first vertex again at the end of a closed one.
    std::vector<const XVertex*> chain;
    for (const auto& v : m_vertices)
        chain.push_back(v.get());
    if (IsClosed()) chain.push_back(chain.front());
    const std::size_t segments = chain.size() - 1;

    // Cut points by segment and by their place along it (0 to 1).
    std::vector<MaskCut> cuts;
    for (std::size_t i = 0; i < segments; ++i) {
        const XVertex& a = *chain[i];
        const XVertex& b = *chain[i + 1];
        ForEachSegment(mask.GetVertexList(), mask.IsClosed(), [&](const XVertex& c, const XVertex& d) {
            if (std::hypot(d.m_x - c.m_x, d.m_y - c.m_y) <= kSame) return true;
            std::vector<std::array<double, 2>> found;
            CrossEdges(a, b, c, d, found);
            for (const auto& p : found) {
                // Found again as the start of the mask's next edge.
                if (SamePlan(p[0], p[1], d.m_x, d.m_y) && (mask.IsClosed() || i + 1 < segments)) continue;
                MaskCut cut{i, PlaceOnEdge(a, b, p[0], p[1]), p[0], p[1]};
                // A cut at a segment's end is the next segment's start.
                if (cut.t >= 1 && i + 1 < segments) cut = MaskCut{i + 1, 0, b.m_x, b.m_y};
                cuts.push_back(cut);
            }
            return true;
        });
    }
    std::sort(cuts.begin(), cuts.end(), [](const MaskCut& p, const MaskCut& q) {
        return p.segment != q.segment ? p.segment < q.segment : p.t < q.t;
    });
    for (std::size_t i = 0; i + 1 < cuts.size();) {
        if (std::hypot(cuts[i + 1].x - cuts[i].x, cuts[i + 1].y - cuts[i].y) < kSame)
            cuts.erase(cuts.begin() + static_cast<std::ptrdiff_t>(i) + 1);
        else
            ++i;
    }

    if (cuts.empty()) {
        if (!mask.ContainsPolyline(*this)) return false;
        RemoveFromDatabase();
        delete this;
        return true;
    }
    if (IsClosed() && (m_flags & kAreaFlag) && mask.IsClosed()) {
        std::vector<XCoord> points;
        for (const MaskCut& c : cuts)
            points.emplace_back(c.x, c.y, 0);
        return EraseAreaUnderMask(mask, points);
    }

    // The ends of the chain become cuts too, unless a cut is there already.
    const XVertex& head = *chain.front();
    const XVertex& tail = *chain.back();
    if (!SamePlan(cuts.front().x, cuts.front().y, head.m_x, head.m_y))
        cuts.insert(cuts.begin(), MaskCut{0, 0, head.m_x, head.m_y});
    if (!SamePlan(cuts.back().x, cuts.back().y, tail.m_x, tail.m_y))
        cuts.push_back(MaskCut{segments - 1, 1, tail.m_x, tail.m_y});
    if (cuts.size() < 2) return false;

    for (std::size_t k = 0; k + 1 < cuts.size(); ++k) {
        auto piece = MakeMaskPiece(chain, cuts[k], cuts[k + 1]);
        if (!piece || mask.ContainsPolyline(*piece)) continue;
        PlaceMaskPiece(piece.release());
    }
    RemoveFromDatabase();
    delete this;
    return true;
}

std::unique_ptr<XPolyline> XPolyline::MakeMaskPiece(const std::vector<const XVertex*>& chain,
                                                    const MaskCut& from, const MaskCut& to) const {
    auto piece = std::make_unique<XPolyline>(m_extents);
    CopyProperties(*piece);
    piece->SetClosed(false);
    // A copy of the segment's start vertex placed at the cut, its arc (if
    // any) running on to the given end.
    auto placed = [&](std::size_t segment, double t, double x, double y, const double* arcEnd) {
        const XVertex& a = *chain[segment];
        const XVertex& b = *chain[segment + 1];
        auto v = std::unique_ptr<XVertex>(static_cast<XVertex*>(a.Clone()));
        v->m_x = x, v->m_y = y, v->m_z = a.m_z + t * (b.m_z - a.m_z);
        if (!a.IsArc() || !arcEnd) {
            v->m_bulge = 0;
        } else {
            const double start[3] = {x, y, v->m_z};
            XVertex::SetArcFromCentre(*v, a.m_arcCentre[0], a.m_arcCentre[1], a.m_radius, start, arcEnd,
                                      a.m_bulge > 0 ? 1 : -1);
        }
        return v;
    };
    const double endPoint[3] = {to.x, to.y, 0};
    const bool endsAtVertex = to.t <= 0;
    for (std::size_t s = from.segment; s <= to.segment && s + 1 < chain.size(); ++s) {
        const XVertex& a = *chain[s];
        const XVertex& b = *chain[s + 1];
        const bool first = s == from.segment;
        if (s == to.segment && endsAtVertex && !first) {
            // The piece ends on this segment's start vertex.
            AddVertex(*piece, placed(s, 0, a.m_x, a.m_y, nullptr));
            break;
        }
        const double bEnd[3] = {b.m_x, b.m_y, b.m_z};
        const double* arcEnd = s == to.segment ? endPoint : bEnd;
        if (first)
            AddVertex(*piece, placed(s, from.t, from.x, from.y, arcEnd));
        else
            AddVertex(*piece, placed(s, 0, a.m_x, a.m_y, arcEnd));
        if (s == to.segment) AddVertex(*piece, placed(s, to.t, to.x, to.y, nullptr));
    }
    piece->RemoveCoincidentVertices();
    if (piece->GetVertexList().size() < 2) return nullptr;
    piece->LastVertex()->m_bulge = 0;
    piece->UpdateExtents();
    return piece;
}

bool XPolyline::EraseAreaUnderMask(const XPolyline& mask, const std::vector<XCoord>& cuts) {
    // Copies of both, so that a difference that cannot be traced leaves
    // the polyline as it was.
    auto area = WorkingCopy(*this);
    auto hole = WorkingCopy(mask);
    if (!area || !hole) return false;
    area->RemoveCoincidentVertices();
    hole->RemoveCoincidentVertices();
    for (const XCoord& c : cuts) {
        const double p[3] = {c.x, c.y, 0};
        area->InsertVertexAt(p, kSame);
        hole->InsertVertexAt(p, kSame);
    }
    if (!area->IsClosed() || !hole->IsClosed()) return false;
    if (!area->IsCounterClockwise()) area->Reverse();
    if (!hole->IsCounterClockwise()) hole->Reverse();

    // The outline of the difference: the area's edges outside the mask and
    // the mask's edges inside the area, run backwards; an edge the two
    // share stays when the area lies on its left and the mask does not.
    struct Edge {
        const XVertex* start;
        double ex, ey;
        double bulge;
        bool used = false;
    };
    std::vector<Edge> edges;
    auto midOf = [](const XVertex& a, const XVertex& b, double mid[3]) {
        if (!a.GetMidPoint(&b, mid)) mid[0] = (a.m_x + b.m_x) / 2, mid[1] = (a.m_y + b.m_y) / 2, mid[2] = 0;
    };
    ForEachSegment(area->GetVertexList(), true, [&](const XVertex& a, const XVertex& b) {
        double mid[3];
        midOf(a, b, mid);
        int where = hole->IsPointInside(mid);
        if (where == 2) {
            // Probe a step to the left of travel, inside the area.
            double nx, ny;
            if (a.IsArc()) {
                const double sign = a.m_bulge > 0 ? 1 : -1;
                nx = sign * (a.m_arcCentre[0] - mid[0]) / a.m_radius;
                ny = sign * (a.m_arcCentre[1] - mid[1]) / a.m_radius;
            } else {
                const double l = std::hypot(b.m_x - a.m_x, b.m_y - a.m_y);
                nx = -(b.m_y - a.m_y) / l, ny = (b.m_x - a.m_x) / l;
            }
            const double probe[3] = {mid[0] + 1e-3 * nx, mid[1] + 1e-3 * ny, 0};
            where = hole->IsPointInside(probe) == 0 ? 0 : 1;
        }
        if (where == 0) edges.push_back({&a, b.m_x, b.m_y, a.IsArc() ? a.m_bulge : 0.0});
        return true;
    });
    ForEachSegment(hole->GetVertexList(), true, [&](const XVertex& a, const XVertex& b) {
        double mid[3];
        midOf(a, b, mid);
        if (area->IsPointInside(mid) == 1) edges.push_back({&b, a.m_x, a.m_y, a.IsArc() ? -a.m_bulge : 0.0});
        return true;
    });

    // Chained end to start into rings, each step bounded.
    std::vector<std::vector<const Edge*>> rings;
    const std::size_t budget = 100 * std::max<std::size_t>(1, area->GetVertexList().size() - 1);
    std::size_t steps = 0;
    for (Edge& seed : edges) {
        if (seed.used) continue;
        std::vector<const Edge*> ring{&seed};
        seed.used = true;
        const Edge* current = &seed;
        while (!SamePlan(current->ex, current->ey, seed.start->m_x, seed.start->m_y)) {
            Edge* next = nullptr;
            for (Edge& e : edges)
                if (!e.used && SamePlan(e.start->m_x, e.start->m_y, current->ex, current->ey)) {
                    next = &e;
                    break;
                }
            if (!next || ++steps > budget) {
                m_pDoc->WarningBeep();
                return false;
            }
            next->used = true;
            ring.push_back(next);
            current = next;
        }
        rings.push_back(std::move(ring));
    }

    for (const auto& ring : rings) {
        if (ring.size() < 2) continue;
        auto* polyline = new XPolyline(m_extents);
        CopyProperties(*polyline);
        for (const Edge* e : ring) {
            auto v = std::unique_ptr<XVertex>(static_cast<XVertex*>(e->start->Clone()));
            v->m_bulge = e->bulge;
            AddVertex(*polyline, std::move(v));
        }
        polyline->m_flags = static_cast<std::uint16_t>(m_flags | kClosed | kAreaFlag);
        // The area runs clockwise, as the walk along the polyline backwards gives it.
        polyline->Reverse();
        polyline->UpdateExtents();
        PlaceMaskPiece(polyline);
    }
    RemoveFromDatabase();
    delete this;
    return true;
}

void XPolyline::PlaceMaskPiece(XPolyline* piece) {
    piece->m_bActive = 1;
    m_pDoc->AddEntityToLayer(m_pLayer, piece, false, false);
    if (GetOwnerBlock()) {
        GetOwnerBlock()->AddEntity(piece, m_pLayer);
        if (m_pParent && m_pParent->IsCodeLineOrSymbol()) m_pParent->AddMember(piece);
    } else if (!(m_pParent && m_pParent->AddMember(piece))) {
        m_pDoc->AppendEntity(piece);
    }
    piece->AddToDatabase();
}
