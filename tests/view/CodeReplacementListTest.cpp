// The re-coding dialog's list of replacements: pairs added, ".cco" lists
// loaded and saved in the configuration folder.
#include "view/CodeReplacementList.h"

#include "tests/common/FileHelpers.h"
#include "tests/common/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

using namespace kst::view;

// Exercises the list of code replacements as plain strings of the form "OLD > NEW" held in a
// vector. Pairs go in through AddReplacementPair, SaveReplacementList writes the vector to a named
// ".cco" file, and LoadReplacementList appends a file's lines to whatever the vector holds. Bytes
// is a short name for the helper that reads a file back, so line ends and encoding can be compared
// exactly.
constexpr auto& Bytes = kst::test::ReadFile;

TEST(CodeReplacementList, EmptySidesAndListedPairsAreRefused) {
    std::vector<std::string> pairs;
    // Both sides are trimmed before they are joined and compared: "  MUR " and "BORD\t" are stored
    // as "MUR > BORD", which is why the next call finds a duplicate.
    EXPECT_TRUE(AddReplacementPair(pairs, "  MUR ", "BORD\t"));
    EXPECT_FALSE(AddReplacementPair(pairs, "MUR", "BORD")) << "already listed";
    EXPECT_FALSE(AddReplacementPair(pairs, "  ", "BORD"));
    EXPECT_FALSE(AddReplacementPair(pairs, "MUR", ""));
    EXPECT_TRUE(AddReplacementPair(pairs, "MUR", "MUR")) << "the same old and new code is accepted";
    EXPECT_EQ(pairs, (std::vector<std::string>{"MUR > BORD", "MUR > MUR"}));
}

TEST(CodeReplacementList, ASavedListReadsBackAndLoadingTwiceAppendsTwice) {
    kst::test::TempDir dir;
    // The accented letter is two UTF-8 bytes in memory (C3 89) and must become the single byte C9
    // in the file, then two bytes again on loading.
    const std::vector<std::string> pairs{"MUR > BORD", "ARBRE > HAIE", "CAF\xc3\x89 > BAR"};
    ASSERT_TRUE(SaveReplacementList(dir.Path(), "voirie", pairs));
    const auto file = dir.Path() / "voirie.cco";
    EXPECT_EQ(Bytes(file), "MUR > BORD\r\nARBRE > HAIE\r\nCAF\xc9 > BAR\r\n") << "Windows-1252 lines";

    std::vector<std::string> loaded{"X > Y"};
    ASSERT_TRUE(LoadReplacementList(file, loaded));
    ASSERT_TRUE(LoadReplacementList(file, loaded));
    // One pair already there plus three from each load: 1 + 3 + 3 = 7.
    ASSERT_EQ(loaded.size(), 7u);
    EXPECT_EQ(loaded[0], "X > Y") << "the list is not emptied first";
    EXPECT_EQ(std::vector<std::string>(loaded.begin() + 1, loaded.begin() + 4), pairs);
    EXPECT_EQ(std::vector<std::string>(loaded.begin() + 4, loaded.end()), pairs);

    // Saving again replaces the file whole.
    ASSERT_TRUE(SaveReplacementList(dir.Path(), "voirie", {"A > B"}));
    EXPECT_EQ(Bytes(file), "A > B\r\n");
    EXPECT_FALSE(LoadReplacementList(dir.Path() / "absent.cco", loaded));
    EXPECT_EQ(loaded.size(), 7u);
}

TEST(CodeReplacementList, ANameThatIsNotAPlainFileNameWritesNothing) {
    kst::test::TempDir dir;
    // Saving goes to a subfolder so that "../x" would land in the temporary folder itself, where
    // the x.cco check below would find it.
    std::filesystem::create_directory(dir.Path() / "conf");
    for (const std::string name : {"../x", "a/b", "a\\b", "..", "", "a\tb", "c:x"}) {
        EXPECT_FALSE(IsPlainListName(name)) << name;
        EXPECT_FALSE(SaveReplacementList(dir.Path() / "conf", name, {"A > B"})) << name;
    }
    EXPECT_TRUE(std::filesystem::is_empty(dir.Path() / "conf"));
    EXPECT_FALSE(std::filesystem::exists(dir.Path() / "x.cco"));
    EXPECT_TRUE(IsPlainListName("voirie 2026"));
}

} // namespace
