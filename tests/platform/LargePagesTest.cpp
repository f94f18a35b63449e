/*
 * Checks how the heap's large pages are asked for through the GLIBC_TUNABLES variable, first as a
 * plain computation on strings, then with a real restart. For the restart, the test forks and runs
 * its own executable again, limited to LargePagesChild. That test appends its tunables and
 * arguments to a file named by KST_PAGES_RECORD, then asks for the restart, and the parent reads
 * the file once the child has ended. Each start leaves two lines, so the file tells how often the
 * program started and with what.
 */
#include "platform/system/LargePages.h"
#include "platform/system/ReadFile.h"

#include "tests/common/TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <signal.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// A file that cannot be read gives an empty string. As a system setting, that counts as unknown
// and yields no tunables.
std::string Whole(const char* path) {
    return platform::ReadFileBytes(path).value_or(std::string());
}

TEST(LargePages, TheTunablesAddTheHeapsPagesToTheUsersOwnOnce) {
    struct Case {
        const char* current;
        const char* setting;
        std::optional<std::string> expected;
    };
    // The user's entries stay in front, joined by a colon, with no stray colon when there are
    // none. A hugetlb entry already there, even 0, gives nullopt, which is what ends the restarts.
    const Case cases[] = {
        {nullptr, "always [madvise] never\n", "glibc.malloc.hugetlb=1"},
        {"", "[always] madvise never\n", "glibc.malloc.hugetlb=1"},
        {"glibc.malloc.tcache_count=7", "always [madvise] never\n",
         "glibc.malloc.tcache_count=7:glibc.malloc.hugetlb=1"},
        // Chosen already, by the user or at the last start.
        {"glibc.malloc.hugetlb=0", "always [madvise] never\n", std::nullopt},
        {"glibc.malloc.tcache_count=7:glibc.malloc.hugetlb=1", "[always] madvise never\n", std::nullopt},
        // The system gives none, or its setting is unknown.
        {nullptr, "always madvise [never]\n", std::nullopt},
        {nullptr, "", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::LargePageTunables(c.current, c.setting), c.expected)
            << (c.current ? c.current : "(none)") << " / " << c.setting;
}

// The program started again: once, with the arguments it was started with
// and the user's tunables kept.
TEST(LargePages, TheProgramStartsAgainOnceWithItsArguments) {
    if (!platform::LargePageTunables(nullptr, Whole("/sys/kernel/mm/transparent_hugepage/enabled")))
        GTEST_SKIP() << "this system gives no large pages";
    kst::test::TempDir dir;
    const std::string record = (dir / "starts").string();
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Set in the child only, so the test process keeps its own environment; execl passes these
        // on to the new program.
        setenv("KST_PAGES_RECORD", record.c_str(), 1);
        setenv("GLIBC_TUNABLES", "glibc.malloc.tcache_count=7", 1);
        // The child runs its one test whatever shard this process is.
        unsetenv("GTEST_TOTAL_SHARDS");
        unsetenv("GTEST_SHARD_INDEX");
        execl("/proc/self/exe", "pages", "--gtest_filter=LargePagesChild.RecordsItsStart", "--gtest_brief=1",
              static_cast<char*>(nullptr));
        // Reached only if execl failed. _exit leaves out the exit handlers and the buffers copied
        // from the parent, and 127 fails the status check below.
        _exit(127);
    }
    int status = 0;
    // The limit also ends a program that would start again without end.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (waitpid(child, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(child, SIGKILL);
            // Collects the killed child, so that no zombie stays behind.
            waitpid(child, &status, 0);
            FAIL() << "the program did not end";
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    std::istringstream starts(Whole(record.c_str()));
    std::vector<std::string> lines;
    for (std::string line; std::getline(starts, line);)
        lines.push_back(line);
    // The kernel ends each argument with a NUL, the last one too. The NULs are added as characters
    // because a literal turned into a std::string would stop at the first one.
    const std::string arguments = std::string("pages") + '\0' +
                                  "--gtest_filter=LargePagesChild.RecordsItsStart" + '\0' +
                                  "--gtest_brief=1" + '\0';
    // Two starts of two lines each; a third start would make it six.
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], "glibc.malloc.tcache_count=7");
    EXPECT_EQ(lines[1], arguments);
    EXPECT_EQ(lines[2], "glibc.malloc.tcache_count=7:glibc.malloc.hugetlb=1");
    EXPECT_EQ(lines[3], arguments);
}

// Started by the test above: writes down its tunables and arguments, then
// asks to start again.
TEST(LargePagesChild, RecordsItsStart) {
    const char* record = std::getenv("KST_PAGES_RECORD");
    // In an ordinary run the variable is not set, so the test program is neither recorded nor
    // restarted.
    if (!record) GTEST_SKIP() << "started by TheProgramStartsAgainOnceWithItsArguments only";
    {
        const char* tunables = std::getenv("GLIBC_TUNABLES");
        // Opened to append, as the second start adds to what the first wrote. The block closes the
        // file before the restart is asked for, since a process replaced by exec runs no
        // destructors and would lose buffered text.
        std::ofstream out(record, std::ios::app | std::ios::binary);
        out << (tunables ? tunables : "") << '\n' << Whole("/proc/self/cmdline") << '\n';
    }
    // At the second start this has to return, so that the test ends and the parent sees exit code
    // 0.
    platform::RestartWithLargeHeapPages();
}

} // namespace
