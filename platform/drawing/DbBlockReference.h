// A block reference: a block record placed at a position with scales, a
// rotation and a normal, with the attributes it owns.
//
// The block's entities stay in block coordinates; BlockTransform maps them
// into the space of the reference (the block's origin goes to the position).
#pragma once

#include "platform/drawing/DbEntity.h"

#include <memory>
#include <vector>

namespace platform::drawing {

class DbAttribute;

class DbBlockReference : public DbEntity {
public:
    DbBlockReference() = default;
    DbBlockReference(const Point3d& position, ObjectId block)
        : m_position(position), m_block(block.GetHandle()) {}
    DbBlockReference* AsBlockReference() noexcept override { return this; }

    ObjectId BlockTableRecord() const { return ObjectId(GetDatabase(), m_block); }
    void SetBlockTableRecord(ObjectId block);
    const Point3d& Position() const { return m_position; }
    void SetPosition(const Point3d& p);
    const Vector3d& ScaleFactors() const { return m_scale; }
    // InvalidInput for a zero factor.
    void SetScaleFactors(const Vector3d& s);
    double Rotation() const { return m_rotation; }
    void SetRotation(double radians);
    const Vector3d& Normal() const { return m_normal; }
    void SetNormal(const Vector3d& n);
    Matrix3d BlockTransform() const;

    // The reference must be in a database and open for write.
    ObjectId AppendAttribute(std::unique_ptr<DbAttribute> attribute);
    std::vector<ObjectId> Attributes() const;

    bool GetGeomExtents(Extents3d& extents) const override;
    void WorldDraw(Drawer& drawer) const override;
    void TransformBy(const Matrix3d& m) override;
    const char* DxfName() const override { return "INSERT"; }
    void DxfOutFields(DxfOut& out) const override;
    void DxfInFields(DxfIn& in) override;
    void DxfOutOwned(DxfOut& out) const override;
    const char* OwnedKind() const override { return m_fileHasAttributes ? "ATTRIB" : nullptr; }
    void AppendOwned(std::unique_ptr<DbEntity> owned) override;

    // Nesting deeper than this is taken for a cycle and not followed.
    static constexpr int kMaxNesting = 64;

private:
    Point3d m_position{0, 0, 0};
    Vector3d m_scale{1, 1, 1};
    Vector3d m_normal = Vector3d::UnitZ();
    double m_rotation = 0;
    Handle m_block = 0;
    std::vector<Handle> m_attributes;
    bool m_fileHasAttributes = false;
};

} // namespace platform::drawing
