/*
 * Keeps a circle as a centre and a radius and answers the entity operations from those values.
 * Edits such as Move, Scale and Rotate2 change them and end in UpdateExtents, which rebuilds the
 * box and then rewrites the mirror. Drawing, picking and the nearest-point search go through
 * GetPlaced, so a circle inside a block is handled where the current insert transform puts it
 * while its stored values stay untouched. Snap points, vertices and measures use the stored values
 * directly.
 */
#include "entities/XCircle.h"

#include "entities/AdaptedDC.h"
#include "entities/ArcPixels.h"
#include "entities/EntityMemory.h"
#include "entities/InsertTransform.h"
#include "entities/XCurveGeometry.h"
#include "entities/XDisplaySettings.h"
#include "entities/XEntityDocument.h"
#include "entities/XEntityMesures.h"
#include "entities/XInsert.h"
#include "entities/XInsertPlacement.h"
#include "entities/XPolylineMaker.h"
#include "geodesy/XCoord.h"
#include "geodesy/XMath.h"
#include "platform/archive/Archive.h"
#include "settings/XDico.h"

#include <cmath>

KST_IMPLEMENT_SERIAL(XCircle, "XCircle", 0)

XCircle::XCircle(const XEntityExtents& e) : XEntity(e) {
    m_nKind = kKind;
    m_center[0] = (e.xmin + e.xmax) / 2;
    m_center[1] = (e.ymin + e.ymax) / 2;
    m_center[2] = e.zmin;
    // The width alone sets the radius: a box 10 wide and 6 high gives radius 5, centred at
    // mid-height.
    m_radius = (e.xmax - e.xmin) / 2;
}

XCircle::XCircle() {
    m_nKind = kKind;
}

void XCircle::RegisterRecord(XDico& dico, XCircle* prototype) {
    dico.AddCategory("CERCLE", prototype);
    // The coordinates need accessor functions because C++ has no pointer to member for one element
    // of an array; the radius, a plain member, does without.
    dico.AddDouble("CLX", XDicoRef<double>::Of<XCircle>([](XCircle& c) { return &c.m_center[0]; }));
    dico.AddDouble("CLY", XDicoRef<double>::Of<XCircle>([](XCircle& c) { return &c.m_center[1]; }));
    dico.AddDouble("CLZ", XDicoRef<double>::Of<XCircle>([](XCircle& c) { return &c.m_center[2]; }));
    dico.AddDouble("CLRAYON", &XCircle::m_radius);
}

void XCircle::Serialize(platform::Archive& ar) {
    XEntity::Serialize(ar);
    if (ar.IsStoring()) {
        // These four doubles follow the base record, and the reading branch takes them in the same
        // order, so both lists must change together.
        for (double v : {m_center[0], m_center[1], m_center[2], m_radius})
            ar.WriteF64(v);
    } else {
        for (double* v : {&m_center[0], &m_center[1], &m_center[2], &m_radius})
            *v = ar.ReadF64();
    }
}

// Works on copies, so the transform does not alter the stored circle. Outside a block the values
// pass unchanged; in a block with X scale -3, a radius of 2 comes out as 6.
void XCircle::GetPlaced(double c[3], double& r) const {
    c[0] = m_center[0], c[1] = m_center[1], c[2] = m_center[2];
    r = m_radius;
    PlaceCentreByTransform(GetOwnerBlock() != nullptr, c, r);
}

bool XCircle::WriteJsonGeometry() {
    // Three counter-clockwise thirds of a turn, closed.
    std::vector<XPolylineMakerVertex> vertices(3);
    for (int i = 0; i < 3; ++i) {
        const double a = i * 2 * M_PI / 3;
        XPolylineMakerVertex& v = vertices[i];
        v.x = m_center[0] + m_radius * std::cos(a);
        v.y = m_center[1] + m_radius * std::sin(a);
        v.z = m_center[2];
        v.arc = true;
        v.cx = m_center[0], v.cy = m_center[1], v.cz = m_center[2];
        v.radius = m_radius;
        // A bulge is the tangent of a quarter of the arc's angle: each arc spans 120 degrees, a
        // quarter is 30, hence tan(pi/6), about 0.577.
        v.bulge = std::tan(M_PI / 6);
    }
    return WriteJsonThroughPolyline(*this, vertices, true);
}

