// Selections without a pick: the coded objects of a code, of a list of
// observations, of a criterion, and of the attributes of their GIS objects.
#include "view/CSelectionCommandsPart.h"

#include "building/quantities/CCritere.h"
#include "codification/objects/XCode.h"
#include "codification/objects/XCodePoint.h"
#include "document/CKestDoc.h"
#include "document/XCadDocCritere.h"
#include "entities/XShape.h"
#include "fieldbook/CVisee.h"
#include "settings/CShapeRecord.h"
#include "settings/Texts.h"
#include "settings/XCommandRegistry.h"
#include "tests/document/FakeAppServices.h"
#include "tests/view/PlanViewFixture.h"

#include <gtest/gtest.h>

namespace {

using kst::test::PlanView;
using kst::test::PlanWindow;

// A document with four plain codes, two GIS tables and one code for each table, seen through a
// view that carries the selection part. The tests replace the part's dialogs with callbacks and
// read the result from the document's selection.
struct SelectionCommands : ::testing::Test {
    SelectionCommands() {
        app.currentDoc = &doc;
        doc.OnNewDocument();
        if (!doc.FindStyle("STANDARD")) doc.AddStyle("STANDARD");
        Code("PT", CCode::kPoint);
        Code("A", CCode::kPoint);
        // Both line codes put their first offset on plan "0", which is what the criterion
        // "CALQUE=0" matches later.
        for (const char* line : {"BORD", "MUR"})
            Code(line, CCode::kAlignment).GetDeport(0)->m_strPlan = "0";
        eau = doc.m_shapeDirectory.CreateTable("EAU");
        for (const char* field : {"NATURE", "ETAT"}) {
            eau->m_arrAttributes.push_back(std::make_unique<CShapeAttributeDesc>(field, kShapeString));
            eau->m_arrAttributes.back()->m_nWidth = 20;
        }
        gaz = doc.m_shapeDirectory.CreateTable("GAZ");
        gaz->m_arrAttributes.push_back(std::make_unique<CShapeAttributeDesc>("NATURE", kShapeString));
        // The table name on the code links its objects to a GIS table: REGARD objects get EAU
        // records and VANNE objects get GAZ records.
        for (auto [name, table] : {std::pair{"REGARD", "EAU"}, std::pair{"VANNE", "GAZ"}}) {
            CCode& code = Code(name, CCode::kPoint);
            code.m_strTable = table;
            code.m_nGeometrie = 1;
        }
        view.SetWindow(&window);
        view.StoreExtents();
        auto owned = std::make_unique<CSelectionCommandsPart>(doc, view);
        // The pointer is taken before ownership passes to the view, so the tests can still set
        // callbacks on the part.
        part = owned.get();
        view.AttachPart(std::move(owned));
    }
    CCode& Code(const char* name, std::int16_t kind) {
        doc.m_arrCodes.Add(std::make_unique<CCode>(name, kind, &doc));
        // The code just added is the last one, so it is fetched by count - 1. Callers use the
        // reference to complete it in place.
        return *doc.m_arrCodes.GetAt(doc.m_arrCodes.GetCount() - 1);
    }
    // An observation named 100, 101... with its code text applied.
    CVisee& Shoot(const std::string& code, double x, double y) {
        auto visee = std::make_unique<CVisee>();
        visee->m_strStation = "S1";
        // The count is read before the observation is added, so the first one is named 100 and the
        // next 101.
        visee->m_strPoint = std::to_string(doc.m_arrVisees.GetCount() + 100);
        visee->m_strCode = code;
        visee->m_dXpt = x, visee->m_dYpt = y, visee->m_dZpt = 10;
        doc.AddVisee(visee, -1);
        // The observation is read back from the document, which holds it from here on, and not
        // through the local pointer.
        CVisee* added = doc.m_arrVisees.GetLast();
        // This step makes the coded objects. Without it Objects() would find nothing for the
        // observation.
        doc.ApplyObservationCodes(added, nullptr, false);
        return *added;
    }
    // A coded object of the code with a GIS object holding the values.
    XCode* WithShape(const char* code, std::vector<std::string> values) {
        auto coded = std::make_unique<XCodePoint>(code);
        XCodePoint* raw = coded.get();
        doc.AddEntity(std::move(coded));
        XShape* shape = raw->CreateShapeData();
        // The failure is recorded and the record is skipped when there is none, since this
        // function returns a value and cannot use ASSERT.
        EXPECT_NE(shape, nullptr);
        // Each value is written as "FIELD:value", for example "NATURE:BORNE".
        if (shape) shape->GetRecord()->ApplyFieldValues(values);
        return raw;
    }
    std::vector<XCode*> Objects(const char* code) const { return CodedObjectsOfCode(doc, code); }
    std::vector<XEntity*> Selection() const { return doc.GetSelection().Items(); }

