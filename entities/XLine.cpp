/*
 * Keeps a straight segment as two ends with heights and serves its storage, editing, picking,
 * measuring and exchange with DWG, DGN and JSON. The arithmetic sits in free functions at the end
 * that work on plain arrays; the methods copy the ends out with GetEnds, or GetPlacedEnds where a
 * block's placement counts, and write changed ends back. Moves, turns and scalings finish in
 * UpdateExtents, which refreshes the box and bearing and then re-creates the DWG mirror, so the
 * ends must be final before it is called.
 */
#include "entities/XLine.h"

#include "entities/AdaptedDC.h"
#include "entities/InsertTransform.h"
#include "entities/XClipWindow.h"
#include "entities/XEntityDocument.h"
#include "entities/XEntityLayer.h"
#include "entities/XEntityMesures.h"
#include "entities/XEntityView.h"
#include "entities/XInsertPlacement.h"
#include "entities/XPolylineMaker.h"
#include "geodesy/XCoord.h"
#include "geodesy/XMath.h"
#include "platform/archive/Archive.h"
#include "platform/drawing/BlockTableRecord.h"
#include "platform/drawing/Database.h"
#include "platform/drawing/DbLine.h"
#include "platform/drawing/DgnDatabase.h"
#include "platform/system/SlotPool.h"
#include "platform/text/Text.h"
#include "settings/XDico.h"

#include <algorithm>
#include <cmath>
#include <memory>

KST_IMPLEMENT_SERIAL(XLine, "XLine", 0)
KST_SLOT_POOL_ALLOCATION(XLine)

using namespace platform::drawing;

// The box is taken as two ends, not as a sorted minimum and maximum: xmin may exceed xmax for a
// line running left, and UpdateExtents sorts m_extents afterwards. A non-zero is3D is stored as 1
// because GetKindText compares the flag with exactly 1.
XLine::XLine(const XEntityExtents& e, int is3D)
    : XEntity(e), m_b3D(is3D ? 1 : 0), m_x1(e.xmin), m_y1(e.ymin), m_z1(e.zmin), m_x2(e.xmax), m_y2(e.ymax),
      m_z2(e.zmax) {
    m_nKind = kKind;
    UpdateExtents();
}

XLine::XLine() {
    m_nKind = kKind;
    UpdateExtents();
}

void XLine::RegisterRecord(XDico& dico, XLine* prototype) {
    dico.AddCategory("LINE", prototype);
    dico.AddDouble("LGX1", &XLine::m_x1);
    dico.AddDouble("LGY1", &XLine::m_y1);
    dico.AddDouble("LGZ1", &XLine::m_z1);
    dico.AddDouble("LGX2", &XLine::m_x2);
    dico.AddDouble("LGY2", &XLine::m_y2);
    dico.AddDouble("LGZ2", &XLine::m_z2);
}

// Reading must keep the order of writing: the flag, then seven doubles with the bearing last. The
// bearing is stored because UpdateExtents cannot derive it for a line without plan length.
void XLine::Serialize(platform::Archive& ar) {
    XEntity::Serialize(ar);
    if (ar.IsStoring()) {
        ar.WriteI32(m_b3D);
        for (double v : {m_x1, m_y1, m_z1, m_x2, m_y2, m_z2, m_dBearing})
            ar.WriteF64(v);
    } else {
        m_b3D = ar.ReadI32();
        for (double* v : {&m_x1, &m_y1, &m_z1, &m_x2, &m_y2, &m_z2, &m_dBearing})
            *v = ar.ReadF64();
    }
}

double XLine::PlanLength() const {
    return std::hypot(m_x2 - m_x1, m_y2 - m_y1);
}

double XLine::HeightAt(double x, double y) const {
    double a[3], b[3];
    GetEnds(a, b);
    return SegmentHeightAt(a, b, x, y);
}

void XLine::GetEnds(double a[3], double b[3]) const {
    a[0] = m_x1, a[1] = m_y1, a[2] = m_z1;
    b[0] = m_x2, b[1] = m_y2, b[2] = m_z2;
}

