// The edits the polyline tool offers on a surface: meshing the inside of a
// closed polyline, deleting the faces at a point, swapping a diagonal and
// merging two surfaces.
#pragma once

#include "surfaces/entities/XPolyline.h"

#include <memory>

// A new surface of the closed polyline's vertices, without the faces whose
// centroid lies outside it; null without vertices or when the vertices make
// no surface.
std::unique_ptr<XPolyline> MeshInside(XPolyline& outline, bool batch);
// Deletes every face hit at the point and the vertices no face uses any
// more; false without faces.
bool DeleteMeshFacesAt(XPolyline& surface, const double point[3], double tolerance, const XEntityView* view);
// Swaps the diagonal picked at the point when the two faces beside it make
// a convex quadrilateral.
bool FlipMeshEdge(XPolyline& surface, const double point[3], double tolerance, const XEntityView* view);
// Takes the other surface's faces and vertices, one vertex per shared
// point; the other is emptied (the caller removes it from the document).
bool MergeMesh(XPolyline& surface, XPolyline& other);
