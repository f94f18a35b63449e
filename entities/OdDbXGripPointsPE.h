// The program's own grips and snaps for the circles and lightweight
// polylines of the DWG view, attached to those classes at start-up.
//
// A circle has its four quadrants (in the world x and y directions) and its
// centre as grips: the centre moves it, a quadrant sets the radius. A
// polyline has its vertices and the midpoints of its arcs, which reshape the
// arc through them; the polylines whose shape the program regenerates (a
// contour line, the outline of certain code objects) refuse grips.
//
// The polyline grips have one numbering for every operation: each vertex,
// then right after it the midpoint of the arc that starts at it when there
// is one, so that a grip index always moves the point that grip shows.
#pragma once

#include "platform/drawing/GripPoints.h"

class XEntity;

class OdDbXCircleGripPointsPE : public platform::drawing::GripPointsExtension {
public:
    int GetGripPoints(const DbEntity& entity, std::vector<GripData>& grips, double viewUnitSize, int gripSize,
                      const Vector3d& viewDirection, int flags) const override;
    int GetGripPoints(const DbEntity& entity, std::vector<Point3d>& points) const override;
    int MoveGripPointsAt(DbEntity& entity, const std::vector<const GripData*>& grips, const Vector3d& offset,
                         int flags) override;
    int MoveGripPointsAt(DbEntity& entity, const std::vector<int>& indices, const Vector3d& offset) override;
    int GetStretchPoints(const DbEntity& entity, std::vector<Point3d>& points) const override;
    int MoveStretchPointsAt(DbEntity& entity, const std::vector<int>& indices,
                            const Vector3d& offset) override;
    int GetOsnapPoints(const DbEntity& entity, OsnapKind mode, std::int64_t marker, const Point3d& pick,
                       const Point3d* last, const Matrix3d& worldToEye,
                       std::vector<Point3d>& points) const override;
};

class OdDbXPolylineGripPointsPE : public platform::drawing::GripPointsExtension {
public:
    // Whether the entity a polyline mirrors has its shape made by the
    // program (the application knows the classes concerned).
    using RegeneratedTest = bool (*)(const XEntity& mirrored);

    explicit OdDbXPolylineGripPointsPE(RegeneratedTest regenerated = nullptr) : m_regenerated(regenerated) {}
    void SetRegeneratedTest(RegeneratedTest test) { m_regenerated = test; }

    int GetGripPoints(const DbEntity& entity, std::vector<Point3d>& points) const override;
    int MoveGripPointsAt(DbEntity& entity, const std::vector<int>& indices, const Vector3d& offset) override;
    int GetStretchPoints(const DbEntity& entity, std::vector<Point3d>& points) const override;
    int MoveStretchPointsAt(DbEntity& entity, const std::vector<int>& indices,
                            const Vector3d& offset) override;
    int GetOsnapPoints(const DbEntity& entity, OsnapKind mode, std::int64_t marker, const Point3d& pick,
                       const Point3d* last, const Matrix3d& worldToEye,
                       std::vector<Point3d>& points) const override;

private:
    RegeneratedTest m_regenerated = nullptr;
};

// Attaches both extensions (held for the whole run) to the circle and
// lightweight-polyline classes, and takes them off again.
void RegisterGripPointsExtensions(OdDbXPolylineGripPointsPE::RegeneratedTest regenerated);
void UnregisterGripPointsExtensions();
