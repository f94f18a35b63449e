#include "platform/system/Event.h"

#include <gtest/gtest.h>

#include <thread>

using namespace std::chrono_literals;

TEST(EventTest, AutoResetReleasesOneWaitThenFalls) {
    platform::Event e;
    EXPECT_FALSE(e.IsSet());
    EXPECT_FALSE(e.Wait(0ms));
    e.Set();
    EXPECT_TRUE(e.IsSet());
    EXPECT_TRUE(e.Wait(0ms));
    EXPECT_FALSE(e.IsSet());
    EXPECT_FALSE(e.Wait(0ms));
    e.Set();
    e.Reset();
    EXPECT_FALSE(e.Wait(0ms));
}

TEST(EventTest, ManualResetStaysUntilReset) {
    platform::Event e(true, true);
    EXPECT_TRUE(e.Wait(0ms));
    EXPECT_TRUE(e.Wait(0ms));
    e.Reset();
    EXPECT_FALSE(e.Wait(0ms));
}

TEST(EventTest, WakesAWaiterOnAnotherThread) {
    platform::Event ready, done;
    std::thread worker([&] {
        ready.Wait();
        done.Set();
    });
    ready.Set();
    done.Wait();
    worker.join();
    EXPECT_FALSE(ready.IsSet());
}
