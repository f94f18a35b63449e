// Random formulas made of the language's own pieces: whatever the text, the
// evaluator ends, reports every failure once and never a success, and a
// parsed formula gives the same value each time it is evaluated.
#include "settings/XFormule.h"
#include "settings/XFormuleContext.h"

#include "tests/settings/FormulaTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <string>

namespace {

// One text and one real, so random formulas can hit both kinds of variable. The text AB1 is also
// an item of the "[A|AB1]" piece, which makes a successful match possible.
struct Record {
    std::string m_strNom = "AB1";
    double m_dHp = 1.5;
};

bool SameValue(double a, double b) {
    // NaN never equals itself, so two NaN are accepted explicitly. Other values are compared bit
    // by bit, which is stricter than ==: 0.0 and -0.0 count as different.
    return (std::isnan(a) && std::isnan(b)) || std::memcmp(&a, &b, sizeof a) == 0;
}

TEST(FormulaFuzzTest, RandomFormulasEndCleanly) {
    static const char* const kPieces[] = {
        "1",      "2.5",     "0",       ".",      "1.2.3",
        "$1",     "$2",      "$7",      "$*",     "$l",
        "$Q",     "ECHELLE", "+",       "-",      "*",
        "/",      "^",       "%",       "(",      ")",
        ";",      "=",       "<>",      "<",      "<=",
        ">",      ">=",      "&",       "|",      " ",
        "\t",     "SI",      "ABS",     "PAPIER", "LN",
        "RACINE", "LOG",     "MOD",     "MAX",    "MIN",
        "COS",    "ET",      "OU",      "NOM",    "FTZ.HP",
        "[",      "]",       "[A|AB1]", "%A",     ",",
        "é",      "!",       "ARRONDI", "POINT",  "SHAPE.T(2,N DESC).F",
        "X",      "alors",
    };
    constexpr size_t kCount = sizeof kPieces / sizeof kPieces[0];
    // A fixed seed makes a failing formula come back on the next run. Adding or reordering pieces
    // changes the formulas generated, even with the same seed.
    std::mt19937 random(20261216);
    std::uniform_int_distribution<size_t> piece(0, kCount - 1);
    // Length 0 is included, so the empty formula is among the cases.
    std::uniform_int_distribution<int> length(0, 14);

    kst::test::MessageCapture messages;
    Record record;
    std::int32_t params[2] = {5, 8};
    for (int round = 0; round < 20000; ++round) {
        std::string text;
        for (int n = length(random); n > 0; --n)
            text += kPieces[piece(random)];
        // "!" separates the pieces of a list. It is removed so that EvaluateList below sees
        // exactly one piece and can be compared with the single formula.
        if (text.find('!') != std::string::npos)
            text.erase(std::remove(text.begin(), text.end(), '!'), text.end());

        // A new context each round, so that a formula cannot depend on what an earlier one left
        // behind. Two parameters are given, which makes $7 a missing one.
        XFormuleContext ctx(params, 2, 500.0);
        ctx.m_dico.AddCategory("FTZ", &record);
        ctx.m_dico.AddString("NOM", &Record::m_strNom, 0);
        ctx.m_dico.AddDouble("HP", &Record::m_dHp);

        messages.shown.clear();
        XFormule f;
        const XFormule::Status parsed = f.Parse(ctx, text);
        size_t errors = 0;
        // Errors are counted apart because an unterminated choice list shows an information while
        // the parse still succeeds.
        for (const auto& m : messages.shown)
            errors += m.style == kMbIconError;
        if (parsed != XFormule::kOk) {
            EXPECT_EQ(errors, 1u) << text;
            EXPECT_FALSE(f.IsParsed()) << text;
            continue;
        }
        EXPECT_EQ(errors, 0u) << text;
        const XFormule::Status first = f.Evaluate(ctx);
        // Saved now, since the second evaluation writes to the same field of the context.
        const double value = ctx.m_dResult;
        // Messages of the parse and of the first evaluation are dropped, so the count below
        // belongs to the second evaluation alone. There any style counts: a success must show
        // nothing at all.
        messages.shown.clear();
        const XFormule::Status second = f.Evaluate(ctx);
        EXPECT_EQ(first, second) << text;
        EXPECT_EQ(messages.shown.size(), second == XFormule::kOk ? 0u : 1u) << text;
        if (first == XFormule::kOk) {
            EXPECT_TRUE(SameValue(value, ctx.m_dResult)) << text;
        }

        // The list form agrees with the single formula.
        std::int16_t count = -1;
        // Goes through the text again from the start rather than through the parsed formula, so
        // both routes must agree on success and on value.
        const std::vector<double> list = ctx.EvaluateList(text, count);
        EXPECT_EQ(list.empty(), first != XFormule::kOk) << text;
        EXPECT_EQ(count, list.empty() ? 0 : 1) << text;
        // (an empty piece of a list is 0, an empty formula 1)
        if (!list.empty() && !text.empty()) {
            EXPECT_TRUE(SameValue(list[0], value)) << text;
        }
    }
}

} // namespace
