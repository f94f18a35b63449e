// The batter board of building stake-out: a reference line from a first
// point to a second point, or from the first point along a bearing, from
// which a marker point is set out, either on the prolongation of the line or
// at a chainage along it with a perpendicular offset, each with its height
// change on the way.
//
// The board is drawn by the view itself (fixed red and magenta pens) and has
// no mirror in the DWG or DGN database. Its segment operations are the
// line's. Only the points and the bearing are filed: the stake-out settings
// and the marker take their defaults when a board is read back.
#pragma once

#include "entities/XEntity.h"

class XChaise : public XEntity {
    KST_DECLARE_SERIAL(XChaise)

public:
    static constexpr std::int16_t kKind = 23;

    // The points (x min, y min, 0) and (x max, y max, 0) of the box.
    explicit XChaise(const XEntityExtents& box);
    XChaise();

    // The marker point of the current mode; always true.
    bool ComputeMarkerPoint();
    // The polyline form of the board on its layer; null when none can be made.
    virtual XEntity* MakePolyline();

    void Serialize(platform::Archive& ar) override;
    int GetVertexCount() const override { return 2; }
    std::array<double, 3> GetVertex(int number) const override;
    HandleCursor GetHandleCursor(int) const override { return XEntity::GetHandleCursor(5); }
    int IntersectHorizontal(double y, std::vector<double>& out, bool withHeight) const override;
    void CollectHorizontalCrossings(double y, std::vector<XCoord>& list) const override;
    void ScaleAbout(double cx, double cy, double cz, double factor) override;
    void Move(const double from[3], const double to[3]) override;
    XEntity* Copy(const double from[3], const double to[3]) override;
    void Rotate(const double centre[2], double a, double b, double c, double d) override;
    void Rotate2(const double centre[2], double angle) override;
    XEntity* Offset(const double point[2], double distance, bool ask = false) override;
    void AddZ(double dz) override;
    void Scale(const double centre[3], double factor) override;
    bool ExtendToEntity(const double pick[2], double out[3], const std::vector<XEntity*>& boundaries,
                        int extra) override;
    bool GetNearestPoint(double px, double py, double bearing, double* outX, double* outY, double* outBearing,
                         int mode) const override;
    void SplitAt(double point[2]) override;
    void Draw(XDeviceContext& dc, const XEntityView& view, bool withPen) override;
    void DrawVector(AdaptedDC& device, bool withProperties) override;
    bool IntersectsRect(const double rect[4]) const override;
    XEntity* Clone() const override;
    void TransformByInsert(XInsertPlacement& reference) override;
    void UpdateExtents() override;
    void Flatten() override;
    int HitTest(const double pick[3], double result[3], double tolerance, int vertexTest,
                const XEntityView* view) override;
    void AccumulateMeasures(XEntityMesures& measures) const override;

    // The text of a measured stretch: its plan length, and its slope in
    // percent when the heights differ (0 for a stretch not above 1e-5).
    static std::string StretchLabel(const double from[3], const double to[3]);

    double m_start[3] = {0, 0, 0};
    double m_end[3] = {0, 0, 0};
    // Radians counter-clockwise from X; follows the points whenever they differ.
    double m_bearing = 0;
    // Height per plan metre along the line.
    double m_slope = 0;
    // 1: the line runs from the first point along the bearing, the second
    // point is kept but not drawn.
    std::uint8_t m_directionMode = 0;
    double m_marker[3] = {0, 0, 0};
    // Positive after the second point, negative before the first.
    double m_extension = 0;
    double m_extensionSlope = 0;
    std::uint8_t m_extensionSlopeIsRatio = 1;
    double m_chainageOrigin = 0;
    double m_chainageStep = 0;
    double m_crossSlope = 0;
    // Positive to the left of the line, negative to the right.
    double m_perpendicularOffset = 0;
    std::int32_t m_offsetNumber = 1;
    std::uint8_t m_perpendicularMode = 0;
    std::uint8_t m_crossSlopeIsRatio = 1;
    // Set by ComputeMarkerPoint: a marker never computed (one read back
    // included) stays out of the extents, which would otherwise reach the
    // origin from a site in projected coordinates.
    bool m_markerComputed = false;

private:
    // The line as drawn: from A to B, B 100 m along the bearing in direction
    // mode; through the insert transform in a block.
    void GetDrawnEnds(double a[3], double b[3]) const;
    // The chainage point M and the offset point N of the perpendicular mode,
    // from A.
    void GetOffsetPoints(const double a[3], double m[3], double n[3]) const;
    // The prolongation segment from its base to Q; false without prolongation.
    bool GetProlongation(const double a[3], const double b[3], double base[3], double q[3]) const;
};