void XLine::SetEnds(const double a[3], const double b[3]) {
    m_x1 = a[0], m_y1 = a[1], m_z1 = a[2];
    m_x2 = b[0], m_y2 = b[1], m_z2 = b[2];
}

void XLine::GetPlacedEnds(double a[3], double b[3]) const {
    GetEnds(a, b);
    if (GetOwnerBlock()) {
        ApplyInsertTransform(a);
        ApplyInsertTransform(b);
    }
}

XEntity* XLine::MakePolyline() {
    std::vector<XPolylineMakerVertex> ends(2);
    ends[0].x = m_x1, ends[0].y = m_y1, ends[0].z = m_z1;
    ends[1].x = m_x2, ends[1].y = m_y2, ends[1].z = m_z2;
    return MakePolylineOnLayer(*this, XEntityExtents{m_x1, m_y1, m_x2, m_y2, 0, 0}, ends, false);
}

bool XLine::WriteJsonGeometry() {
    ClearJson();
    const XEntityDocument* current = XEntityDocument::GetCurrent();
    if (!current || !current->IsJsonExchangeOn()) return false;
    double ends[2][3];
    GetPlacedEnds(ends[0], ends[1]);
    if (m_pDoc)
        for (auto& p : ends)
            m_pDoc->WorldToPlane(p[0], p[1], p[2]);
    WriteJson(Json());
    Json() += "\"vertex\": [\n";
    Json() += platform::text::Format("{\n\"X\":%.6lf,\n\"Y\":%.6lf,\n\"Z\":%.6lf\n},\n", ends[0][0],
                                     ends[0][1], ends[0][2]);
    Json() += platform::text::Format("{\n\"X\":%.6lf,\n\"Y\":%.6lf,\n\"Z\":%.6lf\n}\n]\n", ends[1][0],
                                     ends[1][1], ends[1][2]);
    Json() += "}\n";
    return true;
}

// Makes a new line object and appends it to the given space, or to the current one when the id is
// null. If no space is found either way, nothing is appended and the call goes straight to
// BaseWriteDwg.
bool XLine::WriteDwg(ObjectId space) {
    if (!CanMirror()) return false;
    if (space.IsNull()) space = GetCurrentSpaceId(m_pDoc->GetDwgDatabase());
    if (!space.IsNull()) {
        Database* db = space.GetDatabase();
        const bool is3D = m_pDoc->Is3D();
        auto line = std::make_unique<DbLine>(Point3d(m_x1, m_y1, is3D ? m_z1 : 0),
                                             Point3d(m_x2, m_y2, is3D ? m_z2 : 0));
        line->SetDatabaseDefaults(db);
        {
            auto record = space.Open<BlockTableRecord>(OpenMode::ForWrite);
            m_idDwg = record->AppendEntity(std::move(line));
        }
        BaseUpdateDwgEntity();
    }
    return BaseWriteDwg(space);
}

void XLine::UpdateDwgEntity() {
    RecreateMirror();
}

bool XLine::WriteDgn(DgElementId owner, int flag) {
    if (!CanMirror()) return false;
    const double a[3] = {m_x1, m_y1, m_z1}, b[3] = {m_x2, m_y2, m_z2};
    SetDgnId(AppendDgnLine(owner, a, b));
    if (DgnId().IsNull()) return false;
    BaseUpdateDgnElement();
    return BaseWriteDgn(owner, flag);
}

void XLine::ReadDgn(const DgElementId& id) {
    const bool read = ReadDgnElementAs<DgLine>(id, [this](const DgLine& line) {
        const Point3d& s = line.StartPoint();
        const Point3d& e = line.EndPoint();
        m_x1 = s.x(), m_y1 = s.y(), m_x2 = e.x(), m_y2 = e.y();
        // A 2D element says nothing of the heights; in a 2D document the
        // line keeps its own (a plan edit must not flatten it).
        if (line.Is3d() && (!m_pDoc || m_pDoc->Is3D())) {
            m_z1 = s.z(), m_z2 = e.z();
        } else if (!m_pDoc) {
            m_z1 = m_z2 = 0;
        }
        return true;
    });
    if (!read) return;
    // The qualified call passes by this class's UpdateExtents, which would re-create the DWG
    // mirror in the middle of a read.
    XEntity::UpdateExtents();
    if (m_extents.xmax <= m_extents.xmin && m_extents.ymax <= m_extents.ymin) {
        m_extents.xmax += 0.0002;
        m_extents.ymax += 0.0002;
    }
}

