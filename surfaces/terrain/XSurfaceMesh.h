// The surface model as a whole: triangulating a polyline's own vertices,
// appending faces, extents, boundary, the level plane, the height at a
// point, 3D faces read from a drawing and clipping to a polygon.
#pragma once

#include "surfaces/entities/XPolyline.h"

#include <vector>

class XSolid;

// Rebuilds the faces from the vertices by a plan Delaunay triangulation,
// after dropping each vertex within 0.0001 in plan of an earlier one
// (message 54328 with the count). 0 with fewer than three vertices (nothing
// changed) and, after "impossible de trianguler", when the points span no
// area (no face kept); 1 otherwise.
int Triangulate(XPolyline& surface, const TerrainProgress& progress = {});
// Appends the face of three vertices of the surface, all edges visible.
XMaille* AddMaille(XPolyline& surface, XVertex* p1, XVertex* p2, XVertex* p3);
// x min, y min, x max, y max, z max, z min of the faces; untouched without faces.
void GetMeshExtents(const XPolyline& surface, double extents[6]);
// The boundary of the faces as one ring of vertices, pieces and holes one
// after the other.
void GetMeshBoundary(const std::vector<XMaille*>& faces, std::vector<XVertex*>& ring);
// Two level faces over the rectangle (x min, y min, x max, y max); 0 when
// the polyline already has faces.
int MakeHorizontalPlane(XPolyline& surface, const double extents[4], double z);
// The height of the first face holding the plan point.
bool GetElevationAt(const XPolyline& surface, double& z, double x, double y);
// The corners of a 3D face as one or two faces, sharing matching vertices.
bool AddSolidFace(XPolyline& surface, const XSolid& face);
// Deletes the faces whose centroid lies outside the closed polygon.
bool ClipMeshByPolygon(XPolyline& surface, const XPolyline& polygon);
// The vertices sorted by x, then y; equal points keep their order.
void SortVerticesByXY(const XPolyline& polyline, std::vector<XVertex*>& sorted);
