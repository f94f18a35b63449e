// The circular arc of the drawing.
//
// It keeps a centre and a radius in world coordinates, and a start and an
// end angle (radians, counter-clockwise from the X axis; the arc runs
// counter-clockwise from its start to its end). Angles are stored as given:
// the operations that need the sweep raise the end angle by whole turns.
// It is mirrored as an arc of the DWG-style database, or as an arc element
// of the DGN-style one.
#pragma once

#include "entities/XEntity.h"
#include "entities/XPolylineMaker.h"

// Whether p2 lies on the counter-clockwise arc from p1 to p3 of the circle
// through the three points; false for collinear points.
bool IsValidThreePointArc(const double p1[2], const double p2[2], const double p3[2]);

class XArc : public XEntity {
    KST_DECLARE_SERIAL(XArc)

public:
    static constexpr std::int16_t kKind = 2;

    // Through three points in plan, from p1 through p2 to p3; empty (radius
    // 0 at the origin) when they are collinear.
    XArc(const double p1[2], const double p2[2], const double p3[2]);
    explicit XArc(const XEntityExtents& extents);
    // About a centre, from the direction of the start point (which gives the
    // radius) to that of the end point.
    XArc(double cx, double cy, const double start[2], const double end[2]);
    XArc();

    // Declares the category "ARC" (ARX, ARY, ARZ, ARRAYON) over a prototype arc.
    static void RegisterRecord(XDico& dico, XArc* prototype);

    void Serialize(platform::Archive& ar) override;
    bool WriteJsonGeometry() override;
    bool WriteDwg(platform::drawing::ObjectId space) override;
    bool WriteDgn(platform::drawing::DgElementId owner, int flag) override;
    void UpdateDwgEntity() override;
    void ReadDwg(const platform::drawing::ObjectId& id) override;
    void ReadDgn(const platform::drawing::DgElementId& id) override;
    int GetSnapPoints(std::vector<std::array<double, 3>>& points) const override;
    int GetVertexCount() const override { return 3; }
    void GetVertices(std::vector<XCoord>& list) const override;
    std::array<double, 3> GetVertex(int number) const override;
    void ScaleAbout(double cx, double cy, double cz, double factor) override;
    void Move(const double from[3], const double to[3]) override;
    XEntity* Copy(const double from[3], const double to[3]) override;
    void Rotate2(const double centre[2], double angle) override;
    XEntity* Offset(const double point[2], double distance, bool ask = false) override;
    void AddZ(double dz) override { m_center[2] += dz; }
    void Scale(const double centre[3], double factor) override;
    void SplitAt(double[2]) override {}
    void Draw(XDeviceContext& dc, const XEntityView& view, bool withPen) override;
    void DrawVector(AdaptedDC& device, bool withProperties) override;
    bool IntersectsRect(const double rect[4]) const override;
    XEntity* Clone() const override;
    void TransformByInsert(XInsertPlacement& reference) override;
    void UpdateExtents() override;
    void Flatten() override { m_center[2] = 0; }
    int HitTest(const double pick[3], double result[3], double tolerance, int vertexTest,
                const XEntityView* view) override;
    void AccumulateMeasures(XEntityMesures& measures) const override;

    // The sweep; raises the end angle above the start by whole turns.
    double GetSweep();
    double GetLength() const;
    // The polyline form of the arc on the arc's layer; null when none can be made.
    virtual XEntity* MakePolyline();

    std::array<double, 3> StartPoint() const;
    std::array<double, 3> EndPoint() const;
    std::array<double, 3> MiddlePoint() const;

    double m_center[3] = {0, 0, 0};
    double m_radius = 0;
    double m_startAngle = 0;
    double m_endAngle = 0;

private:
    // Centre, radius and angles as drawn: through the insert transform in a block.
    void GetPlaced(double c[3], double& r, double& s, double& e) const;
    std::vector<XPolylineMakerVertex> PolylineVertices() const;
};
