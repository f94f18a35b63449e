// The grip and snap points of an object class, replaceable per class.
//
// The view's grip manager and object snap ask the extension attached to an
// entity's class first; a class without one keeps the standard points
// (OsnapPoints). An extension is attached to the kind its objects are filed
// as (their DXF name), so our own classes derived from a standard entity
// share the standard class's extension. Extensions are not owned: whoever
// attaches one removes it before it goes.
#pragma once

#include "platform/drawing/Geometry.h"
#include "platform/drawing/OsnapPoints.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace platform::drawing {

class DbEntity;

// The results of the operations.
inline constexpr int kGripOk = 0;
inline constexpr int kGripNotApplicable = 3; // refused, or left to the standard points
inline constexpr int kGripNoPoint = 4;       // no point can be built from the input
inline constexpr int kGripOffAxes = 148;     // the entity is not in the plane of the user axes

// One grip: its point and the number its extension knows it by.
struct GripData {
    Point3d point{0, 0, 0};
    std::uintptr_t appData = 0;
};

class GripPointsExtension {
public:
    // For the extensions outside the namespace.
    using GripData = platform::drawing::GripData;
    using Point3d = platform::drawing::Point3d;
    using Vector3d = platform::drawing::Vector3d;
    using Matrix3d = platform::drawing::Matrix3d;
    using DbEntity = platform::drawing::DbEntity;
    using OsnapKind = platform::drawing::OsnapKind;

    virtual ~GripPointsExtension() = default;

    // Operations append to the arrays they are given. An entity of another
    // class than the extension's raises DrawingError NotThatKindOfClass.

    // The grip-data form: by default the points of the point form, numbered
    // from 1 in their order.
    virtual int GetGripPoints(const DbEntity& entity, std::vector<GripData>& grips, double viewUnitSize,
                              int gripSize, const Vector3d& viewDirection, int flags) const;
    virtual int GetGripPoints(const DbEntity& entity, std::vector<Point3d>& points) const = 0;
    // By default each grip's number less one, through the index form.
    virtual int MoveGripPointsAt(DbEntity& entity, const std::vector<const GripData*>& grips,
                                 const Vector3d& offset, int flags);
    virtual int MoveGripPointsAt(DbEntity& entity, const std::vector<int>& indices,
                                 const Vector3d& offset) = 0;
    virtual int GetStretchPoints(const DbEntity& entity, std::vector<Point3d>& points) const = 0;
    virtual int MoveStretchPointsAt(DbEntity& entity, const std::vector<int>& indices,
                                    const Vector3d& offset) = 0;
    // last is null without a previous point; worldToEye is the view's.
    virtual int GetOsnapPoints(const DbEntity& entity, OsnapKind mode, std::int64_t marker,
                               const Point3d& pick, const Point3d* last, const Matrix3d& worldToEye,
                               std::vector<Point3d>& points) const = 0;
};

// Attaches the extension to the class of a DXF name, in the place of any
// other; removing leaves the class with the standard points.
void AddGripPointsExtension(std::string_view dxfName, GripPointsExtension* extension);
void RemoveGripPointsExtension(std::string_view dxfName);
GripPointsExtension* FindGripPointsExtension(std::string_view dxfName);
GripPointsExtension* FindGripPointsExtension(const DbEntity& entity);

} // namespace platform::drawing