void XLine::ReadDwg(const ObjectId& id) {
    BaseReadDwg(id);
    if (id.IsNull() || !id.IsValid()) return;
    auto line = id.Open<DbLine>(OpenMode::ForRead);
    m_b3D = 0;
    const Point3d& s = line->StartPoint();
    const Point3d& e = line->EndPoint();
    m_x1 = s.x(), m_y1 = s.y(), m_x2 = e.x(), m_y2 = e.y();
    // Without the "3D" option the mirror carries height 0, not the line's
    // heights: a plan edit keeps them.
    if (!m_pDoc || m_pDoc->Is3D()) m_z1 = s.z(), m_z2 = e.z();
}

int XLine::GetSnapPoints(std::vector<std::array<double, 3>>& points) const {
    points.push_back({m_x1, m_y1, m_z1});
    points.push_back({(m_x1 + m_x2) / 2, (m_y1 + m_y2) / 2, (m_z1 + m_z2) / 2});
    points.push_back({m_x2, m_y2, m_z2});
    return 3;
}

void XLine::GetVertices(std::vector<XCoord>& list) const {
    for (int i = 1; i <= GetVertexCount(); ++i) {
        const auto v = GetVertex(i);
        list.emplace_back(v[0], v[1], v[2]);
    }
}

std::array<double, 3> XLine::GetVertex(int number) const {
    if (number == 1) return {m_x1, m_y1, m_z1};
    return {m_x2, m_y2, m_z2};
}

int XLine::IntersectHorizontal(double y, std::vector<double>& out, bool withHeight) const {
    double a[3], b[3];
    GetEnds(a, b);
    return IntersectSegmentHorizontal(a, b, y, out, withHeight);
}

void XLine::CollectHorizontalCrossings(double y, std::vector<XCoord>& list) const {
    std::vector<double> out;
    if (IntersectHorizontal(y, out, true)) list.emplace_back(out[0], y, out[1]);
}

void XLine::Move(const double from[3], const double to[3]) {
    const double dx = to[0] - from[0], dy = to[1] - from[1], dz = to[2] - from[2];
    m_x1 += dx, m_y1 += dy, m_z1 += dz;
    m_x2 += dx, m_y2 += dy, m_z2 += dz;
    UpdateExtents();
}

XEntity* XLine::Copy(const double from[3], const double to[3]) {
    if (!m_pDoc) return nullptr;
    auto* copy = static_cast<XLine*>(Clone());
    m_pDoc->AddEntityToLayer(m_pLayer, copy, false, true);
    copy->Move(from, to);
    copy->UpdateExtents();
    return copy;
}

void XLine::Rotate(const double c[2], double a, double b, double cc, double d) {
    RotatePointCosSin(c[0], c[1], a, b, cc, d, m_x1, m_y1);
    RotatePointCosSin(c[0], c[1], a, b, cc, d, m_x2, m_y2);
    UpdateExtents();
}

// The four factors are the rows of a counter-clockwise rotation matrix: a quarter turn gives 0,
// -1, 1, 0 and takes (1, 0) about the origin to (0, 1).
void XLine::Rotate2(const double centre[2], double angle) {
    Rotate(centre, std::cos(angle), -std::sin(angle), std::sin(angle), std::cos(angle));
}

XEntity* XLine::Offset(const double point[2], double distance, bool) {
    if (!m_pDoc) return nullptr;
    const double start[3] = {m_x1, m_y1, m_z1};
    double shift[2];
    if (!ParallelShift(start, m_dBearing, point, distance, shift)) return nullptr;
    const double dx = shift[0], dy = shift[1];
    // The box lists zmax before zmin and the constructor takes zmin as the start height, so m_z2
    // stands before m_z1; exchanged, the parallel line would slope the other way.
    auto* line = new XLine(XEntityExtents{m_x1 + dx, m_y1 + dy, m_x2 + dx, m_y2 + dy, m_z2, m_z1}, 0);
    // UpdateExtents leaves the bearing alone when the plan length is zero, so the source's value
    // has to be handed over first.
    line->m_dBearing = m_dBearing;
    line->UpdateExtents();
    m_pDoc->AddEntityToLayer(m_pLayer, line, false, true);
    return line;
}

