// Starts the built program as a user would, on a site file, off screen.
#include "app/CKestApp.h"
#include "platform/system/Folders.h"
#include "tests/app/StartupFixture.h"
#include "tests/common/TempDir.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sys/wait.h>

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

} // namespace
