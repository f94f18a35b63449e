// An angle as the program stores it beside a choice of text form: the value
// is always in radians, the unit code only says how it is shown and typed.
// The storage of value type 10.
#pragma once

#include <cstdint>

// Unit codes of an angle's text form.
enum XAngleUnit : std::int32_t {
    kAngleRadians = 0,
    kAngleGrads = 1,
    kAngleDegrees = 2,
    kAngleDegMinutes = 3, // degrees and decimal minutes
    kAngleDegMinSec = 4,  // degrees, minutes and decimal seconds
};

struct XAngle {
    double m_dValue = 0.0;    // radians
    std::int32_t m_nUnit = 0; // XAngleUnit

    XAngle() = default;
    XAngle(double radians, std::int32_t unit) : m_dValue(radians), m_nUnit(unit) {}
};
