// Breaklines and draping: a polyline laid over a surface model, and a 3D
// line forced into it so that the surface follows the line's own heights.
#pragma once

#include "surfaces/entities/XPolyline.h"

#include <memory>
#include <vector>

// Forces a 3D line into the surface: its vertices and its crossings of the
// face edges become surface vertices. 0 without faces or for a 2D line.
int ApplyBreakline(XPolyline& surface, const XPolyline& line);
// The runs of vertices with a height (not 0) as new polylines of more than
// one vertex, appended; the size of pieces.
int SplitAtUnknownHeights(const XPolyline& line, std::vector<std::unique_ptr<XPolyline>>& pieces);
// The line laid over the surface: its points on the surface and its
// crossings of the face edges, in order; null when nothing lies on it.
std::unique_ptr<XPolyline> DrapeOnMesh(const XPolyline& line, const XPolyline& surface,
                                       bool heightsFromSurface);
