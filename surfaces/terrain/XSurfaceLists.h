// The vertex and face lists of a polyline, opened to the surface operations
// of this library (triangulation, breaklines, cuts, mesh edits), which
// rebuild them in place where the polyline's own interface only appends.
// Nothing else reaches the lists this way.
#pragma once

#include "surfaces/entities/XPolyline.h"

class XSurfaceLists {
public:
    static XPolyline::VertexList& Vertices(XPolyline& polyline) { return polyline.m_vertices; }
    static const XPolyline::VertexList& Vertices(const XPolyline& polyline) { return polyline.m_vertices; }
    static XPolyline::FaceList& Faces(XPolyline& polyline) { return polyline.m_faces; }
    static const XPolyline::FaceList& Faces(const XPolyline& polyline) { return polyline.m_faces; }
    // What the polyline does as a vertex leaves its list.
    static void VertexLeaving(XPolyline& polyline, const XVertex& vertex) { polyline.VertexLeaving(vertex); }
};
