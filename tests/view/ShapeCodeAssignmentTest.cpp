// GIS objects turned into coded objects: the drawing's own GIS objects by
// table, the pickers their geometry allows, the codes tied to a table, the
// checks before an assignment, the rules stored, and the two commands.
#include "view/ShapeCodeAssignment.h"

#include "codification/CShapeToObjectRule.h"
#include "codification/objects/XCodePoint.h"
#include "document/CKestDoc.h"
#include "entities/XShape.h"
#include "settings/CShapeRecord.h"
#include "settings/Texts.h"
#include "tests/document/FakeAppServices.h"
#include "tests/view/PlanViewFixture.h"
#include "view/CSelectionCommandsPart.h"

#include <gtest/gtest.h>

namespace {

using kst::test::PlanView;
using kst::test::PlanWindow;
using kst::view::XShapeCriterion;

// Tests what lies under the shapefile coding dialog, from the geometry type up to the menu
// commands. XShapeAssignment is used in a fixed order: choose a table, read its shapes and field
// values, rebuild with criteria, read the selection. The checks return 0 to accept or a number for
// the refusal, and the commands show refusals as messages that FakeAppServices records. The
// fixture shares a document with tables EAU and GAZ, three codes, and a view that holds the
// commands part.
struct ShapeAssignment : ::testing::Test {
    ShapeAssignment() {
        app.currentDoc = &doc;
        doc.OnNewDocument();
        for (const char* name : {"EAU", "GAZ"}) {
            CShapeRecordDesc* table = doc.m_shapeDirectory.CreateTable(name);
            for (const char* field : {"NATURE", "ETAT"})
                table->m_arrAttributes.push_back(std::make_unique<CShapeAttributeDesc>(field, kShapeString));
        }
        // The names are chosen for the table matching test: VANNE is tied to "eau" in lower case,
        // which must not count as EAU, and BORD to no table at all.
        for (auto [name, table] :
             {std::pair{"REGARD", "EAU"}, std::pair{"VANNE", "eau"}, std::pair{"BORD", ""}}) {
            doc.m_arrCodes.Add(std::make_unique<CCode>(name, CCode::kPoint, &doc));
            CCode& code = *doc.m_arrCodes.GetAt(doc.m_arrCodes.GetCount() - 1);
            code.m_strTable = table;
            // *table is the first character of the name, so it is zero for the empty name and BORD
            // gets geometry 0.
            code.m_nGeometrie = *table ? 1 : 0;
        }
        view.SetWindow(&window);
        view.StoreExtents();
        auto owned = std::make_unique<CSelectionCommandsPart>(doc, view);
        // The raw pointer is kept before ownership goes to the view.
        part = owned.get();
        view.AttachPart(std::move(owned));
    }
    // Adds a GIS object straight to the drawing, of type 1 unless told otherwise. The table must
    // exist, because the result of Find is dereferenced without a test.
    XShape* Shape(const char* table, std::vector<std::string> values, std::int32_t type = 1) {
        auto shape = std::make_unique<XShape>();
        shape->m_nGeometryType = type;
        shape->CreateRecord(*doc.m_shapeDirectory.Find(table)).ApplyFieldValues(values);
        XShape* raw = shape.get();
        doc.AddEntity(std::move(shape));
        return raw;
    }

