#include "app/XCadApp.h"

namespace {

double Normalise(double x) {
    while (x < 0)
        x += XCadApp::kTwoPi;
    while (x >= XCadApp::kTwoPi)
        x -= XCadApp::kTwoPi;
    return x;
}

} // namespace

double XCadApp::AngleUnit() const {
    return (m_options.m_wFlagsAngles & kAngleDecimalDegrees) ? 180.0 : 200.0;
}

double XCadApp::AngleUnitToRadian(double angle) const {
    return angle * kPi / AngleUnit();
}

double XCadApp::RadianToAngleUnit(double radian) const {
    return radian * AngleUnit() / kPi;
}

double XCadApp::AngleToRadian(double angle) const {
    double x = angle * kPi / AngleUnit();
    if (IsClockwise()) x = kTwoPi - x;
    return Normalise(x + m_options.m_dOrigineAngles);
}

double XCadApp::RadianToAngle(double radian) const {
    double x = radian - m_options.m_dOrigineAngles;
    if (IsClockwise()) x = kTwoPi - x;
    return Normalise(x) * AngleUnit() / kPi;
}
