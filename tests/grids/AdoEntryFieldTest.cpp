/*
 * Entry fields are made from the recordset column that a variable is bound to: the column's kind
 * gives the type, width and decimals, while an unbound variable, or a check box asked for on a
 * double, gives no field.
 */
#include "grids/ui/XAdoEntryField.h"
#include "settings/XDateTime.h"
#include "ui/fields/GEntryField.h"

#include <gtest/gtest.h>

TEST(AdoEntryField, FollowsTheColumnsKind) {
    std::int16_t s = 0;
    double d = 0;
    std::string t;
    XDateTime date;
    float unbound = 0;
    XAdoRecordset rs;
    rs.AddShortColumn("S", &s);
    rs.AddDoubleColumn("D", &d);
    rs.AddColumnDesc("T", &t, 30);
    rs.AddDateColumn("DT", &date);
    // Each case pairs a variable's address with the expected field. The text's width of 30 comes
    // from its own column description.
    struct Case {
        void* variable;
        bool checkBox;
        bool made;
        unsigned type;
        int width, decimals;
    } cases[] = {
        {&s, false, true, 1, 8, 0},        {&d, false, true, 4, 12, 2}, {&t, false, true, 5, 30, -1},
        {&date, false, true, 9, 6, 0},     {&s, true, true, 1, 8, 0},   {&d, true, false, 0, 0, 0},
        {&unbound, false, false, 0, 0, 0},
    };
    for (const auto& c : cases) {
        auto field = MakeEntryField(rs, 1000, c.variable, c.checkBox);
        ASSERT_EQ(field != nullptr, c.made) << c.type;
        if (!field) continue;
        EXPECT_EQ(field->m_nType, c.type);
        EXPECT_EQ(field->m_nWidth, c.width);
        EXPECT_EQ(field->m_nDecimals, c.decimals);
        EXPECT_EQ(field->m_bCheckBox != 0, c.checkBox);
    }
}
