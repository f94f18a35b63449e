// The box of an entity, in the order its constructors and records use:
// x minimum, y minimum, x maximum, y maximum, z maximum, z minimum.
//
// Creators also pass two points through it (x1, y1, x2, y2, z2, z1) to build
// a line, so a box is not always ordered: NormalizeExtents orders it.
#pragma once

#include <utility>

struct XEntityExtents {
    double xmin = 0, ymin = 0, xmax = 0, ymax = 0, zmax = 0, zmin = 0;
};

inline void NormalizeExtents(XEntityExtents& e) {
    if (e.xmin > e.xmax) std::swap(e.xmin, e.xmax);
    if (e.ymin > e.ymax) std::swap(e.ymin, e.ymax);
    if (e.zmin > e.zmax) std::swap(e.zmin, e.zmax);
}
