// A GIS record: values read from their texts by field type, and attaching
// a record again to its table as the table now stands.
#include "settings/CShapeRecord.h"

#include <gtest/gtest.h>

namespace {

// Builds a table from name and type pairs. The table owns its field descriptions and a bound
// record's fields point to them, so a table has to outlive the records attached to it.
CShapeRecordDesc Table(std::initializer_list<std::pair<const char*, int>> fields) {
    CShapeRecordDesc table("RESEAU");
    for (const auto& [name, type] : fields)
        table.m_arrAttributes.push_back(std::make_unique<CShapeAttributeDesc>(name, type));
    return table;
}

TEST(CShapeRecord, ValuesAreReadFromTheirTextsByFieldType) {
    CShapeAttributeDesc integer("N", kShapeInteger), flag("B", kShapeInteger, kShapeSubtypeBoolean),
        real("R", kShapeReal), text("T", kShapeString), big("L", kShapeInteger64), date("D", kShapeDate),
        time("H", kShapeTime);
    // Both expected numbers are checked for each case, so the one a type does not use has to stay
    // 0.
    struct Case {
        const CShapeAttributeDesc* desc;
        const char* text;
        std::int64_t integer;
        double real;
    };
    // Numbers are read as far as they go: " -12abc" gives -12 and "12.5m" gives 12.5, while a text
    // with no number gives 0. A boolean stores 1 for 5. Dates count days, so 7 March 2024 is
    // 45358, and a time is a fraction of a day, so noon is 0.5.
    const Case cases[] = {
        {&integer, " -12abc", -12, 0},
        {&integer, "abc", 0, 0},
        {&flag, "5", 1, 0},
        {&flag, "0", 0, 0},
        {&real, "12.5m", 0, 12.5},
        {&big, "9000000000", 9000000000LL, 0},
        {&date, "20240307", 0, 45358},
        {&time, "12:00:00", 0, 0.5},
    };
    for (const Case& c : cases) {
        CShapeField field(c.desc);
        CShapeRecord::SetValueFromText(field, c.text);
        // The text is kept exactly as given, even when only its beginning was readable.
        EXPECT_EQ(field.m_strText, c.text);
        EXPECT_EQ(field.m_nDateStatus, 0) << c.text;
        // 64-bit integers have a member of their own; 9000000000 would not fit in 32 bits.
        const std::int64_t whole = c.desc->m_nFieldType == kShapeInteger64 ? field.m_lValue : field.m_nValue;
        EXPECT_EQ(whole, c.integer) << c.text;
        EXPECT_DOUBLE_EQ(field.m_dValue, c.real) << c.text;
    }
    CShapeField label(&text);
    CShapeRecord::SetValueFromText(label, "PVC 200");
    EXPECT_EQ(label.m_strValue, "PVC 200");
    // An unreadable date keeps the date it had and says so.
    CShapeField day(&date);
    // A readable date has to come first, otherwise a kept value could not be told from an empty
    // one. After "demain" the text and the number no longer agree, and the status of 1 is what
    // tells them apart from a good date.
    CShapeRecord::SetValueFromText(day, "20240307");
    CShapeRecord::SetValueFromText(day, "demain");
    EXPECT_EQ(day.m_nDateStatus, 1);
    EXPECT_DOUBLE_EQ(day.m_dValue, 45358);
    EXPECT_EQ(day.m_strText, "demain");
}

TEST(CShapeRecord, AttachingAgainKeepsTheValuesOfTheFieldsThatStay) {
    CShapeRecordDesc table = Table({{"NOM", kShapeString}, {"DIAM", kShapeString}});
    CShapeRecord record;
    record.BindTable(table);
    CShapeRecord::SetValueFromText(record.m_arrFields[0], "A1");
    CShapeRecord::SetValueFromText(record.m_arrFields[1], "200");

    // The fields swapped and DIAM now a real: matched by name, read again.
    CShapeRecordDesc changed = Table({{"DIAM", kShapeReal}, {"NOM", kShapeString}});
    // The result lists the fields whose values were lost, so an empty list means nothing was
    // dropped.
    EXPECT_TRUE(record.Reattach(changed).empty());
    ASSERT_EQ(record.m_arrFields.size(), 2u);
    // Fields must point into the new table, since a pointer to the old one would dangle once that
    // table is gone.
    EXPECT_EQ(record.m_arrFields[0].m_pDesc, changed.m_arrAttributes[0].get());
    // DIAM was a string until now; the number comes from reading its kept text "200" with the new
    // type.
    EXPECT_DOUBLE_EQ(record.m_arrFields[0].m_dValue, 200);
    EXPECT_EQ(record.Find("NOM")->m_strText, "A1");
    EXPECT_TRUE(record.IsDescribed());

    // A field more: the values keep their names, the new field starts empty.
    CShapeRecordDesc longer = Table({{"MAT", kShapeString}, {"NOM", kShapeString}, {"DIAM", kShapeReal}});
    EXPECT_TRUE(record.Reattach(longer).empty());
    ASSERT_EQ(record.m_arrFields.size(), 3u);
    EXPECT_EQ(record.m_arrFields[0].m_strText, "");
    EXPECT_EQ(record.m_arrFields[1].m_strText, "A1");
    EXPECT_DOUBLE_EQ(record.m_arrFields[2].m_dValue, 200);

    // Fewer fields: the others stay and the one lost is named (an empty
    // value lost is no loss).
    CShapeRecordDesc shorter = Table({{"NOM", kShapeString}});
    // MAT disappears as well, but it held no text, so DIAM alone is reported.
    EXPECT_EQ(record.Reattach(shorter), (std::vector<std::string>{"DIAM"}));
    ASSERT_EQ(record.m_arrFields.size(), 1u);
    EXPECT_EQ(record.m_arrFields[0].m_strText, "A1");
    EXPECT_EQ(record.m_arrFields[0].m_pDesc, shorter.m_arrAttributes[0].get());
}

TEST(CShapeRecord, PlainDefaultsFillTheRecordFormulasAreLeftToTheCode) {
    CShapeRecordDesc table =
        Table({{"MAT", kShapeString}, {"Z", kShapeReal}, {"NUM", kShapeInteger}, {"ETAT", kShapeString}});
    // One plain default and three the record must leave alone: texts starting with "=" or "#", and
    // a choice list with its preselected item in braces.
    table.m_arrAttributes[0]->m_strDefault = "PVC";
    table.m_arrAttributes[1]->m_strDefault = "=VISEE.Z";
    table.m_arrAttributes[2]->m_strDefault = "#COMPTEUR";
    table.m_arrAttributes[3]->m_strDefault = "[A|B]{A}";
    CShapeRecord record;
    record.BindTable(table);
    // Binding comes first because it creates the fields that the defaults are written into.
    record.ApplyPlainDefaults();
    EXPECT_EQ(record.Find("MAT")->m_strText, "PVC");
    for (const char* computed : {"Z", "NUM", "ETAT"})
        EXPECT_EQ(record.Find(computed)->m_strText, "") << computed;
}

TEST(CShapeRecord, ChoiceItemsAreWhatTheBracketsHold) {
    // Items are split at the bars and kept as written, including "b!x" and "*". What follows the
    // closing bracket, such as "{B}", is not an item, and a text without brackets gives an empty
    // list.
    EXPECT_EQ(ShapeChoiceItems("[a|b!x|*]"), (std::vector<std::string>{"a", "b!x", "*"}));
    EXPECT_EQ(ShapeChoiceItems("[A|B]{B}"), (std::vector<std::string>{"A", "B"}));
    EXPECT_TRUE(ShapeChoiceItems("a|b").empty());
}

} // namespace
