/*
 * Keeps a circular arc as a centre, a radius and two angles in radians, and reads it
 * counter-clockwise from the start angle to the end angle. The stored values stay in block
 * coordinates; drawing, export and picking work on copies that GetPlaced puts through the current
 * insert placement. The angles are not held to one range, so an end below the start is completed
 * by full turns where a sweep is needed. Moving, scaling and turning change the stored values
 * first, then refresh the extents, then the mirrored drawing entity.
 */
#include "entities/XArc.h"

#include "entities/ArcPixels.h"
#include "entities/EntityMemory.h"
#include "entities/InsertTransform.h"
#include "entities/XCurveGeometry.h"
#include "entities/XDisplaySettings.h"
#include "entities/XEntityDocument.h"
#include "entities/XEntityMesures.h"
#include "entities/XInsert.h"
#include "entities/XInsertPlacement.h"
#include "geodesy/XCoord.h"
#include "geodesy/XMath.h"
#include "platform/archive/Archive.h"
#include "settings/XDico.h"

#include <cmath>

KST_IMPLEMENT_SERIAL(XArc, "XArc", 0)

namespace {

constexpr double kTwoPi = 2 * M_PI;

// The centre of the circle through three points in plan; false when they
// are collinear or the centre cannot be solved.
bool ThreePointCentre(const double p1[2], const double p2[2], const double p3[2], double& cx, double& cy) {
    const double x1 = p1[0], y1 = p1[1], x2 = p2[0], y2 = p2[1], x3 = p3[0], y3 = p3[1];
    // The slopes are compared by cross-multiplying, so vertical lines need no special case. The
    // difference is also zero when two of the points coincide.
    if ((y1 - y2) * (x2 - x3) - (y2 - y3) * (x1 - x2) == 0) return false;
    // The two lines are the perpendicular bisectors of p2-p3 and p1-p3; the centre is where they
    // meet.
    return IntersectLinesEquations(x3 - x2, y3 - y2, (x3 * x3 + y3 * y3 - x2 * x2 - y2 * y2) / 2, x3 - x1,
                                   y3 - y1, (x3 * x3 + y3 * y3 - x1 * x1 - y1 * y1) / 2, cx, cy);
}

} // namespace

bool IsValidThreePointArc(const double p1[2], const double p2[2], const double p3[2]) {
    double cx, cy;
    if (!ThreePointCentre(p1, p2, p3, cx, cy)) return false;
    const double a1 = std::atan2(p1[1] - cy, p1[0] - cx);
    const double a2 = std::atan2(p2[1] - cy, p2[0] - cx);
    const double a3 = std::atan2(p3[1] - cy, p3[0] - cx);
    // This holds only for points in counter-clockwise order: (1,0), (0,1), (-1,0) lie at 0, 90 and
    // 180 degrees and pass, while the reverse order runs from 180 to 360 and misses 90.
    return IsAngleInArc(a2, a1, a3);
}

XArc::XArc(const double p1[2], const double p2[2], const double p3[2]) {
    m_nKind = kKind;
    double cx, cy;
    // Collinear points leave the arc empty; callers test them first.
    if (!ThreePointCentre(p1, p2, p3, cx, cy)) return;
    m_center[0] = cx, m_center[1] = cy, m_center[2] = 0;
    m_endAngle = std::atan2(p3[1] - cy, p3[0] - cx);
    m_startAngle = std::atan2(p1[1] - cy, p1[0] - cx);
    const double middle = std::atan2(p2[1] - cy, p2[0] - cx);
    // Points given clockwise have their ends exchanged, so that the arc still passes through p2;
    // StartPoint is then at p3, not p1.
    if (!IsAngleInArc(middle, m_startAngle, m_endAngle)) std::swap(m_startAngle, m_endAngle);
    m_radius = std::hypot(p3[0] - cx, p3[1] - cy);
    UpdateExtents();
}

// The box is taken as given and the geometry keeps its defaults, for the caller to fill as Clone
// does.
XArc::XArc(const XEntityExtents& extents) : XEntity(extents) {
    m_nKind = kKind;
}

XArc::XArc(double cx, double cy, const double start[2], const double end[2]) {
    m_nKind = kKind;
    m_center[0] = cx, m_center[1] = cy;
    // The radius comes from start alone; end gives only a direction and may lie off the circle.
    m_radius = std::hypot(start[0] - cx, start[1] - cy);
    m_startAngle = std::atan2(start[1] - cy, start[0] - cx);
    m_endAngle = std::atan2(end[1] - cy, end[0] - cx);
    UpdateExtents();
}

