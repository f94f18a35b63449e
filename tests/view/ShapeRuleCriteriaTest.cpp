// The shapefile dialogs' value lists and rule conditions.
#include "view/ShapeRuleCriteria.h"

#include <gtest/gtest.h>

namespace {

using namespace kst::view;

// Checks two functions on plain strings: DistinctFieldValues drops repeats, keeping the first
// spelling and the input order, and ShapeRuleCondition writes up to two criteria as condition
// text.
TEST(ShapeRuleCriteria, TheFirstFieldKeepsCaseTheSecondIgnoresIt) {
    const std::vector<std::string> values{"abc", "ABC", "def", "abc", "Def"};
    EXPECT_EQ(DistinctFieldValues(values, false), (std::vector<std::string>{"abc", "ABC", "def", "Def"}));
    EXPECT_EQ(DistinctFieldValues(values, true), (std::vector<std::string>{"abc", "def"}));
    EXPECT_TRUE(DistinctFieldValues({}, true).empty());
}

// The first criterion governs: unticked or without a field, it empties the condition even when the
// second is complete. A second criterion without a value is simply left out, giving DIAM=100.
TEST(ShapeRuleCriteria, TheConditionJoinsBothCriteria) {
    struct Case {
        bool first;
        const char *field, *value;
        bool second;
        const char *field2, *value2, *expected;
    } cases[] = {
        {true, "DIAM", "100", true, "MAT", "PVC", "DIAM=100& MAT=PVC"},
        {true, "DIAM", "100", false, "MAT", "PVC", "DIAM=100"},
        {true, "DIAM", "100", true, "MAT", "", "DIAM=100"},
        {false, "DIAM", "100", true, "MAT", "PVC", ""},
        {true, "", "100", true, "MAT", "PVC", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ShapeRuleCondition(c.first, c.field, c.value, c.second, c.field2, c.value2), c.expected)
            << c.expected;
}

} // namespace
