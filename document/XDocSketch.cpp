#include "document/XDocSketch.h"

#include "document/CKestDoc.h"

// Out of line, so that the owning members are destroyed where their types are complete.
XDocSketch::~XDocSketch() = default;

XDocSketch* SketchOf(CKestDoc* doc) {
    return doc;
}
