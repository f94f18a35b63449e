/*
 * Exercises the path-based settings store together with the registry below it: values go in
 * through the store's functions, then are read back or looked up directly under the key their path
 * should expand to. A path is split into a key and a value name, the name is cleaned, and numbers
 * are kept as text. A text read that fails returns false and hands out the default, cut to the
 * buffer size given. Writing creates the missing parent keys, reading leaves the store as it was.
 */
#include "settings/SettingsStore.h"

#include "platform/registry/Registry.h"
#include "tests/common/TempDir.h"

#include <gtest/gtest.h>

using platform::Registry;
using platform::RegistryType;

class SettingsStoreTest : public ::testing::Test {
protected:
    kst::test::IsolatedUserFolders folders;
    // The same registry the store works on, so a test can see what really landed there. Root 1 is
    // where the store writes when the call names no root.
    Registry& raw = Registry::User();
};

TEST_F(SettingsStoreTest, ExpandsAndCleansPaths) {
    // The part after the last separator names the value; with nothing after it, or no separator at
    // all, the unnamed value is meant. Cleaning keeps spaces, turns é into e and replaces other
    // characters by underscores: "Pente (%)" becomes "Pente ___", and "É~x:/y" becomes "__x__y",
    // with one underscore for the two-byte É.
    struct Case {
        const char* path;
        int root;
        const char* key;
        const char* value; // nullptr: the unnamed value
    } cases[] = {
        {".\\Initialisation\\GPS\\PROFIL", 1, "Software\\Quorvane\\Rizovovizad\\Initialisation\\GPS", "PROFIL"},
        {".\\Initialisation\\GPS\\PROFIL", 2, "Software\\Quorvane\\Rizovovizad\\Initialisation\\GPS", "PROFIL"},
        {".\\Mesures\\Pente (%)", 1, "Software\\Quorvane\\Rizovovizad\\Mesures", "Pente ___"},
        {".\\Codification\\Répétitive", 1, "Software\\Quorvane\\Rizovovizad\\Codification", "Repetitive"},
        {".\\Config\\", 1, "Software\\Quorvane\\Rizovovizad\\Config", nullptr},
        {".\\Bibliotheques", 1, "Software\\Quorvane\\Rizovovizad", "Bibliotheques"},
        {".\\", 0, "Rizovovizad", nullptr},
        {"Control Panel\\Desktop\\WindowMetrics\\ScrollHeight", 1, "Control Panel\\Desktop\\WindowMetrics",
         "ScrollHeight"},
        {".\\A\\É~x:/y", 1, "Software\\Quorvane\\Rizovovizad\\A", "__x__y"},
        {"NoSeparator", 1, "NoSeparator", nullptr},
    };
    for (const auto& c : cases) {
        auto kp = ExpandKeyPathSplit(c.path, c.root);
        // Must stop the test here, since the result is dereferenced just below.
        ASSERT_TRUE(kp) << c.path;
        EXPECT_EQ(kp->key, c.key) << c.path;
        EXPECT_EQ(kp->value.has_value(), c.value != nullptr) << c.path;
        if (c.value && kp->value) {
            EXPECT_EQ(*kp->value, c.value) << c.path;
        }
    }
}

TEST_F(SettingsStoreTest, ValuesLandWhereTheirCleanedPathSays) {
    ASSERT_TRUE(WriteKeyString(".\\Initialisation\\GPS\\PROFIL", "RTK"));
    auto v = raw.Query(1, "Software\\Quorvane\\Rizovovizad\\Initialisation\\GPS", "PROFIL");
    ASSERT_TRUE(v);
    EXPECT_EQ(v->data, "RTK");

    ASSERT_TRUE(WriteKeyString(".\\Mesures\\Pente (%)", "2.5"));
    EXPECT_TRUE(raw.Query(1, "Software\\Quorvane\\Rizovovizad\\Mesures", "Pente ___"));
    std::string text;
    // Reading cleans the name in the same way as writing, so callers can go on using the uncleaned
    // path.
    EXPECT_TRUE(ReadKeyString(".\\Mesures\\Pente (%)", text, 80, ""));
    EXPECT_EQ(text, "2.5");

    ASSERT_TRUE(WriteKeyString(".\\Codification\\Répétitive", "1"));
    EXPECT_TRUE(raw.Query(1, "Software\\Quorvane\\Rizovovizad\\Codification", "Repetitive"));

    ASSERT_TRUE(WriteKeyString(".\\Config\\", "unnamed"));
    EXPECT_EQ(raw.Query(1, "Software\\Quorvane\\Rizovovizad\\Config", "")->data, "unnamed");
    EXPECT_TRUE(ReadKeyString(".\\Config\\", text, 80, ""));
    EXPECT_EQ(text, "unnamed");
}

TEST_F(SettingsStoreTest, ReadingNeverCreatesAndWritingCreatesParents) {
    std::string text;
    EXPECT_FALSE(ReadKeyString(".\\Deep\\Er\\Value", text, 80, "def"));
    EXPECT_EQ(text, "def");
    // Checked near the top of the path, so even a parent key created by the read would be noticed.
    EXPECT_FALSE(raw.KeyExists(1, "Software\\Quorvane"));
    EXPECT_FALSE(KeyValueExists(".\\Deep\\Er\\Value"));

    // 70000 does not fit in 16 bits, so a narrowed value would show in the text.
    EXPECT_TRUE(WriteKeyLong(".\\Deep\\Er\\Value", 70000));
    EXPECT_TRUE(raw.KeyExists(1, "Software\\Quorvane\\Rizovovizad\\Deep"));
    EXPECT_TRUE(KeyValueExists(".\\Deep\\Er\\Value"));
    EXPECT_TRUE(ReadKeyString(".\\Deep\\Er\\Value", text, 80, "def"));
    EXPECT_EQ(text, "70000");
}