void XLine::AddZ(double dz) {
    m_z1 += dz;
    m_z2 += dz;
}

void XLine::Scale(const double c[3], double factor) {
    ScalePoint(c[0], c[1], c[2], factor, m_x1, m_y1, m_z1);
    ScalePoint(c[0], c[1], c[2], factor, m_x2, m_y2, m_z2);
    UpdateExtents();
}

void XLine::ScaleAbout(double cx, double cy, double cz, double factor) {
    XEntity::ScaleAbout(cx, cy, cz, factor);
    const double c[3] = {cx, cy, cz};
    Scale(c, factor);
}

bool XLine::ExtendToEntity(const double pick[2], double out[3], const std::vector<XEntity*>& boundaries,
                           int extra) {
    (void)extra;
    double a[3], b[3];
    GetEnds(a, b);
    if (!ExtendSegmentEnd(a, b, pick, out, boundaries)) return false;
    SetEnds(a, b);
    UpdateExtents();
    return true;
}

bool XLine::GetNearestPoint(double px, double py, double bearing, double* outX, double* outY,
                            double* outBearing, int mode) const {
    double a[3], b[3];
    GetPlacedEnds(a, b);
    return IntersectRayWithSegment(a, b, px, py, bearing, mode, outX, outY, outBearing);
}

void XLine::SplitAt(double point[2]) {
    if (!m_pLayer || !m_pDoc) return;
    double a[3], b[3], foot[3];
    GetEnds(a, b);
    if (!SplitSegmentPoint(a, b, point, foot)) return;
    const double qx = foot[0], qy = foot[1], qz = foot[2];
    // The clone is taken while the far end is still in place. Splitting a line from 0 to 10 at 4
    // gives a clone from 4 to 10 and shortens this one to 0 to 4; cloning after the shortening
    // would lose the stretch from 4 to 10.
    auto* second = static_cast<XLine*>(Clone());
    second->m_x1 = qx, second->m_y1 = qy, second->m_z1 = qz;
    second->UpdateExtents();
    m_x2 = qx, m_y2 = qy, m_z2 = qz;
    UpdateExtents();
    m_pDoc->AddEntityToLayer(m_pLayer, second, true, true);
}

