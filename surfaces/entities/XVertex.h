// A vertex of a polyline, with the edge that starts at it.
//
// A vertex is an entity so that it can carry its own style and identity, but
// it is never mirrored on its own: its polyline's mirror holds it. The arc
// data of an edge live on its start vertex: the bulge (tan of a quarter of
// the sweep, its sign the turning sense; 0 or NaN for a straight edge) with
// the arc's centre and radius.
#pragma once

#include "entities/XEntity.h"

#include <cmath>
#include <string>

class XPolyline;

class XVertex : public XEntity {
    KST_DECLARE_SERIAL(XVertex)

public:
    static constexpr std::int16_t kKind = 7;

    // At (x minimum, y minimum, z minimum) of the box.
    explicit XVertex(const XEntityExtents& extents);
    XVertex(double x, double y, double z);
    XVertex();
    ~XVertex() override;

    // The counter-clockwise (sense 1), clockwise (-1) or shorter (0, the
    // sense of an arc below a half turn) arc about (cx, cy) from the start
    // point to the direction of the end point.
    static void SetArcFromCentre(XVertex& vertex, double cx, double cy, double r, const double start[3],
                                 const double end[3], int sense);

    void Serialize(platform::Archive& ar) override;
    XEntity* Clone() const override;

    bool IsArc() const { return m_bulge != 0 && !std::isnan(m_bulge); }
    // Grips: the position, and the arc's midpoint for any bulge that is not exactly 0.
    int GetVertexCount() const override { return m_bulge != 0 ? 2 : 1; }
    std::array<double, 3> GetVertex(int k) const override;
    // The point halfway along the edge to next (on the arc for an arc
    // vertex); false without a next vertex.
    bool GetMidPoint(const XVertex* next, double point[3]) const;
    // The box of the edge to next; an arc's centre and radius refreshed from the bulge.
    void UpdateSegmentExtents(const XVertex* next);
    void SetWidth(double width) { m_startWidth = m_endWidth = width; }
    void Flatten() override { m_z = 0; }
    // In 3D about the centre; the arc centre in plan, the radius scaled.
    void ScaleAbout(double cx, double cy, double cz, double factor) override;
    // By the coefficients about the centre; the arc centre only for an arc vertex.
    void Rotate(const double centre[2], double a, double b, double c, double d) override;
    // The arc data an edge carries, as Reverse hands them on.
    void CopyArcDataFrom(const XVertex& other, bool reversed);
    // Moves the vertex; the arcs it bounds (its own edge and the edge that
    // ends at it) keep their bulge and take the centre and radius that go
    // through the new position, and both edges' boxes follow. The owner's
    // own box is the owner's to update.
    void MoveTo(double x, double y, double z);
    // The edge to the next vertex becomes the minor arc of that radius,
    // turning left for a positive radius and right for a negative one; 0
    // straightens it. False, nothing changed, without an owner or a next
    // vertex, or when the chord is at least twice the radius.
    bool SetArcRadius(double radius);
    // A constant slope (height per plan length) from this vertex to the end
    // vertex along the owner; the vertices after the end follow the end's
    // change of height. A vertex at the same abscissa as the one after it
    // goes. Stops without the end vertex in the owner.
    void ApplySlope(double slope, const XVertex* end);

    double m_x = 0, m_y = 0, m_z = 0;
    double m_arcCentre[3] = {0, 0, 0};
    double m_radius = 0;
    double m_bulge = 0;
    double m_arcAux = 0;
    std::uint16_t m_flags = 0;
    double m_startWidth = 0, m_endWidth = 0;
    std::uint64_t m_codeNode = 0;
    std::string m_name;
    std::int32_t m_params[6] = {0, 0, 0, 0, 0, 0};
    std::int32_t m_paramCount = 0;
    XPolyline* m_pOwner = nullptr;
};
