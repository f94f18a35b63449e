// One face of a triangulated surface held by a polyline: a triangle, or a
// quadrilateral read from a polyface mesh.
//
// A face never owns its corners: they belong to the vertex list of the
// polyline whose face list holds the face, which removes the faces of a
// vertex before the vertex goes. In the archive the corners are the low 32
// bits of the identities the vertices' own records write (their numbers in
// the file while one is being written), bound to the vertices by the
// polyline's load.
#pragma once

#include "entities/XEntity.h"

#include <list>
#include <memory>
#include <vector>

class CSegment;
class XPolyline;
class XVertex;

class XMaille : public XEntity {
    KST_DECLARE_SERIAL(XMaille)

public:
    static constexpr std::int16_t kKind = 17;

    // Edges 1 and 2 visible and the "made" bit (8); edge 3 with a fourth corner.
    XMaille(XVertex* p1, XVertex* p2, XVertex* p3, XVertex* p4 = nullptr);
    XMaille();

    // Faces lie side by side in storage of their own, on large pages
    // (platform/system/BlockPool.h); a class derived from this one takes
    // the heap's.
    static void* operator new(std::size_t size);
    static void operator delete(void* face, std::size_t size) noexcept;
    // Room for count more faces than there are, its pages made ahead on
    // threads of their own while the caller still computes.
    static void ReserveStorage(std::size_t count) noexcept;

    void Serialize(platform::Archive& ar) override;
    XEntity* Clone() const override;
    void UpdateExtents() override;
    // What UpdateExtents makes of a triangle, from its corners' positions
    // (x, y, z each) held apart by a caller that already has them in order:
    // a large surface's corners lie anywhere in memory.
    void UpdateTriangleExtents(const double* a, const double* b, const double* c);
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
    // The visible edges as segments and, on a shaded owner, the slope shade
    // of the first three corners once any edge was sent; corners through the
    // insert transform when the owner lies in a block. With bracket, between
    // the face's own BeginVector and EndVector.
    void DrawFaceVector(AdaptedDC& device, const XPolyline& owner, bool bracket);
    // The stretch along which this face crosses the other: appended to the
    // segments, and drawn as a plan line on this face's layer. 0 for
    // degenerate input (no plane, an edge below 1e-5, a crossing reduced to a
    // point, no common part); 1 otherwise, also when the faces do not cross.
    int IntersectFace(const XMaille& other, std::vector<std::unique_ptr<CSegment>>& segments);
    // Adds this face's cut and fill against every face of the surface, in
    // its face order, through the XSurfaceOperations installed (computed in
    // surfaces/terrain/XMeshCubature.h). Nothing from a face that makes no
    // plane or stands vertical.
    void ComputeCubature(const XPolyline& surfaceB, double& cut, double& fill, double& terrainCut,
                         double& terrainFill, double& planCut, double& planFill) const;

    std::uint32_t m_edgeFlags = 0;
    XVertex* m_p[4] = {nullptr, nullptr, nullptr, nullptr};
    // As read, until the owner's load binds them to its vertices.
    std::uint32_t m_ref[4] = {0, 0, 0, 0};
    double m_circumCentre[3] = {0, 0, 0};
    double m_circumRadius = 0;
};

// The area of the fan of triangles from the first vertex, in plan or in 3D;
// 0 below three vertices.
double ComputeFanArea(const std::list<std::unique_ptr<XVertex>>& vertices, bool in3d);
// The volume of the prisms standing on the same fan, from the reference
// level to the triangles' mean heights (negative below it); a triangle
// with a side below 0.0001 adds nothing.
double ComputePrismVolume(double reference, const std::list<std::unique_ptr<XVertex>>& vertices);