// Cuts the line where it meets the window's edges and keeps the stretches outside. With a line
// from x = 0 to 10 and a window from 3 to 6 the cuts are 0, 3, 6 and 10; the middles 1.5 and 8 are
// outside and become new lines, 4.5 is inside and is dropped. The object may delete itself, so
// after a true result the caller must not use the pointer.
bool XLine::ClipToWindow(const XClipWindow& window, bool remove) {
    // Pieces go into the line's document: a line without one is not cut.
    if (!BaseClipToWindow(window) || !m_pDoc) return false;
    const auto& v = window.GetWindowVertices();
    std::vector<XCoord> cuts;
    const double start[2] = {m_x1, m_y1};
    auto addCut = [&](double x, double y) {
        // The third coordinate of a cut is its plan distance from the start, not a height; the
        // search below goes by it.
        const XCoord point(x, y, std::hypot(x - m_x1, y - m_y1));
        // The predecessor in parameter order: a vertex of the window met by
        // two of its edges counts once.
        auto pos = std::find_if(cuts.begin(), cuts.end(), [&](const XCoord& c) { return c.z > point.z; });
        const double previous[2] = {pos == cuts.begin() ? start[0] : (pos - 1)->x,
                                    pos == cuts.begin() ? start[1] : (pos - 1)->y};
        InsertCutPoint(cuts, point, previous);
    };
    const std::size_t n = v.size();
    const std::size_t edges = window.IsWindowClosed() ? n : (n ? n - 1 : 0);
    for (std::size_t i = 0; i < edges && n >= 2; ++i) {
        const XClipVertex& a = v[i];
        const XClipVertex& b = v[(i + 1) % n];
        if (a.bulge == 0 || std::isnan(a.bulge)) {
            double x, y;
            if (IntersectSegments(m_x1, m_y1, m_x2, m_y2, a.x, a.y, b.x, b.y, x, y)) addCut(x, y);
        } else {
            const XClipVertex& s = a.bulge < 0 ? b : a;
            const XClipVertex& e = a.bulge < 0 ? a : b;
            double x1, y1, x2, y2;
            const int count =
                IntersectSegmentArc(m_x1, m_y1, m_x2, m_y2, a.cx, a.cy, s.x, s.y, e.x, e.y, x1, y1, x2, y2);
            if (count >= 1) addCut(x1, y1);
            if (count >= 2) addCut(x2, y2);
        }
    }
    for (std::size_t i = 0; i + 1 < cuts.size();) {
        // Two neighbouring cuts closer than 0.0001 cancel out and both go, as the line then merely
        // touches the window there. The index stays put so that the cuts that have become
        // neighbours are compared too.
        if (std::hypot(cuts[i + 1].x - cuts[i].x, cuts[i + 1].y - cuts[i].y) < 0.0001)
            cuts.erase(cuts.begin() + i, cuts.begin() + i + 2);
        else
            ++i;
    }
    if (cuts.empty()) {
        // Without a cut the whole line lies on one side of the window, so its middle decides:
        // inside it is deleted, outside it stays as it is, and both count as handled.
        if (window.IsPointInside((m_x1 + m_x2) / 2, (m_y1 + m_y2) / 2) != 0) {
            RemoveFromDatabase();
            delete this;
        }
        return true;
    }
    if (std::fabs(cuts.front().x - m_x1) > 1e-5 || std::fabs(cuts.front().y - m_y1) > 1e-5)
        cuts.insert(cuts.begin(), XCoord(m_x1, m_y1, 0));
    if (std::fabs(cuts.back().x - m_x2) > 1e-5 || std::fabs(cuts.back().y - m_y2) > 1e-5)
        cuts.emplace_back(m_x2, m_y2, PlanLength());
    for (std::size_t i = 0; i + 1 < cuts.size(); ++i) {
        const XCoord& a = cuts[i];
        const XCoord& b = cuts[i + 1];
        if (window.IsPointInside((a.x + b.x) / 2, (a.y + b.y) / 2) != 0) continue;
        auto* piece = static_cast<XLine*>(Clone());
        // HeightAt reads this line's own ends, so they must stay unchanged until the last piece is
        // made.
        piece->m_x1 = a.x, piece->m_y1 = a.y, piece->m_z1 = HeightAt(a.x, a.y);
        piece->m_x2 = b.x, piece->m_y2 = b.y, piece->m_z2 = HeightAt(b.x, b.y);
        piece->UpdateExtents();
        m_pDoc->AddEntityToLayer(m_pLayer, piece, false, false);
        if (!(m_pParent && m_pParent->AddMember(piece))) m_pDoc->AppendEntity(piece);
    }
    RemoveFromDatabase();
    delete this;
    return true;
}

void XLine::Draw(XDeviceContext& dc, const XEntityView& view, bool withPen) {
    double a[3], b[3];
    GetPlacedEnds(a, b);
    auto segment = [&] { DrawSegment(dc, view, a[0], a[1], a[2], b[0], b[1], b[2]); };
    if (withPen)
        DrawWithPen(dc, view, segment);
    else
        segment();
}

void XLine::DrawVector(AdaptedDC& device, bool withProperties) {
    double a[3], b[3];
    GetPlacedEnds(a, b);
    if (withProperties) BeginVector(device);
    device.DrawLine(a, b);
    if (withProperties) EndVector(device);
}

std::string XLine::GetHoverLabel() const {
    const double length = PlanLength();
    if (m_z1 == m_z2) return platform::text::Format("%.2lf", length);
    // Percent of the plan length: a rise of 1 over 20 gives 5.00%. A line of 1e-5 or less in plan
    // shows 0 instead of dividing by almost nothing.
    const double slope = length > 1e-5 ? (m_z2 - m_z1) / length * 100 : 0;
    return platform::text::Format("%.2lf %.2lf%%", length, slope);
}

