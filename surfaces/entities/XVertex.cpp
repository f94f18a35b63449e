#include "surfaces/entities/XVertex.h"

#include "entities/XEntityDocument.h"
#include "geodesy/XMath.h"
#include "platform/archive/Archive.h"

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
    m_idDgn = {};
}

void XVertex::SetArcFromCentre(XVertex& v, double cx, double cy, double r, const double start[3],
                               const double end[3], int sense) {
    v.m_arcCentre[0] = cx, v.m_arcCentre[1] = cy, v.m_arcCentre[2] = start[2];
    v.m_radius = std::fabs(r);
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
    for (double* d : {&m_x, &m_y, &m_z, &m_arcCentre[0], &m_arcCentre[1], &m_arcCentre[2], &m_radius,
                      &m_bulge, &m_arcAux})
        *d = ar.ReadF64();
    m_flags = ar.ReadU16();
    m_startWidth = ar.ReadF64();
    m_endWidth = ar.ReadF64();
    const int header = m_pDoc ? m_pDoc->GetHeaderVersion() : ar.FileVersion();
    const int format = m_pDoc ? m_pDoc->GetEntityFormatVersion() : 11;
    // The code node reference came with entity format 1, on 4 bytes before file version 57.
    m_codeNode = 0;
    if (format >= 1) m_codeNode = header < 57 ? ar.ReadU32() : ar.ReadU64();
}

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
    return copy;
}
