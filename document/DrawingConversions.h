// Whole-drawing clean-ups that the drawing view's commands hand to the
// document: the altitude texts of the coded objects taken away, and the
// drawing's lines turned into polylines.
#pragma once

class XDocDrawing;

// Takes every node's altitude text (its second label) out of its coded
// object and deletes it with its drawing-database mirror; each object that
// lost one is measured again. The objects' other graphics, the altitudes
// shown as block attributes and the texts of the drawing itself stay.
// Returns the number of texts deleted (the site is marked modified when
// any went).
int DeleteAltitudes(XDocDrawing& doc);

// Replaces each line of the drawing (not those inside blocks or coded
// objects) by a two-vertex polyline with the same ends on the same layer,
// with its colour and line type; the line leaves the drawing database and
// is deleted. A line no polyline can be made for stays. Returns the number
// replaced (the site is marked modified when any was).
int ConvertLinesToPolylines(XDocDrawing& doc);
