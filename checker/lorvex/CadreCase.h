// Where the normalised sheet frame goes for a view centre: sheets are
// cells 140 wide and 100 high; the frame's origin is the cell's lower-left
// corner in x and its upper edge in y, the quotients cut towards zero.
#pragma once

#include "platform/drawing/Geometry.h"

platform::drawing::Point3d PointInsertionCase(const platform::drawing::Point3d& centre);
