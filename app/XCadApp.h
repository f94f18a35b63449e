// The application object's CAD half: the angle convention shared by every
// angle the user types or reads, the operators of the session and the themes
// of the codification.
//
// User angles are grads or degrees, counted from an origin (0 or pi/2) and
// clockwise or counter-clockwise; inside the program every bearing is radians
// in [0, 2 pi), counter-clockwise from the x axis. The stored flag bits are
// those of the angle settings section: bit value 1 counter-clockwise (clear:
// clockwise), 4 decimal degrees, 8 grads (XAngleFlags). The default word 10
// with origin pi/2 gives grads clockwise from north.
//
// The settings block is the general options record, read at start and
// written at exit; the angle origin and flags live in it.
#pragma once

#include "app/XWinApp.h"
#include "document/XAppServices.h"
#include "settings/XGeneralOptions.h"
#include "settings/XOptionSections.h"

#include <cstdint>
#include <string>
#include <vector>

class XCadApp : public XWinApp, public XAppServices {
public:
    static constexpr double kPi = 3.141592653589793;
    static constexpr double kTwoPi = 6.283185307179586;

    double AngleToRadian(double angle) const override;
    double RadianToAngle(double radian) const override;
    double AngleUnitToRadian(double angle) const override;
    double RadianToAngleUnit(double radian) const override;
    std::string GetOperatorNames() const override { return m_strOperateurs; }

    // 180 when the user works in degrees, else 200.
    double AngleUnit() const;
    bool IsClockwise() const { return (m_options.m_wFlagsAngles & kAngleCounterClockwise) == 0; }

    XGeneralOptions m_options;
    std::string m_strOperateurs;
    std::vector<std::string> m_arrThemes;
    std::uint64_t m_nGdiToken = 0;
};
