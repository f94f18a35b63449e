// GIS tables and their records: field lists of NAME:value texts, defaults the
// code computes kept from those lists, and what counts as entered values.
#include "settings/CShapeRecord.h"

#include <gtest/gtest.h>

#include <map>

namespace {

// One table with the kinds of field the rules tell apart: no default, a formula, a choice text, a
// one-item list, and a field locked by flags of 0. Field lists may fill HAUTEUR and LISTE but not
// the other three.
CShapeRecordDesc Table() {
    CShapeRecordDesc table("RESEAU");
    auto add = [&](const char* name, int type, const char* def, int flags = 1) {
        auto field = std::make_unique<CShapeAttributeDesc>(name, type);
        field->m_strDefault = def;
        field->m_nEditable = flags;
        table.m_arrAttributes.push_back(std::move(field));
    };
    add("HAUTEUR", kShapeReal, "");
    add("NOM", kShapeString, "=NOM");
    add("CHOIX", kShapeString, "[a|b}");
    add("LISTE", kShapeString, "[a]");
    add("FIGE", kShapeString, "", 0);
    return table;
}

TEST(CShapeRecord, FieldValuesSparesComputedDefaultsAndLockedFields) {
    const CShapeRecordDesc table = Table();
    CShapeRecord record;
    record.BindTable(table);
    // Names must match whole, so "HAUT:1" does not touch HAUTEUR. An entry is split at its first
    // colon, which makes "z:1" the value of LISTE, and the last entry has no colon and must not
    // wipe that value again.
    record.ApplyFieldValues({"HAUTEUR:12.5", "HAUT:1", "NOM:x", "CHOIX:a", "LISTE:z:1", "FIGE:y", "LISTE"});
    EXPECT_DOUBLE_EQ(record.Find("HAUTEUR")->m_dValue, 12.5);
    EXPECT_EQ(record.Find("HAUTEUR")->m_strText, "12.5");
    EXPECT_EQ(record.Find("NOM")->m_strText, "");
    EXPECT_EQ(record.Find("CHOIX")->m_strText, "");
    EXPECT_EQ(record.Find("LISTE")->m_strText, "z:1");
    EXPECT_EQ(record.Find("FIGE")->m_strText, "");
}

TEST(CShapeRecord, BooleanIntegersStoreWhetherTheTextIsNonZero) {
    CShapeAttributeDesc flag("B", kShapeInteger, kShapeSubtypeBoolean);
    CShapeField field(&flag);
    CShapeRecord::SetValueFromText(field, "12");
    EXPECT_EQ(field.m_nValue, 1);
    // The second text has to overwrite the 1 left by the first, so a failed reading is stored as
    // 0.
    CShapeRecord::SetValueFromText(field, "x");
    EXPECT_EQ(field.m_nValue, 0);
}

TEST(CShapeRecord, RetypingReadsTheKeptTextAgain) {
    CShapeAttributeDesc desc("N", kShapeString);
    CShapeField field(&desc);
    CShapeRecord::SetValueFromText(field, "42.5");
    // A new type reads the kept text again, not the former number. "42.5" therefore gives 42.5 as
    // a real and 42 as an integer, and the text survives each change.
    field.SetType(kShapeReal);
    EXPECT_EQ(field.m_nType, kShapeReal);
    EXPECT_DOUBLE_EQ(field.m_dValue, 42.5);
    EXPECT_EQ(field.m_strText, "42.5");
    field.SetType(kShapeInteger);
    EXPECT_EQ(field.m_nValue, 42);
}

TEST(CShapeRecord, EnteredValuesIgnoreFormulasAndChoiceTexts) {
    const CShapeRecordDesc table = Table();
    CShapeRecord record;
    EXPECT_TRUE(record.HasEnteredValues()); // no values at all
    record.BindTable(table);
    EXPECT_FALSE(record.HasEnteredValues());
    // The texts are set directly because a field list would skip these fields. Formula and choice
    // fields do not count as entered, whatever they hold.
    record.Find("NOM")->m_strText = "computed";
    record.Find("CHOIX")->m_strText = "a";
    EXPECT_FALSE(record.HasEnteredValues());
    // The lock keeps field lists out, but a text in a locked field still counts as entered.
    record.Find("FIGE")->m_strText = "typed";
    EXPECT_TRUE(record.HasEnteredValues());

    // When a formula is all the table has, the answer is true even with empty texts, just as for a
    // record without fields.
    CShapeRecordDesc formulas("F");
    formulas.m_arrAttributes.push_back(std::make_unique<CShapeAttributeDesc>("A", kShapeString));
    formulas.m_arrAttributes.back()->m_strDefault = "#1";
    CShapeRecord only;
    only.BindTable(formulas);
    EXPECT_TRUE(only.HasEnteredValues());
}

// Plays the document's part and keeps the last list received under each table name, so a test can
// see both what was published and whether anything was.
struct Lists : CShapeAttributeLists {
    void AddGisAttributDefault(const std::string& name, const std::vector<std::string>& values) override {
        published[name] = values;
    }
    std::map<std::string, std::vector<std::string>> published;
};

TEST(CShapeRecord, PublishingHandsTheValuesUnderTheTableName) {
    const CShapeRecordDesc table = Table();
    Lists lists;
    CShapeRecord empty;
    // A table name alone is not enough: without fields nothing is handed over.
    empty.m_strTable = "RESEAU";
    empty.PublishToDocument(lists);
    EXPECT_TRUE(lists.published.empty());
    CShapeRecord record;
    record.BindTable(table);
    record.ApplyFieldValues({"HAUTEUR:3"});
    record.PublishToDocument(lists);
    // Comes before the lookup because indexing the map would itself create a missing entry.
    ASSERT_EQ(lists.published.count("RESEAU"), 1u);
    EXPECT_EQ(lists.published["RESEAU"],
              (std::vector<std::string>{"HAUTEUR:3", "NOM:", "CHOIX:", "LISTE:", "FIGE:"}));
}

TEST(CShapeRecordDesc, DefaultListsGoBothWays) {
    CShapeRecordDesc table = Table();
    std::vector<std::string> list;
    table.BuildDefaultList(list);
    EXPECT_EQ(list, (std::vector<std::string>{"HAUTEUR:", "NOM:=NOM", "CHOIX:[a|b}", "LISTE:[a]", "FIGE:"}));

    // The first entry for a name wins, so "NOM:second" is ignored, and the split at the first
    // colon gives HAUTEUR the default "1:2". Entries without a name or a colon change nothing, and
    // CHOIX, which is not listed, keeps what it had.
    table.SetDefaultsFromList({"NOM:=AUTRE", "HAUTEUR:1:2", "NOM:second", ":x", "FIGE"});
    EXPECT_EQ(table.FindField("NOM")->m_strDefault, "=AUTRE");
    EXPECT_EQ(table.FindField("HAUTEUR")->m_strDefault, "1:2");
    EXPECT_EQ(table.FindField("FIGE")->m_strDefault, "");
    EXPECT_EQ(table.FindField("CHOIX")->m_strDefault, "[a|b}");

    std::vector<std::string> one{"a", "b"};
    // With an index, just that entry of the existing list is replaced by the text of the field at
    // the same place; entry 0 stays "a". Index 4 is a valid field but lies beyond the two entries,
    // so the list is left as it is and does not grow.
    table.BuildDefaultList(one, 1);
    EXPECT_EQ(one, (std::vector<std::string>{"a", "NOM:=AUTRE"}));
    table.BuildDefaultList(one, 4); // the list has no entry 4
    EXPECT_EQ(one.size(), 2u);
}

TEST(CShapeRecordDesc, InsertedFieldsGoWhereAskedWithinTheTable) {
    CShapeRecordDesc table = Table();
    // The table takes ownership and returns the place really used. Negative places become 0 and
    // large ones the end: after X and Y the five fields are seven, so Z lands at index 7.
    EXPECT_EQ(table.InsertField(1, std::make_unique<CShapeAttributeDesc>("X", kShapeString)), 1u);
    EXPECT_EQ(table.m_arrAttributes[1]->m_strName, "X");
    EXPECT_EQ(table.InsertField(-3, std::make_unique<CShapeAttributeDesc>("Y", kShapeString)), 0u);
    EXPECT_EQ(table.InsertField(99, std::make_unique<CShapeAttributeDesc>("Z", kShapeString)), 7u);
    EXPECT_EQ(table.m_arrAttributes.back()->m_strName, "Z");
    EXPECT_EQ(table.FindField("hauteur"), nullptr); // names compare exactly
}

} // namespace
