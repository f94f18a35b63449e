/*
 * Works out where a floor-plan sketch grows next, and which constraints go with it, from given
 * points and the links already in the network. A direction code and a length become a point by
 * walking the open chain of links back from its last vertex. A pick near a corner makes a right
 * angle between two links, and two lone links are completed into a four-sided room. Dropped grips
 * are stored as points and ratios along their sides. Searches scan the network's lists afresh and
 * compare link ends by pointer, so links join only where they share the same vertex object.
 */
#include "building/sketch/XSketchPlacement.h"

#include "building/CReseau.h"
#include "building/sketch/XContrainte.h"
#include "building/sketch/XSommetReseau.h"
#include "settings/Texts.h"
#include "settings/XMessageHook.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace {

constexpr int kMaxRoomLinks = 100;
constexpr unsigned kMsgRoomWalk = 53998;
constexpr unsigned kMsgCommonVertex = 53999;

bool IsLink(const XContrainte* c) {
    return c && c->m_nType == XContrainte::kLiaison && c->m_lstSommets.size() >= 2;
}

XSommetReseau* OtherEnd(const XContrainte& link, const XSommetReseau* end) {
    return link.m_lstSommets[0] == end ? link.m_lstSommets[1] : link.m_lstSommets[0];
}

bool Ends(const XContrainte& link, const XSommetReseau* v) {
    return link.m_lstSommets[0] == v || link.m_lstSommets[1] == v;
}

// The only link other than except ending at the vertex; null for none or several.
XContrainte* OnlyLinkAt(const CReseau& network, const XSommetReseau* vertex, const XContrainte* except,
                        XSommetReseau*& farEnd) {
    XContrainte* found = nullptr;
    for (XContrainte* c : network.m_lstContraintes) {
        if (c == except || !IsLink(c) || !Ends(*c, vertex)) continue;
        // A second match ends the search with null: at a junction nothing tells which link the
        // chain follows. farEnd is written only on success, so callers set it beforehand.
        if (found) return nullptr;
        found = c;
    }
    if (found) farEnd = OtherEnd(*found, vertex);
    return found;
}

double Distance(const XSommetReseau& a, const XSommetReseau& b) {
    return std::hypot(b.m_x - a.m_x, b.m_y - a.m_y);
}
double Distance(const XSommetReseau& a, const double p[2]) {
    return std::hypot(p[0] - a.m_x, p[1] - a.m_y);
}

// The foot of p on the line through a and b (a itself for a degenerate line).
void Foot(const XSommetReseau& a, const XSommetReseau& b, const double p[2], double out[2]) {
    const double dx = b.m_x - a.m_x, dy = b.m_y - a.m_y, len2 = dx * dx + dy * dy;
    // t is not held between 0 and 1, so the foot may lie beyond either end: a (0,0), b (4,0) and p
    // (6,3) give t = 1.5 and the foot (6,0).
    const double t = len2 > 0 ? ((p[0] - a.m_x) * dx + (p[1] - a.m_y) * dy) / len2 : 0.0;
    out[0] = a.m_x + t * dx, out[1] = a.m_y + t * dy;
}

double DistanceToLine(const XSommetReseau& a, const XSommetReseau& b, const double p[2]) {
    double f[2];
    Foot(a, b, p, f);
    return std::hypot(p[0] - f[0], p[1] - f[1]);
}

double RatioOr(double numerator, double denominator) {
    return denominator < sketch::kExactTolerance ? 0.5 : numerator / denominator;
}

} // namespace

XContrainte* XContrainte::FindNextLink(const XSommetReseau* vertex, XSommetReseau*& farEnd) const {
    if (!m_pReseau) return nullptr;
    return OnlyLinkAt(*m_pReseau, vertex, this, farEnd);
}

