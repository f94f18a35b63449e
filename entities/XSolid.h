// The filled four-corner figure of the drawing: a solid, a trace or a 3D face.
//
// Corners keep the order in which the DWG classes store them: a solid or a
// trace is outlined 1, 2, 4, 3 (a rectangle is stored lower left, lower
// right, upper left, upper right), a face 1, 2, 3, 4. The figure is outlined,
// never filled, on screen and on the vector device. It is mirrored in the
// DWG-style database only: in the DGN back-end it lives in the document.
#pragma once

#include "entities/XEntity.h"

class XSolid : public XEntity {
    KST_DECLARE_SERIAL(XSolid)

public:
    static constexpr std::int16_t kKind = 8;
    enum Kind : std::uint32_t { kSolid = 0, kTrace = 1, kFace = 2 };

    // The corners of the box (z 0) in the crossed order of a solid.
    XSolid(const XEntityExtents& box, std::uint32_t kind);
    XSolid();

    // Declares the category "SOLIDE" (SOX1 ... SOZ4) over a prototype solid.
    static void RegisterRecord(XDico& dico, XSolid* prototype);

    void Serialize(platform::Archive& ar) override;
    bool WriteJsonGeometry() override;
    bool WriteDwg(platform::drawing::ObjectId space) override;
    bool WriteDgn(platform::drawing::DgElementId, int) override { return false; }
    void UpdateDwgEntity() override;
    void ReadDwg(const platform::drawing::ObjectId& id) override;
    int GetVertexCount() const override { return 4; }
    void GetVertices(std::vector<XCoord>& list) const override;
    std::array<double, 3> GetVertex(int number) const override;
    HandleCursor GetHandleCursor(int) const override { return XEntity::GetHandleCursor(5); }
    void ScaleAbout(double cx, double cy, double cz, double factor) override;
    void Move(const double from[3], const double to[3]) override;
    XEntity* Copy(const double from[3], const double to[3]) override;
    void Rotate2(const double centre[2], double angle) override;
    void AddZ(double dz) override;
    void Scale(const double centre[3], double factor) override;
    void Draw(XDeviceContext& dc, const XEntityView& view, bool withPen) override;
    void DrawVector(AdaptedDC& device, bool withProperties) override;
    XEntity* Clone() const override;
    void TransformByInsert(XInsertPlacement& reference) override;
    void UpdateExtents() override;
    void Flatten() override;
    std::string GetKindText() const override;

    // The corners in outline order (1, 2, 4, 3, or 1, 2, 3, 4 for a face),
    // through the insert transform in a block.
    std::array<std::array<double, 3>, 4> OutlineCorners(bool withHeights) const;

    double m_corners[4][3] = {};
    std::uint16_t m_edgeFlags = 0;
    std::uint32_t m_kind = kSolid;
};
