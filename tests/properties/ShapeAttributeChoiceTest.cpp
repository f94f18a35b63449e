// The choices of a GIS attribute's domain and the fixed forms its dates are read in.
#include "properties/CShapeAttributeChoice.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>

namespace {

TEST(ShapeAttributeChoice, DomainInBracketsOffersItsItems) {
    EXPECT_EQ(ShapeDomainChoices("[a|b|c]"), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(ShapeDomainChoices("[1!un|2!deux]"), (std::vector<std::string>{"1!un", "2!deux"}));
    EXPECT_TRUE(ShapeDomainChoices("a|b").empty());
    EXPECT_TRUE(ShapeDomainChoices("").empty());
}

TEST(ShapeAttributeChoice, DatesReadAlikeWhateverTheLocale) {
    // A user's locale with another date order must not change what is read.
    const std::string previous = std::setlocale(LC_ALL, nullptr);
    std::setlocale(LC_ALL, "en_US.UTF-8");
    struct Case {
        const char* text;
        int type;
        bool valid;
        XShapeDateTime value;
    };
    const Case cases[] = {
        {"20240315", 9, true, {2024, 3, 15, 0, 0, 0}},
        {"15/03/2024", 9, true, {2024, 3, 15, 0, 0, 0}},
        {"2024-03-15", 9, true, {2024, 3, 15, 0, 0, 0}},
        {"03/15/2024", 9, false, {}},
        {"31/02/2024", 9, false, {}},
        {"14:05:30", 10, true, {0, 0, 0, 14, 5, 30}},
        {"14:05", 10, true, {0, 0, 0, 14, 5, 0}},
        {"2024-03-15T14:05:30", 11, true, {2024, 3, 15, 14, 5, 30}},
        {"15/03/2024 14:05", 11, true, {2024, 3, 15, 14, 5, 0}},
        {"demain", 11, false, {}},
    };
    for (const Case& c : cases) {
        XShapeDateTime out;
        ASSERT_EQ(ParseShapeDateTime(c.text, c.type, out), c.valid) << c.text;
        if (!c.valid) continue;
        EXPECT_EQ(out.year, c.value.year) << c.text;
        EXPECT_EQ(out.month, c.value.month) << c.text;
        EXPECT_EQ(out.day, c.value.day) << c.text;
        EXPECT_EQ(out.hour, c.value.hour) << c.text;
        EXPECT_EQ(out.minute, c.value.minute) << c.text;
        EXPECT_EQ(out.second, c.value.second) << c.text;
    }
    std::setlocale(LC_ALL, previous.c_str());
}

} // namespace
