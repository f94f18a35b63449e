// The field editor's type list: GDAL's names, and what each entry makes of
// the field's type, subtype and precision; the checks of name and width.
#include "gis/ShapeFieldTypes.h"

#include <gtest/gtest.h>

namespace {

TEST(ShapeFieldTypes, EntriesAreGdalNamesAndGiveTypesAndSubtypes) {
    const auto entries = ShapeFieldTypeEntries();
    ASSERT_EQ(entries.size(), 17u);
    EXPECT_EQ(entries[0], "Integer");
    EXPECT_EQ(entries[4], "String");
    EXPECT_EQ(entries[14], "Boolean");
    // The subtype takes part in the search: an integer with the boolean subtype is entry 14, not
    // the plain "Integer" at 0.
    EXPECT_EQ(ShapeFieldTypeEntry(kShapeInteger, kShapeSubtypeBoolean), 14);
    EXPECT_EQ(ShapeFieldTypeEntry(kShapeDate, 0), 9);

    // One field goes through all the choices in turn, so each step starts from what the one before
    // left behind.
    CShapeAttributeDesc field("F", kShapeString);
    field.m_nDecimals = 3;
    ApplyShapeFieldTypeEntry(16, field);
    EXPECT_EQ(field.m_nFieldType, kShapeReal);
    EXPECT_EQ(field.m_nSubType, 3);
    EXPECT_EQ(field.m_nDecimals, 3) << "a real keeps its decimals";
    ApplyShapeFieldTypeEntry(14, field);
    EXPECT_EQ(field.m_nFieldType, kShapeInteger);
    EXPECT_EQ(field.m_nSubType, 1);
    // The decimals are set again so that the 0 expected below can come only from choosing the
    // string entry.
    field.m_nDecimals = 2;
    ApplyShapeFieldTypeEntry(4, field);
    EXPECT_EQ(field.m_nFieldType, kShapeString);
    EXPECT_EQ(field.m_nSubType, 0);
    EXPECT_EQ(field.m_nDecimals, 0);
    // An index outside the list changes nothing, so the field is still the string of the step
    // before.
    ApplyShapeFieldTypeEntry(-1, field);
    EXPECT_EQ(field.m_nFieldType, kShapeString);
}

TEST(ShapeFieldTypes, NamesWithBlanksAndEmptyWidthsAreRefused) {
    const std::string name = "Le nom du champ doit être renseigné et ne doit pas comporter d'espace";
    const std::string width = "La taille du champ ne doit pas être nulle";
    const std::pair<const char*, const char*> cases[] = {
        {"MON CHAMP", "10"}, {"   ", "10"}, {"", "10"}, {"CHAMP", "0"}, {"CHAMP", "-2"}, {"CHAMP", "x"},
    };
    // Blanks alone count as no name. The width must be a number above zero, so "0", "-2" and "x"
    // share one message.
    const std::string expected[] = {name, name, name, width, width, width};
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(CheckShapeFieldEntry(cases[i].first, cases[i].second), expected[i]) << cases[i].first;
    // Blanks around the name are not blanks within it, so this one passes; an empty text means
    // that the entry is accepted.
    EXPECT_EQ(CheckShapeFieldEntry("  HAUTEUR ", "12"), "");
}

} // namespace
