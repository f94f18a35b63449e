/*
 * Feeds filter and sort texts to the two parsers and compares the SQL they rebuild. Each table row
 * pairs a text with its expected SQL, and a null SQL means the text must be refused. Accepted
 * filters carry their literals apart from the SQL, as values in the order of the question marks.
 * Column names are checked against kColumns, which both parsers receive.
 */
#include "grids/data/XSqlCondition.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using platform::database::Value;

namespace {
const std::vector<std::string> kColumns = {"VCODE", "VLIBELLE", "Nom avec espace"};
}

TEST(SqlCondition, FiltersBecomeMarkersAndBoundValues) {
    struct Case {
        const char* text;
        const char* sql;
        // The value's type counts too: 1 is expected as a 64-bit integer, -2.5e1 as the double
        // -25.0, and 99999999999999999999, too large for 64 bits, as the double 1e20.
        std::vector<Value> params;
    } cases[] = {
        {"VCODE = 1", "[VCODE] = ?", {std::int64_t{1}}},
        {"vcode = 1", nullptr, {}}, // names are exact
        {"[Nom avec espace] <> -2.5e1", "[Nom avec espace] <> ?", {-25.0}},
        {"VLIBELLE LIKE 'l''égl%' and VCODE>=3",
         "[VLIBELLE] LIKE ? AND [VCODE] >= ?",
         {std::string("l'égl%"), std::int64_t{3}}},
        {"(VCODE IS NULL OR VLIBELLE IS NOT NULL) AND VLIBELLE NOT LIKE 'a'",
         "([VCODE] IS NULL OR [VLIBELLE] IS NOT NULL) AND [VLIBELLE] NOT LIKE ?",
         {std::string("a")}},
        {"VLIBELLE = 'x''); DROP TABLE t;--'", "[VLIBELLE] = ?", {std::string("x'); DROP TABLE t;--")}},
        {"VCODE = 1; DELETE FROM T", nullptr, {}},
        {"VCODE = 1 -- comment", nullptr, {}},
        {"VCODE = (SELECT 1)", nullptr, {}},
        {"VCODE = VLIBELLE", nullptr, {}},
        {"VLIBELLE LIKE 'open", nullptr, {}},
        {"VCODE =", nullptr, {}},
        {"VCODE = 1 AND", nullptr, {}},
        {"VCODE LIKE 1", nullptr, {}},
        {"VCODE = 1.2.3", nullptr, {}},
        {"VCODE = 99999999999999999999", "[VCODE] = ?", {1e20}},
        {"lower(VLIBELLE) = 'a'", nullptr, {}},
        {"[VCODE", nullptr, {}},
    };
    for (const auto& c : cases) {
        // A fresh result and error for each row, so that nothing left by an earlier row can
        // satisfy the checks.
        XSqlCondition out;
        std::string error;
        const bool ok = ParseSqlFilter(c.text, kColumns, out, error);
        EXPECT_EQ(ok, c.sql != nullptr) << c.text << " " << error;
        if (ok) {
            EXPECT_EQ(out.m_strSql, c.sql) << c.text;
            EXPECT_EQ(out.m_params, c.params) << c.text;
        } else {
            EXPECT_FALSE(error.empty()) << c.text;
        }
    }
}

TEST(SqlCondition, SortsAreDeclaredColumnsWithDirections) {
    struct Case {
        const char* text;
        const char* sql;
    } cases[] = {
        {"VCODE", "[VCODE]"},
        {"VLIBELLE desc, [Nom avec espace] ASC", "[VLIBELLE] DESC, [Nom avec espace] ASC"},
        {"VCODE; DROP TABLE T", nullptr},
        {"random()", nullptr},
        {"1", nullptr},
        {"VCODE,", nullptr},
        {"VCODE DESC DESC", nullptr},
    };
    for (const auto& c : cases) {
        XSqlCondition out;
        std::string error;
        const bool ok = ParseSqlSort(c.text, kColumns, out, error);
        EXPECT_EQ(ok, c.sql != nullptr) << c.text;
        if (ok) {
            EXPECT_EQ(out.m_strSql, c.sql);
        }
        // A sort has no literals to bind; the check applies only to accepted texts and leaves open
        // what a refused one puts in out.
        EXPECT_TRUE(out.m_params.empty() || !ok);
    }
}

TEST(SqlCondition, RefusalsSayWhatWasNotUnderstood) {
    XSqlCondition out;
    std::string error;
    EXPECT_FALSE(ParseSqlFilter("VCODE = 1; DELETE FROM T", kColumns, out, error));
    EXPECT_THAT(error, ::testing::HasSubstr("« ; »"));
    EXPECT_FALSE(ParseSqlFilter("AUTRE = 1", kColumns, out, error));
    EXPECT_THAT(error, ::testing::HasSubstr("AUTRE"));
    // The parentheses balance and the comparison inside is valid, so only the nesting depth of 100
    // can cause this refusal.
    const std::string deep = std::string(100, '(') + "VCODE = 1" + std::string(100, ')');
    EXPECT_FALSE(ParseSqlFilter(deep, kColumns, out, error));
    EXPECT_EQ(QuoteSqlText("l'église"), "'l''église'");
}
