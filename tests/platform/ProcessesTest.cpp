/*
 * Runs real programs, mostly /bin/sh with short scripts, to check how processes are found,
 * started, stopped and collected. What a program did is learnt from its exit status, its standard
 * error or a file it writes in a temporary folder. The last tests cover the replacing file write
 * and the connection check, the latter against a socket opened here.
 */
#include "platform/system/Processes.h"
#include "platform/system/FileReplace.h"
#include "platform/system/Reachability.h"

#include "tests/common/TempDir.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <netinet/in.h>
#include <sstream>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

TEST(ProcessesTest, FindsAndEndsAProcessByItsExactName) {
    // A copy of sleep under a name of our own, so no other process matches.
    kst::test::TempDir dir;
    // Ten characters fit within the fifteen that Linux keeps as a process's short name, so this
    // name is not cut.
    const fs::path program = dir / "KstSleeper";
    fs::copy_file("/bin/sleep", program);
    fs::permissions(program, fs::perms::owner_all);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        execl(program.c_str(), "KstSleeper", "30", static_cast<char*>(nullptr));
        // _exit leaves at once, without running the test program's own exit handlers a second time
        // in the child.
        _exit(127);
    }
    pid_t found = 0;
    // Until exec has run, the child still carries the test program's name, so the search is
    // repeated every 10 ms for up to 30 seconds.
    for (const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
         found == 0 && std::chrono::steady_clock::now() < deadline;) {
        found = platform::FindProcessId("KstSleeper");
        if (!found) usleep(10000);
    }
    EXPECT_EQ(found, child);
    EXPECT_EQ(platform::FindProcessId("kstsleeper"), 0) << "names compare exactly";
    EXPECT_TRUE(platform::KillProcessByName("KstSleeper"));
    int status = 0;
    // A killed child stays in the process table as a zombie until it is collected, so this has to
    // come before the last search by name.
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status));
    EXPECT_FALSE(platform::KillProcessByName("KstSleeper"));
}

TEST(ProcessesTest, ArgumentsReachTheProgramUnchanged) {
    kst::test::TempDir dir;
    const fs::path out = dir / "out";
    // A text that a shell would expand or split is one argument here.
    const std::string tricky = "a b; $(touch " + (dir / "pwned").string() + ") `x` *";
    // The first argument after the script only fills $0. The tricky text is $1, which the quotes
    // keep whole, and the output file is $2.
    EXPECT_EQ(
        platform::RunProgram("/bin/sh", {"-c", "printf '%s' \"$1\" > \"$2\"", "sh", tricky, out.string()}),
        0);
    std::ifstream in(out);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(), tricky);
    EXPECT_FALSE(fs::exists(dir / "pwned"));
    // A program that cannot be started gives -1 from RunProgram, which no exit status can equal,
    // and 0 from StartProgram, which is no child's id.
    EXPECT_EQ(platform::RunProgram("/nonexistent/program", {}), -1);
    EXPECT_EQ(platform::StartProgram("/nonexistent/program", {}), 0);
}

