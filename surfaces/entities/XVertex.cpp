/*
 * Keeps the arc data of a polyline edge in step with its two ends, and stores, copies and moves
 * the vertex that carries them. The bulge is the leading value: UpdateSegmentExtents derives
 * centre and radius from it and the two ends, while SetArcFromCentre goes the other way and
 * derives the bulge from a centre. The grip and midpoint calls only read the stored centre and
 * radius, so an edge has to be refreshed after either end moves. MoveTo does that for both edges
 * at the vertex, finding the neighbours through the owner.
 */
#include "surfaces/entities/XVertex.h"

#include "entities/XEntityDocument.h"
#include "geodesy/XMath.h"
#include "platform/archive/Archive.h"
#include "surfaces/entities/XPolyline.h"

#include <algorithm>
#include <cmath>

KST_IMPLEMENT_SERIAL(XVertex, "XVertex", 0)

XVertex::XVertex(const XEntityExtents& e) : XEntity(e), m_x(e.xmin), m_y(e.ymin), m_z(e.zmin) {
    m_nKind = kKind;
}

XVertex::XVertex(double x, double y, double z)
    : XEntity(XEntityExtents{x, y, x, y, z, z}), m_x(x), m_y(y), m_z(z) {
    m_nKind = kKind;
}

XVertex::XVertex() {
    m_nKind = kKind;
}

XVertex::~XVertex() {
    // The polyline's mirror holds the vertex: destroying it erases nothing.
    m_idDwg = {};
    // Cleared in this body because it runs before the destructor of XEntity, which then finds both
    // ids empty.
    SetDgnId({});
}

void XVertex::SetArcFromCentre(XVertex& v, double cx, double cy, double r, const double start[3],
                               const double end[3], int sense) {
    v.m_arcCentre[0] = cx, v.m_arcCentre[1] = cy, v.m_arcCentre[2] = start[2];
    v.m_radius = std::fabs(r);
    // The counter-clockwise angle from start to end. With the start at angle 0 and the end at
    // 3π/2, a is 3π/2; sense 0 then picks -1, turned becomes π/2, and the bulge is -tan(π/8),
    // about -0.414.
    double a = std::atan2(end[1] - cy, end[0] - cx) - std::atan2(start[1] - cy, start[0] - cx);
    CadrerRadianInPlace(a);
    if (sense == 0) sense = a > M_PI ? -1 : 1;
    double turned = sense * a;
    CadrerRadianInPlace(turned);
    v.m_bulge = sense * std::fabs(std::tan(turned / 4));
}

void XVertex::Serialize(platform::Archive& ar) {
    XEntity::Serialize(ar);
    if (ar.IsStoring()) {
        for (double d :
             {m_x, m_y, m_z, m_arcCentre[0], m_arcCentre[1], m_arcCentre[2], m_radius, m_bulge, m_arcAux})
            ar.WriteF64(d);
        ar.WriteU16(m_flags);
        ar.WriteF64(m_startWidth);
        ar.WriteF64(m_endWidth);
        ar.WriteU64(m_codeNode);
        return;
    }
    // The order must match the storing branch value for value, since the archive holds no field
    // names.
    for (double* d : {&m_x, &m_y, &m_z, &m_arcCentre[0], &m_arcCentre[1], &m_arcCentre[2], &m_radius,
                      &m_bulge, &m_arcAux})
        *d = ar.ReadF64();
    m_flags = ar.ReadU16();
    m_startWidth = ar.ReadF64();
    m_endWidth = ar.ReadF64();
    const int header = m_pDoc ? m_pDoc->GetHeaderVersion() : ar.FileVersion();
    // Without a document the archive's own file version decides the width, and format 11 means the
    // code node is read.
    const int format = m_pDoc ? m_pDoc->GetEntityFormatVersion() : 11;
    // The code node reference came with entity format 1, on 4 bytes before file version 57.
    m_codeNode = 0;
    if (format >= 1) m_codeNode = header < 57 ? ar.ReadU32() : ar.ReadU64();
}

// The copy belongs to the caller. m_pOwner is not among the fields copied here, as a copy is not
// yet in a polyline.
XEntity* XVertex::Clone() const {
    auto* copy = new XVertex(m_x, m_y, m_z);
    CloneCommonTo(*copy);
    copy->m_extents = m_extents;
    for (int i = 0; i < 3; ++i)
        copy->m_arcCentre[i] = m_arcCentre[i];
    copy->m_radius = m_radius;
    copy->m_bulge = m_bulge;
    copy->m_arcAux = m_arcAux;
    copy->m_flags = m_flags;
    copy->m_startWidth = m_startWidth;
    copy->m_endWidth = m_endWidth;
    copy->m_name = m_name;
    std::copy(m_params, m_params + 6, copy->m_params);
    copy->m_paramCount = m_paramCount;
    return copy;
}

