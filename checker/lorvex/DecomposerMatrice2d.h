// The signed X and Y scales and the rotation (radians) of a cell's 2D
// transformation; a mirrored cell shows a negative scale.
#pragma once

#include <array>

struct XEchellesRotation {
    double xScale = 0;
    double yScale = 0;
    double rotation = 0;
};

// m is row-major 3 by 3, m[row * 3 + column].
XEchellesRotation DecomposerMatrice2d(const std::array<double, 9>& m);