XArc::XArc() {
    m_nKind = kKind;
}

void XArc::RegisterRecord(XDico& dico, XArc* prototype) {
    dico.AddCategory("ARC", prototype);
    // A member pointer cannot name one element of an array, so each coordinate is reached through
    // a function returning its address; the radius needs none.
    dico.AddDouble("ARX", XDicoRef<double>::Of<XArc>([](XArc& a) { return &a.m_center[0]; }));
    dico.AddDouble("ARY", XDicoRef<double>::Of<XArc>([](XArc& a) { return &a.m_center[1]; }));
    dico.AddDouble("ARZ", XDicoRef<double>::Of<XArc>([](XArc& a) { return &a.m_center[2]; }));
    dico.AddDouble("ARRAYON", &XArc::m_radius);
}

void XArc::Serialize(platform::Archive& ar) {
    XEntity::Serialize(ar);
    if (ar.IsStoring()) {
        // This order is the layout of the record and must match the reading list below: a value
        // added to one list alone would shift those after it.
        for (double v : {m_center[0], m_center[1], m_center[2], m_radius, m_startAngle, m_endAngle})
            ar.WriteF64(v);
    } else {
        for (double* v : {&m_center[0], &m_center[1], &m_center[2], &m_radius, &m_startAngle, &m_endAngle})
            *v = ar.ReadF64();
    }
}

std::array<double, 3> XArc::StartPoint() const {
    return {m_center[0] + m_radius * std::cos(m_startAngle), m_center[1] + m_radius * std::sin(m_startAngle),
            m_center[2]};
}

std::array<double, 3> XArc::EndPoint() const {
    return {m_center[0] + m_radius * std::cos(m_endAngle), m_center[1] + m_radius * std::sin(m_endAngle),
            m_center[2]};
}

std::array<double, 3> XArc::MiddlePoint() const {
    const double a = (m_startAngle + m_endAngle) / 2;
    return {m_center[0] + m_radius * std::cos(a), m_center[1] + m_radius * std::sin(a), m_center[2]};
}

double XArc::GetSweep() {
    double e = m_endAngle;
    if (m_startAngle > e) {
        // The completed end angle is stored, so asking for the sweep can change the arc: start 3
        // and end -3 leave an end of about 3.283 and give a sweep of 0.283. The end point stays
        // where it was.
        while (e < m_startAngle)
            e += kTwoPi;
        m_endAngle = e;
    }
    return e - m_startAngle;
}

double XArc::GetLength() const {
    double sweep = m_endAngle - m_startAngle;
    // The turn is added to a local value, since this method must leave the arc as it is. One turn
    // is enough as long as the end is less than a full turn below the start.
    if (m_startAngle > m_endAngle) sweep += kTwoPi;
    return m_radius * sweep;
}

void XArc::GetPlaced(double c[3], double& r, double& s, double& e) const {
    c[0] = m_center[0], c[1] = m_center[1], c[2] = m_center[2];
    r = m_radius, s = m_startAngle, e = m_endAngle;
    PlaceCentreByTransform(GetOwnerBlock() != nullptr, c, r);
    // The angles take only the rotation of the insert, and only for an entity with an owner block.
    // The stored fields are not touched.
    if (!GetOwnerBlock()) return;
    AddInsertRotation(s);
    AddInsertRotation(e);
}

std::vector<XPolylineMakerVertex> XArc::PolylineVertices() const {
    const auto s = StartPoint(), e = EndPoint();
    XPolylineMakerVertex first, last;
    first.x = s[0], first.y = s[1], first.z = m_center[2];
    last.x = e[0], last.y = e[1], last.z = m_center[2];
    // Both vertices carry the circle, but only the first is marked as an arc, because the arc is
    // the segment that starts there.
    for (XPolylineMakerVertex* v : {&first, &last}) {
        v->cx = m_center[0], v->cy = m_center[1], v->cz = m_center[2];
        v->radius = m_radius;
    }
    // The counter-clockwise arc from the start to the end, whatever its sweep.
    first.arc = true;
    return {first, last};
}

bool XArc::WriteJsonGeometry() {
    return WriteJsonThroughPolyline(*this, PolylineVertices(), false);
}

XEntity* XArc::MakePolyline() {
    return MakePolylineOnLayer(*this, m_extents, PolylineVertices(), false);
}

