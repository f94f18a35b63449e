/*
 * Checks file enumeration, replacing renames, extension stripping and text file output against
 * real files in a temporary folder. Each test writes its own files, calls the function and then
 * looks at the returned names or at what is left on disk.
 */
#include "ui/services/XFileEnum.h"

#include "tests/common/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

// A directory walk has no guaranteed order, so both sides are compared sorted; the argument is a
// copy and the caller's list stays as found.
std::vector<std::string> Sorted(std::vector<std::string> v) {
    std::sort(v.begin(), v.end());
    return v;
}

} // namespace

TEST(FileEnumTest, ListsFilesOrFoldersByPattern) {
    kst::test::TempDir dir;
    std::ofstream(dir / "a.cod") << "a";
    std::ofstream(dir / "b.old.cod") << "b";
    std::ofstream(dir / "c.txt") << "c";
    fs::create_directory(dir / "sub");
    fs::create_directory(dir / "dir.cod");

    std::vector<std::string> files;
    EXPECT_TRUE(XFileEnum::FindAll(files, dir.Path().string(), "*.cod", true));
    EXPECT_EQ(Sorted(files), (std::vector<std::string>{"a", "b.old"}));

    std::vector<std::string> folders;
    // A null pattern takes every name. The last extension is cut here too, which turns ".." into
    // "." and "." into an empty name, and "dir.cod" into "dir".
    XFileEnum::FindAll(folders, dir.Path().string() + "/", nullptr, false);
    EXPECT_EQ(Sorted(folders), (std::vector<std::string>{"", ".", "dir", "sub"})) << "with . and ..";

    XFileEnum walk;
    ASSERT_TRUE(walk.FindFirst(dir.Path().string(), "c.*", true));
    EXPECT_EQ(walk.GetFilePath(), (dir / "c.txt").string());
    EXPECT_EQ(walk.GetFileName(), "c.txt");
    EXPECT_EQ(walk.GetFileName(true), "c");
    // Four bytes hold three characters and the terminator, so a long path is cut rather than
    // written past the end.
    char small[4];
    walk.GetFilePathBuffer(small, sizeof small);
    EXPECT_EQ(std::string(small), walk.GetFilePath().substr(0, 3));
    EXPECT_FALSE(walk.FindNext());

    std::vector<std::string> none;
    EXPECT_FALSE(walk.FindFirst((dir / "missing").string(), nullptr, true));
    XFileEnum::FindAll(none, (dir / "missing").string(), nullptr, true);
    EXPECT_TRUE(none.empty());
}

TEST(FileEnumTest, RenameReplaceKeepsTheTargetWhenItFails) {
    kst::test::TempDir dir;
    std::ofstream(dir / "new") << "new";
    std::ofstream(dir / "old") << "old";
    EXPECT_TRUE(RenameReplace((dir / "new").string(), (dir / "old").string()));
    std::string text;
    std::ifstream(dir / "old") >> text;
    EXPECT_EQ(text, "new");
    EXPECT_FALSE(FileExists((dir / "new").string()));
    // The source is missing while the target exists: the target must not be removed before the
    // rename is known to work.
    EXPECT_FALSE(RenameReplace((dir / "missing").string(), (dir / "old").string()));
    EXPECT_TRUE(FileExists((dir / "old").string())) << "a failed rename deletes nothing";
    EXPECT_TRUE(FileExists(dir.Path().string())) << "a folder counts";
}

TEST(FileEnumTest, StripExtensionAndTextFile) {
    // The position is that of the last dot, or -1 with the text unchanged when there is none. In
    // ".cache" the dot is at 0, so nothing remains.
    struct Case {
        const char* text;
        int position;
        const char* rest;
    } cases[] = {{"plan.dxf", 4, "plan"}, {"a.b.c", 3, "a.b"}, {"sans", -1, "sans"}, {".cache", 0, ""}};
    for (const auto& c : cases) {
        std::string s = c.text;
        EXPECT_EQ(StripExtension(s), c.position) << c.text;
        EXPECT_EQ(s, c.rest) << c.text;
    }
    kst::test::TempDir dir;
    XTextFile file;
    ASSERT_TRUE(file.Create((dir / "t.txt").string()));
    const std::string longText(600, 'x');
    // 600 letters, the semicolon and one digit make 602.
    EXPECT_EQ(file.Printf("%s;%d", longText.c_str(), 7), 602u) << "no cut at 256 characters";
    file.Close();
    std::string back;
    std::ifstream(dir / "t.txt") >> back;
    EXPECT_EQ(back, longText + ";7");
    XTextFile temp;
    ASSERT_TRUE(temp.OpenTemp());
    EXPECT_NE(fs::path(temp.Name()).filename().string().find("VEXA"), std::string::npos);
    // Closing leaves the temporary file on disk, so the test removes it by its name.
    temp.Close();
    fs::remove(temp.Name());
    EXPECT_FALSE(file.Open((dir / "missing.txt").string(), "r"));
}
