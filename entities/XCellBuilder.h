// Copies a cell definition (a model of the cell library) into the drawing
// as a cell: the model's graphic elements cloned into a new cell header,
// its reference attachments expanded into nested cells.
//
// The cell is built at the origin, as the model defines it; the caller then
// places it (scale, turn, insertion point). A reference to a cell on the
// chain being built is circular: "Référence circulaire sur la cellule %s"
// is shown once for the whole build, and the build fails, leaving no cell.
// A model that cannot be read gives "Impossible de charger la cellule %s".
#pragma once

#include "platform/drawing/DgElementId.h"

class XEntityDocument;

namespace platform::drawing {
class DgReferenceAttachmentHeader;
}

// The turn of a reference attachment, the angle of its x axis in [0, 2pi),
// and its scale (1.0 for one too small to place anything).
double AttachmentTurn(const platform::drawing::DgReferenceAttachmentHeader& attachment);
double AttachmentScale(const platform::drawing::DgReferenceAttachmentHeader& attachment);

// The new cell (2D, or 3D with is3d) in the owner, a model or a cell header
// of the drawing's DGN database; null after a failure (the message shown).
// Copied elements whose level changed name on the way move to the
// document's layer named by the source level's number, when there is one.
platform::drawing::DgElementId BuildCellFromModel(XEntityDocument* document,
                                                  platform::drawing::DgElementId sourceModel,
                                                  platform::drawing::DgElementId owner, bool is3d);
