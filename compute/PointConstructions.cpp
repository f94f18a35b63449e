/*
 * Computes new plan points from known ones by plane geometry and wraps them, with a French text,
 * in a result. Each construction first tests its inputs and returns a refusal at the first that
 * fails, so the trigonometry and divisions after the tests run on distinct points and non-zero
 * lengths. Line and circle intersections come from the geodesy helpers; where they yield two
 * solutions, a reference point picks one. Heights are worked out for the radiated and the
 * projected point alone, and z stays 0 elsewhere. The perpendicular traverse differs in that it
 * keeps state: its caller runs Check once, then Next until it returns false, then reads
 * SyntaxError.
 */
#include "compute/PointConstructions.h"

#include "compute/CCalculVavo.h"
#include "geodesy/XMath.h"
#include "platform/text/Text.h"

#include <cctype>
#include <cmath>
#include <numbers>

using platform::text::Format;

namespace {

constexpr double kPi = std::numbers::pi;
constexpr const char* kMsgBasesEgales = "Les points de base doivent avoir des coordonnées différentes";
constexpr const char* kMsgAlignes = "Calcul impossible: points alignés";
constexpr const char* kMsgRayon = "Vous devez renseigner le rayon du cercle";

double Distance(const XPlanPoint& a, const XPlanPoint& b) {
    return std::hypot(b.x - a.x, b.y - a.y);
}

// A refusal carries the message alone: points and text stay empty, and the non-empty error is what
// makes Ok() false.
XPointsResult Refused(const char* message) {
    XPointsResult r;
    r.error = message;
    return r;
}

// Ok() is false here through the flag, with error left empty, so a caller that tests error alone
// would take this for a success without points.
XPointsResult Beep() {
    XPointsResult r;
    r.beep = true;
    return r;
}

std::string OnePointText(const XPlanPoint& p) {
    return Format("Coordonnées du point calculé:\nx = %.3lf  y = %.3lf", p.x, p.y);
}

std::string TwoPointsText(const XPlanPoint& a, const XPlanPoint& b) {
    return Format("Coordonnées du point calculé:\nx = %.3lf  y = %.3lf\nx = %.3lf  y = %.3lf", a.x, a.y, b.x,
                  b.y);
}

XPointsResult OnePoint(const XPlanPoint& p) {
    XPointsResult r;
    r.points = {p};
    r.text = OnePointText(p);
    return r;
}

// Of two solutions, the one nearer to the given point; the first on a tie.
XPlanPoint Nearer(const XPlanPoint& s1, const XPlanPoint& s2, const XPlanPoint& near) {
    return Distance(s2, near) < Distance(s1, near) ? s2 : s1;
}

// Cross product of the two successive legs, compared with exactly zero. It is also zero when two
// of the three points coincide, so passing this test guarantees that both legs have a direction.
bool Aligned(const XPlanPoint& p1, const XPlanPoint& p2, const XPlanPoint& p3) {
    return (p2.x - p1.x) * (p3.y - p2.y) - (p2.y - p1.y) * (p3.x - p2.x) == 0.0;
}

// out is cleared first, so its z is 0 whatever the caller held there. False means the lines gave
// no intersection.
bool Intersect(const XPlanPoint& p, double a, const XPlanPoint& q, double b, XPlanPoint& out) {
    out = {};
    return IntersectLinesBearing(p.x, p.y, a, q.x, q.y, b, out.x, out.y);
}

// fmod keeps the sign of its argument, hence the added turn for negative angles: -π/2 becomes
// 3π/2.
double ToTwoPi(double a) {
    a = std::fmod(a, 2.0 * kPi);
    return a < 0.0 ? a + 2.0 * kPi : a;
}

} // namespace

// The result lies between -π and π. Coinciding points give 0, which looks like a valid direction,
// so the constructions on two base points refuse equal ones before they call this.
double DirectionOf(const XPlanPoint& a, const XPlanPoint& b) {
    return std::atan2(b.y - a.y, b.x - a.x);
}

