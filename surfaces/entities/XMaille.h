// One face of a triangulated surface held by a polyline: a triangle, or a
// quadrilateral read from a polyface mesh.
//
// A face never owns its corners: they belong to the vertex list of the
// polyline whose face list holds the face, which removes the faces of a
// vertex before the vertex goes. In the archive the corners are the low 32
// bits of the vertices' identities, bound to the vertices by the polyline's
// load.
#pragma once

#include "entities/XEntity.h"

class XVertex;

class XMaille : public XEntity {
    KST_DECLARE_SERIAL(XMaille)

public:
    static constexpr std::int16_t kKind = 17;

    // Edges 1 and 2 visible and the "made" bit (8); edge 3 with a fourth corner.
    XMaille(XVertex* p1, XVertex* p2, XVertex* p3, XVertex* p4 = nullptr);
    XMaille();

    void Serialize(platform::Archive& ar) override;
    XEntity* Clone() const override;
    void UpdateExtents() override;
    // The base's verdict, else the number of the first edge hit (1 to 4), or 0.
    int HitTest(const double pick[3], double result[3], double tolerance, int vertexTest,
                const XEntityView* view) override;

    bool HasCorners() const { return m_p[0] && m_p[1] && m_p[2]; }
    int CornerCount() const { return m_p[3] ? 4 : 3; }
    // The mean of the three first corners, and the plan area of their triangle.
    bool GetCentroidAndArea(double centroid[3], double& area) const;
    // The height of the plane of the three first corners; false on a vertical face.
    bool GetZAt(double x, double y, double& z) const;
    bool IsCounterClockwise() const;
    // The number of the edge the point lies on, 5 inside, 0 outside.
    int LocatePoint(double x, double y) const;
    // 1 to 4 for the corner that is the vertex, 0 when none is.
    int GetVertexPosition(const XVertex* vertex) const;
    bool UsesVertex(const XVertex* vertex) const { return GetVertexPosition(vertex) != 0; }
    // The grey of the slope shade: 255 for a level face, 0 for a vertical
    // one; -1 when the corners make no plane.
    int SlopeShade() const;

    std::uint32_t m_edgeFlags = 0;
    XVertex* m_p[4] = {nullptr, nullptr, nullptr, nullptr};
    // As read, until the owner's load binds them to its vertices.
    std::uint32_t m_ref[4] = {0, 0, 0, 0};
    double m_circumCentre[3] = {0, 0, 0};
    double m_circumRadius = 0;
};
