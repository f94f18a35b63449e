/*
 * Finds where an altitude text goes around a point: rectangles built from the text size and the
 * distance are offered in a fixed order to the caller's occupancy test, and the first free one
 * wins.
 */
#include "codification/objects/AltitudePlacement.h"

#include <cmath>

double AltitudeTextWidth(const std::string& text, double height) {
    return static_cast<double>(text.size()) * height * 4.0 / 5.0;
}

AltitudePlace PlaceAltitudeText(double x, double y, double width, double height, double d, double d2,
                                bool overflowLayer, const std::function<bool(const AltitudeRect&)>& occupied) {
    d = std::fabs(d);
    d2 = std::fabs(d2);
    // With x = 10, d = 1 and a width of 4, the columns start at 11, 8 and 5.
    const double above = y + d, centred = y - height / 2, below = y - d - height;
    const double right = x + d, middle = x - width / 2, left = x - d - width;
    struct Candidate {
        double x0, y0;
        AltitudePlace::Align align;
    };
    const Candidate candidates[] = {
        {right, above, AltitudePlace::kLeft},    {right, centred, AltitudePlace::kLeft},
        {right, below, AltitudePlace::kLeft},    {middle, above, AltitudePlace::kCentre},
        {middle, below, AltitudePlace::kCentre}, {left, above, AltitudePlace::kRight},
        {left, centred, AltitudePlace::kRight},  {left, below, AltitudePlace::kRight},
    };
    AltitudePlace place;
    for (const Candidate& c : candidates) {
        // Without an occupancy test the first candidate, right above, is taken.
        if (occupied && occupied({c.x0, c.y0, c.x0 + width, c.y0 + height})) continue;
        place.made = true;
        place.align = c.align;
        place.y = c.y0;
        // The insertion point follows the alignment, not the rectangle's corner: a right-aligned
        // text is inserted at its right end, x - d.
        place.x = c.align == AltitudePlace::kLeft ? c.x0 : c.align == AltitudePlace::kCentre ? x : x - d;
        return place;
    }
    if (!overflowLayer) return place;
    place.made = place.overflow = true;
    place.x = x + d;
    place.y = y + d2;
    return place;
}