void XLine::DrawHoverMeasure(XDeviceContext& dc, const XEntityView& view, const double point[3]) {
    double hit[3] = {point[0], point[1], point[2]};
    if (HitTest(point, hit, view.GetPickTolerance(), 0, &view) != -2) return;
    const double a[3] = {m_x1, m_y1, m_z1}, b[3] = {m_x2, m_y2, m_z2};
    XDevicePoint pa, pb;
    view.WorldToScreen(a, pa);
    view.WorldToScreen(b, pb);
    DrawText(dc, pa, pb, GetHoverLabel());
    const double direction[3] = {m_x2 - m_x1, m_y2 - m_y1, m_z2 - m_z1};
    DrawDirectionAxes(dc, GetHitPoint(), direction, view, "");
}

bool XLine::IntersectsRect(const double rect[4]) const {
    // The base test must come first: SegmentCrossesRect treats the segment as an endless line and
    // would accept a rectangle far beyond its ends.
    if (!BaseIntersectsRect(rect)) return false;
    double a[3], b[3];
    GetPlacedEnds(a, b);
    return SegmentCrossesRect(a, b, rect);
}

XEntity* XLine::Clone() const {
    // The constructor reads the sorted box as ends, which would turn round a line running left or
    // down and include the widening. The true box, ends and bearing are therefore copied over it.
    auto* copy = new XLine(m_extents, m_b3D);
    copy->m_extents = m_extents;
    CloneCommonTo(*copy);
    copy->m_x1 = m_x1, copy->m_y1 = m_y1, copy->m_z1 = m_z1;
    copy->m_x2 = m_x2, copy->m_y2 = m_y2, copy->m_z2 = m_z2;
    copy->m_dBearing = m_dBearing;
    return copy;
}

void XLine::TransformByInsert(XInsertPlacement& r) {
    double a[3], b[3];
    GetEnds(a, b);
    PlaceSegmentByInsert(r, a, b);
    SetEnds(a, b);
    UpdateExtents();
}

void XLine::UpdateExtents() {
    m_extents.xmin = m_x1, m_extents.ymin = m_y1, m_extents.xmax = m_x2, m_extents.ymax = m_y2;
    m_extents.zmin = m_z1;
    // Equal heights get 0.001 and equal x or y 0.0002 of extra size, so that the box of a flat or
    // upright line is not empty.
    m_extents.zmax = m_z2 == m_z1 ? m_z1 + 0.001 : m_z2;
    // From the start to the end, in radians. For a line of no plan length the last bearing is
    // kept, which Offset relies on.
    if (m_y2 - m_y1 != 0 || m_x2 - m_x1 != 0) m_dBearing = std::atan2(m_y2 - m_y1, m_x2 - m_x1);
    if (m_x1 == m_x2) m_extents.xmax = m_x2 + 0.0002;
    if (m_y1 == m_y2) m_extents.ymax = m_y2 + 0.0002;
    if (m_extents.xmax < m_x1) m_extents.xmin = m_extents.xmax, m_extents.xmax = m_x1;
    if (m_extents.ymax < m_y1) m_extents.ymin = m_extents.ymax, m_extents.ymax = m_y1;
    if (m_extents.zmax < m_extents.zmin) std::swap(m_extents.zmax, m_extents.zmin);
    UpdateDwgEntity();
}

void XLine::Flatten() {
    m_z1 = m_z2 = 0;
}

int XLine::HitTest(const double pick[3], double result[3], double tolerance, int vertexTest,
                   const XEntityView* view) {
    // A base result of -2 lets the exact test go on; another value is returned as it stands. The
    // method itself answers -2 for a hit, with the nearest point in both result and HitPoint, and
    // 0 for a miss.
    const int base = BaseHitTest(pick, result, tolerance, vertexTest, view);
    if (base != -2) return base;
    double a[3], b[3];
    GetPlacedEnds(a, b);
    double nearest[3];
    if (!PickSegmentRecord(pick, a, b, view, nearest, tolerance)) return 0;
    std::copy(nearest, nearest + 3, result);
    std::copy(nearest, nearest + 3, HitPoint());
    return -2;
}

