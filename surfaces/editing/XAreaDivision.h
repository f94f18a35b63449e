// The area division of a closed polyline: the cut by a straight line into
// two closed pieces, and the searches for the line that cuts off a parcel of
// a requested area, moved parallel to itself or turned about a vertex.
#pragma once

#include "surfaces/entities/XPolyline.h"

#include <memory>

// The two closed pieces of the closed polyline on either side of the line
// through the plan point at the bearing, the walk starting at start in the
// first piece (startInFirst) or the second; a piece crossed by nothing stays
// empty. Null, after message 57462, when start is not one of the vertices.
// The pieces are on no layer.
std::unique_ptr<XPolyline> SplitByLine(const XPolyline& polyline, const XVertex* start,
                                       const double linePoint[2], double bearing, bool startInFirst,
                                       std::unique_ptr<XPolyline>& second);
// The parcel of the area holding the vertex, cut off by a line of the
// bearing, within 0.0005; the rest in remainder. Null when the area asked
// is not below the polyline's or, after message 54332 (missed set), when no
// line on the vertex's side meets it.
std::unique_ptr<XPolyline> DivideByParallelLine(const XPolyline& polyline, const XVertex* vertex, double area,
                                                double bearing, std::unique_ptr<XPolyline>& remainder,
                                                bool* missed = nullptr);
// The same with a line through the vertex, the parcel holding the side from
// the vertex to otherEnd (one of its neighbours).
std::unique_ptr<XPolyline> DivideByPivotLine(const XPolyline& polyline, const XVertex* vertex,
                                             const XVertex* otherEnd, double area,
                                             std::unique_ptr<XPolyline>& remainder, bool* missed = nullptr);
