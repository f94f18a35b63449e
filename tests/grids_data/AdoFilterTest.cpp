/*
 * Checks the filter text that AddAdoFilterCriterion builds from a user's choice of field, type,
 * operator and value, and that ParseSqlFilter accepts what was built. The builder and the parser
 * share one grammar, so a new form of criterion has to be known to both. Text and number criteria
 * are run from a table, date periods through a small helper. The parser's output is checked too:
 * values leave the SQL text and become bound parameters.
 */
#include "grids/data/XAdoFilter.h"
#include "grids/data/XSqlCondition.h"

#include <gtest/gtest.h>

using namespace std::chrono;

namespace {

// One choice, the filter text it is applied to, and the text expected afterwards.
struct Case {
    const char* what;
    XAdoFilterChoice::Join join;
    int type;
    int op;
    const char* value;
    const char* before;
    const char* after; // null: refused
};

TEST(AdoFilter, BuildsCriteriaOfTheFilterGrammar) {
    // The results show the operator numbers: 0 is =, 1 is <>, 2 is >, 3 is < and 4 is >=. Type 5
    // gives quoted text with inner quotes doubled, types 1, 2 and 4 a bare number. An empty value
    // cannot be compared with =, so it turns into IS NULL or IS NOT NULL.
    const Case cases[] = {
        {"wildcard", XAdoFilterChoice::kNew, 5, 0, "A*", "", "F LIKE 'A%'"},
        {"wildcard ignores the operator", XAdoFilterChoice::kNew, 5, 3, "a?c", "", "F LIKE 'a?c'"},
        {"brackets", XAdoFilterChoice::kNew, 5, 0, "[ab]", "", "F LIKE '[ab]'"},
        {"one bracket is a plain text", XAdoFilterChoice::kNew, 5, 0, "[ab", "", "F = '[ab'"},
        {"empty with =", XAdoFilterChoice::kNew, 5, 0, "", "", "F IS NULL"},
        {"empty with <>", XAdoFilterChoice::kNew, 5, 1, "", "", "F IS NOT NULL"},
        {"quote", XAdoFilterChoice::kNew, 5, 0, "l'église", "", "F = 'l''église'"},
        {"long", XAdoFilterChoice::kAnd, 2, 4, "12", "G = 1", "G = 1 AND F >= 12"},
        {"double", XAdoFilterChoice::kOr, 4, 3, "1.5", "G = 1", "G = 1 OR F < 1.500000"},
        {"new empties", XAdoFilterChoice::kNew, 1, 2, "-3", "G = 1", "F > -3"},
        {"not a number", XAdoFilterChoice::kNew, 2, 0, "12a", "G = 1", nullptr},
        {"no operator", XAdoFilterChoice::kNew, 5, -1, "x", "G = 1", nullptr},
        {"unknown type", XAdoFilterChoice::kNew, 0, 0, "x", "G = 1", nullptr},
    };
    for (const Case& c : cases) {
        XAdoFilterChoice choice;
        choice.join = c.join;
        choice.field = "F";
        choice.type = c.type;
        choice.op = c.op;
        choice.value = c.value;
        std::string filter = c.before;
        const bool ok = AddAdoFilterCriterion(filter, choice);
        EXPECT_EQ(ok, c.after != nullptr) << c.what;
        // A refused choice leaves the filter as it was, even with kNew: "12a" as a number keeps "G
        // = 1". The old text may therefore be dropped only once the new criterion is known to be
        // valid.
        EXPECT_EQ(filter, c.after ? c.after : c.before) << c.what;
        // Whatever is built, the grammar reads it with its values bound.
        XSqlCondition parsed;
        std::string error;
        // F and G are the column names the parser is told to accept.
        if (ok) {
            EXPECT_TRUE(ParseSqlFilter(filter, {"F", "G"}, parsed, error)) << c.what << ": " << error;
        }
    }
}

TEST(AdoFilter, PeriodsOfADateAreWholeDaysBoundAsDates) {
    XAdoFilterChoice choice;
    choice.field = "D";
    choice.type = 9;
    // Starts from an empty filter at each call, so the results do not add up. The choice is
    // captured by reference, which lets the dates set further down reach the later calls.
    const auto period = [&](int op, int which, year_month_day today) {
        choice.op = op;
        choice.period = which;
        choice.today = today;
        std::string filter;
        EXPECT_TRUE(AddAdoFilterCriterion(filter, choice));
        return filter;
    };
    // December chosen in March: December of the year before.
    EXPECT_EQ(period(0, 12, 2025y / 3 / 10), "D >= #20241201# AND D < #20250101#");
    // The upper bound is the first day of the next month, excluded, so the length of the month is
    // never needed.
    EXPECT_EQ(period(0, 2, 2024y / 3 / 10), "D >= #20240201# AND D < #20240301#"); // the 29th included
    // The current month still belongs to this year. December, which lies ahead of March, was taken
    // from the year before.
    EXPECT_EQ(period(0, 3, 2024y / 3 / 10), "D >= #20240301# AND D < #20240401#");
    // The fourth quarter ends in the next year: from 1 October 2024 up to, but without, 1 January
    // 2025.
    EXPECT_EQ(period(1, 4, 2024y / 11 / 2), "D >= #20241001# AND D < #20250101#");
    // Quarters follow the rule of the months: on 2 March the second quarter is still ahead, so
    // that of 2023 is meant.
    EXPECT_EQ(period(1, 2, 2024y / 3 / 2), "D >= #20230401# AND D < #20230701#");
    choice.date = 2024y / 2 / 29;
    choice.date2 = 2024y / 3 / 1;
    EXPECT_EQ(period(2, 0, 2024y / 3 / 2), "D >= #20240229#");
    EXPECT_EQ(period(3, 0, 2024y / 3 / 2), "D < #20240301#");
    // Both chosen days count. The bound is the day after the second date, 1 March + 1 = 2 March,
    // so a time late on 1 March is still inside.
    EXPECT_EQ(period(4, 0, 2024y / 3 / 2), "D >= #20240229# AND D < #20240302#");
    EXPECT_EQ(QuarterOfMonth(11), 4);

    XSqlCondition parsed;
    std::string error;
    // Feeds the text of the last period to the parser: the field comes back in brackets, each date
    // as a question mark, and the parameters in the order of the text.
    ASSERT_TRUE(ParseSqlFilter("D >= #20240229# AND D < #20240302#", {"D"}, parsed, error)) << error;
    EXPECT_EQ(parsed.m_strSql, "[D] >= ? AND [D] < ?");
    ASSERT_EQ(parsed.m_params.size(), 2u);
    // A date literal is bound as midnight of its day, which is what makes the excluded upper bound
    // work.
    EXPECT_EQ(std::get<platform::database::Timestamp>(parsed.m_params[0]),
              (platform::database::Timestamp{2024, 2, 29, 0, 0, 0.0}));
    // Seven digits, a month 13, dashes and a missing closing mark are each refused.
    for (const char* bad : {"D >= #2024022#", "D >= #20241301#", "D >= #2024-2-9#", "D >= #20240229"})
        EXPECT_FALSE(ParseSqlFilter(bad, {"D"}, parsed, error)) << bad;
}

} // namespace
