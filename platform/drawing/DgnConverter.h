// Brings the drawing of a DGN-style database into a new DWG-style one, so
// that a DGN V7 file can be drawn in a drawing of the DWG back-end.
//
// Each level becomes a layer named by its level name (its number when it
// has none) with the level's colour; lines, line strings and shapes, arcs
// and ellipses and texts become their DWG kinds on the layer of their
// level, in the element's colour. Cells and the kinds without a DWG
// counterpart here are counted as skipped, under their element type.
#pragma once

#include "platform/drawing/DxfReader.h"

#include <memory>

namespace platform::drawing {

class Database;
class DgnDatabase;

// Throws DrawingError when an element cannot be brought over (the new
// database is then dropped).
std::unique_ptr<Database> ConvertDgnToDwg(const DgnDatabase& dgn, DxfReadReport* skipped = nullptr);

} // namespace platform::drawing
