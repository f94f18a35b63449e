#include "entities/XRef.h"

XRef::XRef() {
    m_nKind = kKind;
}

void XRef::TransformBlockContents(bool fit) {
    if (fit) ++m_nTransformRequests;
}
