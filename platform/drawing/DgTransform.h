// Moving, turning and scaling elements of the DGN-style database in place.
//
// Points go through the whole affine map; the sizes and angles of arcs,
// texts and tags follow the map in plan (the turn of its x axis and its
// mean scale), since the file form keeps them as numbers, not as vectors.
// A mirroring map runs arcs the other way. Complex elements take their
// components with them; a cell composes the map with its own placement.
#pragma once

#include "platform/drawing/DgElementId.h"
#include "platform/drawing/Geometry.h"

namespace platform::drawing {

class DgnDatabase;

// Throws DrawingError when the element cannot be opened for write.
void TransformDgElement(DgnDatabase& db, DgElementId id, const Matrix3d& m);

} // namespace platform::drawing
