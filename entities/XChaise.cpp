/*
 * Keeps a board, a segment between two points with a bearing, and draws, picks and edits it. A
 * marker can be set out from it, either along and then square to the bearing (perpendicular mode)
 * or on a prolongation past one end; direction mode replaces the segment by a line through the
 * first point. Edits that move the points in plan finish with UpdateExtents, which derives the box
 * and the bearing again. The marker counts in that box only once ComputeMarkerPoint has run. In a
 * block, drawing and picking work on copies of the points carried through the insert, and the
 * stored points stay in the block's frame.
 */
#include "entities/XChaise.h"

#include "entities/AdaptedDC.h"
#include "entities/BoxInView.h"
#include "entities/InsertTransform.h"
#include "entities/XCurveGeometry.h"
#include "entities/XDisplaySettings.h"
#include "entities/XEntityDocument.h"
#include "entities/XEntityView.h"
#include "entities/XHitList.h"
#include "entities/XInsertPlacement.h"
#include "entities/XLine.h"
#include "entities/XPolylineMaker.h"
#include "geodesy/XCoord.h"
#include "geodesy/XMath.h"
#include "platform/archive/Archive.h"
#include "platform/text/Text.h"

#include <algorithm>
#include <cmath>

KST_IMPLEMENT_SERIAL(XChaise, "XChaise", 0)

namespace {

// Red sits in the lowest byte, so 0x0000FF is red and not blue.
constexpr std::uint32_t kRed = 0x0000FF;
constexpr std::uint32_t kMagenta = 0xFF00FF;
// Half the length of the line of direction mode, on each side of the first point.
constexpr double kDirectionLength = 100;

double PlanDistance(const double a[3], const double b[3]) {
    return std::hypot(b[0] - a[0], b[1] - a[1]);
}

// The point at a plan distance along an angle from p, with a height change.
void Along(const double p[3], double angle, double distance, double dz, double out[3]) {
    out[0] = p[0] + distance * std::cos(angle);
    out[1] = p[1] + distance * std::sin(angle);
    out[2] = p[2] + dz;
}

} // namespace

// The box gives its lower left corner as start and its upper right corner as end, so a board
// running down to the right cannot be described this way; Clone sets the real points afterwards.
XChaise::XChaise(const XEntityExtents& box) : XEntity(box) {
    m_nKind = kKind;
    m_pDoc = XEntityDocument::GetCurrent();
    m_start[0] = box.xmin, m_start[1] = box.ymin;
    m_end[0] = box.xmax, m_end[1] = box.ymax;
    UpdateExtents();
}

XChaise::XChaise() {
    m_nKind = kKind;
    m_pDoc = XEntityDocument::GetCurrent();
    UpdateExtents();
}

void XChaise::Serialize(platform::Archive& ar) {
    XEntity::Serialize(ar);
    if (ar.IsStoring()) {
        // The order here must match the reading list below. The bearing is filed although it
        // follows from the points, because UpdateExtents cannot derive it when both share one
        // place in plan. Marker, modes, steps and slopes are not filed.
        for (double v : {m_start[0], m_start[1], m_start[2], m_end[0], m_end[1], m_end[2], m_bearing})
            ar.WriteF64(v);
    } else {
        for (double* v : {&m_start[0], &m_start[1], &m_start[2], &m_end[0], &m_end[1], &m_end[2], &m_bearing})
            *v = ar.ReadF64();
        // The filed box may hold a marker that the record does not keep.
        UpdateExtents();
    }
}

// Perpendicular mode comes first, then a zero extension, which puts the marker on the end point,
// or on the start in direction mode.
bool XChaise::ComputeMarkerPoint() {
    if (m_perpendicularMode) {
        double m[3];
        GetOffsetPoints(m_start, m, m_marker);
    } else if (m_extension == 0) {
        std::copy_n(m_directionMode ? m_start : m_end, 3, m_marker);
    } else {
        // A negative extension runs backwards from the start: start (10, 0), bearing 0 and
        // extension -5 give (5, 0). The height uses the absolute length, so a slope of 0.02 raises
        // that point by 0.1.
        const double* base = m_extension > 0 && !m_directionMode ? m_end : m_start;
        Along(base, m_bearing, m_extension, std::fabs(m_extension) * m_extensionSlope, m_marker);
    }
    // Must be set before UpdateExtents, which otherwise returns without widening the box to the
    // marker.
    m_markerComputed = true;
    UpdateExtents();
    return true;
}

