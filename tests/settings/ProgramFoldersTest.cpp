#include "settings/ProgramFolders.h"

#include "platform/system/Folders.h"
#include "settings/SettingsStore.h"
#include "settings/XMessageHook.h"
#include "tests/common/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Keeps every message shown and answers with a fixed button.
struct MessageSpy {
    explicit MessageSpy(int answer = kIdOk) {
        previous = SetXMessageHandler([this, answer](unsigned int style, const std::string& text) {
            shown.push_back({style, text});
            return answer;
        });
    }
    ~MessageSpy() { SetXMessageHandler(previous); }
    struct Shown {
        unsigned int style;
        std::string text;
    };
    std::vector<Shown> shown;
    XMessageHandler previous;
};

struct DataDir {
    explicit DataDir(const fs::path& p) { setenv("KESTRANE_DATA_DIR", p.c_str(), 1); }
    ~DataDir() { unsetenv("KESTRANE_DATA_DIR"); }
};

} // namespace

TEST(ProgramFoldersTest, CreatePathMakesEachMissingFolder) {
    kst::test::TempDir dir;
    fs::create_directory(dir / "a");
    MessageSpy spy;
    const std::string path = (dir / "a" / "b" / "c").string();
    EXPECT_TRUE(CreatePath(path, true));
    EXPECT_TRUE(fs::is_directory(dir / "a" / "b" / "c"));
    EXPECT_TRUE(CreatePath(path + "/", true)) << "a trailing slash is the same path";
    EXPECT_TRUE(spy.shown.empty());
}

TEST(ProgramFoldersTest, CreatePathNamesTheFolderThatFailed) {
    kst::test::TempDir dir;
    fs::create_directory(dir / "a");
    std::ofstream(dir / "a" / "b") << "a file in the way";
    const std::string failed = (dir / "a" / "b").string();
    {
        MessageSpy spy;
        EXPECT_FALSE(CreatePath((dir / "a" / "b" / "c").string(), true));
        ASSERT_EQ(spy.shown.size(), 1u);
        EXPECT_EQ(spy.shown[0].text, "Impossible de créer le chemin d'accès " + failed);
        EXPECT_TRUE(spy.shown[0].style & kMbIconError);
    }
    MessageSpy quiet;
    EXPECT_FALSE(CreatePath((dir / "a" / "b" / "c").string(), false));
    EXPECT_TRUE(quiet.shown.empty());
}

TEST(ProgramFoldersTest, CreatePathOfFileAsksBeforeMaking) {
    kst::test::TempDir dir;
    const std::string file = (dir / "x" / "y" / "f.txt").string();
    {
        MessageSpy refuse(kIdCancel);
        EXPECT_FALSE(CreatePathOfFile(file, true));
        ASSERT_EQ(refuse.shown.size(), 1u);
        EXPECT_EQ(refuse.shown[0].text,
                  "Le chemin d'accès " + (dir / "x" / "y").string() + " n'existe pas\nVoulez-vous le créer?");
        EXPECT_FALSE(fs::exists(dir / "x"));
    }
    MessageSpy accept(kIdOk);
    EXPECT_TRUE(CreatePathOfFile(file, true));
    EXPECT_TRUE(fs::is_directory(dir / "x" / "y"));
    EXPECT_TRUE(CreatePathOfFile(file, true)) << "an existing folder needs no question";
    EXPECT_TRUE(CreatePathOfFile("/f.txt", true)) << "a file in the root";
    EXPECT_EQ(accept.shown.size(), 1u);
}

TEST(ProgramFoldersTest, SplitLines) {
    struct Case {
        const char* text;
        std::vector<std::string> lines;
    } cases[] = {
        {"x\r\ny\n", {"x", "y", ""}},
        {"", {""}},
        {"one", {"one"}},
        {"a\n\r\nb\rc", {"a", "", "b\rc"}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> lines{"kept"};
        SplitLines(c.text, lines);
        std::vector<std::string> expected{"kept"};
        expected.insert(expected.end(), c.lines.begin(), c.lines.end());
        EXPECT_EQ(lines, expected) << c.text;
    }
}

TEST(ProgramFoldersTest, FolderDefaultsFollowTheProgramFolderAndTheSetting) {
    kst::test::IsolatedUserFolders folders;
    kst::test::TempDir data;
    DataDir env(data.Path());
    const std::string base = data.Path().string() + "/";
    EXPECT_EQ(GetModulePath(), base);
    EXPECT_EQ(GetDefaultBibliothequesPath(), base + "BIBLIO/");
    EXPECT_EQ(GetDefaultModelesPath(), base + "MODELES/");
    EXPECT_EQ(GetSymbStaPath(), base + "SYMB/STA/");
    EXPECT_EQ(GetConfigFolder(), base + "config/");
    ASSERT_TRUE(WriteKeyString(".\\Config\\", "/srv/conf"));
    EXPECT_EQ(GetConfigFolder(), "/srv/conf/");
}

// The rolling backups go to the program folder where it takes files, else to
// the user's data: a backup that cannot be written is no backup.
TEST(ProgramFoldersTest, BackupsGoWhereTheyCanBeWritten) {
    kst::test::IsolatedUserFolders folders;
    kst::test::TempDir data;
    const std::string user = (platform::folders::UserData() / "Quorvane" / "sauve").string() + "/";
    {
        DataDir env(data.Path());
        EXPECT_EQ(GetDefaultBackupPath(), data.Path().string() + "/sauve/")
            << "not made yet, its parent takes it";
        fs::create_directory(data / "sauve");
        EXPECT_EQ(GetDefaultBackupPath(), data.Path().string() + "/sauve/");
    }
    {
        DataDir env(data / "absent" / "share");
        EXPECT_EQ(GetDefaultBackupPath(), user);
    }
    if (geteuid() != 0) { // the administrator writes everywhere
        DataDir env(data.Path());
        fs::permissions(data / "sauve", fs::perms::owner_write, fs::perm_options::remove);
        EXPECT_EQ(GetDefaultBackupPath(), user);
        fs::permissions(data / "sauve", fs::perms::owner_write, fs::perm_options::add);
    }
}

TEST(ProgramFoldersTest, CreateMissingFoldersMakesThemQuietly) {
    kst::test::TempDir dir;
    std::ofstream(dir / "file") << "a file in the way";
    MessageSpy spy;
    const std::string sauve = (dir / "share" / "kestrane" / "sauve").string() + "/";
    const std::string etc = (dir / "share" / "kestrane" / "etc").string();
    EXPECT_TRUE(CreateMissingFolders({etc, "", sauve}));
    EXPECT_TRUE(fs::is_directory(etc));
    EXPECT_TRUE(fs::is_directory(sauve));
    EXPECT_TRUE(CreateMissingFolders({etc, sauve})) << "already there";
    EXPECT_FALSE(CreateMissingFolders({(dir / "file" / "x").string(), (dir / "next").string()}));
    EXPECT_TRUE(fs::is_directory(dir / "next")) << "one failure does not stop the others";
    EXPECT_TRUE(spy.shown.empty());
}

TEST(ProgramFoldersTest, DeveloperModeFollowsTheEnvironment) {
    unsetenv("QUORVANE");
    EXPECT_FALSE(IsDeveloperMode());
    setenv("QUORVANE", "", 1);
    EXPECT_TRUE(IsDeveloperMode()) << "any value, even empty";
    unsetenv("QUORVANE");
}
