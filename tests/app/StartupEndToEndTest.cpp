// Starts the built program as a user would, on a site file, off screen.
#include "app/CKestApp.h"
#include "platform/system/Folders.h"
#include "platform/system/LargePages.h"
#include "platform/system/ReadFile.h"
#include "tests/app/StartupFixture.h"
#include "tests/common/TempDir.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

// <build>/tests/app/tests_app -> <build>
fs::path BuildFolder() {
    return platform::folders::Executable().parent_path().parent_path().parent_path();
}

TEST(StartupEndToEndTest, OpensTheSiteOfTheCommandLineAndExitsCleanly) {
    const fs::path program = BuildFolder() / "bin" / "kestrane";
    ASSERT_TRUE(fs::exists(program)) << program << " is not built (build the kestrane target first)";
    kst::test::TempDir dir;
    const fs::path site = dir / "Rue du Port.kst";
    kst::test::IsolatedUserFolders folders;
    {
        CKestApp services; // what the document asks of its application
        SaveSmallSite(site);
    }
    const fs::path shots = BuildFolder() / "screenshots";
    fs::create_directories(shots);
    const fs::path shot = shots / "main-window.png";
    fs::remove(shot);

    const std::string command = "env -u KESTRANE_DATA_DIR QT_QPA_PLATFORM=offscreen XDG_CONFIG_HOME='" +
                                (dir / "config").string() + "' XDG_CACHE_HOME='" + (dir / "cache").string() +
                                "' XDG_DATA_HOME='" + (dir / "data").string() + "' KESTRANE_SHOT_AND_EXIT='" +
                                shot.string() + "' timeout 60 '" + program.string() + "' /dgn '" +
                                site.string() + "' 2>/dev/null";
    FILE* out = popen(command.c_str(), "r");
    ASSERT_NE(out, nullptr);
    std::string title;
    std::array<char, 256> buffer{};
    while (fgets(buffer.data(), buffer.size(), out))
        title += buffer.data();
    const int status = pclose(out);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    // The site is open, with what was saved in it.
    EXPECT_EQ(title, "KESTRANE: " + site.string() + "\nvisées 1 stations 1\n");
    EXPECT_TRUE(fs::exists(shot));
    EXPECT_GT(fs::file_size(shot), 1000u);
    // The choice of the command line is kept for the next start.
    EXPECT_TRUE(fs::exists(dir / "config"));
}

// The program as the user starts it runs the program proper beside it, with
// the user's arguments and tunables and its heap on large pages, and hands
// back its exit; without it, it says so and what to do.
TEST(StartupEndToEndTest, TheLauncherRunsTheProgramBesideItAndSaysWhenItIsMissing) {
    kst::test::TempDir dir;
    fs::create_directories(dir / "bin");
    const fs::path launcher = dir / "bin" / "kestrane", program = dir / "bin" / "kestrane.bin";
    fs::copy_file(BuildFolder() / "bin" / "kestrane", launcher);
    const fs::path record = dir / "record";
    {
        std::ofstream script(program);
        script << "#!/bin/sh\nprintf '%s\\n' \"$GLIBC_TUNABLES\" \"$0\" \"$@\" > '" << record.string()
               << "'\nexit 3\n";
    }
    fs::permissions(program, fs::perms::owner_all);
    const std::string run = "env GLIBC_TUNABLES=glibc.malloc.tcache_count=7 '" + launcher.string() +
                            "' 'Rue du Port.kst' /dgn 2>&1";
    auto start = [&](std::string& output) {
        FILE* out = popen(run.c_str(), "r");
        EXPECT_NE(out, nullptr);
        if (!out) return -1;
        std::array<char, 256> buffer{};
        while (fgets(buffer.data(), buffer.size(), out))
            output += buffer.data();
        const int status = pclose(out);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    };

    std::string output;
    EXPECT_EQ(start(output), 3) << output;
    std::istringstream lines(platform::ReadFileBytes(record).value_or(std::string()));
    std::vector<std::string> got;
    for (std::string line; std::getline(lines, line);)
        got.push_back(line);
    const std::string system =
        platform::ReadFileBytes("/sys/kernel/mm/transparent_hugepage/enabled").value_or(std::string());
    const std::string tunables =
        platform::LargePageTunables("glibc.malloc.tcache_count=7", system).value_or("glibc.malloc.tcache_count=7");
    EXPECT_EQ(got, (std::vector<std::string>{tunables, program.string(), "Rue du Port.kst", "/dgn"}));

    fs::remove(program);
    output.clear();
    EXPECT_EQ(start(output), 127);
    EXPECT_EQ(output, "Kestrane ne peut pas démarrer : « " + program.string() +
                          " » est introuvable. Réinstaller Kestrane.\n");
}

} // namespace