// Gives m on the bearing and n square to it. With origin 2, step 5 and number 3 the chainage is
// 17, and a slope of 0.01 lifts m by 0.17. A positive offset goes to the left of the bearing, a
// negative one to the right. The chainage keeps its sign in the height, the offset does not: -4 at
// a cross slope of 0.02 still rises 0.08.
void XChaise::GetOffsetPoints(const double a[3], double m[3], double n[3]) const {
    const double chainage = m_offsetNumber * m_chainageStep + m_chainageOrigin;
    const double offset = m_perpendicularOffset;
    Along(a, m_bearing, chainage, chainage * m_slope, m);
    Along(m, m_bearing + M_PI / 2, offset, std::fabs(offset) * m_crossSlope, n);
}

// Returns false for a zero extension and leaves base and q unset, so callers must test the result
// before using them.
bool XChaise::GetProlongation(const double a[3], const double b[3], double base[3], double q[3]) const {
    const double d = m_extension;
    if (d == 0) return false;
    std::copy_n(d > 0 ? b : a, 3, base);
    Along(base, m_bearing, d, std::fabs(d) * m_extensionSlope, q);
    return true;
}

// In direction mode the second point is 100 units ahead at the height of the first, whatever m_end
// holds. The insert is applied last, to both points, so it also scales or turns that length.
void XChaise::GetDrawnEnds(double a[3], double b[3]) const {
    std::copy_n(m_start, 3, a);
    if (m_directionMode)
        Along(m_start, m_bearing, kDirectionLength, 0, b);
    else
        std::copy_n(m_end, 3, b);
    if (GetOwnerBlock()) {
        ApplyInsertTransform(a);
        ApplyInsertTransform(b);
    }
}

XEntity* XChaise::MakePolyline() {
    std::vector<XPolylineMakerVertex> ends(2);
    ends[0].x = m_start[0], ends[0].y = m_start[1], ends[0].z = m_start[2];
    ends[1].x = m_end[0], ends[1].y = m_end[1], ends[1].z = m_end[2];
    // The polyline takes the layer and nothing else of the board: a bearer
    // of the board's document and layer with the properties of a new entity.
    XEntity bearer;
    bearer.m_pDoc = m_pDoc;
    bearer.m_pLayer = m_pLayer;
    return MakePolylineOnLayer(bearer, XEntityExtents{m_start[0], m_start[1], m_end[0], m_end[1], 0, 0}, ends,
                               false);
}

std::string XChaise::StretchLabel(const double from[3], const double to[3]) {
    const double d = PlanDistance(from, to);
    if (from[2] == to[2]) return platform::text::Format(" %.2lf", d);
    // The slope is in percent: 25 apart in plan with a rise of 0.5 reads " 25.00 2.00%". Ends
    // nearly above each other would divide by almost zero and show 0 instead.
    const double slope = d > 1e-5 ? 100 * (to[2] - from[2]) / d : 0;
    return platform::text::Format(" %.2lf %.2lf%%", d, slope);
}

// Any number other than 1 gives the end point, and the height is always 0.
std::array<double, 3> XChaise::GetVertex(int number) const {
    if (number == 1) return {m_start[0], m_start[1], 0};
    return {m_end[0], m_end[1], 0};
}

int XChaise::IntersectHorizontal(double y, std::vector<double>& out, bool withHeight) const {
    return IntersectSegmentHorizontal(m_start, m_end, y, out, withHeight);
}

void XChaise::CollectHorizontalCrossings(double y, std::vector<XCoord>& list) const {
    std::vector<double> out;
    // Asking for the height makes the result x followed by z; y is the line's own.
    if (IntersectHorizontal(y, out, true)) list.emplace_back(out[0], y, out[1]);
}

void XChaise::ScaleAbout(double cx, double cy, double cz, double factor) {
    // The base goes first; Scale then rebuilds the box from the two scaled points, replacing what
    // the base left in it.
    XEntity::ScaleAbout(cx, cy, cz, factor);
    const double c[3] = {cx, cy, cz};
    Scale(c, factor);
}

void XChaise::Move(const double from[3], const double to[3]) {
    for (double* p : {m_start, m_end})
        for (int i = 0; i < 3; ++i)
            p[i] += to[i] - from[i];
    UpdateExtents();
}

XEntity* XChaise::Copy(const double from[3], const double to[3]) {
    return MakeMovedCopy(*this, from, to);
}

void XChaise::Rotate(const double c[2], double a, double b, double cc, double d) {
    for (double* p : {m_start, m_end})
        RotatePointCosSin(c[0], c[1], a, b, cc, d, p[0], p[1]);
    UpdateExtents();
}

