// Folding the observations measured on a plane (a facade, a wall) into the
// plan beside the drawing, and back, and the plane list that chooses the
// plane the next observations are measured on.
#pragma once

#include "geodesy/CProjectionPlane.h"

#include <functional>
#include <vector>

class CKestDoc;
class CVisee;

// Every observation attached to the plane whose third plane coordinate is
// still 0 takes it from its Z and goes through the plane into the plan;
// UnfoldPlaneVisees takes those that went back into the plane, Z taking the
// third coordinate again. With updateCodes the coded objects of every
// observation of the plane are rebuilt. The count moved; a plane index
// outside the document's planes moves nothing.
int FoldPlaneVisees(CKestDoc& doc, int plane, bool updateCodes);
int UnfoldPlaneVisees(CKestDoc& doc, int plane, bool updateCodes);

// The plane a new plane of the list starts from: the two last observations
// as its first two points, the third one metre above the second, and the
// folded drawing set 100 m right of the drawing's extent. Fewer than two
// observations start from zero points.
CProjectionPlane NewFoldingPlane(const CKestDoc& doc);

// The plane at index replaced by the edited one: its observations unfolded
// first, then folded again through the new plane with their coded objects
// rebuilt. False, nothing changed, for an index outside the planes.
bool ReplaceFoldingPlane(CKestDoc& doc, int index, const CProjectionPlane& edited);

// The list's choice confirmed: item 0 ("Aucune") ends the current plane's
// session; item n makes plane n - 1 current.
void ChooseFoldingPlane(CKestDoc& doc, int item);

// The plane list (dialog 11353, installed by the drawing view's windows):
// true on OK. None installed: the fold command stays greyed.
using PlaneListDialog = std::function<bool(CKestDoc& doc)>;
PlaneListDialog& PlaneListDialogHook();

// The plane list, then, on OK, the current plane's observations folded into
// the plan (their coded objects rebuilt when the options say so). False
// when the list was cancelled or none is installed.
bool FoldPlaneFromDialog(CKestDoc& doc);

// The plane list, then, on OK, each observation given attached to the
// current plane (one folded through an earlier plane is unfolded first; with
// no current plane it is attached to none). False when the list was
// cancelled or none is installed.
bool AttachSelectionToPlane(CKestDoc& doc, const std::vector<CVisee*>& selection);