XPointsResult CalculPointRayonne(const XPlanPoint& base, const XPlanPoint* second, double direction,
                                 double opening, bool openingIsZero, double distance) {
    double d12 = 0.0;
    if (second) {
        d12 = Distance(base, *second);
        // Written as a negation so that a NaN distance is refused along with zero.
        if (!(d12 > 0.0)) return Refused(kMsgBasesEgales);
        direction = DirectionOf(base, *second);
    }
    // With a second point, direction has just been overwritten: the typed value counts only when
    // second is null.
    const double t = direction + opening;
    if (distance == 0.0) return Refused("Vous devez renseigner la distance");
    XPlanPoint p{base.x + distance * std::cos(t), base.y + distance * std::sin(t), 0.0};
    XPointsResult r;
    if (second && openingIsZero) {
        // Linear along the base line, and beyond the second point too: with base z 100, second z
        // 102, d12 20 and distance 5, z is 100 + 5/20 × 2 = 100.5.
        p.z = base.z + (distance / d12) * (second->z - base.z);
        r.text = Format("Coordonnées du point calculé:\nx = %.3lf  y = %.3lf z = %.3lf", p.x, p.y, p.z);
    } else {
        r.text = OnePointText(p);
    }
    r.points = {p};
    return r;
}

XPointsResult CalculPointsParalleles(const XPlanPoint& p1, const XPlanPoint& p2, double offset) {
    if (offset == 0.0) return Refused("Vous devez renseigner la distance du déport");
    // The bearing has 200 units to the half turn, and taking off 100 turns it a quarter to the
    // left. A bearing runs clockwise from +Y, so sine goes with x and cosine with y below, the
    // reverse of the direction angles used elsewhere here. With a bearing of 100, u is 0 and the
    // offset adds to y alone.
    const double u = (ComputeGisement(p1.x, p1.y, p2.x, p2.y) - 100.0) * kPi / 200.0;
    const XPlanPoint a{p1.x + offset * std::sin(u), p1.y + offset * std::cos(u), 0.0};
    const XPlanPoint b{p2.x + offset * std::sin(u), p2.y + offset * std::cos(u), 0.0};
    XPointsResult r;
    r.points = {a, b};
    r.text = TwoPointsText(a, b);
    return r;
}

XPointsResult CalculIntersectionDroiteCercle(const XPlanPoint& base, double direction,
                                             const XPlanPoint& centre, double radius,
                                             const XPlanPoint& near) {
    if (!(radius > 0.0)) return Refused(kMsgRayon);
    XPlanPoint s1, s2;
    if (!IntersectLineCircle(base.x, base.y, direction, centre.x, centre.y, radius, s1.x, s1.y, s2.x, s2.y))
        return Refused("Il n'y a pas d'intersection entre la droite et le cercle");
    return OnePoint(Nearer(s1, s2, near));
}

XPointsResult CalculIntersection2Droites(const XPlanPoint& b1, double d1, const XPlanPoint& b2, double d2) {
    XPlanPoint p;
    if (!Intersect(b1, d1, b2, d2, p)) return Refused("Pas d'intersection: les deux droites sont parallèles");
    return OnePoint(p);
}

XPointsResult CalculIntersection2Cercles(const XPlanPoint& c1, double r1, const XPlanPoint& c2, double r2,
                                         const XPlanPoint& near) {
    if (!(r1 > 0.0 && r2 > 0.0)) return Refused("Vous devez renseigner les rayons des cercles");
    XPlanPoint s1, s2;
    if (!IntersectCircles(c1.x, c1.y, r1, c2.x, c2.y, r2, s1.x, s1.y, s2.x, s2.y))
        return Refused("Pas d'intersection entre les deux cercles");
    return OnePoint(Nearer(s1, s2, near));
}

