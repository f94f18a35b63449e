/*
 * Builds sketch constraints step by step from successive points. OnPoint dispatches on the current
 * kind to a handler that first opens a pending constraint, then fills in its vertices and value on
 * later points, and finally passes it to the network through Add. The last point and the cursor
 * are shared between the handlers, and measurements start from the last point. SetKind has to come
 * before the points, since kind 0 ignores them. An alignment ends through FinishAlignment, while
 * OnReading turns measured distances into points or sides.
 */
#include "building/sketch/XSketchClicks.h"

#include "building/CReseau.h"
#include "building/sketch/XContrainte.h"
#include "building/sketch/XSketchPlacement.h"
#include "building/sketch/XSommetReseau.h"
#include "entities/XArc.h"
#include "settings/Texts.h"
#include "settings/XMessageHook.h"

#include <cmath>
#include <numbers>
#include <vector>

namespace sketch {

namespace {

constexpr unsigned kMsgNoLink = 54000, kMsgSameLink = 54001, kMsgNoVertex = 54002, kMsgBadVertex = 54003,
                   kMsgNoExistingVertex = 54004, kMsgTwoLinks = 54005, kMsgCommonVertex = 53999;
constexpr unsigned kPromptNextVertex = 54006, kPromptIntermediate = 54007, kPromptNextLink = 54008,
                   kPromptClickLink = 54009, kPromptNextPoint = 54010, kPromptFromPoint = 53997;

double Distance(const double a[2], const double b[2]) { return std::hypot(b[0] - a[0], b[1] - a[1]); }
double Distance(const XSommetReseau& a, const XSommetReseau& b) { return std::hypot(b.m_x - a.m_x, b.m_y - a.m_y); }
double Distance(const XSommetReseau& a, const double p[2]) { return std::hypot(p[0] - a.m_x, p[1] - a.m_y); }

// Projects p on the infinite line through a and b, so the foot may lie beyond either end. With a
// (0,0), b (10,0) and p (3,4), t is 30/100 and the foot (3,0). If a and b coincide, the foot is a.
// Only the first two coordinates of out are written.
void Foot(const XSommetReseau& a, const XSommetReseau& b, const double p[2], double out[3]) {
    const double dx = b.m_x - a.m_x, dy = b.m_y - a.m_y, len2 = dx * dx + dy * dy;
    const double t = len2 > 0 ? ((p[0] - a.m_x) * dx + (p[1] - a.m_y) * dy) / len2 : 0.0;
    out[0] = a.m_x + t * dx, out[1] = a.m_y + t * dy;
}

// A side too short to divide by gets the middle, 0.5, as its ratio.
double RatioOr(double numerator, double denominator) {
    return denominator <= kExactTolerance ? 0.5 : numerator / denominator;
}

} // namespace

// Network and host are kept by reference and must outlive the clicker.
XSketchClicker::XSketchClicker(CReseau& network, XSketchHost& host) : m_network(network), m_host(host) {}
// Defined here because the header only declares XContrainte, and unique_ptr needs the complete
// type to delete it.
XSketchClicker::~XSketchClicker() = default;

void XSketchClicker::SetKind(std::uint32_t kind) {
    m_pending.reset();
    m_kind = kind;
    const bool byLink = kind == XContrainte::kAngle || kind == XContrainte::kParallele;
    m_host.SetPrompt(GetString(byLink ? kPromptClickLink : kPromptFromPoint));
}

void XSketchClicker::Cancel() {
    m_pending.reset();
    m_attachment = false;
    m_kind = 0;
}

// Replaces any constraint still pending. The new one takes the current kind, so m_kind must be set
// first.
void XSketchClicker::StartPending(unsigned prompt) {
    m_pending = std::make_unique<XContrainte>(m_kind, nullptr, &m_network);
    m_host.SetPrompt(GetString(prompt));
}

// The cursor is moved along with the last point, so no stale direction remains between them.
void XSketchClicker::SetLast(const double point[2]) {
    m_last[0] = m_cursor[0] = point[0];
    m_last[1] = m_cursor[1] = point[1];
}

// A click takes over a waiting distance reading in place of the value the caller measured, and
// clears it before the dialog opens, so it is used once. Typed points skip the reading, and skip
// the dialog as well unless always is set.
bool XSketchClicker::AskValue(bool fromClick, bool always) {
    if (const double reading = m_host.PeekReading(); fromClick && reading > kExactTolerance) {
        m_pending->m_dValeur = reading;
        m_host.ClearReading();
    }
    if (!fromClick && !always) return true;
    return m_host.AskValue(*m_pending);
}

// The pending constraint is kept, so the user can simply pick again.
ClickResult XSketchClicker::Refuse(unsigned message) {
    XShowMessage(kMbOk | kMbIconInformation, GetString(message));
    return ClickResult::kRefused;
}

// release() leaves m_pending empty, so a handler that goes on must call StartPending afterwards.
// The host is told only once the constraint is in the network.
void XSketchClicker::Add(bool atHead) {
    XContrainte* c = m_pending.release();
    m_network.AddContrainte(c, atHead);
    m_host.Added(*c);
}

ClickResult XSketchClicker::OnPoint(const double point[2], bool fromClick) {
    switch (m_kind) {
    case XContrainte::kDistance:
    case XContrainte::kLiaison:
    case XContrainte::kCotation:
        return OnDistance(point, fromClick);
    case XContrainte::kPointIntermediaire:
        return OnIntermediate(point, fromClick);
    case XContrainte::kDistancePerpendiculaire:
        return OnPerpendicular(point, fromClick);
    case XContrainte::kAlignement:
        return OnAlignment(point, fromClick);
    case XContrainte::kParallele:
        return OnParallel(point, fromClick);
    case XContrainte::kAngle:
        return OnAngle(point, fromClick);
    case XContrainte::kArc:
        return OnArc(point, fromClick);
    default:
        return ClickResult::kGoesOn;
    }
}

// The first point is only remembered; its vertex is looked up or created with the second one, so
// abandoning the side leaves no stray vertex. Links and dimensions then chain on from their end,
// while a plain distance stops after one side.
ClickResult XSketchClicker::OnDistance(const double point[2], bool fromClick) {
    double p[2] = {point[0], point[1]};
    if (!m_pending) {
        SetLast(p);
        StartPending(kPromptNextVertex);
        return ClickResult::kGoesOn;
    }
    m_pending->m_dValeur = Distance(m_last, p);
    // The dialog comes before any vertex is created, so cancelling leaves the network as it was.
    // It may also set m_exitCode, which decides the placement below.
    if (fromClick && !AskValue(true, false)) return ClickResult::kCancelled;
    const double tolerance = fromClick ? m_tolerance : kExactTolerance;

    double at[2] = {m_last[0], m_last[1]};
    XSommetReseau* start = m_network.FindSommet(at, tolerance);
    if (!start) {
        start = m_network.GetOrCreateSommet(at);
        if (m_attachment && m_pending->m_lstSommets.empty()) start->m_bFixed = 1;
    }
    m_pending->m_lstSommets.push_back(start);

    double found[2] = {p[0], p[1]};
    XSommetReseau* end = m_network.FindSommet(found, tolerance);
    // A point within tolerance of the start would find the start again; dropping it avoids a side
    // with the same vertex at both ends.
    if (end == start) end = nullptr;
    if (end) p[0] = found[0], p[1] = found[1];
    bool closed = false;
    if (!end) {
        const double value = m_pending->m_dValeur;
        if (!m_attachment && m_exitCode == kDirectionNone) {
            // The point keeps the clicked direction but moves to the accepted length: from (0,0),
            // a click at (3,4) with value 10 gives (6,8). With a zero value or coincident points
            // there is no usable length or direction, and the point stays.
            if (value > kExactTolerance && Distance(m_last, p) > kExactTolerance) {
                const double a = std::atan2(p[1] - m_last[1], p[0] - m_last[0]);
                p[0] = m_last[0] + value * std::cos(a);
                p[1] = m_last[1] + value * std::sin(a);
            }
        } else if (!m_attachment) {
            const bool placed = m_kind == XContrainte::kLiaison && PlaceByDirection(m_network, m_exitCode, value, m_last, p);
            // Closing should end on a vertex that already exists, so one is looked up at the
            // computed place; if none is found, a new one is made below and the chain goes on.
            if (placed && m_exitCode == kDirectionClose) {
                double back[2] = {p[0], p[1]};
                end = m_network.FindSommet(back, tolerance);
                closed = end != nullptr;
            }
            m_exitCode = kDirectionNone;
        }
        if (!end) {
            end = m_network.GetOrCreateSommet(p);
            // In attachment mode a newly made end is fixed if the start is not, so such a side has
            // at least one fixed vertex.
            if (m_attachment && !start->m_bFixed) end->m_bFixed = 1;
        }
    }
    // The close code is still set here if the point met an existing vertex, or in attachment mode,
    // as the block above did not consume it.
    if (m_exitCode == kDirectionClose) closed = true, m_exitCode = kDirectionNone;
    m_pending->m_lstSommets.push_back(end);
    if (m_kind == XContrainte::kCotation) m_pending->SetDimensionStyle(nullptr);
    Add();
    SetLast(p);
    if (closed || m_kind == XContrainte::kDistance) return ClickResult::kFinished;
    StartPending(kPromptNextVertex);
    return ClickResult::kGoesOn;
}

// The first pick chooses the link and takes its nearer end as origin. Each later point adds a
// vertex along that link, and m_last stays on the origin, so the distances are cumulative from
// that end and not from the previous point.
ClickResult XSketchClicker::OnIntermediate(const double point[2], bool fromClick) {
    double foot[2] = {0, 0};
    XContrainte* link = m_network.HitTestDistance(point, foot, m_tolerance);
    // Once a link is chosen, a typed point or a reading need not hit it, as both ends are already
    // in the pending constraint.
    if (!link && (fromClick || !m_pending)) return Refuse(kMsgNoLink);
    if (!m_pending) {
        XSommetReseau *a = link->m_lstSommets[0], *b = link->m_lstSommets[1];
        XSommetReseau* nearEnd = Distance(*a, foot) < Distance(*b, foot) ? a : b;
        XSommetReseau* farEnd = nearEnd == a ? b : a;
        const double at[2] = {nearEnd->m_x, nearEnd->m_y};
        SetLast(at);
        StartPending(kPromptIntermediate);
        m_pending->m_lstSommets = {nearEnd, farEnd};
        m_pending->m_pParent = link;
        return ClickResult::kGoesOn;
    }
    XSommetReseau* n = m_pending->m_lstSommets[0];
    XSommetReseau* m = m_pending->m_lstSommets[1];
    if (fromClick && link) {
        XSommetReseau *a = link->m_lstSommets[0], *b = link->m_lstSommets[1];
        // The two ends may come in either order, because the first pick may have swapped them.
        if (!((a == n && b == m) || (a == m && b == n))) return Refuse(kMsgSameLink);
    }
    m_pending->m_dValeur = Distance(m_last, point);
    if (!AskValue(fromClick, false)) return ClickResult::kCancelled;
    const double length = Distance(*n, *m);
    // The value is laid off from n towards m: with n (0,0), m (10,0) and value 4, r is 0.4 and the
    // vertex goes to (4,0). A link of zero length puts it on n.
    const double r = length > 0 ? m_pending->m_dValeur / length : 0.0;
    double at[2] = {n->m_x + (m->m_x - n->m_x) * r, n->m_y + (m->m_y - n->m_y) * r};
    XSommetReseau* v = m_network.GetOrCreateSommet(at, true);
    // Read before Add empties m_pending, so that the next pending point can be attached to the
    // same link.
    XContrainte* divided = static_cast<XContrainte*>(m_pending->m_pParent);
    // The vertex points back to the constraint that made it; the pointer stays good through Add,
    // which releases the object without deleting it.
    v->m_pParent = m_pending.get();
    m_pending->m_lstSommets.push_back(v);
    XContrainte* made = m_pending.get();
    Add();
    m_host.OfferSymbol(*made);
    StartPending(kPromptIntermediate);
    m_pending->m_lstSommets = {n, m};
    m_pending->m_pParent = divided;
    return ClickResult::kGoesOn;
}

// The first point may be anywhere, the second must hit a link. The dialog is shown for typed
// points as well.
ClickResult XSketchClicker::OnPerpendicular(const double point[2], bool fromClick) {
    if (!m_pending) {
        SetLast(point);
        StartPending(kPromptNextVertex);
        return ClickResult::kGoesOn;
    }
    double foot[2] = {0, 0};
    XContrainte* link = m_network.HitTestDistance(point, foot, m_tolerance);
    if (!link) return Refuse(kMsgNoLink);
    m_pending->m_dValeur = Distance(m_last, point);
    if (!AskValue(fromClick, true)) return ClickResult::kCancelled;
    double at[2] = {m_last[0], m_last[1]};
    XSommetReseau* v = m_network.FindSommet(at, fromClick ? m_tolerance : kExactTolerance);
    if (!v) v = m_network.GetOrCreateSommet(at);
    XSommetReseau *a = link->m_lstSommets[0], *b = link->m_lstSommets[1];
    // The order matters to readers of the list: the vertex first, then the two ends of the link.
    m_pending->m_lstSommets = {v, a, b};
    const double vp[2] = {v->m_x, v->m_y};
    // The foot is taken from the vertex itself, since within the pick tolerance it may lie away
    // from the clicked point.
    Foot(*a, *b, vp, m_pending->m_pt1);
    Add();
    return ClickResult::kFinished;
}

// Only existing vertices are accepted and none is created. The list grows with each point until
// FinishAlignment is called.
ClickResult XSketchClicker::OnAlignment(const double point[2], bool fromClick) {
    double at[2] = {point[0], point[1]};
    XSommetReseau* v = m_network.FindSommet(at, fromClick ? m_tolerance : kExactTolerance);
    if (!v) return Refuse(kMsgNoExistingVertex);
    if (!m_pending) StartPending(kPromptNextVertex);
    m_pending->m_lstSommets.push_back(v);
    SetLast(point);
    return ClickResult::kGoesOn;
}

ClickResult XSketchClicker::FinishAlignment() {
    // With fewer than three vertices the pending alignment is kept, so more can still be added.
    if (m_kind != XContrainte::kAlignement || !m_pending || m_pending->m_lstSommets.size() < 3)
        return ClickResult::kGoesOn;
    Add(true);
    return ClickResult::kFinished;
}

// Each of the two points must hit a link. The value is measured from the foot on the first link to
// the second point.
ClickResult XSketchClicker::OnParallel(const double point[2], bool fromClick) {
    double hit[2] = {0, 0};
    XContrainte* link = m_network.HitTestDistance(point, hit, m_tolerance);
    if (!link) return Refuse(kMsgNoLink);
    XSommetReseau *a = link->m_lstSommets[0], *b = link->m_lstSommets[1];
    double f[3] = {0, 0, 0};
    Foot(*a, *b, point, f);
    if (!m_pending) {
        SetLast(f);
        StartPending(kPromptNextLink);
        m_pending->m_lstSommets = {a, b};
        m_pending->m_pt1[0] = f[0], m_pending->m_pt1[1] = f[1];
        // Stores where along the link the foot lies, from a: a foot 3 from a on a link of 10 gives
        // 0.3.
        m_pending->m_dRatio1 = RatioOr(Distance(*a, f), Distance(*a, *b));
        return ClickResult::kGoesOn;
    }
    if (m_pending->m_lstSommets[0] == a && m_pending->m_lstSommets[1] == b) return Refuse(kMsgTwoLinks);
    m_pending->m_dValeur = Distance(m_last, point);
    if (!AskValue(fromClick, true)) return ClickResult::kCancelled;
    // The list must end up as four vertices, the first link's pair and then the second's.
    m_pending->m_lstSommets.resize(2);
    m_pending->m_lstSommets.push_back(a);
    m_pending->m_lstSommets.push_back(b);
    m_pending->m_pt2[0] = f[0], m_pending->m_pt2[1] = f[1];
    m_pending->m_dRatio2 = RatioOr(Distance(*a, f), Distance(*a, *b));
    Add();
    return ClickResult::kFinished;
}

// A first point away from any link is tried as a corner, which needs no second pick. Otherwise two
// links sharing a vertex are picked in turn.
ClickResult XSketchClicker::OnAngle(const double point[2], bool fromClick) {
    double f[2] = {0, 0};
    XContrainte* link = m_network.HitTestDistance(point, f, m_tolerance);
    if (!link) {
        if (m_pending) return Refuse(kMsgNoLink);
        SetLast(point);
        return MakeCornerAngle(m_network, point) ? ClickResult::kFinished : ClickResult::kRefused;
    }
    XSommetReseau *a = link->m_lstSommets[0], *b = link->m_lstSommets[1];
    if (!m_pending) {
        SetLast(f);
        StartPending(kPromptNextLink);
        // The end nearer the pick goes first and becomes the apex, so the first link must be
        // picked close to the corner. On a tie a is taken.
        const bool firstNearer = Distance(*a, f) <= Distance(*b, f);
        m_pending->m_lstSommets = firstNearer ? std::vector{a, b} : std::vector{b, a};
        return ClickResult::kGoesOn;
    }
    XSommetReseau* c = m_pending->m_lstSommets[0];
    XSommetReseau* e = m_pending->m_lstSommets[1];
    XSommetReseau* g = a == c ? b : b == c ? a : nullptr;
    // g is the far end of the second link. It is null when that link does not touch the apex, and
    // equals e when both links join the same two vertices, which leaves no angle.
    if (!g || g == e) return Refuse(kMsgCommonVertex);
    const double before = m_pending->m_dValeur;
    m_pending->m_dValeur = std::numbers::pi / 2;
    // The host is asked directly: the member AskValue would put a waiting distance reading in
    // place of the angle. A right angle, in radians, is proposed, and the former value is put back
    // on cancel.
    if (!m_host.AskValue(*m_pending)) {
        m_pending->m_dValeur = before;
        return ClickResult::kCancelled;
    }
    m_pending->m_lstSommets = {c, e, g};
    const double l1 = Distance(*c, *e), l2 = Distance(*c, *g);
    m_pending->m_dRatio2 = l2 < kExactTolerance ? 0.5 : Distance(*c, f) / l2;
    // Gives both sides a point at the same distance from the apex. With l1 = 5, l2 = 10 and f at 4
    // from c, the ratios are 0.8 and 0.4.
    m_pending->m_dRatio1 = l1 < kExactTolerance ? 0.5 : l2 * m_pending->m_dRatio2 / l1;
    Add();
    return ClickResult::kFinished;
}

// Collects three different existing vertices, then adds the arc. No value is asked for.
ClickResult XSketchClicker::OnArc(const double point[2], bool fromClick) {
    double at[2] = {point[0], point[1]};
    XSommetReseau* v = m_network.FindSommet(at, fromClick ? m_tolerance : kExactTolerance);
    if (!v) return Refuse(kMsgNoVertex);
    if (!m_pending) {
        SetLast(point);
        StartPending(kPromptNextVertex);
        m_pending->m_lstSommets.push_back(v);
        return ClickResult::kGoesOn;
    }
    const auto& vs = m_pending->m_lstSommets;
    if (v == vs[0] || (vs.size() == 2 && v == vs[1])) return Refuse(kMsgBadVertex);
    m_pending->m_dValeur = 0;
    m_pending->m_lstSommets.push_back(v);
    m_host.SetPrompt(GetString(kPromptNextVertex));
    if (m_pending->m_lstSommets.size() < 3) return ClickResult::kGoesOn;
    auto& arc = m_pending->m_lstSommets;
    const double p1[2] = {arc[0]->m_x, arc[0]->m_y}, p2[2] = {arc[1]->m_x, arc[1]->m_y},
                 p3[2] = {arc[2]->m_x, arc[2]->m_y};
    // Swapping the ends reverses the direction of travel and keeps the middle vertex in the
    // middle.
    if (!IsValidThreePointArc(p1, p2, p3)) std::swap(arc[0], arc[2]);
    Add();
    return ClickResult::kFinished;
}

// A reading acts only on a pending constraint, for an intermediate point or a link; anything else
// leaves the state alone.
ClickResult XSketchClicker::OnReading(int key, double distance) {
    // The negated test also drops NaN.
    if (!(distance >= kExactTolerance)) return ClickResult::kGoesOn;
    if (m_kind == XContrainte::kPointIntermediaire && m_pending && key == kDirectionAhead) {
        const double a = std::atan2(m_cursor[1] - m_last[1], m_cursor[0] - m_last[0]);
        const double p[2] = {m_last[0] + distance * std::cos(a), m_last[1] + distance * std::sin(a)};
        // Only the distance counts here: OnIntermediate measures it back from m_last and lays it
        // along the link. Passing false avoids the dialog and leaves the device reading alone.
        return OnPoint(p, false);
    }
    if (m_kind != XContrainte::kLiaison || !m_pending || m_pending->m_nType != XContrainte::kLiaison ||
        !IsDirectionCode(key))
        return ClickResult::kGoesOn;
    m_pending->m_dValeur = distance;
    double at[2] = {m_last[0], m_last[1]};
    // The start is matched exactly, since m_last was stored by the tool and is not a fresh pick.
    XSommetReseau* s = m_network.FindSommet(at, kExactTolerance);
    XSommetReseau* end = nullptr;
    double bearing = 0;
    if (!s) {
        s = m_network.GetOrCreateSommet(at);
        bearing = DirectionBearing(key, false, 0);
    } else {
        const RoomWalk walk = WalkRoomBack(m_network, s);
        // Closing needs at least two sides behind the start, otherwise the new side would run back
        // over the only one. The measured distance stays as the value even though the end is the
        // existing first vertex.
        if (key == kDirectionClose && walk.links >= 2)
            end = walk.first;
        else
            bearing = DirectionBearing(
                key, walk.previous != nullptr,
                walk.previous ? std::atan2(s->m_y - walk.previous->m_y, s->m_x - walk.previous->m_x) : 0.0);
    }
    m_pending->m_lstSommets.push_back(s);
    if (!end) {
        double p[2] = {m_last[0] + distance * std::cos(bearing), m_last[1] + distance * std::sin(bearing)};
        end = m_network.GetOrCreateSommet(p, false, true);
    }
    m_pending->m_lstSommets.push_back(end);
    Add();
    const double p[2] = {end->m_x, end->m_y};
    // The next side starts from the end vertex's own position, so the exact search above finds it
    // again.
    SetLast(p);
    StartPending(kPromptNextPoint);
    return ClickResult::kGoesOn;
}

} // namespace sketch
