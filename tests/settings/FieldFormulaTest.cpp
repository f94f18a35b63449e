#include "settings/FieldFormula.h"

#include "settings/XFormat.h"
#include "settings/XFormuleContext.h"
#include "settings/XValueType.h"
#include "tests/settings/FormulaTestSupport.h"

#include <gtest/gtest.h>

namespace {

TEST(FieldFormula, SegmentsLiteralsReferencesAndExpressions) {
    kst::test::MessageCapture messages;
    std::int32_t params[1] = {4};
    XFormuleContext context(params, 1, 500.0);
    std::string two;
    {
        XFormat standard;
        ASSERT_TRUE(standard.Create("Standard", kVtDouble));
        const double value = 2.0;
        ASSERT_TRUE(standard.FormatValue(kVtDouble, &value, two, false));
    }
    struct Case {
        const char* text;
        std::string expected;
        bool computed;
    };
    const Case cases[] = {
        {"plain =VISEE.POINT ?1", "plain =VISEE.POINT ?1", false}, // no introducer: as it stands
        {"=\"lit\"", "lit", false},
        {"=\"open", "open", false},                  // the closing quote missing
        {"=\"a=b?c\"", "a=b?c", false},              // inside quotes
        {"=\"x\"[k=1]", "x", false},                 // inside brackets: the format of the literal
        {"=\"x\"=(a?b)", "x(a?b)", false},           // inside parentheses: one reference
        {"?1+1", two, true},                         // no format: "Standard"
        {"=\"a\"?LN(-1)=\"b\"", "ab", false},        // a failing expression adds nothing
        {"=\"n\"?$1/2=\"!\"", "n" + two + "!", true}, // literal, expression, literal
    };
    for (const Case& c : cases) {
        std::string result;
        bool used = false;
        EvaluateFieldFormula(context, c.text, result, used);
        EXPECT_EQ(result, c.expected) << c.text;
        EXPECT_EQ(used, c.computed) << c.text;
    }
}

} // namespace
