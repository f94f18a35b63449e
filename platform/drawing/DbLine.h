// A straight segment between two 3D points.
#pragma once

#include "platform/drawing/DbEntity.h"

#include <cstddef>
#include <memory>

namespace platform::drawing {

class DbLine : public DbEntity {
public:
    // A drawing holds them by the million: they come from the pool of their
    // size (platform/system/SlotPool.h).
    static void* operator new(std::size_t size);
    static void operator delete(void* p, std::size_t size) noexcept;

    DbLine() = default;
    DbLine(const Point3d& start, const Point3d& end) : m_start(start), m_end(end) {}

    const Point3d& StartPoint() const { return m_start; }
    void SetStartPoint(const Point3d& p);
    const Point3d& EndPoint() const { return m_end; }
    void SetEndPoint(const Point3d& p);
    double Thickness() const;
    void SetThickness(double t);
    const Vector3d& Normal() const;
    void SetNormal(const Vector3d& n);

    bool GetGeomExtents(Extents3d& extents) const override;
    void WorldDraw(Drawer& drawer) const override;
    void TransformBy(const Matrix3d& m) override;
    const char* DxfName() const override { return "LINE"; }
    void DxfOutFields(DxfOut& out) const override;
    void DxfInFields(DxfIn& in) override;

protected:
    // A thickness or a normal other than the z axis: few lines have either,
    // and a drawing of a million lines does not carry room for them.
    struct LineSide : EntitySide {
        Vector3d normal = Vector3d::UnitZ();
        double thickness = 0;
    };
    std::unique_ptr<Side> MakeSide() const override { return std::make_unique<LineSide>(); }

private:
    void SetExtrusion(const Vector3d& normal, double thickness);

    Point3d m_start{0, 0, 0}, m_end{0, 0, 0};
};

} // namespace platform::drawing
