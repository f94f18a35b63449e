// The 3D faces collected from an imported drawing, joined into one surface
// polyline per layer (in the order of each layer's first face). The faces
// are consumed; the polylines take the first face's layer, colour, line type
// and map, and are neither in a document nor mirrored yet: the caller adds
// them, updates their extents and writes their mirrors.
#pragma once

#include "surfaces/entities/XPolyline.h"

#include <memory>
#include <vector>

class XSolid;

std::vector<std::unique_ptr<XPolyline>> JoinImportedFaces(std::vector<std::unique_ptr<XSolid>>& faces);
