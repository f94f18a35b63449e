// The provider lists "GSM.cfg" and "Caster.cfg": which lines make entries
// and what each of their four texts holds.
#include "instruments/ProviderList.h"

#include "tests/common/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

using Fields = std::array<std::string, 4>;

// A text counts only when a semicolon closes it, so "a;b;c;dernier" leaves the fourth text empty.
// The second and third texts must hold something, while the first may be empty. Spaces are kept
// and "#" starts no comment.
TEST(ProviderList, LinesAreCutAtTheirSemicolons) {
    struct Case {
        const char* line;
        bool entry;
        Fields fields;
    };
    const Case cases[] = {
        {"C1;caster.example;2101;", true, {"C1", "caster.example", "2101", ""}},
        {"C2;host;", false, {}},
        {"a;b;c;d;e", true, {"a", "b", "c", "d"}},
        {"a;b;c;d;", true, {"a", "b", "c", "d"}},
        {"a;b;c;dernier", true, {"a", "b", "c", ""}},
        {";b;c;", true, {"", "b", "c", ""}},
        {"a;;c;d;", false, {}},
        {"a;b;;d;", false, {}},
        {" a ; b ; c ; d ;", true, {" a ", " b ", " c ", " d "}},
        {"# pas de commentaire;b;c;", true, {"# pas de commentaire", "b", "c", ""}},
        {"", false, {}},
        {"sans point-virgule", false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const auto entries = ParseProviderList(c.line);
        // ASSERT rather than EXPECT, because entries[0] below must not be read from an empty list.
        ASSERT_EQ(entries.size(), c.entry ? 1u : 0u);
        if (c.entry) {
            EXPECT_EQ(entries[0].fields, c.fields);
        }
    }
}

TEST(ProviderList, FileOrderCrLfWindows1252AndOverlongLines) {
    // Longer than the limit by its name and semicolons alone, yet otherwise a valid line, so only
    // its length can drop it.
    const std::string overlong = "long;" + std::string(kMaxProviderLine, 'x') + ";c;";
    const std::string bytes = "Op\xe9rateur;apn;user;pass;\r\n\r\nskipped;x;\r\n" + overlong +
                              "\nB;caster.example;2101;MOUNT;\n"
                              "last;h;p;m;";
    // The 0xE9 byte must come back as the UTF-8 "é", and the last line counts although no line end
    // follows it.
    const auto entries = ParseProviderList(bytes);
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].fields, (Fields{"Opérateur", "apn", "user", "pass"}));
    EXPECT_EQ(entries[1].fields, (Fields{"B", "caster.example", "2101", "MOUNT"}));
    EXPECT_EQ(entries[2].fields, (Fields{"last", "h", "p", "m"}));
}

TEST(ProviderList, MissingFileGivesNothingAndKeepsTheList) {
    kst::test::TempDir dir;
    // One blank entry to start with shows two things: a failed read leaves the list alone, and a
    // good read replaces it instead of appending.
    std::vector<XProviderEntry> entries(1);
    EXPECT_FALSE(ReadProviderList(dir.Path() / "GSM.cfg", entries));
    EXPECT_EQ(entries.size(), 1u);
    std::ofstream(dir.Path() / "Caster.cfg", std::ios::binary) << "C;h;2101;M;\r\n";
    EXPECT_TRUE(ReadProviderList(dir.Path() / "Caster.cfg", entries));
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].fields[3], "M");
}

} // namespace