int XCircle::GetSnapPoints(std::vector<std::array<double, 3>>& points) const {
    for (int i = 1; i <= 5; ++i)
        AddUniqueSnapPoint(points, GetVertex(i));
    // The count covers the centre and the four quadrant points, however many AddUniqueSnapPoint
    // added to the list.
    return 5;
}

void XCircle::GetVertices(std::vector<XCoord>& list) const {
    const double r = m_radius;
    double t = XDisplaySettings::Current().chordDistance;
    const double scaleX = InsertTransform::Current().scaleX;
    // The sagitta is meant for the circle as drawn, so inside a block it is divided by the scale:
    // 0.03 at scale 3 becomes 0.01 here. A null scale leaves it alone to avoid the division.
    if (GetOwnerBlock() && scaleX != 0) t /= std::fabs(scaleX);
    // A circle no larger than the sagitta gives no vertices; the test also keeps the arc cosine in
    // ChordHalfAngle within its range.
    if (r - t < 1e-5) return;
    const double half = ChordHalfAngle(r, t);
    // With radius 1 and sagitta 0.03 a chord spans about 0.491 radians, the turn holds 12.8 of
    // them, and n is 13; the closing chord is the shorter one. The cap comes before the conversion
    // because a tiny angle would give a quotient too large for an int.
    const int n = 1 + static_cast<int>(std::min(2 * M_PI / (2 * half), 1e6));
    for (int i = 0; i < n; ++i) {
        const double a = i * 2 * half;
        list.emplace_back(m_center[0] + r * std::cos(a), m_center[1] + r * std::sin(a), 0);
    }
}

std::array<double, 3> XCircle::GetVertex(int number) const {
    const double x = m_center[0], y = m_center[1], z = m_center[2], r = m_radius;
    switch (number) {
    case 2:
        return {x, y + r, z};
    case 3:
        return {x + r, y, z};
    case 4:
        return {x, y - r, z};
    case 5:
        return {x - r, y, z};
    // Number 1 is the centre, and so is a number out of range; 2 to 5 go clockwise from the top.
    default:
        return {x, y, z};
    }
}

void XCircle::ScaleAbout(double cx, double cy, double cz, double factor) {
    // The box scaled by the base does not last: Scale ends in UpdateExtents, which rebuilds it
    // from the new centre and radius.
    XEntity::ScaleAbout(cx, cy, cz, factor);
    const double c[3] = {cx, cy, cz};
    Scale(c, factor);
}

void XCircle::Move(const double from[3], const double to[3]) {
    for (int i = 0; i < 3; ++i)
        m_center[i] += to[i] - from[i];
    UpdateExtents();
}

XEntity* XCircle::Copy(const double from[3], const double to[3]) {
    return MakeMovedCopy(*this, from, to);
}

void XCircle::Scale(const double c[3], double factor) {
    ScalePoint(c[0], c[1], c[2], factor, m_center[0], m_center[1], m_center[2]);
    m_radius *= factor;
    UpdateExtents();
}

void XCircle::Rotate2(const double centre[2], double angle) {
    RotatePointCosSin(centre[0], centre[1], std::cos(angle), -std::sin(angle), std::sin(angle),
                      std::cos(angle), m_center[0], m_center[1]);
    UpdateExtents();
}

XEntity* XCircle::Offset(const double point[2], double distance, bool ask) {
    return MakeConcentricCopy(*this, point, distance, ask);
}

bool XCircle::GetNearestPoint(double px, double py, double bearing, double* outX, double* outY,
                              double* outBearing, int) const {
    double c[3], r;
    GetPlaced(c, r);
    double x1, y1, x2, y2;
    // The whole line is intersected, so it can give points behind the start; the two tests below
    // keep those ahead on the bearing.
    if (!IntersectLineCircle(px, py, bearing, c[0], c[1], r, x1, y1, x2, y2)) return false;
    const bool ahead1 = IsPointAheadOnBearing(px, py, bearing, x1, y1);
    const bool ahead2 = IsPointAheadOnBearing(px, py, bearing, x2, y2);
    if (!ahead1 && !ahead2) return false;
    bool second = ahead2;
    // From outside, both points can lie ahead and the nearer one wins: looking along X from 0 at a
    // circle of radius 2 centred at 10, the answer is 8, not 12. From inside, one point is ahead
    // and it is taken.
    if (ahead1 && ahead2) second = std::hypot(x2 - px, y2 - py) <= std::hypot(x1 - px, y1 - py);
    const double x = second ? x2 : x1, y = second ? y2 : y1;
    if (outX) *outX = x;
    if (outY) *outY = y;
    // The tangent is the direction of the radius plus a quarter turn. It is not reduced to one
    // turn, so it can exceed pi.
    if (outBearing) *outBearing = std::atan2(y - c[1], x - c[0]) + M_PI / 2;
    return true;
}