TEST_F(SettingsStoreTest, NumbersAreTextWithAPoint) {
    WriteKeyShort(".\\N\\S", -12);
    WriteKeyDouble(".\\N\\D", 1.5);
    std::string text;
    ReadKeyString(".\\N\\S", text, 80, "");
    EXPECT_EQ(text, "-12");
    ReadKeyString(".\\N\\D", text, 80, "");
    // Doubles are written with six decimals and a point.
    EXPECT_EQ(text, "1.500000");
    EXPECT_DOUBLE_EQ(ReadKeyDouble(".\\N\\D"), 1.5);

    WriteKeyString(".\\N\\Comma", "12,5");
    // Reading stops at the comma, so "12,5" gives 12. A missing value and a word both give 0,
    // which a caller cannot tell from a stored zero.
    EXPECT_DOUBLE_EQ(ReadKeyDouble(".\\N\\Comma"), 12.0);
    EXPECT_DOUBLE_EQ(ReadKeyDouble(".\\N\\Missing"), 0.0);
    WriteKeyString(".\\N\\Word", "abc");
    EXPECT_DOUBLE_EQ(ReadKeyDouble(".\\N\\Word"), 0.0);
}

TEST_F(SettingsStoreTest, NonTextOrTooLongValuesKeepTheDefault) {
    // The explicit length keeps the three zero bytes; without it the string would end after the
    // first byte.
    raw.Set(1, "Software\\Quorvane\\Rizovovizad\\T", "Dword", {RegistryType::Dword, std::string("\x01\0\0\0", 4)});
    std::string text;
    EXPECT_FALSE(ReadKeyString(".\\T\\Dword", text, 80, "dflt"));
    EXPECT_EQ(text, "dflt");
    // Existence does not depend on the type: the value is there although it cannot be read as
    // text.
    EXPECT_TRUE(KeyValueExists(".\\T\\Dword"));

    WriteKeyString(".\\T\\Long", "0123456789");
    // The size includes the terminator, so ten characters are refused with 10 and accepted with
    // 11.
    EXPECT_FALSE(ReadKeyString(".\\T\\Long", text, 10, "dflt"));
    EXPECT_EQ(text, "dflt");
    EXPECT_TRUE(ReadKeyString(".\\T\\Long", text, 11, "dflt"));
    EXPECT_EQ(text, "0123456789");

    // The default itself is cut to the buffer.
    EXPECT_FALSE(ReadKeyString(".\\T\\None", text, 4, "abcdef"));
    EXPECT_EQ(text, "abc");
}

TEST_F(SettingsStoreTest, OverlongPathsAreRefusedWithoutTouchingTheStore) {
    // The limit applies to the expanded path. The prefix takes 30 characters, which leaves 113 for
    // the tail and makes 143 in total; one more is refused.
    const std::string tail(143 - std::string("Software\\Quorvane\\Rizovovizad\\").size(), 'x');
    EXPECT_TRUE(ExpandKeyPath(".\\" + tail));
    const std::string path = ".\\" + tail + "y";
    EXPECT_FALSE(ExpandKeyPath(path));
    EXPECT_FALSE(WriteKeyString(path, "v"));
    // Holds because no valid write comes earlier in this test; the refused one must not leave even
    // the top key behind.
    EXPECT_FALSE(raw.KeyExists(1, "Software"));
    std::string text;
    EXPECT_FALSE(ReadKeyString(path, text, 80, "d"));
    EXPECT_EQ(text, "d");
}

TEST_F(SettingsStoreTest, EnumeratesAndDeletesSubKeys) {
    std::string name = "stale";
    // Past the last subkey the name is cleared as well, so "stale" must not survive.
    EXPECT_FALSE(EnumSubKey(".\\Formats", 0, name));
    EXPECT_EQ(name, "");

    WriteKeyString(".\\Formats\\Distance (m)\\Def", "%.3lf");
    WriteKeyString(".\\Formats\\Angle\\Def", "G");
    std::vector<std::string> names;
    // Indexes start at 0 and the first false ends the loop. The names come back in their cleaned
    // form, and "Angle" is first although it was written second.
    for (size_t i = 0; EnumSubKey(".\\Formats", i, name); ++i) names.push_back(name);
    EXPECT_EQ(names, (std::vector<std::string>{"Angle", "Distance _m_"}));

    EXPECT_TRUE(DeleteKeyPath(".\\Formats\\Angle"));
    EXPECT_FALSE(KeyValueExists(".\\Formats\\Angle\\Def"));
    // A key with subkeys of its own stays; the parent was open, so TRUE.
    EXPECT_TRUE(DeleteKeyPath(".\\Formats"));
    EXPECT_TRUE(EnumSubKey(".\\Formats", 0, name));
    // Here the parent itself is missing, so the call reports failure.
    EXPECT_FALSE(DeleteKeyPath(".\\Nowhere\\Child"));
}
