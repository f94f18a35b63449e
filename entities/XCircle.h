// The circle of the drawing: a centre and a radius in world coordinates.
//
// It is mirrored as a circle of the DWG-style database, or as an ellipse
// element of equal axes in the DGN-style one; every geometric change
// rewrites its mirror.
#pragma once

#include "entities/XEntity.h"

class XCircle : public XEntity {
    KST_DECLARE_SERIAL(XCircle)

public:
    static constexpr std::int16_t kKind = 5;

    // Centred on the box, of half its width.
    explicit XCircle(const XEntityExtents& extents);
    XCircle();

    // Declares the category "CERCLE" (CLX, CLY, CLZ, CLRAYON) over a prototype circle.
    static void RegisterRecord(XDico& dico, XCircle* prototype);

    void Serialize(platform::Archive& ar) override;
    bool WriteJsonGeometry() override;
    bool WriteDwg(platform::drawing::ObjectId space) override;
    bool WriteDgn(platform::drawing::DgElementId owner, int flag) override;
    void UpdateDwgEntity() override;
    void ReadDwg(const platform::drawing::ObjectId& id) override;
    void ReadDgn(const platform::drawing::DgElementId& id) override;
    int GetSnapPoints(std::vector<std::array<double, 3>>& points) const override;
    int GetVertexCount() const override { return 5; }
    void GetVertices(std::vector<XCoord>& list) const override;
    std::array<double, 3> GetVertex(int number) const override;
    void ScaleAbout(double cx, double cy, double cz, double factor) override;
    void Move(const double from[3], const double to[3]) override;
    XEntity* Copy(const double from[3], const double to[3]) override;
    void Rotate2(const double centre[2], double angle) override;
    XEntity* Offset(const double point[2], double distance, bool ask = false) override;
    void AddZ(double dz) override { m_center[2] += dz; }
    void Scale(const double centre[3], double factor) override;
    bool GetNearestPoint(double px, double py, double bearing, double* outX, double* outY, double* outBearing,
                         int mode) const override;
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

    double m_center[3] = {0, 0, 0};
    double m_radius = 0;

private:
    void GetPlaced(double c[3], double& r) const;
};
