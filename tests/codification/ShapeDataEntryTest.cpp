// The shape data entry without a display: the field list, how each kind of
// field is entered, the keypad, and how OK and Cancel end.
#include "codification/CShapeDataEntry.h"

#include <gtest/gtest.h>

namespace {

using Panel = CShapeDataEntry::Panel;

// Runs the entry of shape data against a real record, with no window. The fixture binds a record
// to a table of seven fields and holds one definition per field; a test builds a CShapeDataEntry
// on both, shows a row, then types, chooses or picks a date. Input reaches the record at once, so
// the checks read the record itself, and Cancel has to put the former values back.
class ShapeDataEntryTest : public ::testing::Test {
protected:
    ShapeDataEntryTest() : table("RESEAU") {
        const std::pair<const char*, int> fields[] = {
            {"NOM", kShapeString}, {"ETAT", kShapeInteger}, {"MAT", kShapeString}, {"NUM", kShapeInteger},
            {"POSE", kShapeDate},  {"HEURE", kShapeTime},   {"REM", kShapeString}};
        for (const auto& [name, type] : fields)
            table.m_arrAttributes.push_back(std::make_unique<CShapeAttributeDesc>(name, type));
        // NOM alone is made mandatory, which the test of Ok relies on.
        table.m_arrAttributes[0]->m_nEditable = 1 | kShapeFieldMandatory;
        table.m_arrAttributes[0]->m_strDescription = "Nom du tronçon";
        // Bound last, once the table has its attributes.
        record.BindTable(table);
    }
    // Rows and record fields are numbered apart, since computed fields can be hidden; GetRowField
    // links the two. A hidden field gives -1.
    int Row(CShapeDataEntry& e, const char* name) {
        for (std::size_t row = 0; row < e.GetRows().size(); ++row)
            if (record.m_arrFields[e.GetRowField(static_cast<int>(row))].m_strName == name)
                return static_cast<int>(row);
        return -1;
    }
    // The name must be a field of the record, as the result of Find is used unchecked.
    std::string Value(const char* name) { return record.Find(name)->m_strText; }

