// The drawing-generation commands over a frame or a walk of points: the tint
// along the inner edge of a perimeter (or of stored contours), the grid of
// crosses with the frame's coordinates, and the points at round altitudes
// between successive surveyed points. Each asks for a codification, shows
// its dialog, writes its settings back and puts what it draws on the chosen
// layers; the geometry comes from surfaces/editing.
#pragma once

#include "surfaces/ui/CCarroyageDialog.h"
#include "surfaces/ui/CInterpolationDialog.h"
#include "surfaces/ui/CTeintePerimetreDialog.h"

#include <functional>
#include <vector>

class CContour;
class CKestDoc;
class QWidget;

// Runs the command's dialog over the choice; false on anything but OK.
// Given so that a test can answer in its place.
using XTeinteDialogRunner = std::function<bool(XTeinteChoice&)>;
using XCarroyageDialogRunner = std::function<bool(XCarroyageChoice&)>;
using XInterpolationDialogRunner = std::function<bool(XInterpolationChoice&)>;

// contours: the contours chosen in the contour list (dialog 498, each with
// its own colour, as a wide polyline), or null for a typed perimeter (499).
// A perimeter whose parallel cannot be built is named in a message and the
// others are still tinted. The number of perimeters tinted.
int GenerateTeintePerimetre(CKestDoc& doc, const std::vector<CContour*>* contours, QWidget* parent,
                            const XTeinteDialogRunner& runDialog = {});

// The frame starts from the one selected polyline, if any. 1 when drawn.
int GenerateCarroyage(CKestDoc& doc, QWidget* parent, const XCarroyageDialogRunner& runDialog = {});

// The number of points created.
int InterpolatePoints(CKestDoc& doc, QWidget* parent, const XInterpolationDialogRunner& runDialog = {});