// The four terms are the rows of a counterclockwise rotation matrix, in the order that Rotate
// takes them.
void XChaise::Rotate2(const double centre[2], double angle) {
    Rotate(centre, std::cos(angle), -std::sin(angle), std::sin(angle), std::cos(angle));
}

XEntity* XChaise::Offset(const double point[2], double distance, bool) {
    if (!m_pDoc) return nullptr;
    double shift[2];
    if (!ParallelShift(m_start, m_bearing, point, distance, shift)) return nullptr;
    auto* board = new XChaise();
    // The bearing is copied by hand because UpdateExtents keeps the old value when both points
    // coincide in plan. Marker settings and modes are not carried over, unlike in Clone.
    board->m_bearing = m_bearing;
    board->m_start[0] = m_start[0] + shift[0], board->m_start[1] = m_start[1] + shift[1];
    board->m_start[2] = m_start[2];
    board->m_end[0] = m_end[0] + shift[0], board->m_end[1] = m_end[1] + shift[1];
    board->m_end[2] = m_end[2];
    board->UpdateExtents();
    m_pDoc->AddEntityToLayer(m_pLayer, board, false, true);
    return board;
}

void XChaise::AddZ(double dz) {
    m_start[2] += dz;
    m_end[2] += dz;
}

void XChaise::Scale(const double c[3], double factor) {
    for (double* p : {m_start, m_end})
        ScalePoint(c[0], c[1], c[2], factor, p[0], p[1], p[2]);
    UpdateExtents();
}

bool XChaise::ExtendToEntity(const double pick[2], double out[3], const std::vector<XEntity*>& boundaries,
                             int) {
    // The end points are changed in place, so the box and bearing are derived again only after a
    // success.
    if (!ExtendSegmentEnd(m_start, m_end, pick, out, boundaries)) return false;
    UpdateExtents();
    return true;
}

bool XChaise::GetNearestPoint(double px, double py, double bearing, double* outX, double* outY,
                              double* outBearing, int mode) const {
    // The ray is met in plan, hence the zero heights.
    double a[3] = {m_start[0], m_start[1], 0}, b[3] = {m_end[0], m_end[1], 0};
    if (GetOwnerBlock()) {
        ApplyInsertTransform(a);
        ApplyInsertTransform(b);
    }
    return IntersectRayWithSegment(a, b, px, py, bearing, mode, outX, outY, outBearing);
}

void XChaise::SplitAt(double point[2]) {
    if (!m_pLayer || !m_pDoc) return;
    double foot[3];
    if (!SplitSegmentPoint(m_start, m_end, point, foot)) return;
    // The clone is taken while m_end still holds the old end: it becomes the part from the foot to
    // that end, and this board then shrinks to the part before the foot. A failed split returned
    // earlier, so no clone is left over.
    auto* second = static_cast<XChaise*>(Clone());
    std::copy_n(foot, 3, second->m_start);
    second->UpdateExtents();
    std::copy_n(foot, 3, m_end);
    UpdateExtents();
    m_pDoc->AddEntityToLayer(m_pLayer, second, true, true);
}

void XChaise::Draw(XDeviceContext& dc, const XEntityView& view, bool) {
    double a[3], b[3];
    GetDrawnEnds(a, b);
    double box[4] = {m_extents.xmin, m_extents.ymin, m_extents.xmax, m_extents.ymax};
    // Leaves before any pen is selected, so the caller's device context is unchanged.
    if (!BoxMeetsView(view, box, GetOwnerBlock() != nullptr)) return;

    const int width = XDisplaySettings::Current().penWidth;
    // This first call returns the caller's pen, the one put back at the end; the results of the
    // later calls are dropped.
    const XPen previous = dc.SelectPen(XPen{XPen::kSolid, width, kRed, {}, false});
    dc.SetTextColor(kRed);
    auto segment = [&](const double p[3], const double q[3]) {
        DrawSegment(dc, view, p[0], p[1], p[2], q[0], q[1], q[2]);
    };
    auto label = [&](const double p[3], const double q[3], const std::string& text) {
        XDevicePoint pp, pq;
        view.WorldToScreen(p, pp);
        view.WorldToScreen(q, pq);
        DrawText(dc, pp, pq, text);
    };
    if (m_directionMode) {
        double behind[3];
        Along(a, m_bearing, -kDirectionLength, 0, behind);
        segment(behind, b);
    } else {
        segment(a, b);
    }
    dc.SelectPen(XPen{XPen::kSolid, width, kMagenta, {}, false});
    DrawAngleAxes(dc, a[0], a[1], a[2], m_bearing, view, "");
    if (!m_directionMode) label(a, b, StretchLabel(a, b));
    // The same priority as in ComputeMarkerPoint: with perpendicular mode on, the prolongation is
    // not drawn.
    if (m_perpendicularMode) {
        double m[3], n[3];
        GetOffsetPoints(a, m, n);
        segment(a, m);
        segment(m, n);
        // Plan distances carry no sign, so an offset of -4 is labelled 4.00; with a rise of 0.08
        // its slope reads 2.00%.
        const double c = PlanDistance(a, m), o = PlanDistance(m, n);
        std::string text;
        if (n[2] == m[2]) {
            text = platform::text::Format("%.2lf %.2lf", c, o);
        } else {
            const double slope = o > 1e-5 ? 100 * (n[2] - m[2]) / o : 0;
            text = platform::text::Format("%.2lf %.2lf %.2lf%%", c, o, slope);
        }
        label(m, n, text);
    } else {
        double base[3], q[3];
        if (GetProlongation(a, b, base, q)) {
            segment(base, q);
            label(base, q, StretchLabel(base, q));
        }
    }
    dc.SelectPen(previous);
}

