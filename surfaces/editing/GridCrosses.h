// A grid of crosses at round coordinates inside a frame, with ticks and
// coordinate labels along the frame's sides, computed as what to draw; the
// command puts the lines and texts on the document's layer.
#pragma once

#include <string>
#include <vector>

struct XGridPoint {
    double x = 0.0;
    double y = 0.0;
};

struct XGridSegment {
    XGridPoint from;
    XGridPoint to;
};

struct XGridLabel {
    std::string text;
    // Where the label is anchored: its start when left-aligned, its end when
    // right-aligned.
    XGridPoint anchor;
    // The text's own position: the anchor, moved back along the reading
    // direction by the estimated width when right-aligned.
    XGridPoint position;
    double rotation = 0.0;
    double height = 0.0;
    bool rightAligned = false;
};

struct XGridOptions {
    double step = 0.0;          // s, drawing units
    double crossWidth = 0.0;    // w, drawing units
    double labelHeight = 0.0;   // t, drawing units; 0 or less: the style's height
    double styleHeight = 0.0;   // the style's height at the drawing scale
    bool interieur = true;      // ticks and labels inside the frame
    double textAngle = 0.0;     // the document's text angle, radians
};

struct XGridDrawing {
    std::vector<XGridSegment> crosses;  // two segments per node
    std::vector<XGridSegment> ticks;
    std::vector<XGridLabel> labels;
};

// Inside when at least one side straddles x strictly and the sides above
// and below the point balance out; fewer than three points are never inside.
bool IsPointInPointList(double x, double y, const std::vector<XGridPoint>& points);

// Nothing for fewer than three points or a step or cross width that is not
// positive.
XGridDrawing BuildGridCrosses(const std::vector<XGridPoint>& frame, const XGridOptions& options);
