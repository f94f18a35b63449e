// The tolerance set of a survey document: the limits with which measured
// lengths, heights, coordinates and angles are compared. Each precision class
// keeps its own set in the settings (ToleranceClasses.h).
#pragma once

struct XTolerance {
    double L1 = 0.0;      // constant of the length tolerance, m
    double L2 = 0.0;      // factor of the square root of the distance: L1 + L2 * sqrt(d)
    double Hauteur = 0.0; // height tolerance, m
    double Coord = 0.0;   // coordinate tolerance, m
    double Angle = 0.0;   // angle tolerance, gon

    bool operator==(const XTolerance&) const = default;
};