namespace sketch {

bool IsDirectionCode(int code) {
    return code == kDirectionClose || code == kDirectionAhead || code == kDirectionLeft ||
           code == kDirectionRight;
}

// Follows links from the start vertex while exactly one leads on. For a chain A-B-C-D walked from
// D, first ends as A, links as 3, and previous stays C. A start with no link or several gives
// itself, 0 links and no previous.
RoomWalk WalkRoomBack(const CReseau& network, XSommetReseau* start) {
    RoomWalk walk;
    walk.first = start;
    XSommetReseau* far = nullptr;
    XContrainte* link = OnlyLinkAt(network, start, nullptr, far);
    if (link) walk.previous = far;
    while (link) {
        walk.first = far;
        ++walk.links;
        XSommetReseau* next = nullptr;
        XContrainte* following = OnlyLinkAt(network, walk.first, link, next);
        if (!following) break;
        if (walk.links >= kMaxRoomLinks) {
            // A closed room would be walked round for ever.
            walk.tooLong = true;
            XShowMessage(kMbOk | kMbIconInformation, GetString(kMsgRoomWalk));
            break;
        }
        link = following, far = next;
    }
    return walk;
}

// Bearings are in radians. With a chain to go by they turn from a0, the direction of its last
// link; without one they are fixed: up, left or right on the plan. kDirectionClose falls to the
// default, straight down, and ignores a0.
double DirectionBearing(int code, bool hasPrevious, double a0) {
    constexpr double pi = std::numbers::pi;
    switch (code) {
    case kDirectionAhead:
        return hasPrevious ? a0 : pi / 2;
    case kDirectionLeft:
        return hasPrevious ? a0 + pi / 2 : pi;
    case kDirectionRight:
        return hasPrevious ? a0 - pi / 2 : 0.0;
    default:
        return -pi / 2;
    }
}

bool PlaceByDirection(const CReseau& network, int code, double value, const double last[2], double point[2]) {
    // Written as a negated comparison so that a NaN is refused as well as lengths below the
    // tolerance.
    if (!(value >= kExactTolerance) || !IsDirectionCode(code)) return false;
    double at[2] = {last[0], last[1]};
    XSommetReseau* s = network.FindSommet(at, kExactTolerance);
    if (!s) return false;
    const RoomWalk walk = WalkRoomBack(network, s);
    // Closing returns to the first vertex and ignores value. It needs two links, since with one
    // the way back would lie along that link; the point is then placed downwards by value.
    if (code == kDirectionClose && walk.links >= 2) {
        point[0] = walk.first->m_x, point[1] = walk.first->m_y;
        return true;
    }
    const double a0 =
        walk.previous ? std::atan2(s->m_y - walk.previous->m_y, s->m_x - walk.previous->m_x) : 0.0;
    const double a = DirectionBearing(code, walk.previous != nullptr, a0);
    // From previous (0,0) and last (4,0), a0 is 0; a left turn with value 3 has bearing pi/2 and
    // gives (4,3).
    point[0] = last[0] + value * std::cos(a);
    point[1] = last[1] + value * std::sin(a);
    return true;
}

XContrainte* MakeCornerAngle(CReseau& network, const double p[2]) {
    XSommetReseau* c = nullptr;
    double best = 0;
    for (XSommetReseau* v : network.m_lstSommets) {
        const double d = Distance(*v, p);
        if (!c || d < best) c = v, best = d;
    }
    if (!c) return nullptr;
    std::vector<XContrainte*> links;
    for (XContrainte* l : network.m_lstContraintes)
        if (IsLink(l) && Ends(*l, c)) links.push_back(l);
    if (links.size() < 2) return nullptr;
    XContrainte *A = links[0], *B = links[1];
    double dA = DistanceToLine(*A->m_lstSommets[0], *A->m_lstSommets[1], p);
    double dB = DistanceToLine(*B->m_lstSommets[0], *B->m_lstSommets[1], p);
    // Replaces the farther of the two kept links when a nearer one turns up: with dA = 1 and dB =
    // 3, a link at 2 takes the place of B. Distances are to the endless lines, not the segments.
    for (std::size_t i = 2; i < links.size(); ++i) {
        const double d = DistanceToLine(*links[i]->m_lstSommets[0], *links[i]->m_lstSommets[1], p);
        if (dB > dA && dB > d)
            B = links[i], dB = d;
        else if (dB < dA && d < dA)
            A = links[i], dA = d;
    }
    XSommetReseau* farA = OtherEnd(*A, c);
    XSommetReseau* farB = OtherEnd(*B, c);
    if (farA == farB) {
        XShowMessage(kMbOk | kMbIconInformation, GetString(kMsgCommonVertex));
        return nullptr;
    }
    double f[2];
    Foot(*A->m_lstSommets[0], *A->m_lstSommets[1], p, f);
    // The order sets which ratio belongs to which side: farB comes second in the list and goes
    // with m_dRatio1, farA third with m_dRatio2, as in AngleGripPoints.
    std::vector<XSommetReseau*> vertices{c, farB, farA};
    auto* angle = new XContrainte(XContrainte::kAngle, &vertices, &network);
    angle->m_dValeur = std::numbers::pi / 2;
    const double lA = Distance(*c, *farA), lB = Distance(*c, *farB);
    angle->m_dRatio2 = RatioOr(Distance(*c, f), lA);
    // Puts both grips at the same distance from the corner. With lA = 4 and the foot 1 away,
    // m_dRatio2 is 0.25; with lB = 5, m_dRatio1 is 1 / 5 = 0.2.
    angle->m_dRatio1 = RatioOr(lA * angle->m_dRatio2, lB);
    network.AddContrainte(angle);
    return angle;
}

bool AngleGripPoints(const XContrainte& angle, const double p[2], double first[2], double second[2],
                     double ratios[2]) {
    XSommetReseau *c = nullptr, *a = nullptr, *b = nullptr;
    if (angle.m_nType != XContrainte::kAngle || !angle.GetSommets(c, a, b)) return false;
    const double ca = Distance(*c, *a), cb = Distance(*c, *b);
    if (ca <= kExactTolerance || cb <= kExactTolerance) return false;
    // The shortest of the three keeps both points on their sides. With ca = 4, cb = 2 and p at 3,
    // r is 2 and the ratios are 0.5 and 1.
    const double r = std::min({ca, cb, Distance(*c, p)});
    first[0] = c->m_x + (a->m_x - c->m_x) * r / ca;
    first[1] = c->m_y + (a->m_y - c->m_y) * r / ca;
    second[0] = c->m_x + (b->m_x - c->m_x) * r / cb;
    second[1] = c->m_y + (b->m_y - c->m_y) * r / cb;
    ratios[0] = r > kExactTolerance ? r / ca : 0.5;
    ratios[1] = r > kExactTolerance ? r / cb : 0.5;
    return true;
}

void DropAngleGrip(XContrainte& angle, const double p[2]) {
    if (angle.m_nType != XContrainte::kAngle) return;
    double ratios[2];
    if (AngleGripPoints(angle, p, angle.m_pt1, angle.m_pt2, ratios))
        angle.m_dRatio1 = ratios[0], angle.m_dRatio2 = ratios[1];
    angle.UpdateExtents();
    if (angle.m_pReseau) angle.m_pReseau->MarkModified();
}

bool ParallelGripFoot(const XContrainte& parallel, int grip, const double p[2], double foot[2],
                      double& ratio) {
    XSommetReseau *a = nullptr, *b = nullptr, *c = nullptr, *d = nullptr;
    if (parallel.m_nType != XContrainte::kParallele || !parallel.GetSommets(a, b, c, d)) return false;
    XSommetReseau* from = grip == 1 ? a : c;
    XSommetReseau* to = grip == 1 ? b : d;
    const double length = Distance(*from, *to);
    double f[2];
    Foot(*from, *to, p, f);
    if (Distance(*from, f) > length) f[0] = to->m_x, f[1] = to->m_y;
    if (Distance(*to, f) > length) f[0] = from->m_x, f[1] = from->m_y;
    foot[0] = f[0], foot[1] = f[1];
    ratio = length == 0 ? 0.5 : Distance(*from, f) / length;
    return true;
}

void DropParallelGrip(XContrainte& parallel, int grip, const double p[2]) {
    // These refer to the constraint's own members, so ParallelGripFoot stores its result directly;
    // when it refuses, nothing changes and the network is not marked.
    double* foot = grip == 1 ? parallel.m_pt1 : parallel.m_pt2;
    double& ratio = grip == 1 ? parallel.m_dRatio1 : parallel.m_dRatio2;
    if (!ParallelGripFoot(parallel, grip, p, foot, ratio)) return;
    parallel.UpdateExtents();
    if (parallel.m_pReseau) parallel.m_pReseau->MarkModified();
}

bool FindRectangleChain(const CReseau& network, const XContrainte* target, const double last[2],
                        XContrainte*& earlier, XContrainte*& lastLink) {
    auto near = [&](const XSommetReseau* v) {
        return std::fabs(v->m_x - last[0]) < kExactTolerance && std::fabs(v->m_y - last[1]) < kExactTolerance;
    };
    XContrainte* A = nullptr;
    XSommetReseau* q = nullptr;
    for (XContrainte* l : network.m_lstContraintes) {
        if (l == target || !IsLink(l)) continue;
        XSommetReseau* atLast = near(l->m_lstSommets[0])   ? l->m_lstSommets[0]
                                : near(l->m_lstSommets[1]) ? l->m_lstSommets[1]
                                                           : nullptr;
        if (!atLast) continue;
        // The given end must belong to one link only. Then q, its other end, must have one further
        // link B, and r, the far end of B, no more: an open chain of exactly two links.
        if (A) return false;
        A = l, q = OtherEnd(*l, atLast);
    }
    if (!A) return false;
    XContrainte* B = nullptr;
    for (XContrainte* l : network.m_lstContraintes) {
        if (l == target || l == A || !IsLink(l) || !Ends(*l, q)) continue;
        if (B) return false;
        B = l;
    }
    if (!B) return false;
    const XSommetReseau* r = OtherEnd(*B, q);
    for (XContrainte* l : network.m_lstContraintes)
        if (l != target && l != B && IsLink(l) && Ends(*l, r)) return false;
    earlier = B, lastLink = A;
    return true;
}

bool CompleteRectangle(CReseau& network, const XContrainte* target, const double last[2]) {
    XContrainte *B = nullptr, *A = nullptr;
    if (!FindRectangleChain(network, target, last, B, A)) return false;
    XSommetReseau* k = Ends(*B, A->m_lstSommets[0]) ? A->m_lstSommets[0] : A->m_lstSommets[1];
    XSommetReseau* a = OtherEnd(*A, k);
    XSommetReseau* b = OtherEnd(*B, k);
    // Completes a parallelogram from the shared vertex k: with k (4,0), a (4,3) and b (0,0) the
    // corner is (0,3). The angle between A and B carries over as it is.
    double p[2] = {a->m_x + b->m_x - k->m_x, a->m_y + b->m_y - k->m_y};
    XSommetReseau* corner = network.GetOrCreateSommet(p);
    const double valueA = A->m_dValeur, valueB = B->m_dValeur;
    std::vector<XSommetReseau*> first{corner, b};
    auto* toB = new XContrainte(XContrainte::kLiaison, &first, &network);
    // Opposite sides share their value: the link to b faces A, the link to a faces B.
    toB->m_dValeur = valueA;
    network.AddContrainte(toB);
    std::vector<XSommetReseau*> second{corner, a};
    auto* toA = new XContrainte(XContrainte::kLiaison, &second, &network);
    toA->m_dValeur = valueB;
    network.AddContrainte(toA);
    return true;
}

} // namespace sketch
