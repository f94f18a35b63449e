// The straight segment of the drawing: two 3D ends and a flag for a line
// drawn in three dimensions.
//
// Every geometric change ends in UpdateExtents, which re-creates the mirror
// (a line object of the DWG-style database). Copy, Offset, SplitAt and
// ClipToWindow make further lines on the same layer in the same document.
#pragma once

#include "entities/XEntity.h"

#include <cstddef>
#include <vector>

class XLine : public XEntity {
    KST_DECLARE_SERIAL(XLine)

    // A drawing holds them by the million: they come from the pool of their
    // size (platform/system/SlotPool.h).
    static void* operator new(std::size_t size);
    static void operator delete(void* p, std::size_t size) noexcept;

    static constexpr std::int16_t kKind = 0;

    // The record's values are the two ends, in the order x1, y1, x2, y2, z2, z1.
    XLine(const XEntityExtents& ends, int is3D);
    XLine();

    // Declares the category "LINE" (LGX1 ... LGZ2) over a prototype line.
    static void RegisterRecord(XDico& dico, XLine* prototype);

    void Serialize(platform::Archive& ar) override;
    bool WriteJsonGeometry() override;
    bool WriteDwg(platform::drawing::ObjectId space) override;
    int GetSnapPoints(std::vector<std::array<double, 3>>& points) const override;
    void UpdateDwgEntity() override;
    void ReadDwg(const platform::drawing::ObjectId& id) override;
    bool WriteDgn(platform::drawing::DgElementId owner, int flag) override;
    void ReadDgn(const platform::drawing::DgElementId& id) override;
    bool ClipToWindow(const XClipWindow& window, bool remove) override;
    int GetVertexCount() const override { return 2; }
    void GetVertices(std::vector<XCoord>& list) const override;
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
    void DrawHoverMeasure(XDeviceContext& dc, const XEntityView& view, const double point[3]) override;
    bool IntersectsRect(const double rect[4]) const override;
    XEntity* Clone() const override;
    void TransformByInsert(XInsertPlacement& reference) override;
    void UpdateExtents() override;
    void Flatten() override;
    int HitTest(const double pick[3], double result[3], double tolerance, int vertexTest,
                const XEntityView* view) override;
    void AccumulateMeasures(XEntityMesures& measures) const override;
    std::string GetKindText() const override { return m_b3D == 1 ? "LIGNE3D" : "LIGNE"; }

    // The hover label: the plan length, and the slope in percent when the ends differ in height.
    std::string GetHoverLabel() const;
    double PlanLength() const;
    // Height of the line at a plan point, interpolated along it.
    double HeightAt(double x, double y) const;
    // The polyline form of the line on its layer; null when none can be made.
    XEntity* MakePolyline();
    // The ends, placed through the insert transform when the line is in a block.
    void GetPlacedEnds(double a[3], double b[3]) const;

    // The ends as (x, y, z) for the shared segment operations below, and back.
    void GetEnds(double a[3], double b[3]) const;
    void SetEnds(const double a[3], const double b[3]);

    // First, in the padding that ends the entity's own members.
    std::int32_t m_b3D = 1;
    double m_x1 = 0, m_y1 = 0, m_z1 = 0;
    double m_x2 = 0, m_y2 = 0, m_z2 = 0;
    double m_dBearing = 0;
};

// What every straight entity of two ends a and b, each (x, y, z), does as the
// line does; the callers refresh their own extents.

// The height at a plan point, interpolated from a along the plan length.
double SegmentHeightAt(const double a[3], const double b[3], double x, double y);
// The crossing of the horizontal line at y: a's end counts, b's does not, and
// a horizontal segment never crosses. The number of crossings (0 or 1); out
// as IntersectHorizontal fills it.
int IntersectSegmentHorizontal(const double a[3], const double b[3], double y, std::vector<double>& out,
                               bool withHeight);
// The end nearer the pick (a when equally near) moves along the segment to
// the boundary it meets first, its height extrapolated along the segment;
// out receives the point met. False for a segment shorter than 1e-5 in plan
// or when no boundary is met, the ends then untouched.
bool ExtendSegmentEnd(double a[3], double b[3], const double pick[2], double out[3],
                      const std::vector<XEntity*>& boundaries);
// The point of a split: the foot of the given point on the segment (written
// back into it) with its height. False, the point untouched, within 1e-5 of
// an end or outside the segment's box.
bool SplitSegmentPoint(const double a[3], const double b[3], double point[2], double foot[3]);
// The plan shift of a parallel copy of the line through a along the bearing:
// a distance to the left, or with distance 0 the way from the line to the
// point. False when the point lies on the line.
bool ParallelShift(const double a[3], double bearing, const double point[2], double distance,
                   double shift[2]);
// Where the ray from (px, py) along the bearing meets the segment, and the
// segment's direction there; any output may be null.
bool IntersectRayWithSegment(const double a[3], const double b[3], double px, double py, double bearing,
                             int mode, double* outX, double* outY, double* outBearing);
// Whether the line through a and b parts the rectangle's corners (a segment
// of no length: whether its point is in the rectangle).
bool SegmentCrossesRect(const double a[3], const double b[3], const double rect[4]);
// The ends placed by a block reference, whose null scales become 1.0.
void PlaceSegmentByInsert(XInsertPlacement& reference, double a[3], double b[3]);
// Plan and slope length, count, vertices and direction of the segment.
void AccumulateSegmentMeasures(XEntityMesures& measures, const double a[3], const double b[3]);