int XArc::GetSnapPoints(std::vector<std::array<double, 3>>& points) const {
    AddUniqueSnapPoint(points, StartPoint());
    AddUniqueSnapPoint(points, MiddlePoint());
    AddUniqueSnapPoint(points, EndPoint());
    return 3;
}

void XArc::GetVertices(std::vector<XCoord>& list) const {
    const double r = m_radius;
    double t = XDisplaySettings::Current().chordDistance;
    // An arc whose radius does not exceed the chord distance adds no vertices, not even its ends.
    if (r - t < 1e-5) return;
    // The vertices are listed in block units, so the tolerance must be in them too: 0.1 shown at
    // scale 10 becomes 0.01 in the block.
    const double scaleX = InsertTransform::Current().scaleX;
    // A mirrored block has a negative scale: the chord stays a length.
    if (GetOwnerBlock() && scaleX != 0) t /= std::fabs(scaleX);
    double end = m_endAngle;
    while (end < m_startAngle)
        end += kTwoPi;
    const double half = ChordHalfAngle(r, t);
    const double sweep = end - m_startAngle;
    // A sweep of 0.9 in steps of 0.2 gives int(4.5) + 1 = 5 points, 0 to 0.8 past the start; the
    // end point itself follows the loop. The cap comes before the cast because a huge quotient
    // would not fit an int.
    const int n = static_cast<int>(std::min(sweep / (2 * half), 1e6)) + 1;
    for (int i = 0; i < n; ++i) {
        const double a = m_startAngle + i * 2 * half;
        list.emplace_back(m_center[0] + r * std::cos(a), m_center[1] + r * std::sin(a), 0);
    }
    const auto e = EndPoint();
    list.emplace_back(e[0], e[1], 0);
}

std::array<double, 3> XArc::GetVertex(int number) const {
    if (number == 1) return StartPoint();
    if (number == 2) return MiddlePoint();
    // Numbers other than 1 and 2 all give the end point.
    return EndPoint();
}

void XArc::ScaleAbout(double cx, double cy, double cz, double factor) {
    XEntity::ScaleAbout(cx, cy, cz, factor);
    const double c[3] = {cx, cy, cz};
    Scale(c, factor);
}

void XArc::Move(const double from[3], const double to[3]) {
    for (int i = 0; i < 3; ++i)
        m_center[i] += to[i] - from[i];
    UpdateExtents();
    // The arc's extents leave the mirror alone: an edit rewrites it here.
    UpdateDwgEntity();
}

XEntity* XArc::Copy(const double from[3], const double to[3]) {
    return MakeMovedCopy(*this, from, to);
}

void XArc::Scale(const double c[3], double factor) {
    ScalePoint(c[0], c[1], c[2], factor, m_center[0], m_center[1], m_center[2]);
    m_radius *= factor;
    UpdateExtents();
    UpdateDwgEntity();
}

void XArc::Rotate2(const double centre[2], double angle) {
    // The four factors are the rows of a counter-clockwise rotation matrix. Adding the same angle
    // to both ends below keeps the sweep, though the angles may leave the range atan2 gave them.
    RotatePointCosSin(centre[0], centre[1], std::cos(angle), -std::sin(angle), std::sin(angle),
                      std::cos(angle), m_center[0], m_center[1]);
    m_startAngle += angle;
    m_endAngle += angle;
    UpdateExtents();
    UpdateDwgEntity();
}

XEntity* XArc::Offset(const double point[2], double distance, bool ask) {
    return MakeConcentricCopy(*this, point, distance, ask);
}

void XArc::Draw(XDeviceContext& dc, const XEntityView& view, bool withPen) {
    // The request must come before GetPlaced reads the fields, or it would gain nothing.
    AskForEntity(this, sizeof *this);
    double c[3], r, s, e;
    GetPlaced(c, r, s, e);
    // A success here ends the drawing; otherwise the lambda below tries pixels again and falls
    // back on DrawArc. These calls take the radius after the angles, whereas GetPlaced returns it
    // before them: all are doubles, so a swap would compile unnoticed.
    if (withPen && DrawArcPixelsInEntityPen(*this, dc, view, c, s, e, r)) {
        MarkDrawn();
        return;
    }
    auto arc = [&] {
        if (DrawArcPixels(dc, view, c, s, e, r))
            MarkDrawn();
        else
            DrawArc(dc, view, c, s, e, r, c[2], c[2]);
    };
    if (withPen)
        DrawWithPen(dc, view, arc);
    else
        arc();
}

