#include "entities/XTeighaGeneric.h"

KST_IMPLEMENT_SERIAL(XTeighaGeneric, "XTeighaGeneric", 0)

XTeighaGeneric::XTeighaGeneric() {
    m_nKind = kKind;
}

XTeighaGeneric::XTeighaGeneric(const XEntityExtents& extents) : XEntity(extents) {
    m_nKind = kKind;
}
