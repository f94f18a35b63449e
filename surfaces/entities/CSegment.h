// A segment work record of the offset, construction and face-crossing
// operations: start and end, the arc about a centre when the radius is not
// 0 (a negative radius bridges, its absolute value is the radius), the
// offsets at both ends, the turning sense and the formula parameters of the
// source vertices at both ends. Created and deleted inside one operation;
// the list that holds it owns it.
#pragma once

#include <cstdint>

class CSegment {
public:
    CSegment() = default;
    CSegment(const double start[3], const double end[3]) {
        for (int i = 0; i < 3; ++i)
            m_start[i] = start[i], m_end[i] = end[i];
    }

    double m_start[3] = {0, 0, 0};
    double m_end[3] = {0, 0, 0};
    double m_centre[2] = {0, 0};
    double m_radius = 0;
    double m_startOffset = 0;
    double m_endOffset = 0;
    std::int32_t m_sense = 1;
    std::int32_t m_startParams[6] = {0, 0, 0, 0, 0, 0};
    std::int32_t m_startParamCount = 0;
    std::int32_t m_endParams[6] = {0, 0, 0, 0, 0, 0};
    std::int32_t m_endParamCount = 0;
};