void XArc::DrawVector(AdaptedDC& device, bool withProperties) {
    double c[3], r, s, e;
    GetPlaced(c, r, s, e);
    // BeginVector and EndVector depend on the same flag and must stay paired.
    if (withProperties) BeginVector(device);
    DrawArcVector(device, c, s, e, r, c[2], c[2]);
    if (withProperties) EndVector(device);
}

bool XArc::IntersectsRect(const double rect[4]) const {
    if (!BaseIntersectsRect(rect)) return false;
    double c[3], r, s, e;
    GetPlaced(c, r, s, e);
    // With no corner inside the circle, the box test above decides. With all four inside, the
    // rectangle lies within the disc and cannot reach the curve. In between, the circle crosses
    // the rectangle, and the direction of the rectangle's middle decides whether the arc does.
    const int inside = CornersInsideCircle(rect, c, r);
    if (inside == 0) return true;
    if (inside == 4) return false;
    const double a = std::atan2((rect[1] + rect[3]) / 2 - c[1], (rect[0] + rect[2]) / 2 - c[0]);
    return IsAngleInArc(a, s, e);
}

XEntity* XArc::Clone() const {
    // The extents are copied, not worked out again, so the clone's box is only as current as this
    // one's.
    auto* copy = new XArc(m_extents);
    CloneCommonTo(*copy);
    for (int i = 0; i < 3; ++i)
        copy->m_center[i] = m_center[i];
    copy->m_radius = m_radius;
    copy->m_startAngle = m_startAngle;
    copy->m_endAngle = m_endAngle;
    return copy;
}

void XArc::TransformByInsert(XInsertPlacement& r) {
    // Unlike GetPlaced, this writes the placement into the arc itself; a second call would place
    // it again.
    PlaceCentreByInsert(r, m_center, m_radius);
    m_startAngle += r.rotation;
    m_endAngle += r.rotation;
    UpdateExtents();
}

void XArc::UpdateExtents() {
    // The box starts from the two ends, and each side is pushed out where the arc passes that axis
    // direction. With radius 10 from -45 to 45 degrees both ends have x = 7.07 from the centre,
    // but the arc passes 0, so xmax lies 10 from it.
    const auto s = StartPoint(), e = EndPoint();
    m_extents.xmin = std::min(s[0], e[0]);
    m_extents.xmax = std::max(s[0], e[0]);
    m_extents.ymin = std::min(s[1], e[1]);
    m_extents.ymax = std::max(s[1], e[1]);
    m_extents.zmax = m_extents.zmin = m_center[2];
    // An empty arc (equal angles) is not widened.
    if (m_startAngle == m_endAngle) return;
    if (IsAngleInArc(0, m_startAngle, m_endAngle)) m_extents.xmax = m_center[0] + m_radius;
    if (IsAngleInArc(M_PI / 2, m_startAngle, m_endAngle)) m_extents.ymax = m_center[1] + m_radius;
    if (IsAngleInArc(M_PI, m_startAngle, m_endAngle)) m_extents.xmin = m_center[0] - m_radius;
    if (IsAngleInArc(3 * M_PI / 2, m_startAngle, m_endAngle)) m_extents.ymin = m_center[1] - m_radius;
}

int XArc::HitTest(const double pick[3], double result[3], double tolerance, int vertexTest,
                  const XEntityView* view) {
    const int base = BaseHitTest(pick, result, tolerance, vertexTest, view);
    // An answer of -2 from the base leaves the curve still to be tested; any other is final.
    // Below, 0 tells a miss and -2 a hit.
    if (base != -2) return base;
    double c[3], r, s, e;
    GetPlaced(c, r, s, e);
    // A local point receives the candidate, so that a miss copies nothing into result or the hit
    // point.
    double nearest[3];
    if (!PickArcRecord(pick, c, r, s, e, view, nearest, tolerance)) return 0;
    std::copy(nearest, nearest + 3, result);
    std::copy(nearest, nearest + 3, HitPoint());
    return -2;
}

void XArc::AccumulateMeasures(XEntityMesures& m) const {
    XEntity::AccumulateMeasures(m);
    // The same length enters three sums. GetLength is used because this method is const and
    // GetSweep may change the arc.
    const double length = GetLength();
    m.m_sums[XEntityMesures::kLongueur] += length;
    m.m_sums[XEntityMesures::kLongueurSp] += length;
    m.m_sums[XEntityMesures::kLongCourbe] += length;
    m.m_sums[XEntityMesures::kNombre] += 1;
    m.m_sums[XEntityMesures::kVertexCount] += 2;
}
