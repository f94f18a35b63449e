// The plan view's placing of eye points on pixels.
#include "entities/XPlanView.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

// A point goes to the pixel std::lround gives, halves away from zero, on
// both axes: halves, the doubles just short of them, negatives, and values
// beyond the pixels' whole numbers.
TEST(XPlanView, EyePointsRoundToThePixelsOfLround) {
    const double values[] = {0,
                             0.5,
                             -0.5,
                             0.49999999999999994,
                             -0.49999999999999994,
                             2.5,
                             -2.5,
                             3.4999999999999996,
                             1e-300,
                             -7.75,
                             1048575.5,
                             -1048575.5,
                             2147483646.5,
                             -2147483646.5,
                             4e9,
                             -4e9,
                             1e300,
                             std::numeric_limits<double>::infinity(),
                             std::numeric_limits<double>::quiet_NaN()};
    const XPlanView view(0, 0, 1.0, 1000, 1000);
    for (double v : values) {
        XDevicePoint p;
        const double eye[3] = {v, 1000 - v, 0};
        view.EyeToScreen(eye, p);
        EXPECT_EQ(p.x, static_cast<int>(std::lround(v))) << v;
        EXPECT_EQ(p.y, static_cast<int>(std::lround(1000 - (1000 - v)))) << v;
    }
}

// The pixels of lround again where a sum with a half could round up to the
// next whole number: halves and the doubles either side of them at every
// power of two from a half to beyond the pixels, at scales whose divisions
// round.
TEST(XPlanView, PointsNearHalvesRoundAsLroundDoes) {
    std::vector<double> values;
    for (int m = -2; m <= 32; ++m) {
        const double power = std::ldexp(1.0, m);
        for (double v : {power - 0.5, power + 0.5, power * 1.5 + 0.5, power - 1, power, -power - 0.5})
            for (double w : {v, std::nextafter(v, -1e300), std::nextafter(v, 1e300)})
                values.push_back(w);
    }
    for (int i = -1000; i < 4000; ++i)
        values.push_back(i * 0.37 + 0.5);
    for (double scale : {1.0, 0.1, 0.37, 3.0}) {
        const int height = 1 << 30;
        const XPlanView view(-3.25, 11.5, scale, height, height);
        for (double v : values) {
            // An eye point whose pixel values, before rounding, are x and y.
            const double eye[3] = {v * scale - 3.25, (height - v) * scale + 11.5, 0};
            const double x = (eye[0] + 3.25) / scale, y = height - (eye[1] - 11.5) / scale;
            XDevicePoint p;
            view.PlanEyeToScreen(eye, p);
            EXPECT_EQ(p.x, static_cast<int>(std::lround(x))) << x << " at " << scale;
            EXPECT_EQ(p.y, static_cast<int>(std::lround(y))) << y << " at " << scale;
        }
    }
}

// The plain view's own step from world to screen gives what the general
// steps give a view derived from it: the same pixels, and points too far
// for the device's whole numbers off it.
TEST(XPlanView, WorldPointsGoWhereTheGeneralStepsPutThem) {
    struct Derived : XPlanView {
        using XPlanView::XPlanView;
    };
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double values[] = {0, 0.5, -0.5, 12.25, 999.5, 1e6 + 0.5, 1.2e9, -1.2e9, 1e300, inf, -inf, nan};
    const struct {
        double x, y, scale;
    } views[] = {{0, 0, 1.0}, {-250.5, 1000, 0.3}, {1e6, -2e6, 2.5}, {0, 0, 1e-3}};
    for (const auto& v : views) {
        const XPlanView plain(v.x, v.y, v.scale, 1920, 1080);
        const Derived general(v.x, v.y, v.scale, 1920, 1080);
        for (double a : values)
            for (double b : values) {
                const double world[3] = {v.x + a * v.scale, v.y + b * v.scale, 7};
                XDevicePoint mine, expected;
                plain.WorldToScreen(world, mine);
                general.WorldToScreen(world, expected);
                EXPECT_EQ(mine, expected) << a << ", " << b << " at scale " << v.scale;
            }
    }
}
