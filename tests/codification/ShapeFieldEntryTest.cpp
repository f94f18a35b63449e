// The shape data entry's logic without a display: how each field is filled,
// its choices, dates and where a field's definition is found.
#include "codification/ShapeFieldEntry.h"

#include <gtest/gtest.h>

namespace {

TEST(ShapeFieldEntry, TheFirstCharacterSaysHowAFieldIsFilled) {
    EXPECT_EQ(ShapeFieldFillOf("#NUM"), ShapeFieldFill::kCounter);
    EXPECT_EQ(ShapeFieldFillOf("=OSP.ALT"), ShapeFieldFill::kFormula);
    EXPECT_EQ(ShapeFieldFillOf("?1+1"), ShapeFieldFill::kQuestion);
    EXPECT_EQ(ShapeFieldFillOf("[A|B]"), ShapeFieldFill::kChoice);
    EXPECT_EQ(ShapeFieldFillOf("texte"), ShapeFieldFill::kFree);
    EXPECT_EQ(ShapeFieldFillOf(""), ShapeFieldFill::kFree);
    // A counter is computed: its entry is disabled, hidden with the others.
    for (const char* definition : {"#NUM", "=OSP.ALT", "?1+1"}) EXPECT_TRUE(IsComputedShapeField(definition)) << definition;
    for (const char* definition : {"[A|B]", "texte", ""}) EXPECT_FALSE(IsComputedShapeField(definition)) << definition;
}

TEST(ShapeFieldEntry, ChoicesShowTheirTextAndStoreTheirValue) {
    ShapeChoices yesNo = ParseShapeChoices("[1!Oui|0!Non]");
    EXPECT_EQ(yesNo.texts, (std::vector<std::string>{"Oui", "Non"}));
    EXPECT_EQ(yesNo.values, (std::vector<std::string>{"1", "0"}));
    EXPECT_FALSE(yesNo.freeEntry);
    // "*" alone allows another value and is not listed.
    ShapeChoices open = ParseShapeChoices("[A|B|*]");
    EXPECT_EQ(open.values, (std::vector<std::string>{"A", "B"}));
    EXPECT_TRUE(open.freeEntry);
    // "\*" offers "*" itself; the split is at the last unescaped '!'.
    ShapeChoices star = ParseShapeChoices("[\\*|a!b!c|x\\!y]");
    EXPECT_EQ(star.values, (std::vector<std::string>{"*", "a!b", "x\\!y"}));
    EXPECT_EQ(star.texts, (std::vector<std::string>{"*", "c", "x\\!y"}));
    EXPECT_FALSE(star.freeEntry);
    // A default after the list is not a choice.
    EXPECT_EQ(ParseShapeChoices("[A|B]{B}").values, (std::vector<std::string>{"A", "B"}));
    EXPECT_TRUE(ParseShapeChoices("texte").values.empty());
}

TEST(ShapeFieldEntry, DatesAreEightDigitsAndDefinitionsAreFoundByExactName) {
    EXPECT_EQ(ShapeDateText(2024, 3, 7), "20240307");
    EXPECT_EQ(ShapeDateText(987, 12, 31), "09871231");
    const std::vector<std::string> definitions{"DIAMETRE:#N", "DIAM:[1|2]", "MAT"};
    EXPECT_EQ(ShapeFieldDefinition(definitions, "DIAM"), "[1|2]");
    EXPECT_EQ(ShapeFieldDefinition(definitions, "MAT"), "");
    EXPECT_EQ(ShapeFieldDefinition(definitions, "NOM"), "");
}

} // namespace
