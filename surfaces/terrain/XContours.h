// Contour lines of a surface model: each face edge cut at the multiples of
// the step, the cut points of one level inside one face joined into
// segments, the segments chained into polylines.
#pragma once

#include "surfaces/entities/XPolyline.h"

#include <functional>
#include <memory>

class XEntityLayer;

// Contours at every multiple of the step, cut on edges shorter in plan than
// the threshold and chained into polylines on the layer (through the
// surface's document, or handed to place when given). 0 when the user
// stopped it with Escape, or when the step would give over
// XPolyline::kMaxContourLevels levels (refused with message 54336 before any
// cut).
int CreateContours(XPolyline& surface, double step, XEntityLayer* layer, int threeDimensional,
                   double threshold, const std::function<void(std::unique_ptr<XPolyline>)>& place = {},
                   const TerrainProgress& progress = {});