void XCircle::Draw(XDeviceContext& dc, const XEntityView& view, bool) {
    AskForEntity(this, sizeof *this);
    double c[3], r;
    GetPlaced(c, r);
    // Equal angles draw the whole turn.
    if (DrawArcPixelsInEntityPen(*this, dc, view, c, 0, 0, r)) {
        MarkDrawn();
        return;
    }
    // Reached when the attempt with the entity's own pen declined: the pixel arc is tried again
    // under the pen DrawWithPen selects, and DrawArc is the last resort, with equal start and end
    // heights as the circle is level.
    DrawWithPen(dc, view, [&] {
        if (DrawArcPixels(dc, view, c, 0, 0, r))
            MarkDrawn();
        else
            DrawArc(dc, view, c, 0, 0, r, c[2], c[2]);
    });
}

void XCircle::DrawVector(AdaptedDC& device, bool withProperties) {
    double c[3], r;
    GetPlaced(c, r);
    if (withProperties) BeginVector(device);
    device.DrawEllipse(c, r, r);
    if (withProperties) EndVector(device);
}

bool XCircle::IntersectsRect(const double rect[4]) const {
    if (!BaseIntersectsRect(rect)) return false;
    double c[3], r;
    GetPlaced(c, r);
    // Four corners strictly inside mean that the rectangle lies within the disc and misses the
    // line: a rectangle from -1 to 1 about the centre of a circle of radius 5 is not crossed.
    return CornersInsideCircle(rect, c, r) < 4;
}

XEntity* XCircle::Clone() const {
    // The constructor guesses centre and radius from the box; the exact values replace them below.
    // The copy has no layer yet: MakeMovedCopy and MakeConcentricCopy put it on one.
    auto* copy = new XCircle(m_extents);
    CloneCommonTo(*copy);
    for (int i = 0; i < 3; ++i)
        copy->m_center[i] = m_center[i];
    copy->m_radius = m_radius;
    return copy;
}

void XCircle::TransformByInsert(XInsertPlacement& r) {
    // Unlike GetPlaced, this changes the stored centre and radius for good.
    PlaceCentreByInsert(r, m_center, m_radius);
    UpdateExtents();
}

void XCircle::UpdateExtents() {
    m_extents.xmin = m_center[0] - m_radius;
    m_extents.ymin = m_center[1] - m_radius;
    m_extents.xmax = m_center[0] + m_radius;
    m_extents.ymax = m_center[1] + m_radius;
    // The small thickness keeps the box of a level circle from having zero height.
    m_extents.zmax = m_center[2] + 0.001;
    m_extents.zmin = m_center[2];
    NormalizeExtents(m_extents);
    // Last, so that the mirror is written after the box is final.
    UpdateDwgEntity();
}

int XCircle::HitTest(const double pick[3], double result[3], double tolerance, int vertexTest,
                     const XEntityView* view) {
    const int base = BaseHitTest(pick, result, tolerance, vertexTest, view);
    // Here -2 means that the base leaves the decision to the geometry; another value is final.
    // This method in turn answers -2 for a hit and 0 for a miss.
    if (base != -2) return base;
    double c[3], r;
    GetPlaced(c, r);
    double nearest[3];
    if (!PickCircleRecord(pick, c, r, view, nearest, tolerance)) return 0;
    std::copy(nearest, nearest + 3, result);
    // The hit is also kept in the entity, which allocates its rare part on the first hit.
    std::copy(nearest, nearest + 3, HitPoint());
    return -2;
}

void XCircle::AccumulateMeasures(XEntityMesures& m) const {
    XEntity::AccumulateMeasures(m);
    const double length = 2 * M_PI * m_radius;
    // One length goes into all three sums. A radius of 10 adds 62.83 to each of them and 314.16 to
    // the surface.
    m.m_sums[XEntityMesures::kLongueur] += length;
    m.m_sums[XEntityMesures::kLongueurSp] += length;
    m.m_sums[XEntityMesures::kLongCourbe] += length;
    m.m_sums[XEntityMesures::kSurface] += M_PI * m_radius * m_radius;
    m.m_sums[XEntityMesures::kNombre] += 1;
}