TEST(ProcessesTest, RunToEndTellsHowTheProgramEndedWithItsStandardError) {
    using namespace std::chrono_literals;
    using How = platform::ProgramEnd::How;
    // Two hundred kilobytes of errors: read as they come, the last ones kept.
    const std::string flood = "i=0; while [ $i -lt 4000 ]; do echo "
                              "'..................................................'; i=$((i+1)); done; "
                              "echo fin >&2; exit 5";
    // The status is an exit code for kExited and a signal number for kSignalled. $$ is the shell's
    // own id, so the crash row ends the shell itself. The loop echoes to standard output, which
    // the last row first points at standard error.
    const struct {
        const char* name;
        std::vector<std::string> arguments;
        How how;
        int status;
        std::string errors;
    } cases[] = {
        {"exits", {"-c", "echo 'modèle illisible' >&2; exit 2"}, How::kExited, 2, "modèle illisible\n"},
        {"succeeds", {"-c", "exit 0"}, How::kExited, 0, ""},
        {"crashes", {"-c", "kill -SEGV $$"}, How::kSignalled, SIGSEGV, ""},
        {"floods", {"-c", std::string("exec 3>&1 1>&2; ") + flood}, How::kExited, 5, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const platform::ProgramEnd end = platform::RunProgramToEnd("/bin/sh", c.arguments, 60s);
        EXPECT_EQ(end.how, c.how);
        EXPECT_EQ(end.status, c.status);
        if (std::string(c.name) == "floods") {
            EXPECT_EQ(end.errors.size(), 64u * 1024u);
            EXPECT_EQ(end.errors.substr(end.errors.size() - 4), "fin\n");
        } else {
            EXPECT_EQ(end.errors, c.errors);
        }
    }
    EXPECT_EQ(platform::RunProgramToEnd("/nonexistent/program", {}, 60s).how, How::kNotStarted);
}

TEST(ProcessesTest, RunToEndStopsAProgramStillRunningAtTheLimitAndLeavesNothingRunning) {
    using namespace std::chrono_literals;
    kst::test::TempDir dir;
    const fs::path pidFile = dir / "pid";
    // Its standard error closed early, or kept open: stopped either way.
    for (const char* script : {"echo $$ > \"$1\"; exec sleep 600", "echo $$ > \"$1\"; exec sleep 600 2>&-"}) {
        SCOPED_TRACE(script);
        // exec lets sleep take over the shell's process id, so the id in the file is that of the
        // program to be stopped. When standard error closes early, its end must not be taken for
        // the end of the program.
        const platform::ProgramEnd end =
            platform::RunProgramToEnd("/bin/sh", {"-c", script, "sh", pidFile.string()}, 300ms);
        EXPECT_EQ(end.how, platform::ProgramEnd::How::kStopped);
        std::ifstream in(pidFile);
        pid_t pid = 0;
        ASSERT_TRUE(in >> pid);
        EXPECT_FALSE(platform::IsProcessAlive(pid)) << "killed and collected";
    }
}

TEST(ProcessesTest, AStartedProgramRunsInItsWorkingFolder) {
    kst::test::TempDir dir;
    const fs::path work = dir / "travail";
    fs::create_directory(work);
    const pid_t pid = platform::StartProgram("/bin/sh", {"-c", "pwd > here.txt"}, work.string());
    ASSERT_GT(pid, 0);
    const fs::path here = work / "here.txt";
    std::error_code ec;
    // StartProgram does not wait for the program. The shell creates the file empty before pwd
    // writes to it, so the loop waits for a size and not just for the file; ec is set while the
    // file is still missing.
    for (const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
         (fs::file_size(here, ec) == 0 || ec) && std::chrono::steady_clock::now() < deadline;)
        usleep(10000);
    std::ifstream in(here);
    std::string text;
    std::getline(in, text);
    // The resolved path is compared, so a temporary folder reached through a link still matches.
    EXPECT_EQ(fs::path(text), fs::canonical(work));
    // A missing working folder prevents the start even though the program exists.
    EXPECT_EQ(platform::StartProgram("/bin/true", {}, (dir / "absent").string()), 0);
}

TEST(ProcessesTest, WriteFileReplacingLeavesNoTemporary) {
    kst::test::TempDir dir;
    const fs::path file = dir / "f.txt";
    ASSERT_TRUE(platform::WriteFileReplacing(file, "one"));
    ASSERT_TRUE(platform::WriteFileReplacing(file, "two"));
    std::ifstream in(file);
    std::string text;
    in >> text;
    EXPECT_EQ(text, "two");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.Path()), fs::directory_iterator()), 1);
    // The parent folder is not created on the way; the write fails instead.
    EXPECT_FALSE(platform::WriteFileReplacing(dir / "missing" / "f.txt", "x"));
}

TEST(ProcessesTest, ReachabilityOfALocalServer) {
    const int server = socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(server, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The port is still 0 here, so the kernel picks a free one and getsockname tells which. No
    // fixed port can then clash with a running service.
    ASSERT_EQ(bind(server, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    ASSERT_EQ(listen(server, 1), 0);
    socklen_t len = sizeof addr;
    getsockname(server, reinterpret_cast<sockaddr*>(&addr), &len);
    const int port = ntohs(addr.sin_port);
    // The kernel completes the connection from the listen queue, so no accept call is needed.
    EXPECT_TRUE(platform::CanConnect("127.0.0.1", port));
    close(server);
    EXPECT_FALSE(platform::CanConnect("127.0.0.1", port)) << "nobody listens any more";
    EXPECT_FALSE(platform::CanConnect("", 80));
    EXPECT_FALSE(platform::CanConnect("127.0.0.1", 0));
}
