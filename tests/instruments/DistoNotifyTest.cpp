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