// The centre is at the radius from both lines, so it lies where their parallels at that distance
// cross. For (0,0), (10,0), (10,10) and radius 2, the left parallels meet at (8,2) and the right
// ones at (12,-2); the first is nearer to p1 and is kept, with tangent points (8,0) and (10,2).
XPointsResult CalculRaccordCirculaire(const XPlanPoint& p1, const XPlanPoint& p2, const XPlanPoint& p3,
                                      double radius) {
    if (!(radius > 0.0)) return Refused(kMsgRayon);
    if (Aligned(p1, p2, p3)) return Refused(kMsgAlignes);
    const double a1 = DirectionOf(p1, p2), a2 = DirectionOf(p2, p3);
    const XPlanPoint u1{std::cos(a1 + kPi / 2), std::sin(a1 + kPi / 2), 0.0};
    const XPlanPoint u2{std::cos(a2 + kPi / 2), std::sin(a2 + kPi / 2), 0.0};
    const auto shifted = [radius](const XPlanPoint& p, const XPlanPoint& u, double sign) {
        return XPlanPoint{p.x + sign * radius * u.x, p.y + sign * radius * u.y, 0.0};
    };
    XPlanPoint c1, c2;
    if (!Intersect(shifted(p1, u1, 1), a1, shifted(p3, u2, 1), a2, c1) ||
        !Intersect(shifted(p1, u1, -1), a1, shifted(p3, u2, -1), a2, c2))
        return Beep();
    // The centre inside the corner is the one nearer to p1, whichever way the corner turns, so no
    // test of the turn's side is needed.
    const XPlanPoint centre = Distance(c2, p1) < Distance(c1, p1) ? c2 : c1;
    XPlanPoint t1, t2;
    // Each tangent point is the foot of the perpendicular from the centre to its line.
    if (!Intersect(p1, a1, centre, a1 + kPi / 2, t1) || !Intersect(p2, a2, centre, a2 + kPi / 2, t2))
        return Beep();
    XPointsResult r;
    // The order differs from the text, which shows the centre first.
    r.points = {t1, t2, centre};
    r.text =
        Format("Coordonnées des points:\nCentre cercle :  x = %.3lf  y = %.3lf\nTangente 1:  x = %.3lf  y = "
               "%.3lf\nTangente 2:  x = %.3lf  y = %.3lf",
               centre.x, centre.y, t1.x, t1.y, t2.x, t2.y);
    return r;
}

XPointsResult CalculPanCoupe(const XPlanPoint& p1, const XPlanPoint& p2, const XPlanPoint& p3,
                             double length) {
    if (!(length > 0.0)) return Refused("Vous devez renseigner la longueur du pan coupé");
    if (Aligned(p1, p2, p3)) return Refused(kMsgAlignes);
    const double b1 = ToTwoPi(DirectionOf(p2, p1)), b3 = ToTwoPi(DirectionOf(p2, p3));
    double angle = ToTwoPi(b3 - b1);
    if (angle > kPi) angle = 2.0 * kPi - angle;
    // The cut is the base of an isosceles triangle with its apex at p2, so half of it is d ×
    // sin(angle/2). A right angle and a length of 2 give d = 1.414 on each side. The alignment
    // test above keeps the angle off 0, where this would divide by zero.
    const double d = length / (2.0 * std::sin(angle / 2.0));
    const XPlanPoint a{p2.x + d * std::cos(b1), p2.y + d * std::sin(b1), 0.0};
    const XPlanPoint b{p2.x + d * std::cos(b3), p2.y + d * std::sin(b3), 0.0};
    XPointsResult r;
    r.points = {a, b};
    r.text = TwoPointsText(a, b);
    return r;
}

XPointsResult CalculAbscisseOrdonnee(const XPlanPoint& base, const XPlanPoint* second, double direction,
                                     bool compensation, double realDistance, double abscissa,
                                     double ordinate) {
    double d12 = 0.0;
    if (second) {
        d12 = Distance(base, *second);
        if (!(d12 > 0.0)) return Refused(kMsgBasesEgales);
        direction = DirectionOf(base, *second);
    } else if (compensation) {
        // The factor needs the computed length between two base points, which a typed direction
        // does not have.
        return Refused("Pas de compensation sur une direction");
    }
    double k = 1.0;
    if (compensation) {
        if (realDistance == 0.0) return Refused("La distance de compensation ne doit pas être nulle");
        // Computed length over measured length: 100.1 over 100 gives 1.001, and an abscissa of 50
        // is laid out as 50.05. The ordinate is not scaled.
        k = d12 / realDistance;
    }
    const double t = direction;
    const XPlanPoint p{base.x + k * abscissa * std::cos(t) + ordinate * std::cos(t + kPi / 2),
                       base.y + k * abscissa * std::sin(t) + ordinate * std::sin(t + kPi / 2), 0.0};
    XPointsResult r;
    r.points = {p};
    r.text = compensation ? Format("X= %.3lf\nY= %.3lf\nComp= %.3lf", p.x, p.y, k)
                          : Format("X= %.3lf\nY= %.3lf", p.x, p.y);
    return r;
}

