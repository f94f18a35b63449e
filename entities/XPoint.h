// The point entity: one 3D position drawn as a small cross.
//
// Its mirror is a point of the DWG-style database, or a line element with
// equal ends in the DGN-style one; unlike the line, changing the point does
// not rewrite the mirror until the mirror's update is called.
#pragma once

#include "entities/XEntity.h"

// The GML point of a position converted to the target system, its lines
// opened by the indent (the position line two blanks further); false when
// the conversion fails.
bool WriteGmlPoint(std::string& out, const std::string& id, int dimension, const XGmlTarget& target,
                   const double position[3], const std::string& indent);

class XPoint : public XEntity {
    KST_DECLARE_SERIAL(XPoint)

public:
    static constexpr std::int16_t kKind = 3;

    // Position (x minimum, y minimum, z minimum) of the record; the extents stay the record's.
    explicit XPoint(const XEntityExtents& extents);
    XPoint(const XEntityExtents& extents, double z);
    XPoint();

    // Declares the category "POINT" (PTX, PTY, PTZ) over a prototype point.
    static void RegisterRecord(XDico& dico, XPoint* prototype);

    void Serialize(platform::Archive& ar) override;
    bool WriteDwg(platform::drawing::ObjectId space) override;
    void UpdateDwgEntity() override;
    void ReadDwg(const platform::drawing::ObjectId& id) override;
    // A line element with equal ends; reading it back takes its position,
    // and a change of the point moves its element.
    bool WriteDgn(platform::drawing::DgElementId owner, int flag) override;
    void ReadDgn(const platform::drawing::DgElementId& id) override;
    void UpdateDgnElement() override;
    int GetVertexCount() const override { return 1; }
    std::array<double, 3> GetVertex(int) const override { return {m_x, m_y, m_z}; }
    void ScaleAbout(double cx, double cy, double cz, double factor) override;
    void Move(const double from[3], const double to[3]) override;
    XEntity* Copy(const double from[3], const double to[3]) override;
    void Rotate2(const double centre[2], double angle) override;
    void AddZ(double dz) override { m_z += dz; }
    void Draw(XDeviceContext& dc, const XEntityView& view, bool withPen) override;
    void DrawVector(AdaptedDC& device, bool withProperties) override;
    bool IntersectsRect(const double rect[4]) const override;
    XEntity* Clone() const override;
    void TransformByInsert(XInsertPlacement& reference) override;
    void UpdateExtents() override;
    void Flatten() override { m_z = 0; }
    int HitTest(const double pick[3], double result[3], double tolerance, int vertexTest,
                const XEntityView* view) override;
    bool WriteGml(std::string& out, const std::string& id, int dimension, const XGmlTarget& target) override;

    // The position, placed through the insert transform when the point is in a block.
    std::array<double, 3> GetPlacedPosition() const;

    double m_x = 0, m_y = 0, m_z = 0;
    double m_dSpare = 0;
};
