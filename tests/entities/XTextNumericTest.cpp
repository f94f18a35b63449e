// A translation of the altitude texts: only a text that is one number moves,
// and it keeps its form (separator, decimals).
#include "entities/XText.h"

#include <gtest/gtest.h>

TEST(XTextNumeric, AddToNumericValueKeepsTheFormOfTheNumber) {
    struct Case {
        const char* before;
        double value;
        const char* after;
        bool changed;
    } cases[] = {
        {"12.50", 0.3, "12.80", true}, {"12,50", 0.3, "12,80", true}, {"7", 0.4, "7", true},
        {"7", 0.6, "8", true},         {"-3.5", 1, "-2.5", true},     {"-0.3", 0.3, "0.0", true},
        {"100.", 1, "101", true},      {".5", 0.25, "0.8", true},     {"P12", 1, "P12", false},
        {"12-5", 1, "12-5", false},    {"1.2.3", 1, "1.2.3", false},  {"1,234.5", 1, "1,234.5", false},
        {"-", 1, "-", false},          {".", 1, ".", false},          {"", 1, "", false},
        {" 12", 1, " 12", false},
    };
    for (const Case& c : cases) {
        XText text;
        text.m_text = c.before;
        EXPECT_EQ(text.AddToNumericValue(c.value), c.changed) << c.before;
        EXPECT_EQ(text.m_text, c.after) << c.before;
    }
}