void XLine::AccumulateMeasures(XEntityMesures& m) const {
    XEntity::AccumulateMeasures(m);
    double a[3], b[3];
    GetEnds(a, b);
    AccumulateSegmentMeasures(m, a, b);
    const double length = PlanLength();
    // A ratio, not a percentage as in the hover label; being assigned, it replaces an earlier
    // slope, and a line of 1e-5 or less in plan assigns nothing.
    if (length > 1e-5) m.m_sums[XEntityMesures::kPente] = (m_z2 - m_z1) / length;
    m.m_zMin = std::min(m_z1, m_z2);
    m.m_zMax = std::max(m_z1, m_z2);
}

// With heights 10 and 20 over a length of 100, a point 25 from a gets 10 + 10 × 25 / 100 = 12.5.
// The distance has no sign and no limit: a point past b is extrapolated, and the point is expected
// on b's side of a. A length near zero gives a's height.
double SegmentHeightAt(const double a[3], const double b[3], double x, double y) {
    const double length = std::hypot(b[0] - a[0], b[1] - a[1]);
    const double d = std::hypot(x - a[0], y - a[1]);
    if (length <= 1e-5 || d <= 1e-5) return a[2];
    return a[2] + (b[2] - a[2]) * d / length;
}

int IntersectSegmentHorizontal(const double a[3], const double b[3], double y, std::vector<double>& out,
                               bool withHeight) {
    out.clear();
    // One side is strict, so in a chain of segments a vertex passed through counts once. The test
    // also rejects equal y values at both ends, which keeps the divisor below from being zero.
    // From (0, 0) to (10, 5), y = 2 gives x = 4.
    if (!((b[1] < y && y <= a[1]) || (a[1] <= y && y < b[1]))) return 0;
    const double x = a[0] + (b[0] - a[0]) * (y - a[1]) / (b[1] - a[1]);
    out.push_back(x);
    if (withHeight) out.push_back(SegmentHeightAt(a, b, x, y));
    return 1;
}

bool ExtendSegmentEnd(double a[3], double b[3], const double pick[2], double out[3],
                      const std::vector<XEntity*>& boundaries) {
    if (std::hypot(b[0] - a[0], b[1] - a[1]) < 1e-5) return false;
    const bool moveStart =
        std::hypot(pick[0] - a[0], pick[1] - a[1]) <= std::hypot(pick[0] - b[0], pick[1] - b[1]);
    double* moved = moveStart ? a : b;
    const double* fixed = moveStart ? b : a;
    const double bearing = std::atan2(moved[1] - fixed[1], moved[0] - fixed[0]);
    double x, y, angle;
    if (!XEntity::FindExtensionTarget(fixed[0], fixed[1], bearing, x, y, angle, boundaries, 1)) return false;
    out[0] = x, out[1] = y, out[2] = 0;
    // The height is found before x and y are overwritten, because moved is a or b itself and the
    // formula needs the old ends. With a at x = 0, height 0, and b at x = 10, height 1, a boundary
    // at x = 15 gives 1.5. For a line along y the y values serve, as the x difference would be
    // near zero.
    if (std::fabs(a[0] - b[0]) > 1e-5)
        moved[2] = a[2] + (b[2] - a[2]) * (x - a[0]) / (b[0] - a[0]);
    else if (std::fabs(a[1] - b[1]) > 1e-5)
        moved[2] = a[2] + (b[2] - a[2]) * (y - a[1]) / (b[1] - a[1]);
    moved[0] = x, moved[1] = y;
    return true;
}

bool SplitSegmentPoint(const double a[3], const double b[3], double point[2], double foot[3]) {
    auto at = [&](const double* p) {
        return std::fabs(point[0] - p[0]) <= 1e-5 && std::fabs(point[1] - p[1]) <= 1e-5;
    };
    if (at(a) || at(b)) return false;
    if (!IsPointInSegmentBox(a[0], a[1], b[0], b[1], point[0], point[1])) return false;
    ProjectPointOnLine(a[0], a[1], std::atan2(b[1] - a[1], b[0] - a[0]), point[0], point[1], foot[0],
                       foot[1]);
    point[0] = foot[0], point[1] = foot[1];
    foot[2] = SegmentHeightAt(a, b, foot[0], foot[1]);
    return true;
}

