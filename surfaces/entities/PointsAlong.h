// Points of a polyline at growing distances from its start (a row of
// hatches, ticks or blocks): each is found from the segment of the one
// before instead of from the start, with the answers of
// XPolyline::GetPointAtDistance. A shorter distance starts again from the start.
#pragma once

#include "surfaces/entities/XPolyline.h"

class PointsAlong {
public:
    explicit PointsAlong(const XPolyline& line) : m_line(line), m_at(line.GetVertexList().begin()) {}
    int At(double distance, double point[3], double& direction, double& z);

private:
    const XPolyline& m_line;
    XPolyline::VertexList::const_iterator m_at;  // the segment of the last point found
    double m_start = 0;                          // its distance from the start
    double m_last = 0;
    bool m_found = false;
};