std::array<double, 3> XVertex::GetVertex(int k) const {
    if (k != 2 || m_bulge == 0) return {m_x, m_y, m_z};
    // The sweep is four times atan(bulge), so twice atan(bulge) from the start angle reaches the
    // middle. A bulge of 1 is a half circle, and the grip lies a quarter turn on.
    const double a = std::atan2(m_y - m_arcCentre[1], m_x - m_arcCentre[0]) + 2 * std::atan(m_bulge);
    return {m_arcCentre[0] + m_radius * std::cos(a), m_arcCentre[1] + m_radius * std::sin(a), m_z};
}

bool XVertex::GetMidPoint(const XVertex* next, double point[3]) const {
    if (!next) return false;
    if (!IsArc()) {
        point[0] = (m_x + next->m_x) / 2, point[1] = (m_y + next->m_y) / 2, point[2] = (m_z + next->m_z) / 2;
        return true;
    }
    const auto mid = GetVertex(2);
    point[0] = mid[0], point[1] = mid[1], point[2] = (m_z + next->m_z) / 2;
    return true;
}

void XVertex::UpdateSegmentExtents(const XVertex* next) {
    if (!next) return;
    XEntityExtents& e = m_extents;
    auto axis = [](double a, double b, double& lo, double& hi) {
        lo = a, hi = b;
        // Gives a flat axis a small width: an edge along x at y = 5 gets a y range from 5 to
        // 5.001.
        if (hi == lo) hi += 0.001;
        if (lo > hi) std::swap(lo, hi);
    };
    axis(m_x, next->m_x, e.xmin, e.xmax);
    axis(m_y, next->m_y, e.ymin, e.ymax);
    axis(m_z, next->m_z, e.zmin, e.zmax);
    if (m_bulge == 0) return;
    const double theta = 4 * std::atan(std::fabs(m_bulge));
    const double c = std::hypot(next->m_x - m_x, next->m_y - m_y);
    const double s = m_bulge > 0 ? 1 : -1;
    m_radius = std::fabs(c / 2 / std::sin(theta / 2));
    // Direction from the start to the centre. For (0,0) to (1,0) with bulge 0.414, theta is π/2,
    // the radius 0.707 and phi π/4, which puts the centre at (0.5, 0.5), left of the chord.
    const double phi = std::atan2(next->m_y - m_y, next->m_x - m_x) + s * (M_PI - theta) / 2;
    m_arcCentre[0] = m_x + m_radius * std::cos(phi);
    m_arcCentre[1] = m_y + m_radius * std::sin(phi);
    const double alpha = phi + M_PI, beta = alpha + s * theta;
    const double from = s > 0 ? alpha : beta, to = s > 0 ? beta : alpha;
    // The ends already bound the box; the arc goes beyond them only where it passes an axis
    // direction of its circle. In the example above it runs from 5π/4 to 7π/4 and passes 3π/2, so
    // ymin drops to about -0.207.
    if (IsAngleInArc(0, from, to)) e.xmax = m_arcCentre[0] + m_radius;
    if (IsAngleInArc(M_PI / 2, from, to)) e.ymax = m_arcCentre[1] + m_radius;
    if (IsAngleInArc(M_PI, from, to)) e.xmin = m_arcCentre[0] - m_radius;
    if (IsAngleInArc(3 * M_PI / 2, from, to)) e.ymin = m_arcCentre[1] - m_radius;
}

// Reversed, the same circle is travelled the other way: centre and radius stay, the bulge changes
// sign and the two widths change places.
void XVertex::CopyArcDataFrom(const XVertex& o, bool reversed) {
    std::copy(o.m_arcCentre, o.m_arcCentre + 3, m_arcCentre);
    m_radius = o.m_radius;
    m_bulge = reversed ? -o.m_bulge : o.m_bulge;
    m_arcAux = o.m_arcAux;
    m_flags = o.m_flags;
    m_startWidth = reversed ? o.m_endWidth : o.m_startWidth;
    m_endWidth = reversed ? o.m_startWidth : o.m_endWidth;
}

void XVertex::MoveTo(double x, double y, double z) {
    m_x = x, m_y = y, m_z = z;
    if (!m_pOwner) return;
    XVertex* previous = m_pOwner->GetPreviousVertex(this);
    XVertex* next = m_pOwner->GetFollowingVertex(this, m_pOwner->IsClosed());
    if (next && next != this) UpdateSegmentExtents(next);
    // The edge that ends here keeps its arc on the previous vertex, so that vertex must do the
    // update, with this one as its next.
    if (previous && previous != this) previous->UpdateSegmentExtents(this);
}
