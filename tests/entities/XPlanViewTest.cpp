// The plan view's placing of eye points on pixels.
#include "entities/XPlanView.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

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
