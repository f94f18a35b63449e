// The band that shades the inner edge of an outline: one wide polyline
// along the outline, or a chain of solids between the outline and its
// parallel. Only the geometry lives here; the command colours the result,
// puts it on a layer and sends it to the back of the drawing order.
#pragma once

#include <array>
#include <memory>
#include <vector>

class XPolyline;

// Paper millimetres to drawing units at the scale 1/denominator.
double TintBandWidth(double scaleDenominator, double widthMm);

// A colour index of the band: 0 to 255, or -1 for the layer's colour.
bool IsTintColourValid(int colour);

// The parallel polyline at w/2 (inside an outline listed counter-clockwise)
// with the constant width w; null when the parallel cannot be built.
std::unique_ptr<XPolyline> BuildTintPolyline(XPolyline& outline, double width);

struct XTintSolid {
    // A, B, A', B' at the altitude asked for.
    std::array<std::array<double, 3>, 4> corners{};
};

// One solid per side of the outline (the closing side of a closed one),
// against the parallel polyline at w; the walk stops when either runs out
// of vertices. False, with no solid, when the parallel cannot be built.
bool BuildTintSolids(XPolyline& outline, double width, double altitude, std::vector<XTintSolid>& solids);
