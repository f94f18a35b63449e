// The mesh command over the survey document: the observations (passed, or
// named by the dialog's point formula) become one surface point each, the
// points are triangulated, the breaklines of the chosen layer are forced in,
// the contour lines drawn, and the surface put on its layer.
#pragma once

#include <vector>

class CKestDoc;
class CVisee;
class QWidget;
class XPolyline;

// The surface put on the document's mesh layer, or null: Cancel, no
// codification, a layer or formula that fails, fewer than three usable
// points (said so), no face, or the surface not wanted. Batch mode shows no
// dialog and meshes on layer "0" without breaklines or contours.
XPolyline* GenerateMaillage(CKestDoc& doc, std::vector<CVisee*> observations, bool batch, QWidget* parent);

// The points of the document inside or on the closed polyline, with a
// height, meshed and clipped to it; 54088 when none lies inside.
XPolyline* GenerateMaillageInside(CKestDoc& doc, const XPolyline& zone, QWidget* parent);