    FakeAppServices app;
    CKestDoc doc;
    CShapeRecordDesc* eau = nullptr;
    CShapeRecordDesc* gaz = nullptr;
    PlanWindow window;
    // Declared after doc, so it is constructed once the document exists and destroyed before it.
    PlanView view{&doc};
    CSelectionCommandsPart* part = nullptr;
};

TEST_F(SelectionCommands, ACodeSelectsItsObjectsAndACodeWithoutObjectsKeepsTheSelection) {
    Shoot("MUR.1", 0, 0);
    Shoot("MUR.1", 5, 0);
    Shoot("PT", 1, 1);
    Shoot("BORD.1", 0, 5);
    Shoot("BORD.1", 5, 5);
    Shoot("PT", 2, 2);
    // Each PT shot gives an object of its own, whereas the two MUR.1 shots join into a single one.
    ASSERT_EQ(Objects("PT").size(), 2u);
    ASSERT_EQ(Objects("MUR").size(), 1u);

    std::string answer;
    // answer is captured by reference, so the same callback returns whatever code was assigned
    // just before the command.
    part->m_runCodeDialog = [&](std::string& name) {
        name = answer;
        return true;
    };
    answer = "MUR";
    ASSERT_TRUE(view.OnCommand(CSelectionCommandsPart::kCmdByCode));
    answer = "PT";
    ASSERT_TRUE(view.OnCommand(CSelectionCommandsPart::kCmdByCode));
    const std::vector<XCode*> pts = Objects("PT");
    // The second command adds to the first: the MUR object stays in front and the two PT objects
    // follow in document order.
    EXPECT_EQ(Selection(), (std::vector<XEntity*>{Objects("MUR")[0], pts[0], pts[1]}));

    // A code of the library that has no object in the drawing.
    answer = "A";
    view.OnCommand(CSelectionCommandsPart::kCmdByCode);
    // Still the MUR object and the two PT objects.
    EXPECT_EQ(Selection().size(), 3u);

    // Cancelled: nothing changes either.
    doc.ClearSelection();
    // The name is filled in although the dialog is cancelled, so an empty selection shows that the
    // return value decides and not the text.
    part->m_runCodeDialog = [](std::string& name) {
        name = "PT";
        return false;
    };
    view.OnCommand(CSelectionCommandsPart::kCmdByCode);
    EXPECT_TRUE(Selection().empty());
}

TEST_F(SelectionCommands, AListOfObservationsSelectsTheirObjectsOnceAndRefusesAPointNamedTwice) {
    Shoot("MUR.1", 0, 0);  // 100
    Shoot("MUR.1", 5, 0);  // 101
    Shoot("PT", 1, 1);     // 102
    Shoot("BORD.1", 0, 5); // 103
    Shoot("BORD.1", 5, 5); // 104
    Shoot("PT", 9, 9);     // 105, not listed
    XCode* mur = Objects("MUR")[0];
    XCode* bord = Objects("BORD")[0];
    XCode* pt = Objects("PT")[0];

    struct Case {
        const char* text;
        // The expected result of the check: 0 accepts the list, and every refusal also leaves a
        // message. "100-102 101" is refused because the range already contains 101, so that point
        // is named twice. The order of the names is free, as "102 100" shows, and 999 is refused
        // because no observation bears that name.
        std::uint32_t refused;
    } cases[] = {
        {"100-104", 0}, {"102 100", 0}, {"100 101 100", 61952}, {"100-102 101", 61952}, {"100 999", 1}};
    for (const Case& c : cases) {
        app.messages.clear();
        EXPECT_EQ(CheckViseeList(doc, c.text), c.refused) << c.text;
        EXPECT_EQ(app.messages.empty(), c.refused == 0) << c.text;
    }
    // Objects come in the order in which the list first reaches them: 102 gives pt, 100 and 101
    // both give mur, 104 and 103 both give bord.
    EXPECT_EQ(CodedObjectsOfViseeList(doc, "102 100 101 104 103"), (std::vector<XCode*>{pt, mur, bord}));

    // The command keeps what was selected and adds the objects once.
    view.Select(bord, true, nullptr, false);
    part->m_runViseesDialog = [](std::string& text) {
        text = "100-104";
        return true;
    };
    // The wait cursor stands while the objects are gathered.
    std::vector<std::pair<bool, std::size_t>> cursor;
    // Records the size of the selection at each cursor change: 1 when the cursor goes on, before
    // anything is added, and 3 when it goes off, once mur and pt have joined.
    part->m_showWaitCursor = [&](bool on) { cursor.emplace_back(on, Selection().size()); };
    ASSERT_TRUE(view.OnCommand(CSelectionCommandsPart::kCmdByVisees));
    EXPECT_EQ(Selection(), (std::vector<XEntity*>{bord, mur, pt}));
    EXPECT_EQ(cursor, (std::vector<std::pair<bool, std::size_t>>{{true, 1}, {false, 3}}));
}

TEST_F(SelectionCommands, ACriterionAddsWhatItPicksToTheSelection) {
    Shoot("BORD.1", 0, 5);
    Shoot("BORD.1", 5, 5);
    Shoot("MUR.1", 0, 0);
    Shoot("MUR.1", 5, 0);
    XCode* mur = Objects("MUR")[0];
    XCode* bord = Objects("BORD")[0];
    // mur also meets the criterion, so the result shows that an object already selected is neither
    // doubled nor dropped.
    view.Select(mur, true, nullptr, false);
    part->m_runCriterionDialog = [](CCritere& criterion) {
        criterion.SetText("CALQUE=0");
        return true;
    };
    ASSERT_TRUE(view.OnCommand(CSelectionCommandsPart::kCmdByCriterion));
    // The criterion picks the objects' members: each object joins once.
    EXPECT_EQ(Selection(), (std::vector<XEntity*>{mur, bord}));
}

TEST_F(SelectionCommands, ShapefileCriteriaPickTheObjectsOfTheirTable) {
    XCode* borneNeuf = WithShape("REGARD", {"NATURE:BORNE", "ETAT:NEUF"});
    XCode* borneVieux = WithShape("REGARD", {"NATURE:BORNE", "ETAT:VIEUX"});
    // It has the same NATURE as the first two but lies in GAZ, so it would show up below if the
    // choice of table were ignored.
    XCode* vanne = WithShape("VANNE", {"NATURE:BORNE"});
    XCode* plaque = WithShape("REGARD", {"NATURE:PLAQUE", "ETAT:NEUF"});
    Shoot("PT", 1, 1); // no GIS object

    XShapeSelection s(doc);
    EXPECT_EQ(s.Tables(), (std::vector<std::string>{"EAU", "GAZ"}));
    s.ChooseTable("EAU");
    EXPECT_EQ(s.Candidates(), (std::vector<XCode*>{borneNeuf, borneVieux, plaque}));
    EXPECT_EQ(s.FieldNames(), (std::vector<std::string>{"NATURE", "ETAT"}));
    // Values are listed once, in order of first appearance, though two records hold BORNE.
    EXPECT_EQ(s.FieldValues("NATURE"), (std::vector<std::string>{"BORNE", "PLAQUE"}));

    struct Case {
        // The flags first and second tell whether each criterion is ticked. With both on, a record
        // must meet both: BORNE with NEUF leaves borneNeuf alone. The second has no effect while
        // the first is off.
        bool first;
        const char *field1, *value1;
        bool second;
        const char *field2, *value2;
        std::vector<XCode*> selected;
    } cases[] = {
        // Criterion 1 off: all of the table, criterion 2 ticked or not.
        {false, "NATURE", "BORNE", false, "", "", {borneNeuf, borneVieux, plaque}},
        {false, "NATURE", "BORNE", true, "ETAT", "NEUF", {borneNeuf, borneVieux, plaque}},
        {true, "NATURE", "BORNE", false, "ETAT", "NEUF", {borneNeuf, borneVieux}},
        {true, "NATURE", "BORNE", true, "ETAT", "NEUF", {borneNeuf}},
        // Values are matched as they are written.
        {true, "NATURE", "borne", false, "", "", {}},
        // A field no record carries fails.
        {true, "PROFONDEUR", "BORNE", false, "", "", {}},
    };
    for (const Case& c : cases) {
        // A criterion that matches nothing is still valid: Rebuild returns true and the selection
        // becomes empty.
        ASSERT_TRUE(s.Rebuild(ShapeRowsCriteria(c.first, c.field1, c.value1, c.second, c.field2, c.value2)));
        EXPECT_EQ(s.Selected(), c.selected) << c.first << c.field1 << c.value1 << c.second;
    }
    // An empty field or value: refused, the last selection kept.
    ASSERT_TRUE(s.Rebuild(ShapeRowsCriteria(true, "ETAT", "NEUF", false, "", "")));
    EXPECT_FALSE(s.Rebuild(ShapeRowsCriteria(true, "ETAT", "", false, "", "")));
    EXPECT_FALSE(s.Rebuild(ShapeRowsCriteria(true, "ETAT", "NEUF", true, "", "NEUF")));
    EXPECT_EQ(s.Selected(), (std::vector<XCode*>{borneNeuf, plaque}));
    (void)vanne;
}

TEST_F(SelectionCommands, TheShapefileCommandNeedsObjectsWithGisDataAndSomethingSelected) {
    int runs = 0;
    std::vector<XEntity*> shown;
    view.m_showSelectionList = [&](const std::vector<XEntity*>& list) { shown = list; };
    std::vector<XCode*> answer;
    bool closed = false;
    // Stands in for the dialog: it confirms the current answer once and notes whether the part
    // lets the dialog close.
    part->m_runShapeDialog = [&](XShapeSelection&, const CSelectionCommandsPart::ShapeConfirm& confirm) {
        ++runs;
        closed = confirm(answer);
        return closed;
    };
    Shoot("PT", 1, 1);
    view.OnCommand(CSelectionCommandsPart::kCmdByShape);
    // With no GIS data in the drawing the dialog is not run at all, and a message is given
    // instead.
    EXPECT_EQ(runs, 0);
    EXPECT_EQ(app.messages, (std::vector<std::string>{GetString(61953)}));

    XCode* regard = WithShape("REGARD", {"NATURE:BORNE"});
    app.messages.clear();
    view.OnCommand(CSelectionCommandsPart::kCmdByShape);
    EXPECT_EQ(runs, 1);
    // answer is still empty here, so the confirmation is refused with a message and no list
    // reaches the view.
    EXPECT_FALSE(closed);
    EXPECT_EQ(app.messages, (std::vector<std::string>{GetString(61954)}));
    EXPECT_TRUE(shown.empty());

    // With one object chosen the confirmation succeeds, and the view receives exactly that object.
    answer = {regard};
    view.OnCommand(CSelectionCommandsPart::kCmdByShape);
    EXPECT_TRUE(closed);
    EXPECT_EQ(shown, (std::vector<XEntity*>{regard}));
}

TEST_F(SelectionCommands, ACommandWithoutItsDialogIsGreyedAndTakenByNoHandler) {
    for (int command : {CSelectionCommandsPart::kCmdByCode, CSelectionCommandsPart::kCmdByVisees,
                        CSelectionCommandsPart::kCmdByCriterion, CSelectionCommandsPart::kCmdByShape}) {
        EXPECT_FALSE(part->IsCommandEnabled(command)) << command;
        // False means not handled here, so without its callback the part does not claim its own
        // command.
        EXPECT_FALSE(part->OnViewCommand(command)) << command;
    }
    // Having a callback is enough to enable the command, even one that would report a cancelled
    // dialog.
    part->m_runCodeDialog = [](std::string&) { return false; };
    EXPECT_TRUE(part->IsCommandEnabled(CSelectionCommandsPart::kCmdByCode));
    // Commands of other parts stay theirs.
    EXPECT_TRUE(part->IsCommandEnabled(6249));
    EXPECT_FALSE(part->OnViewCommand(6249));
}

} // namespace
