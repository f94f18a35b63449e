// The last line surveyed: the last segment the generators drew, the bearing
// at its end and the name of the alignment code a parallel or projected
// symbol refers to. Process-wide, as the field session is one: the
// generators set it, closing every open code clears it.
#pragma once

#include <cstdint>
#include <string>

struct CSurveyedLine {
    // A and B of the last segment, as placed (copied: the polyline may go),
    // and the link identities of their nodes (0 for none), so that a node
    // gone leaves nothing dangling.
    bool hasA = false, hasB = false;
    double ax = 0, ay = 0, bx = 0, by = 0;
    double az = 0, bz = 0;
    std::uint64_t nodeA = 0, nodeB = 0;
    // The arc that starts at A (bulge 0 for a straight segment).
    double bulgeA = 0, centreAX = 0, centreAY = 0;
    // Radians; -1 while none is known.
    double bearing = -1.0;
    std::string referenceCode;

    bool HasLine() const { return hasA && hasB; }
    void SetSegment(double x1, double y1, double x2, double y2);
    // The ends of a settled segment of an alignment, the bearing untouched.
    void SetEnds(const double a[3], std::uint64_t idA, const double b[3], std::uint64_t idB);
    void Clear() { *this = CSurveyedLine(); }

    static CSurveyedLine& Last();
};