void XChaise::DrawVector(AdaptedDC& device, bool) {
    if (m_extents.xmax <= m_extents.xmin && m_extents.ymax <= m_extents.ymin) return;
    double a[3], b[3];
    GetDrawnEnds(a, b);
    // Pen width is counted in pixels and turned into drawing units. A setting of 0 still gives one
    // pixel, 0.5 units wide when a pixel covers 0.5.
    const double width = std::max<int>(XDisplaySettings::Current().penWidth, 1) * device.GetUnitsPerPixel();
    const auto previous = device.SelectPen(device.CreatePen(0, width, kRed));
    if (m_directionMode) {
        double behind[3];
        Along(a, m_bearing, -kDirectionLength, 0, behind);
        device.DrawLine(behind, b);
    } else {
        device.DrawLine(a, b);
    }
    if (m_perpendicularMode) {
        device.SelectPen(device.CreatePen(0, width, kMagenta));
        double m[3], n[3];
        GetOffsetPoints(a, m, n);
        device.DrawLine(a, m);
        device.DrawLine(m, n);
    } else {
        double base[3], q[3];
        if (GetProlongation(a, b, base, q)) {
            device.SelectPen(device.CreatePen(0, width, kMagenta));
            device.DrawLine(base, q);
        }
    }
    device.SelectPen(previous);
}

// After the base test the segment between the two stored points decides; the offset and
// prolongation stretches do not count.
bool XChaise::IntersectsRect(const double rect[4]) const {
    if (!BaseIntersectsRect(rect)) return false;
    double a[3], b[3];
    std::copy_n(m_start, 3, a);
    std::copy_n(m_end, 3, b);
    if (GetOwnerBlock()) {
        ApplyInsertTransform(a);
        ApplyInsertTransform(b);
    }
    return SegmentCrossesRect(a, b, rect);
}

XEntity* XChaise::Clone() const {
    // The constructor takes its points from the box corners, which is wrong for many boards: one
    // from (0, 10) to (10, 0) would run from (0, 0) to (10, 10), with a bearing of 45 degrees
    // instead of -45. Points and bearing are therefore copied over it, and the box last. A new
    // field has to be added to this list to survive a copy or a split.
    auto* copy = new XChaise(m_extents);
    CloneCommonTo(*copy);
    std::copy_n(m_start, 3, copy->m_start);
    std::copy_n(m_end, 3, copy->m_end);
    copy->m_bearing = m_bearing;
    copy->m_slope = m_slope;
    copy->m_directionMode = m_directionMode;
    std::copy_n(m_marker, 3, copy->m_marker);
    copy->m_extension = m_extension;
    copy->m_extensionSlope = m_extensionSlope;
    copy->m_extensionSlopeIsRatio = m_extensionSlopeIsRatio;
    copy->m_chainageOrigin = m_chainageOrigin;
    copy->m_chainageStep = m_chainageStep;
    copy->m_crossSlope = m_crossSlope;
    copy->m_perpendicularOffset = m_perpendicularOffset;
    copy->m_offsetNumber = m_offsetNumber;
    copy->m_perpendicularMode = m_perpendicularMode;
    copy->m_crossSlopeIsRatio = m_crossSlopeIsRatio;
    copy->m_markerComputed = m_markerComputed;
    copy->m_extents = m_extents;
    return copy;
}

