/*
 * Checks events, the waits built on them and the posting of messages to windows. Most waits have a
 * zero timeout, so they answer at once from the state the events are in, and long timeouts only
 * bound a wait that should end early. Threads come in where a wake-up or the identity of the
 * waiting thread matters. The message pump is shared state, so the test that sets it clears it
 * again.
 */
#include "platform/system/Event.h"
#include "platform/system/Waits.h"
#include "platform/system/WindowPost.h"

#include <unistd.h>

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
    // It doesn't matter whether the worker is waiting yet: the event stays set until a wait takes
    // it.
    ready.Set();
    done.Wait();
    worker.join();
    EXPECT_FALSE(ready.IsSet());
}

TEST(EventTest, SeveralEventsAndADeviceInPriorityOrder) {
    platform::Event stop, received, command;
    int pipeFds[2];
    ASSERT_EQ(::pipe(pipeFds), 0);
    // A null entry is passed over but keeps its index, so received is 2, command 3, and the
    // device, after the list, 4.
    platform::Event* const events[] = {&stop, nullptr, &received, &command};
    EXPECT_EQ(platform::WaitForEvents(events, pipeFds[0], 0ms), platform::kWaitTimedOut);
    command.Set();
    received.Set();
    // The earliest in the list wins; the other stays signalled.
    EXPECT_EQ(platform::WaitForEvents(events, pipeFds[0], 0ms), 2);
    EXPECT_EQ(platform::WaitForEvents(events, pipeFds[0], 0ms), 3);
    ASSERT_EQ(::write(pipeFds[1], "x", 1), 1);
    EXPECT_EQ(platform::WaitForEvents(events, pipeFds[0], 0ms), 4);
    stop.Set();
    EXPECT_EQ(platform::WaitForEvents(events, pipeFds[0], 0ms), 0);
    std::thread later([&] { command.Set(); });
    char c;
    // The byte is taken out first; left in the pipe, it could end the next wait with 4.
    ASSERT_EQ(::read(pipeFds[0], &c, 1), 1);
    EXPECT_EQ(platform::WaitForEvents(events, pipeFds[0], 30000ms), 3);
    later.join();
    ::close(pipeFds[0]);
    ::close(pipeFds[1]);
}

TEST(EventTest, PostsToAGoneWindowAreDropped) {
    int got = 0;
    auto handle = platform::RegisterWindow([&](std::uint32_t message, std::uintptr_t wParam, std::intptr_t) {
        got += static_cast<int>(message + wParam);
    });
    EXPECT_TRUE(platform::PostToWindow(handle, 0x402, 3));
    EXPECT_EQ(got, 0x405);
    platform::UnregisterWindow(handle);
    EXPECT_FALSE(platform::PostToWindow(handle, 0x402, 3));
    EXPECT_FALSE(platform::PostToWindow(0, 0x402));
    EXPECT_EQ(got, 0x405);
}

TEST(EventTest, PumpingWaitsDispatchOnlyOnTheInterfaceThread) {
    platform::Event e;
    int pumped = 0;
    platform::SetMessagePump(std::this_thread::get_id(), [&] {
        if (++pumped == 3) e.Set();
    });
    EXPECT_EQ(platform::WaitForObjectPumping(e, 30000), platform::kWaitObject0);
    EXPECT_EQ(pumped, 3);
    // The wait above used up the signal. With no time to wait, this one returns without running
    // the pump again.
    EXPECT_EQ(platform::WaitForObjectPumping(e, 0), platform::kWaitTimeout);
    std::thread worker([&] { EXPECT_EQ(platform::WaitForObjectPumping(e, 20), platform::kWaitTimeout); });
    worker.join();
    EXPECT_EQ(pumped, 3);
    platform::SetMessagePump({}, {});
    const auto start = std::chrono::steady_clock::now();
    platform::WaitTicks(5);
    EXPECT_GE(std::chrono::steady_clock::now() - start, 5ms);
}
