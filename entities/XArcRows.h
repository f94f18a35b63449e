// The rows by which a drawing read back makes arcs, circles and solids.
//
// Each answers the entity that reads an object or element of its kinds back
// (through its ReadDwg or ReadDgn), or null for any other kind, so that the
// walks of block records, cells and models can try them in turn.
#pragma once

#include <memory>

class XEntity;

namespace platform::drawing {
class DbObject;
class DgElement;
} // namespace platform::drawing

// ARC makes an arc; CIRCLE and ELLIPSE a circle; SOLID, TRACE and 3DFACE a
// solid of kind 0, 1 or 2.
std::unique_ptr<XEntity> CurveEntityForDwg(const platform::drawing::DbObject& object);
// Elements of types 16 (arc) and 11 (curve) make an arc, 15 (ellipse) a circle.
std::unique_ptr<XEntity> CurveEntityForDgn(const platform::drawing::DgElement& element);