void XChaise::TransformByInsert(XInsertPlacement& reference) {
    PlaceSegmentByInsert(reference, m_start, m_end);
    UpdateExtents();
}

void XChaise::UpdateExtents() {
    const double *s = m_start, *e = m_end;
    m_extents.xmin = s[0], m_extents.ymin = s[1], m_extents.xmax = e[0], m_extents.ymax = e[1];
    m_extents.zmin = s[2], m_extents.zmax = e[2];
    // Points that coincide in plan have no direction, so the bearing they had before is kept.
    if (s[0] != e[0] || s[1] != e[1]) m_bearing = std::atan2(e[1] - s[1], e[0] - s[0]);
    // A board parallel to an axis would have a box without width or height. One from (5, 2) to (5,
    // 8) gets an xmax of 5.0001. The swaps that follow put the limits in order for boards running
    // left or down.
    if (s[0] == e[0]) m_extents.xmax = e[0] + 0.0001;
    if (s[1] == e[1]) m_extents.ymax = e[1] + 0.0001;
    if (m_extents.xmax < m_extents.xmin) std::swap(m_extents.xmin, m_extents.xmax);
    if (m_extents.ymax < m_extents.ymin) std::swap(m_extents.ymin, m_extents.ymax);
    if (m_extents.zmax < m_extents.zmin) std::swap(m_extents.zmin, m_extents.zmax);
    if (!m_markerComputed) return;
    m_extents.xmin = std::min(m_extents.xmin, m_marker[0]),
    m_extents.xmax = std::max(m_extents.xmax, m_marker[0]);
    m_extents.ymin = std::min(m_extents.ymin, m_marker[1]),
    m_extents.ymax = std::max(m_extents.ymax, m_marker[1]);
    m_extents.zmin = std::min(m_extents.zmin, m_marker[2]),
    m_extents.zmax = std::max(m_extents.zmax, m_marker[2]);
}

void XChaise::Flatten() {
    m_start[2] = m_end[2] = 0;
}

int XChaise::HitTest(const double pick[3], double result[3], double tolerance, int vertexTest,
                     const XEntityView* view) {
    const int base = BaseHitTest(pick, result, tolerance, vertexTest, view);
    // Only -2 from the base goes on to the line test; other answers are final. A hit below returns
    // -2 as well, a miss 0.
    if (base != -2) return base;
    double a[3], b[3];
    std::copy_n(m_start, 3, a);
    std::copy_n(m_end, 3, b);
    double bearing = m_bearing;
    if (GetOwnerBlock()) {
        ApplyInsertTransform(a);
        ApplyInsertTransform(b);
        // The insert may turn the board, so the stored bearing no longer fits the carried points.
        bearing = std::atan2(b[1] - a[1], b[0] - a[0]);
    }
    double f[3];
    ProjectPointOnLine(a[0], a[1], bearing, pick[0], pick[1], f[0], f[1]);
    // Written before the tolerance test, so result holds the foot in plan even after a miss.
    result[0] = f[0], result[1] = f[1];
    // Each axis is tested by itself, which makes the reach a square. The negated form also turns a
    // NaN into a miss.
    if (!(std::fabs(f[0] - pick[0]) < tolerance) || !(std::fabs(f[1] - pick[1]) < tolerance)) return 0;
    const double length = PlanDistance(a, b);
    // The height is interpolated by plan distance: from 10 to 12 over a length of 20, a foot 5
    // from the start lies at 10.5. A board too short to divide by takes the start's height.
    f[2] = length <= 1e-5 ? a[2] : a[2] + (b[2] - a[2]) * PlanDistance(a, f) / length;
    result[2] = f[2];
    if (XHitList* list = view ? view->GetHitList() : nullptr) {
        XHitCandidate c;
        c.type = 0;
        std::copy_n(a, 3, c.p1);
        std::copy_n(b, 3, c.p2);
        std::copy_n(f, 3, c.nearest);
        std::copy_n(pick, 3, c.pick);
        c.distance = std::hypot(pick[0] - f[0], pick[1] - f[1]);
        list->RecordHit(c);
    }
    std::copy_n(f, 3, HitPoint());
    return -2;
}

void XChaise::AccumulateMeasures(XEntityMesures& measures) const {
    XEntity::AccumulateMeasures(measures);
    // Only the segment between the stored points is added to the base's share; marker stretches
    // add nothing here.
    AccumulateSegmentMeasures(measures, m_start, m_end);
}
