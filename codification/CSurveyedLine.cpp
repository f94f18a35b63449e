#include "codification/CSurveyedLine.h"

#include <cmath>

void CSurveyedLine::SetSegment(double x1, double y1, double x2, double y2) {
    hasA = hasB = true;
    ax = x1, ay = y1, bx = x2, by = y2;
    bulgeA = 0;
    if (x1 != x2 || y1 != y2) bearing = std::atan2(y2 - y1, x2 - x1);
}

void CSurveyedLine::SetEnds(const double a[3], std::uint64_t idA, const double b[3], std::uint64_t idB) {
    hasA = hasB = true;
    ax = a[0], ay = a[1], az = a[2], nodeA = idA;
    bx = b[0], by = b[1], bz = b[2], nodeB = idB;
    bulgeA = 0;
}

CSurveyedLine& CSurveyedLine::Last() {
    static CSurveyedLine line;
    return line;
}