bool ParallelShift(const double a[3], double bearing, const double point[2], double distance,
                   double shift[2]) {
    // Along bearing 0 a distance of 5 gives the shift (0, 5); a negative distance goes to the
    // right. With distance 0 and the point (3, -2) beside the x axis, the foot is (3, 0), the
    // length 2 and the shift (0, -2).
    double direction = bearing + M_PI / 2, length = distance;
    if (distance == 0) {
        double qx, qy;
        ProjectPointOnLine(a[0], a[1], bearing, point[0], point[1], qx, qy);
        if (std::fabs(point[0] - qx) <= 1e-5 && std::fabs(point[1] - qy) <= 1e-5) return false;
        length = std::hypot(point[0] - qx, point[1] - qy);
        direction = std::atan2(point[1] - qy, point[0] - qx);
    }
    shift[0] = length * std::cos(direction);
    shift[1] = length * std::sin(direction);
    return true;
}

bool IntersectRayWithSegment(const double a[3], const double b[3], double px, double py, double bearing,
                             int mode, double* outX, double* outY, double* outBearing) {
    double x, y, segment;
    if (!IntersectRaySegment(px, py, bearing, a[0], a[1], b[0], b[1], mode, x, y, segment)) return false;
    if (outX) *outX = x;
    if (outY) *outY = y;
    if (outBearing) *outBearing = segment;
    return true;
}

bool SegmentCrossesRect(const double a[3], const double b[3], const double rect[4]) {
    if (a[0] == b[0] && a[1] == b[1])
        return a[0] >= rect[0] && a[0] <= rect[2] && a[1] >= rect[1] && a[1] <= rect[3];
    // The sign tells on which side of the line a corner lies; with all four on one side the line
    // passes by. For the square from 0 to 10 and a line at y = 5 running right, the two lower
    // corners are negative, so the count is 2 and the line crosses.
    int negative = 0;
    const double corners[4][2] = {
        {rect[0], rect[1]}, {rect[2], rect[1]}, {rect[2], rect[3]}, {rect[0], rect[3]}};
    for (const auto& c : corners)
        if ((c[1] - a[1]) * (b[0] - a[0]) - (c[0] - a[0]) * (b[1] - a[1]) < 0) ++negative;
    return negative >= 1 && negative <= 3;
}

void PlaceSegmentByInsert(XInsertPlacement& r, double a[3], double b[3]) {
    // Scale, then rotation, then shift, in that order: with scale 2, a quarter turn and insertion
    // (100, 0), the point (1, 0) becomes (2, 0), (0, 2) and (100, 2). FixScales comes first
    // because a zero scale would collapse the segment.
    r.FixScales();
    for (double* p : {a, b}) {
        for (int i = 0; i < 3; ++i)
            p[i] *= r.scale[i];
        if (r.rotation != 0) {
            const double c = std::cos(r.rotation), s = std::sin(r.rotation);
            const double nx = p[0] * c - p[1] * s;
            p[1] = p[0] * s + p[1] * c;
            p[0] = nx;
        }
        for (int i = 0; i < 3; ++i)
            p[i] += r.insertion[i];
    }
}

void AccumulateSegmentMeasures(XEntityMesures& m, const double a[3], const double b[3]) {
    const double length = std::hypot(b[0] - a[0], b[1] - a[1]);
    const double slopeLength = std::sqrt(length * length + (b[2] - a[2]) * (b[2] - a[2]));
    // Lengths, count and vertices add up over the entities measured, while the direction is
    // replaced each time. A plan length of 3 with a rise of 4 adds 3 to the plan sums and 5 to the
    // slope sum.
    m.m_sums[XEntityMesures::kLongueur] += length;
    m.m_sums[XEntityMesures::kLongDroite] += length;
    m.m_sums[XEntityMesures::kLongueurSp] += slopeLength;
    m.m_sums[XEntityMesures::kNombre] += 1;
    m.m_sums[XEntityMesures::kVertexCount] += 2;
    m.m_sums[XEntityMesures::kDirection] = std::atan2(b[1] - a[1], b[0] - a[0]);
}
