#include "instruments/CDistoNotify.h"

#include "instruments/CRecepThreadInfo.h"

#include <gtest/gtest.h>

TEST(CDistoNotify, RedirectsAndGivesBack) {
    CRecepThreadInfo link;
    link.hNotifyWnd = 5;
    {
        CDistoNotify notify(link);
        notify.Redirect(9);
        EXPECT_EQ(link.hNotifyWnd, 9u);
        notify.Redirect(11);
        notify.Restore();
        EXPECT_EQ(link.hNotifyWnd, 5u);
        notify.Redirect(12);
    }
    EXPECT_EQ(link.hNotifyWnd, 5u);
}

TEST(CDistoNotify, AReadingIsTakenOnce) {
    CRecepThreadInfo link;
    EXPECT_FALSE(CDistoNotify::TakeReading(link));
    CDistoNotify::SetReading(link, XDistoReading{2.5, 0.1, 6, true});
    const auto reading = CDistoNotify::TakeReading(link);
    ASSERT_TRUE(reading);
    EXPECT_DOUBLE_EQ(reading->distance, 2.5);
    EXPECT_EQ(reading->keyCode, 6);
    EXPECT_TRUE(reading->withInclination);
    EXPECT_FALSE(CDistoNotify::TakeReading(link));
}

TEST(CDistoNotify, TheMetersLinesDecodeIntoAReading) {
    constexpr double kDeg = 3.14159265358979323846 / 180;
    // line, distance (negative: no reading), inclination (negative: none), key
    const struct {
        const char* line;
        double distance, inclination;
        int key;
    } cases[] = {
        {"$PLTIT,HV,12.34,M,0,D,0,D,12.35,M\r\n", 12.34, -1, 0},
        {"$PLTIT,HV,0.00,M,0,D,0,D,12.35,M\r\n", 12.35, -1, 0},
        {"$PLTIT,HV,12.34,M\r\n", -1, -1, 0},
        // The word format keeps the distance as read, even with its inclination.
        {"31..00+00012345 22..00+00000500\r\n", 12.345, 5 * kDeg, 0},
        {"31..05+00001234\r\n", 12.34, -1, 0},
        {"31..06+00123450\r\n", 12.345, -1, 0},
        {"31..01+00001000\r\n", 10 / 3.2808399, -1, 0},
        {"31..00+00002000 5000..00+00000010\r\n", 2.0, -1, 10},
        // Word 31 counts only as the first or fourth field.
        {"5000..00+00000006 31..00+00001234\r\n", -1, -1, 0},
        {"11..00+00000007 21..00+00000000 22..00+00000000 31..00+00004321\r\n", 4.321, 0, 0},
        // A unit the program does not know gives no reading.
        {"31..09+00001234\r\n", -1, -1, 0},
        {"31....+00001234\r\n", -1, -1, 0},
        {"D 12.345\r\n", -1, -1, 0},
        {"", -1, -1, 0},
        // Lines pile up on the link: the newest is the reading.
        {"31..00+00001000\r\n31..00+00003000\r\n", 3.0, -1, 0},
    };
    for (const auto& c : cases) {
        const auto reading = CDistoNotify::Decode(c.line);
        ASSERT_EQ(reading.has_value(), c.distance >= 0) << c.line;
        if (!reading) continue;
        EXPECT_NEAR(reading->distance, c.distance, 1e-9) << c.line;
        EXPECT_EQ(reading->withInclination, c.inclination >= 0) << c.line;
        if (c.inclination >= 0) {
            EXPECT_NEAR(reading->inclination, c.inclination, 1e-12) << c.line;
        }
        EXPECT_EQ(reading->keyCode, c.key) << c.line;
    }
}
