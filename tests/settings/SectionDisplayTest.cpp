#include "platform/registry/Registry.h"
#include "settings/DisplaySections.h"
#include "settings/SettingsStore.h"
#include "tests/common/TempDir.h"
#include "tests/settings/StoredText.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {
const std::string kInit = ".\\Initialisation\\";
const std::string kMetrics = "Control Panel\\Desktop\\WindowMetrics\\";
} // namespace

class SectionDisplayTest : public ::testing::Test {
protected:
    kst::test::IsolatedUserFolders folders;
};

TEST_F(SectionDisplayTest, FontsDefaultsAndRoundTrip) {
    XLogicalFont expected;
    expected.lfHeight = 16;
    expected.lfWeight = 400;
    expected.lfCharSet = 1;
    expected.lfOutPrecision = 4;
    expected.lfQuality = 2;
    expected.lfFaceName = "Arial";
    XLogicalFont observations, tooltips;
    ReadKeyPolice(observations);
    ReadKeyTooltipsPolice(tooltips);
    EXPECT_EQ(observations, expected);
    expected.lfHeight = 20;
    EXPECT_EQ(tooltips, expected);

    const XLogicalFont written{-13, 6, 900, 450, 700, 1, 1, 1, 238, 3, 2, 5, 49, "DejaVu Sans Condensed"};
    WriteKeyPolice(written);
    ReadKeyPolice(observations);
    ReadKeyTooltipsPolice(tooltips);
    EXPECT_EQ(observations, written);
    EXPECT_EQ(tooltips.lfHeight, 20); // the two fonts are apart
    WriteKeyTooltipsPolice(written);
    ReadKeyTooltipsPolice(tooltips);
    EXPECT_EQ(tooltips, written);
}

TEST_F(SectionDisplayTest, FontMembersAreCutToTheirWidth) {
    XLogicalFont defaults;
    ReadKeyTooltipsPolice(defaults);
    struct Case {
        const char* key;
        std::string stored;
        void (*expect)(XLogicalFont&);
    } cases[] = {
        {"lfItalic", "256", [](XLogicalFont&) {}}, // a byte
        {"lfItalic", "257", [](XLogicalFont& f) { f.lfItalic = 1; }},
        {"lfWeight", "700", [](XLogicalFont& f) { f.lfWeight = 700; }},
        {"lfCharSet", "x", [](XLogicalFont& f) { f.lfCharSet = 0; }}, // present: no default
        {"lfHeight", "-24", [](XLogicalFont& f) { f.lfHeight = -24; }},
        {"lfFaceName", std::string(40, 'F'), [](XLogicalFont& f) { f.lfFaceName = std::string(31, 'F'); }},
        {"lfFaceName", std::string(30, 'e') + "éé",
         [](XLogicalFont& f) { f.lfFaceName = std::string(30, 'e') + "é"; }},
        {"lfFaceName", "", [](XLogicalFont& f) { f.lfFaceName = ""; }},
    };
    for (const auto& c : cases) {
        WriteKeyTooltipsPolice(defaults);
        WriteKeyString(kInit + "tooltips\\police\\" + c.key, c.stored);
        XLogicalFont expected = defaults, read;
        c.expect(expected);
        ReadKeyTooltipsPolice(read);
        EXPECT_EQ(read, expected) << c.key << " \"" << c.stored << '"';
    }
}

TEST_F(SectionDisplayTest, ScrollSizeIsKeptInTheProgramsOwnStore) {
    std::int32_t height = 0;
    EXPECT_FALSE(ReadKeyScrollSize(height));
    EXPECT_EQ(height, -255);
    EXPECT_EQ(ScrollSizePixels(height), 17);

    struct Case {
        std::int32_t written, stored;
    } cases[] = {{-99, -255}, {-1001, -255}, {-1000, -1000}, {-100, -100}, {-420, -420}, {0, -255}};
    for (const auto& c : cases) {
        WriteKeyScrollSize(c.written);
        EXPECT_EQ(kst::test::StoredText(kMetrics + "ScrollHeight"), std::to_string(c.stored)) << c.written;
        EXPECT_EQ(kst::test::StoredText(kMetrics + "ScrollWidth"), std::to_string(c.stored)) << c.written;
        EXPECT_EQ(kst::test::StoredText(kInit + "Desktop\\scrollSize"), "1");
        EXPECT_TRUE(ReadKeyScrollSize(height));
        EXPECT_EQ(height, c.stored);
    }
    EXPECT_EQ(ScrollSizePixels(-420), 28);
    EXPECT_EQ(ScrollSizePixels(-110), 7); // cut toward zero

    // Every file written lies in the store's own folder.
    const auto own = platform::Registry::DefaultFile().parent_path();
    int files = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folders.Root())) {
        if (!entry.is_regular_file()) continue;
        ++files;
        const auto rel = entry.path().lexically_relative(own);
        EXPECT_FALSE(rel.empty() || rel.native().starts_with("..")) << entry.path();
    }
    EXPECT_GT(files, 0);
}