    // Declared before the record bound to it, so it is destroyed after it.
    CShapeRecordDesc table;
    CShapeRecord record;
    std::vector<std::string> definitions{
        "NOM:", "ETAT:[1!Oui|0!Non]", "MAT:[A|B|*]", "NUM:#COMPTEUR", "POSE:", "HEURE:", "REM:"};
};

TEST_F(ShapeDataEntryTest, ComputedFieldsAreHiddenOrShownDisabled) {
    CShapeDataEntry e(record, definitions);
    // Seven fields less the counter NUM. A row's text is the name, a tab and the value, still
    // empty here.
    EXPECT_EQ(e.GetRows().size(), 6u);
    EXPECT_EQ(Row(e, "NUM"), -1);
    EXPECT_EQ(e.GetRows()[0], "NOM\t");
    e.ShowRow(e.GetFirstRow());
    EXPECT_EQ(e.GetLabel(), "Nom du tronçon");
    e.ToggleComputed();
    ASSERT_EQ(e.GetRows().size(), 7u);
    EXPECT_EQ(e.GetCurrentRow(), 0) << "the field shown stays shown";
    e.ShowRow(Row(e, "NUM"));
    EXPECT_EQ(e.GetPanel(), Panel::kKeypad);
    EXPECT_FALSE(e.IsEntryEnabled());
    EXPECT_FALSE(e.PressKey(2663)) << "a counter cannot be typed in";
    EXPECT_EQ(Value("NUM"), "");

    // Shown from the start, the first row is the first field not computed.
    definitions[0] = "NOM:=VISEE.POINT";
    // With computed fields shown, NOM stays in the list as row 0 but is now a formula, so entry
    // starts at row 1, ETAT.
    CShapeDataEntry shown(record, definitions, false);
    EXPECT_EQ(shown.GetFirstRow(), 1);
}

TEST_F(ShapeDataEntryTest, AChoiceStoresItsValueAndMovesOnAStarAllowsFreeEntry) {
    CShapeDataEntry e(record, definitions);
    e.ShowRow(Row(e, "ETAT"));
    EXPECT_EQ(e.GetPanel(), Panel::kChoices);
    EXPECT_EQ(e.GetChoices().texts, (std::vector<std::string>{"Oui", "Non"}));
    EXPECT_FALSE(e.IsEntryEnabled());
    e.OnEntryFocus();
    EXPECT_EQ(e.GetPanel(), Panel::kChoices) << "no free entry";
    // Row 1 shows "Non" and stores "0", as text and as the integer value.
    e.ChooseChoice(1);
    EXPECT_EQ(Value("ETAT"), "0");
    EXPECT_EQ(record.Find("ETAT")->m_nValue, 0);
    EXPECT_EQ(e.GetRows()[Row(e, "ETAT")], "ETAT\t0");
    // Moved on to MAT, whose list allows another value.
    EXPECT_EQ(e.GetCurrentRow(), Row(e, "MAT"));
    EXPECT_EQ(e.GetChoices().values, (std::vector<std::string>{"A", "B"}));
    EXPECT_TRUE(e.IsEntryEnabled());
    e.OnEntryFocus();
    EXPECT_EQ(e.GetPanel(), Panel::kKeypad);
    EXPECT_TRUE(e.PressKey(2788)); // C over the whole selection
    EXPECT_EQ(Value("MAT"), "C");

    e.ShowRow(Row(e, "ETAT"));
    e.ChooseChoice(0);
    EXPECT_EQ(record.Find("ETAT")->m_nValue, 1);
    // Choosing moved on to MAT, so ETAT is shown again; its stored "1" must lead back to row 0,
    // "Oui".
    e.ShowRow(Row(e, "ETAT"));
    EXPECT_EQ(e.GetChoiceRow(), 0);
}

TEST_F(ShapeDataEntryTest, DatesAreEightDigitsTimesTakeNoTyping) {
    CShapeDataEntry e(record, definitions);
    e.ShowRow(Row(e, "POSE"));
    EXPECT_EQ(e.GetPanel(), Panel::kDate);
    EXPECT_FALSE(e.IsEntryEnabled());
    e.PickDate(2024, 3, 7);
    EXPECT_EQ(Value("POSE"), "20240307");
    EXPECT_EQ(e.GetEntryText(), "20240307");
    int y = 0, m = 0, d = 0;
    ASSERT_TRUE(e.GetDate(y, m, d));
    // 2024 * 10000 + 3 * 100 + 7 = 20240307, the digits stored, with month and day padded to two.
    EXPECT_EQ(y * 10000 + m * 100 + d, 20240307);
    e.InvalidateDate();
    EXPECT_EQ(Value("POSE"), "");
    EXPECT_FALSE(e.GetDate(y, m, d));
    e.ShowRow(Row(e, "HEURE"));
    EXPECT_EQ(e.GetPanel(), Panel::kTime);
    EXPECT_FALSE(e.PressKey(2109));
}

TEST_F(ShapeDataEntryTest, KeysTypeAtTheSavedSelection) {
    CShapeDataEntry e(record, definitions);
    e.ShowRow(Row(e, "REM"));
    ASSERT_TRUE(e.IsEntryEnabled());
    e.OnEntryChange("AB");
    EXPECT_EQ(Value("REM"), "AB");
    // The selection is recorded as the entry loses the focus, and the next key acts on it: at 2 in
    // "AB", "ST" makes "ABST".
    e.OnEntryFocusLost(2, 2);
    EXPECT_TRUE(e.PressKey(3757));
    EXPECT_EQ(Value("REM"), "ABST");
    // The second set: its captions and characters.
    EXPECT_EQ(e.KeyCaption(2101), "2");
    // Key 4874 switches between the two sets and types nothing; it is pressed again below so that
    // the next keys act in the first set.
    EXPECT_TRUE(e.PressKey(4874));
    EXPECT_EQ(e.KeyCaption(2101), ")");
    e.OnEntryFocusLost(4, 4);
    e.PressKey(3757);
    EXPECT_EQ(Value("REM"), "ABST\\");
    e.PressKey(4874);
    // "<-" and "Sup" take a selection alone, else one character.
    struct Case {
        int key, start, end;
        const char* result;
    };
    // Each row starts from the text the last one left: "ABST\\" loses "BS", then the "A" before
    // the caret, then the "T" after it.
    for (const Case& c : {Case{2156, 1, 3, "AT\\"}, Case{2156, 1, 1, "T\\"}, Case{1315, 0, 0, "\\"}}) {
        e.OnEntryFocusLost(c.start, c.end);
        e.PressKey(c.key);
        EXPECT_EQ(Value("REM"), c.result) << c.key;
    }
    // "+/-" types nothing.
    e.OnEntryChange("12");
    e.OnEntryFocusLost(0, 0);
    e.PressKey(2111);
    EXPECT_EQ(Value("REM"), "12");
    EXPECT_FALSE(e.NextField()) << "the last row";
}

TEST_F(ShapeDataEntryTest, OkWaitsForTheMandatoryFieldsCancelGivesTheRecordBack) {
    // Set before the entry is built, so that it belongs to the values Cancel restores. Index 6 is
    // REM.
    CShapeRecord::SetValueFromText(record.m_arrFields[6], "avant");
    CShapeDataEntry e(record, definitions);
    e.ShowRow(Row(e, "REM"));
    e.OnEntryChange("après");
    // Ok returns a message naming the field still empty, or an empty text once nothing is missing,
    // as with NOM filled below.
    EXPECT_EQ(e.Ok(), "Vous devez obligatoirement saisir le champ NOM");
    e.Cancel(); // closes all the same
    EXPECT_EQ(Value("REM"), "avant");

    CShapeDataEntry again(record, definitions);
    again.ShowRow(Row(again, "NOM"));
    again.OnEntryChange("T12");
    EXPECT_EQ(again.Ok(), "");
    EXPECT_EQ(Value("NOM"), "T12");
}

} // namespace
