/*
 * Checks how the thread count is chosen, first from a text alone, then from the environment of a
 * program that is really started. For the latter the test program runs itself again, once for each
 * count.
 */
#include "platform/system/PoolThreads.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

TEST(PoolThreads, TheEnvironmentGivesAWholeCountFromOne) {
    struct Case {
        const char* text;
        int expected;
    };
    // Zero means that the text gives no usable count. A number that can be read but is too large
    // is held at 1024, as 100000 shows.
    const Case cases[] = {
        {"4", 4},         {"1", 1},
        {"16", 16},       {"0", 0},
        {"-2", 0},        {"", 0},
        {nullptr, 0},     {"4 ", 0},
        {" 4", 0},        {"quatre", 0},
        {"2.5", 0},       {"4x", 0},
        {"100000", 1024}, {"99999999999999999999", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::ParsePoolThreads(c.text), c.expected) << (c.text ? c.text : "(none)");
}

// The count is read when the first pool starts: a program started with the
// variable has that many, one started without it the machine's processors.
TEST(PoolThreads, AProgramStartedWithTheVariableHasThatMany) {
    // A child started below takes this branch and returns, which also keeps it from starting
    // children of its own.
    if (const char* given = std::getenv("KESTRANE_THREADS")) {
        EXPECT_EQ(platform::PoolThreads(), platform::ParsePoolThreads(given)
                                               ? platform::ParsePoolThreads(given)
                                               : int(std::thread::hardware_concurrency()));
        return;
    }
    // hardware_concurrency may return 0 when the number is unknown, hence the floor of one.
    EXPECT_EQ(platform::PoolThreads(), std::max(1, int(std::thread::hardware_concurrency())));
    const std::string self = "/proc/" + std::to_string(::getpid()) + "/exe";
    for (const char* count : {"3", "1"}) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::setenv("KESTRANE_THREADS", count, 1);
            ::execl(self.c_str(), self.c_str(),
                    "--gtest_filter=PoolThreads.AProgramStartedWithTheVariableHasThatMany",
                    static_cast<char*>(nullptr));
            ::_exit(127);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        // The status is 0 when the child's own checks passed, and 127 when exec failed.
        EXPECT_EQ(WEXITSTATUS(status), 0) << "KESTRANE_THREADS=" << count;
    }
}

} // namespace
