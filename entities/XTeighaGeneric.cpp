#include "entities/XTeighaGeneric.h"

KST_IMPLEMENT_SERIAL(XTeighaGeneric, "XTeighaGeneric", 0)

XTeighaGeneric::XTeighaGeneric() {
    m_nKind = kKind;
}

XTeighaGeneric::XTeighaGeneric(const XEntityExtents& extents) : XEntity(extents) {
    m_nKind = kKind;
}

std::array<double, 3> XTeighaGeneric::GetVertex(int) const {
    return {(m_extents.xmin + m_extents.xmax) / 2, (m_extents.ymin + m_extents.ymax) / 2,
            (m_extents.zmax + m_extents.zmin) / 2};
}
