// How the faces of surfaces hang together: a surface falls apart into its
// connected pieces, is cut along a line whose vertices are doubled so that
// the faces on either side part, and is crossed with another surface along
// the lines where their faces meet.
#pragma once

#include "surfaces/entities/XPolyline.h"

#include <memory>
#include <vector>

// Moves every connected piece of the faces (faces touching at one corner
// hang together) but the last into new surfaces appended to pieces, on no
// layer; whether one was made.
bool SplitMeshComponents(XPolyline& surface, std::vector<std::unique_ptr<XPolyline>>& pieces);
// Forces the line in as a breakline and doubles the surface vertices along
// it so that the faces on either side part; the pieces that fall off go to
// pieces, on no layer. False without faces or when the line does not lie on
// the surface.
bool CutMeshAlong(XPolyline& surface, const XPolyline& line, std::vector<std::unique_ptr<XPolyline>>& pieces);
// The lines along which the faces of the two surfaces cross, chained into
// polylines appended to lines; the size of lines (0 at once when either has
// no face).
int IntersectMeshes(const XPolyline& surface, const XPolyline& other,
                    std::vector<std::unique_ptr<XPolyline>>& lines);