XPointsResult CalculCentreCercle(const XPlanPoint& p1, const XPlanPoint& p2, const XPlanPoint& p3) {
    if ((p3.y - p2.y) * (p2.x - p1.x) - (p2.y - p1.y) * (p3.x - p2.x) == 0.0) return Refused(kMsgAlignes);
    XPlanPoint c;
    // The helper can refuse by itself even after the determinant test; the user gets the same
    // message.
    if (!CircleCentreFrom3Points(p1.x, p1.y, p2.x, p2.y, p3.x, p3.y, c.x, c.y)) return Refused(kMsgAlignes);
    return OnePoint(c);
}

XPointsResult CalculPointProjete(const XPlanPoint& base, const XPlanPoint* second, double direction,
                                 const XPlanPoint& point) {
    XPlanPoint b;
    if (second) {
        if (!(Distance(base, *second) > 0.0)) return Refused(kMsgBasesEgales);
        b = *second;
        direction = DirectionOf(base, b);
    } else {
        b = {base.x + 10.0 * std::cos(direction), base.y + 10.0 * std::sin(direction), base.z};
    }
    XPlanPoint f;
    ProjectPointOnLine(base.x, base.y, direction, point.x, point.y, f.x, f.y);
    f.z = base.z + (b.z - base.z) * Distance(f, base) / Distance(b, base);
    XPointsResult r;
    r.points = {f};
    r.text = Format("Coordonnées du point projeté:\nx = %.3lf  y = %.3lf z = %.3lf", f.x, f.y, f.z);
    return r;
}

XCheminementPerpendiculaire::XCheminementPerpendiculaire(const XPlanPoint& a, const XPlanPoint& b,
                                                         std::string_view list)
    : m_a(a), m_b(b), m_list(list) {}

std::string XCheminementPerpendiculaire::Check() const {
    if (m_a.x == m_b.x && m_a.y == m_b.y) return "Les points de base doivent être différents";
    return {};
}

// Each offset is laid square to the last leg from its end, positive to the left, and the new leg
// becomes the base of the next. From (0,0) and (10,0), the list "5 3" gives (10,5), then (7,5).
bool XCheminementPerpendiculaire::Next(XPlanPoint& point) {
    while (m_pos < m_list.size() && std::isspace(static_cast<unsigned char>(m_list[m_pos])))
        ++m_pos;
    if (m_pos >= m_list.size()) return false;
    const char first = m_list[m_pos];
    if (!std::isdigit(static_cast<unsigned char>(first)) && first != '+' && first != '-') {
        // The position stays on the offending character, so further calls fail in the same way.
        m_bSyntaxError = true;
        return false;
    }
    // Read as far as it is a number, as atof does: what follows starts the
    // next value.
    std::size_t end = m_pos + 1;
    const auto digits = [&] {
        while (end < m_list.size() && std::isdigit(static_cast<unsigned char>(m_list[end])))
            ++end;
    };
    digits();
    if (end < m_list.size() && m_list[end] == '.') {
        ++end;
        digits();
    }
    // The exponent is taken only if a digit follows it, after an optional sign. In "2e" the value
    // is 2, and the "e" left behind is a syntax error at the next call.
    if (end + 1 < m_list.size() && (m_list[end] == 'e' || m_list[end] == 'E')) {
        std::size_t e = end + 1;
        if (e < m_list.size() && (m_list[e] == '+' || m_list[e] == '-')) ++e;
        if (e < m_list.size() && std::isdigit(static_cast<unsigned char>(m_list[e]))) {
            end = e;
            digits();
        }
    }
    const double d = platform::text::ToDouble(std::string_view(m_list).substr(m_pos, end - m_pos));
    m_pos = end;
    const double a = DirectionOf(m_a, m_b);
    point = {m_b.x + d * std::cos(a + kPi / 2), m_b.y + d * std::sin(a + kPi / 2), 0.0};
    m_a = m_b;
    m_b = point;
    return true;
}

// "A12" with k = 3 gives "A15"; a name without trailing digits counts from 0, so "A" gives "A0",
// "A1". Eighteen digits fit in a long long with room left to add k.
std::string XCheminementPerpendiculaire::PointName(const std::string& first, int k) {
    std::size_t digits = first.size();
    // At most 18 digits are counted: longer runs stay in the prefix.
    while (digits > 0 && first.size() - digits < 18 &&
           std::isdigit(static_cast<unsigned char>(first[digits - 1])))
        --digits;
    long long start = 0;
    for (std::size_t i = digits; i < first.size(); ++i)
        start = start * 10 + (first[i] - '0');
    return first.substr(0, digits) + std::to_string(start + k);
}
