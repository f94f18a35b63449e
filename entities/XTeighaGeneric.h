// The stand-in for an object of the drawing database that no entity class
// describes (an element drawn with the drawing's own commands, or imported).
//
// Its layer, line type, colour, line-type scale and extents are read from
// the object, whose id it takes; its geometry stays in the database, which
// also draws it. It writes nothing into the document archive and never makes
// or rewrites an object of its own: the document makes wrappers again from
// its drawing after every read. The property setters of the base still push
// a new colour, layer or line type to the wrapped object.
#pragma once

#include "entities/XEntity.h"

class XTeighaGeneric : public XEntity {
    KST_DECLARE_SERIAL(XTeighaGeneric)

public:
    static constexpr std::int16_t kKind = 31;

    XTeighaGeneric();
    explicit XTeighaGeneric(const XEntityExtents& extents);

    void Serialize(platform::Archive& ar) override {}
    bool WriteDwg(platform::drawing::ObjectId space) override { return false; }
    bool WriteDgn(platform::drawing::DgElementId owner, int flag) override { return false; }
    void UpdateDwgEntity() override {}
    int GetVertexCount() const override { return 1; }
    // The centre of its extents, whatever the index: grips and searches for
    // the nearest vertex use that one point.
    std::array<double, 3> GetVertex(int number) const override;
    void AddZ(double dz) override {}
    void Draw(XDeviceContext& dc, const XEntityView& view, bool withPen) override {}
    void DrawVector(AdaptedDC& device, bool withProperties) override {}
    void Flatten() override {}
};
