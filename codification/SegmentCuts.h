// The mitre lines at both ends of a segment of a polyline, which ticks
// drawn along the segment are shortened to near the corners.
#pragma once

#include <cstdint>

class XLine;
class XVertex;

struct SegmentCuts {
    std::int16_t count = 0; // at most 4
    double points[4][3] = {};
    double angles[4] = {}; // radians
};

// The two cut lines of the segment that starts at the vertex.
void ComputeSegmentCuts(SegmentCuts& cuts, const XVertex& vertex);
// Moves the line's end to each cut line its extent crosses, in order.
void ClipLineToSegmentCuts(const SegmentCuts& cuts, XLine& line);