    FakeAppServices app;
    CKestDoc doc;
    PlanWindow window;
    PlanView view{&doc};
    CSelectionCommandsPart* part = nullptr;
};

TEST(ShapeCodePickers, PointsTakeTheSymbolPickersLinesAndPolygonsTheAlignmentOne) {
    // The top bit of a 32-bit type. It is written as unsigned and then cast, since the types are
    // signed. Set on a type, it does not change the pickers: 1 keeps the symbols, 2 to 4 the
    // alignment, and 5 still has neither.
    constexpr std::int32_t k25D = static_cast<std::int32_t>(0x80000000u);
    // The accepted types are a list, not a rule on the last digit: 3003 is taken while 2003 is
    // not, and 1001 and 1002 have no picker although 2001 and 2002 do.
    struct Case {
        std::int32_t type;
        bool symbols, alignment;
    } cases[] = {
        {1, true, false},        {2001, true, false},     {3001, true, false},  {1 | k25D, true, false},
        {2, false, true},        {3, false, true},        {4, false, true},     {2002, false, true},
        {3002, false, true},     {3003, false, true},     {3004, false, true},  {2 | k25D, false, true},
        {3 | k25D, false, true}, {4 | k25D, false, true}, {1001, false, false}, {1002, false, false},
        {5, false, false},       {0, false, false},       {2003, false, false}, {5 | k25D, false, false},
    };
    for (const Case& c : cases) {
        const XShapePickers p = ShapeCodePickers(c.type);
        EXPECT_EQ(p.symbols, c.symbols) << c.type;
        EXPECT_EQ(p.alignment, c.alignment) << c.type;
    }
}

TEST_F(ShapeAssignment, TheDrawingsOwnGisObjectsAreOfferedByTable) {
    XShape* borne = Shape("EAU", {"NATURE:BORNE", "ETAT:NEUF"}, 2);
    XShape* plaque = Shape("EAU", {"NATURE:PLAQUE", "ETAT:neuf"});
    Shape("GAZ", {"NATURE:BORNE"});
    // A coded object's GIS object is not a shape of the drawing.
    auto coded = std::make_unique<XCodePoint>("REGARD");
    XCodePoint* regard = coded.get();
    doc.AddEntity(std::move(coded));
    // Makes sure that the coded object really has a GIS object. Without one, its absence from the
    // lists below would prove nothing.
    ASSERT_NE(regard->CreateShapeData(), nullptr);

    XShapeAssignment a(doc);
    EXPECT_EQ(a.Tables(), (std::vector<std::string>{"EAU", "GAZ"}));
    a.ChooseTable("EAU");
    EXPECT_EQ(a.Shapes(), (std::vector<XShape*>{borne, plaque}));
    // borne has type 2 and plaque type 1: the type given is that of the table's first shape.
    EXPECT_EQ(a.GeometryType(), 2);
    EXPECT_EQ(a.FieldNames(), (std::vector<std::string>{"NATURE", "ETAT"}));
    // Added after the table was chosen, hence the second ChooseTable. It repeats NEUF and has no
    // NATURE.
    Shape("EAU", {"ETAT:NEUF"});
    a.ChooseTable("EAU");
    // The three values are NEUF, neuf, NEUF. With false, case counts and two remain; with true,
    // case is ignored and the first spelling is kept.
    EXPECT_EQ(a.FieldValues("ETAT", false), (std::vector<std::string>{"NEUF", "neuf"}));
    EXPECT_EQ(a.FieldValues("ETAT", true), (std::vector<std::string>{"NEUF"}));

    // plaque fails on NATURE, and the third shape fails because its NATURE was never filled in, so
    // borne alone is left.
    ASSERT_TRUE(a.Rebuild({{"NATURE", "BORNE"}, {"ETAT", "NEUF"}}));
    EXPECT_EQ(a.Selected(), (std::vector<XShape*>{borne}));
    // A value holding the rule's separators is still matched as it stands.
    XShape* odd = Shape("GAZ", {"NATURE:A&B=C"});
    a.ChooseTable("GAZ");
    ASSERT_TRUE(a.Rebuild({{"NATURE", "A&B=C"}}));
    EXPECT_EQ(a.Selected(), (std::vector<XShape*>{odd}));
    // A failed Rebuild returns false and leaves the previous selection in place.
    EXPECT_FALSE(a.Rebuild({{"NATURE", ""}}));
    EXPECT_EQ(a.Selected(), (std::vector<XShape*>{odd}));
    // No criteria means the whole table: the first GAZ shape and odd.
    ASSERT_TRUE(a.Rebuild({}));
    EXPECT_EQ(a.Selected().size(), 2u);
}

TEST_F(ShapeAssignment, ACodeIsCheckedRegardlessOfCaseAndTablesAreMatchedExactly) {
    EXPECT_EQ(CodesOfShapeTable(doc, "EAU"), (std::vector<std::string>{"REGARD"}));
    // Spaces around the table's name are ignored but its case is not. A blank name gives no codes,
    // not even BORD, whose table is empty.
    EXPECT_EQ(CodesOfShapeTable(doc, " EAU "), (std::vector<std::string>{"REGARD"}));
    EXPECT_EQ(CodesOfShapeTable(doc, "eau"), (std::vector<std::string>{"VANNE"}));
    EXPECT_TRUE(CodesOfShapeTable(doc, "  ").empty());

    // 0 accepts. An empty or unknown code gives 61956, a valid code with nothing selected gives
    // 61954, and "regard" passes for REGARD.
    struct Case {
        const char* code;
        std::size_t selected;
        std::uint32_t refused;
    } cases[] = {
        {"REGARD", 1, 0}, {"regard", 3, 0}, {"", 1, 61956}, {"INCONNU", 1, 61956}, {"REGARD", 0, 61954}};
    for (const Case& c : cases)
        EXPECT_EQ(CheckShapeAssignment(doc, c.code, c.selected), c.refused) << c.code;
}

TEST_F(ShapeAssignment, ARuleIsStoredOnceAndRefusedWhenItsConditionWouldReadOtherwise) {
    std::string condition;
    EXPECT_EQ(
        AddShapeAssignmentRule(doc, "EAU", "REGARD", {{"NATURE", "BORNE"}, {"ETAT", "NEUF"}}, condition), 0u);
    EXPECT_EQ(condition, "NATURE=BORNE& ETAT=NEUF");
    // The same rule again also returns 0 but is not stored twice: the three accepted calls leave
    // two rules.
    EXPECT_EQ(
        AddShapeAssignmentRule(doc, "EAU", "REGARD", {{"NATURE", "BORNE"}, {"ETAT", "NEUF"}}, condition), 0u);
    // Without criteria the condition is empty, and that is still a valid rule for the table.
    EXPECT_EQ(AddShapeAssignmentRule(doc, "EAU", "VANNE", {}, condition), 0u);
    EXPECT_EQ(condition, "");
    ASSERT_EQ(doc.m_arrShapeRules.GetCount(), 2);
    EXPECT_EQ(doc.m_arrShapeRules.GetAt(0)->m_strLayer, "EAU");

    // Refusals for the code, the table and the criteria. In the last case the first criterion is
    // sound and the "=" stands in the second one's field, so each criterion has to be checked.
    const struct {
        const char *table, *code;
        std::vector<XShapeCriterion> criteria;
        std::uint32_t refused;
    } cases[] = {{"EAU", "", {}, 61956},
                 {"EAU", "INCONNU", {}, 61956},
                 {"  ", "REGARD", {}, 1},
                 {"EAU", "REGARD", {{"NATURE", "A&B"}}, 61951},
                 {"EAU", "REGARD", {{"NATURE", "BORNE"}, {"ETAT=", "NEUF"}}, 61951}};
    for (const auto& c : cases)
        EXPECT_EQ(AddShapeAssignmentRule(doc, c.table, c.code, c.criteria, condition), c.refused) << c.code;
    // None of the refused calls added a rule.
    EXPECT_EQ(doc.m_arrShapeRules.GetCount(), 2);
}

TEST_F(ShapeAssignment, BothCommandsWaitForTheConversionAndRefuseAnOpenObject) {
    EXPECT_FALSE(part->IsCommandEnabled(CSelectionCommandsPart::kCmdAssignShapes));
    EXPECT_FALSE(part->IsCommandEnabled(CSelectionCommandsPart::kCmdApplyShapeRules));
    int dialogs = 0, applied = 0;
    // Counts the call and returns true in one expression, as the rules callback does below.
    part->m_runAssignDialog = [&](XShapeAssignment&) { return ++dialogs > 0; };
    part->m_assignShapesToCode = [](const std::string&, const std::vector<XShape*>&) { return true; };
    part->m_applyShapeRules = [&](bool report) {
        EXPECT_TRUE(report);
        return ++applied > 0;
    };
    EXPECT_TRUE(part->IsCommandEnabled(CSelectionCommandsPart::kCmdAssignShapes));

    // No GIS object in the drawing.
    view.OnCommand(CSelectionCommandsPart::kCmdAssignShapes);
    // The check for GIS objects comes before the dialog, which is not run for an empty drawing.
    EXPECT_EQ(dialogs, 0);
    EXPECT_EQ(app.messages, (std::vector<std::string>{GetString(61959)}));
    Shape("EAU", {"NATURE:BORNE"});
    view.OnCommand(CSelectionCommandsPart::kCmdAssignShapes);
    EXPECT_EQ(dialogs, 1);

    // The question answered No, then Yes.
    app.messages.clear();
    app.answer = 7;
    view.OnCommand(CSelectionCommandsPart::kCmdApplyShapeRules);
    EXPECT_EQ(applied, 0);
    app.answer = 6;
    view.OnCommand(CSelectionCommandsPart::kCmdApplyShapeRules);
    EXPECT_EQ(applied, 1);
    // The question is recorded as a message each time, so it appears twice although the rules were
    // applied once.
    EXPECT_EQ(app.messages, (std::vector<std::string>(2, GetString(61958))));

    // An open alignment refuses both.
    ASSERT_NE(doc.OpenCode("BORD", 1), nullptr);
    ASSERT_GT(doc.GetOpenCodeCount(), 0u);
    app.messages.clear();
    for (int command :
         {CSelectionCommandsPart::kCmdAssignShapes, CSelectionCommandsPart::kCmdApplyShapeRules})
        view.OnCommand(command);
    // Neither counter has moved. The two messages are both the refusal, so the rules command did
    // not even ask its question.
    EXPECT_EQ(dialogs, 1);
    EXPECT_EQ(applied, 1);
    EXPECT_EQ(app.messages, (std::vector<std::string>(2, GetString(61957))));
}

} // namespace
