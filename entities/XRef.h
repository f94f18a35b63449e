// An external reference: a block reference whose block holds another
// drawing's contents, placed by a fit (rotation and one scale for both
// axes). This is its least form: the reading of the other drawing and the
// fit's transformation of the contents come with the external references.
#pragma once

#include "entities/XInsert.h"

class XRef : public XInsert {
public:
    static constexpr std::int16_t kKind = 28;

    XRef();
    // Applies the reference's fit to the contents of its block; counts the
    // requests until the contents exist.
    virtual void TransformBlockContents(bool fit);

    int m_nTransformRequests = 0;
};
