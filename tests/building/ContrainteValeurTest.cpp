/*
 * Tables of cases drive the value entry of sketch constraints: key presses applied to a text, the
 * text shown for a stored value, and the acceptance of a typed value and weight. The acceptance
 * cases check the result, the message and the constraint together, since a refusal must report
 * once and change nothing.
 */
#include "SketchFixture.h"

#include "building/sketch/XContrainteValeur.h"

#include <gtest/gtest.h>

#include <numbers>

namespace {

using kst::test::MessageLog;

TEST(ContrainteValeur, TheKeypadTypesAtTheCaretOverTheSelection) {
    struct Case {
        std::string text;
        int selStart, selEnd, caret;
        char key;
        std::string result;
        int caretAfter;
    } cases[] = {
        {"1234", 2, 2, 2, '\b', "134", 1}, {"1234", 2, 2, 2, 0x7F, "124", 2},
        {"1234", 0, 4, 4, '5', "5", 1},    {"12", 0, 0, 0, '\b', "12", 0},
        {"12", 2, 2, 2, 0x7F, "12", 2},    {"12", 0, 0, 9, '.', "12.", 3},
    };
    for (const Case& c : cases) {
        // TypeKey moves the caret it is given, so each case works on a copy, and the text must be
        // checked first. A caret beyond the end is brought back: with "12" and caret 9, a dot
        // gives "12." and caret 3.
        int caret = c.caret;
        EXPECT_EQ(sketch::TypeKey(c.text, c.selStart, c.selEnd, caret, c.key), c.result) << c.text << c.key;
        EXPECT_EQ(caret, c.caretAfter) << c.text << c.key;
    }
}

TEST(ContrainteValeur, AnglesShowInTheUsersUnitAndZeroShowsEmpty) {
    XContrainte angle(XContrainte::kAngle, nullptr, nullptr);
    angle.m_dValeur = std::numbers::pi / 2;
    // The flag chooses degrees; without it a right angle reads 100, a quarter of a circle of 400
    // parts.
    EXPECT_EQ(sketch::ShownValue(angle, false), "100.000");
    EXPECT_EQ(sketch::ShownValue(angle, true), "90.000");
    ASSERT_TRUE(sketch::AcceptValue(angle, "90", 1, true));
    EXPECT_DOUBLE_EQ(angle.m_dValeur, std::numbers::pi / 2);
    XContrainte link(XContrainte::kLiaison, nullptr, nullptr);
    EXPECT_EQ(sketch::ShownValue(link, false), "");
}

TEST(ContrainteValeur, OkRefusesANonPositiveWeightOrAZeroDistance) {
    struct Case {
        std::uint32_t kind;
        std::string text;
        double weight;
        const char* message; // null: accepted
    } cases[] = {
        {XContrainte::kLiaison, "0", 1, nullptr},
        {XContrainte::kCotation, "", 1, nullptr},
        {XContrainte::kDistance, "0", 1, "La valeur de la contrainte doit être strictement positif"},
        {XContrainte::kLiaison, "-1", 1, "La valeur de la contrainte doit être strictement positif"},
        {XContrainte::kDistance, "2.5m", 0, "Le poids de la contrainte doit être strictement positif"},
        {XContrainte::kDistance, "2.5m", 2, nullptr},
    };
    for (const Case& c : cases) {
        XContrainte constraint(c.kind, nullptr, nullptr);
        // A value that no case types, so a refused entry shows that the constraint was left alone.
        constraint.m_dValeur = 7;
        MessageLog log;
        EXPECT_EQ(sketch::AcceptValue(constraint, c.text, c.weight, false), c.message == nullptr) << c.text;
        if (c.message) {
            ASSERT_EQ(log.texts.size(), 1u);
            EXPECT_EQ(log.texts[0], c.message);
            EXPECT_EQ(constraint.m_dValeur, 7.0);
        } else {
            EXPECT_TRUE(log.texts.empty());
            // strtod stops at the unit letter, so "2.5m" is stored as 2.5, and an empty text as 0.
            EXPECT_EQ(constraint.m_dValeur, std::strtod(c.text.c_str(), nullptr));
            EXPECT_EQ(constraint.m_dPoids, c.weight);
        }
    }
}

} // namespace
