/*
 * Takes the start-up argument line apart: a table of lines drives TakeBackEndSwitch, while
 * SitePathOf and SplitCommandLine are called directly on short strings. TakeBackEndSwitch changes
 * both of its arguments in place, so each row gives the line and the setting before and after the
 * call. Quotes around a path survive that step; dropping them is left to SitePathOf.
 */
#include "app/XStartupCommandLine.h"

#include <gtest/gtest.h>

namespace {

struct SwitchCase {
    const char* line;
    // /dgn sets 1 and /dwg sets 0. Without a switch the value must come out as it went in, so such
    // rows start from either value.
    std::int16_t before;
    bool found;
    std::int16_t after;
    // Blanks beside a cut switch go with it, but a line without a switch keeps its blanks at both
    // ends.
    const char* rest;
};

class BackEndSwitchTest : public ::testing::TestWithParam<SwitchCase> {};

TEST_P(BackEndSwitchTest, CutsTheFirstSwitchFound) {
    const SwitchCase& c = GetParam();
    std::string line = c.line;
    std::int16_t setting = c.before;
    EXPECT_EQ(TakeBackEndSwitch(line, setting), c.found);
    EXPECT_EQ(setting, c.after);
    EXPECT_EQ(line, c.rest);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, BackEndSwitchTest,
    ::testing::Values(SwitchCase{"/dgn /sites/x.kst", 0, true, 1, "/sites/x.kst"},
                      SwitchCase{"/sites/x.kst /dwg", 1, true, 0, "/sites/x.kst"},
                      // "/dwg" is looked for first; the "/dgn" left over is the file.
                      SwitchCase{"/dgn /dwg", 0, true, 0, "/dgn"}, SwitchCase{"/dwg", 1, true, 0, ""},
                      SwitchCase{"  /sites/x.kst  ", 1, false, 1, "  /sites/x.kst  "},
                      SwitchCase{"", 1, false, 1, ""},
                      // Only the first occurrence goes.
                      SwitchCase{"/dwg /dwg", 1, true, 0, "/dwg"},
                      // Only a whole argument is a switch: a path that holds
                      // the characters keeps them.
                      SwitchCase{"/dwg a/dwg", 1, true, 0, "a/dwg"},
                      SwitchCase{"/home/a/dgnx.kst", 0, false, 0, "/home/a/dgnx.kst"},
                      SwitchCase{"/chantiers/dwgsites/a.kst", 1, false, 1, "/chantiers/dwgsites/a.kst"},
                      SwitchCase{"/chantiers/dwgsites/a.kst /dgn", 0, true, 1, "/chantiers/dwgsites/a.kst"},
                      SwitchCase{"/dgn/a.kst", 0, false, 0, "/dgn/a.kst"},
                      SwitchCase{"\t/dgn\t/sites/x.kst", 0, true, 1, "/sites/x.kst"},
                      // Inside quotes it is part of the path.
                      SwitchCase{"\"/sites/a /dwg b.kst\"", 1, false, 1, "\"/sites/a /dwg b.kst\""},
                      SwitchCase{"\"/sites/a /dwg b.kst\" /dgn", 0, true, 1, "\"/sites/a /dwg b.kst\""}));

TEST(SitePathTest, OnePairOfQuotesDropped) {
    EXPECT_EQ(SitePathOf("\"/sites/my site.kst\""), "/sites/my site.kst");
    // Just the outer pair goes, so the inner quotes stay.
    EXPECT_EQ(SitePathOf("\"\"x\"\""), "\"x\"");
    EXPECT_EQ(SitePathOf("/sites/x.kst"), "/sites/x.kst");
    // A lone quote is too short to be a pair, yet it must give an empty path.
    EXPECT_EQ(SitePathOf("\""), "");
}

TEST(SplitCommandLineTest, RunsOfBlanksDropped) {
    EXPECT_EQ(SplitCommandLine("  a \t b\n\nc "), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_TRUE(SplitCommandLine("   ").empty());
}

} // namespace
