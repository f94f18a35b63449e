// An object of another program embedded in the drawing.
//
// Embedding does not exist on this platform: no object can be created or
// shown. The entity keeps its common record (with its box) through the
// archive and draws that box as a thin frame, so that an embedded object
// read from a site keeps its place. Its item belongs to the document's list
// of items; the entity only points at it.
#pragma once

#include "entities/XEntity.h"

#include <cstdint>

class CDrawItem;

class CDrawOleObj : public XEntity {
    KST_DECLARE_SERIAL(CDrawOleObj)

public:
    CDrawOleObj();
    explicit CDrawOleObj(const XEntityExtents& extents);

    // The common record only.
    void Serialize(platform::Archive& ar) override;
    void Draw(XDeviceContext& dc, const XEntityView& view, bool withPen) override;
    void DrawVector(AdaptedDC& device, bool withProperties) override {}
    // Embedded objects are not copied.
    XEntity* Clone() const override { return nullptr; }

    CDrawItem* m_pItem = nullptr; // the document's, not owned
    void* m_pSecond = nullptr;    // not used by the class
    // The extent of the object in its own units, as its item last told it.
    std::int32_t m_nItemWidth = 0, m_nItemHeight = 0;
};
