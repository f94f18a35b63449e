// The selection dialogs off screen: the picker of each kind, the list of
// observations checked before closing, and the shapefile criteria rows.
#include "view/ui/CSelectionParCodeDialog.h"
#include "view/ui/CSelectionParViseesDialog.h"
#include "view/ui/CShapeFileAffecterCodeDialog.h"
#include "view/ui/CShapeFileSelectionnerCodeDialog.h"

#include "codification/CDeport.h"
#include "codification/CShapeToObjectRule.h"
#include "codification/objects/XAlignement.h"
#include "codification/objects/XCodePoint.h"
#include "document/CKestDoc.h"
#include "document/GisFiles.h"
#include "entities/XShape.h"
#include "fieldbook/CVisee.h"
#include "platform/gui/Dialog.h"
#include "settings/CShapeRecord.h"
#include "settings/Texts.h"
#include "surfaces/entities/XPolyline.h"
#include "surfaces/entities/XVertex.h"
#include "tests/document/FakeAppServices.h"
#include "tests/ui/UiTestApp.h"
#include "tests/view/PlanViewFixture.h"
#include "view/CSelectionCommandsPart.h"
#include "view/ShapeCodeAssignment.h"
#include "view/ui/ViewAsks.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>

namespace {

// Runs each dialog over a real CKestDoc without a user. The tests find a widget through
// GetDlgItem, change it, tell the dialog by hand with Press or SelChange, then read back the
// widget texts, Result() and what the callbacks recorded. The dialogs do not act on the drawing
// here: they hand their outcome to a callback whose answer decides whether they close. The fixture
// gives the tests one document, with a table EAU and a point code REGARD tied to it. The last test
// goes past the dialogs and converts GIS objects through the installed commands.
struct SelectionDialogs : ::testing::Test {
    SelectionDialogs() {
        // The fake services name this document as the current one before OnNewDocument runs, so
        // code that asks the application for its document finds this one.
        app.currentDoc = &doc;
        doc.OnNewDocument();
        table = doc.m_shapeDirectory.CreateTable("EAU");
        for (const char* field : {"NATURE", "ETAT"})
            table->m_arrAttributes.push_back(std::make_unique<CShapeAttributeDesc>(field, kShapeString));
        doc.m_arrCodes.Add(std::make_unique<CCode>("REGARD", CCode::kPoint, &doc));
        // The unique_ptr has been moved into the list, so the code is fetched again as the last
        // entry. Index 0 would be wrong if OnNewDocument had already put codes in.
        CCode& code = *doc.m_arrCodes.GetAt(doc.m_arrCodes.GetCount() - 1);
        // The tie between code and table is the table's name. WithShape needs it to get a record
        // with the fields NATURE and ETAT, and the coding dialog lists REGARD under EAU because of
        // it.
        code.m_strTable = "EAU";
        code.m_nGeometrie = 1;
    }
    // Adds a REGARD object whose GIS record is filled from "FIELD:value" strings. The raw pointer
    // is taken before the move and is used afterwards while the document holds the object. If
    // CreateShapeData returned null the values would be skipped, and the counts expected by the
    // criteria test would fail.
    XCode* WithShape(std::vector<std::string> values) {
        auto coded = std::make_unique<XCodePoint>("REGARD");
        XCodePoint* raw = coded.get();
        doc.AddEntity(std::move(coded));
        if (XShape* shape = raw->CreateShapeData()) shape->GetRecord()->ApplyFieldValues(values);
        return raw;
    }
    // Adds an observation from station S1. Its name is the one thing the list dialog's test relies
    // on; the coordinates keep their initial values.
    void Point(const char* name) {
        auto v = std::make_unique<CVisee>();
        v->SetDocument(&doc);
        v->m_strStation = "S1";
        v->m_strPoint = name;
        doc.m_arrVisees.Add(std::move(v));
    }

    // Members are built in this order and destroyed in reverse: the Qt application and the fake
    // services exist before the document and outlive it.
    QApplication& qt = kst::test::EnsureApplication();
    FakeAppServices app;
    CKestDoc doc;
    // Not owned. It lets the last test create records on EAU without looking the table up.
    CShapeRecordDesc* table = nullptr;
};

// Each button is pressed twice on the same dialog: first with a picker that returns false, then
// with one that returns true. The three cases fix the arguments given to the picker, for example
// symbols true and kind 1 for kOriente.
TEST_F(SelectionDialogs, EachKindOpensItsPickerAndAPickedCodeCloses) {
    using D = CSelectionParCodeDialog;
    struct Case {
        int button;
        bool symbols;
        int kind;
    } cases[] = {{D::kPonctuel, true, -1}, {D::kOriente, true, 1}, {D::kAlignement, false, 2}};
    for (const Case& c : cases) {
        std::string code;
        // Starts as the opposite of the expected value, and kind starts at 0, which no case
        // expects, so the checks below fail if the picker is never called.
        bool symbols = !c.symbols;
        int kind = 0;
        bool pick = false;
        D dialog(code, [&](bool s, int k, std::string& name) {
            symbols = s;
            kind = k;
            // The name is filled in even when the picker returns false. The empty code checked
            // after the first press therefore shows that the dialog goes by the return value, not
            // by the name.
            name = "MUR";
            return pick;
        });
        ASSERT_TRUE(dialog.Create());
        EXPECT_EQ(dialog.windowTitle().toStdString(), "Sélection par objet topographique");
        dialog.Press(c.button);
        EXPECT_EQ(symbols, c.symbols) << c.button;
        EXPECT_EQ(kind, c.kind) << c.button;
        // A result of -1 means that the dialog has not ended.
        EXPECT_EQ(dialog.Result(), -1) << "a picker left without a code keeps the dialog open";
        EXPECT_TRUE(code.empty());
        pick = true;
        dialog.Press(c.button);
        EXPECT_EQ(dialog.Result(), platform::kIdOk);
        EXPECT_EQ(code, "MUR");
    }
}

// The dialog holds a reference to text and writes to it on an accepted OK only, so a refused list
// leaves the caller's string empty.
TEST_F(SelectionDialogs, TheListOfObservationsClosesOnlyWhenTheReaderTakesIt) {
    Point("1");
    Point("2");
    std::string text;
    CSelectionParViseesDialog dialog(doc, text);
    ASSERT_TRUE(dialog.Create());
    auto* edit = qobject_cast<QLineEdit*>(dialog.GetDlgItem(CSelectionParViseesDialog::kListe));
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->maxLength(), 255);
    // The first list names observation 1 twice, the second names 9, which was never added. The
    // same dialog takes both refusals in turn and stays usable.
    for (const char* refused : {"1 2 1", "1 9"}) {
        edit->setText(refused);
        dialog.Press(platform::kIdOk);
        EXPECT_EQ(dialog.Result(), -1) << refused;
    }
    EXPECT_TRUE(text.empty());
    // No observation is called "1-2", so it is accepted as a range from 1 to 2. The caller gets
    // the text as typed, not the expanded names.
    edit->setText("1-2");
    dialog.Press(platform::kIdOk);
    EXPECT_EQ(dialog.Result(), platform::kIdOk);
    EXPECT_EQ(text, "1-2");
}

// Three objects are enough to tell the criteria apart: BORNE alone keeps two, PLAQUE alone one,
// ETAT=NEUF alone two, and BORNE with NEUF only the first, neuf.
TEST_F(SelectionDialogs, TheCriteriaRowsEnableAndNarrowTheObjectsSelected) {
    XCode* neuf = WithShape({"NATURE:BORNE", "ETAT:NEUF"});
    WithShape({"NATURE:BORNE", "ETAT:VIEUX"});
    WithShape({"NATURE:PLAQUE", "ETAT:NEUF"});
    XShapeSelection selection(doc);
    std::vector<XCode*> confirmed;
    bool accept = false;
    using D = CShapeFileSelectionnerCodeDialog;
    // The objects are copied before the answer is given, so confirmed is also filled when the
    // callback refuses. The last check must therefore follow an accepted OK, which replaces that
    // content.
    D dialog(selection, [&](const std::vector<XCode*>& objects) {
        confirmed = objects;
        return accept;
    });
    ASSERT_TRUE(dialog.Create());
    auto combo = [&](int id) { return qobject_cast<QComboBox*>(dialog.GetDlgItem(id)); };
    auto text = [&](int id) { return qobject_cast<QLineEdit*>(dialog.GetDlgItem(id))->text().toStdString(); };
    // setChecked does not emit clicked(), so Press follows to run the dialog's own handling of the
    // box. The combo boxes are handled likewise, with setCurrentIndex followed by SelChange.
    auto tick = [&](int id, bool on) {
        qobject_cast<QCheckBox*>(dialog.GetDlgItem(id))->setChecked(on);
        dialog.Press(id);
    };
    auto enabled = [&](int id) { return dialog.GetDlgItem(id)->isEnabled(); };

    EXPECT_EQ(combo(D::kShape)->currentText().toStdString(), "EAU");
    EXPECT_EQ(text(D::kType), "Point");
    EXPECT_EQ(text(D::kNombre), "3");
    EXPECT_EQ(text(D::kSelectionnes), "3");
    EXPECT_EQ(combo(D::kChamp1)->count(), 2);
    EXPECT_EQ(combo(D::kValeur1)->count(), 2); // BORNE, PLAQUE
    // Both criteria start unticked: their lists are already filled, as the counts above show, but
    // cannot be used yet.
    for (int id : {D::kChamp1, D::kValeur1, D::kChamp2, D::kValeur2})
        EXPECT_FALSE(enabled(id)) << id;

    // Criterion 2 alone: its lists stay disabled and nothing is filtered.
    combo(D::kChamp2)->setCurrentIndex(1);
    // Field 2 becomes ETAT, whose first value is NEUF. This choice stays in place for the rest of
    // the test, so ticking the second box later means ETAT=NEUF.
    dialog.SelChange(D::kChamp2);
    tick(D::kCritere2, true);
    EXPECT_FALSE(enabled(D::kChamp2));
    EXPECT_EQ(text(D::kSelectionnes), "3");

    // The first criterion brings the second, already ticked, into force: BORNE leaves two objects
    // and NEUF then leaves one.
    tick(D::kCritere1, true);
    EXPECT_TRUE(enabled(D::kChamp1));
    EXPECT_TRUE(enabled(D::kValeur2));
    // NATURE=BORNE and ETAT=NEUF
    EXPECT_EQ(text(D::kSelectionnes), "1");
    tick(D::kCritere2, false);
    EXPECT_EQ(text(D::kSelectionnes), "2");
    combo(D::kValeur1)->setCurrentIndex(1); // PLAQUE
    dialog.SelChange(D::kValeur1);
    EXPECT_EQ(text(D::kSelectionnes), "1");
    // Another field: its values, the first chosen, counted at once.
    combo(D::kChamp1)->setCurrentIndex(1); // ETAT
    dialog.SelChange(D::kChamp1);
    EXPECT_EQ(combo(D::kValeur1)->currentText().toStdString(), "NEUF");
    EXPECT_EQ(text(D::kSelectionnes), "2");
    // Going back to NATURE does not bring back PLAQUE, chosen earlier: the value list starts again
    // at its first entry, hence BORNE and two objects.
    combo(D::kChamp1)->setCurrentIndex(0); // NATURE, BORNE
    dialog.SelChange(D::kChamp1);
    EXPECT_EQ(text(D::kSelectionnes), "2");
    combo(D::kValeur1)->setCurrentIndex(1); // PLAQUE
    dialog.SelChange(D::kValeur1);

    // The callback still returns false, so OK reaches it but the dialog stays open.
    dialog.Press(platform::kIdOk);
    EXPECT_EQ(dialog.Result(), -1) << "the selection manager refused";
    accept = true;
    // Back to BORNE. With the second box ticked again, its lists still at ETAT and NEUF, the
    // selection is neuf alone.
    combo(D::kValeur1)->setCurrentIndex(0);
    dialog.SelChange(D::kValeur1);
    tick(D::kCritere2, true);
    dialog.Press(platform::kIdOk);
    EXPECT_EQ(dialog.Result(), platform::kIdOk);
    EXPECT_EQ(confirmed, (std::vector<XCode*>{neuf}));
}

// EAU holds two shapes of type 1 and PTS one of type 1001, so changing table changes the pickers
// shown, the codes listed and the count. The same dialog then goes through an import, a refused
// rule, a stored rule, a refused code and a second import that closes it.
TEST_F(SelectionDialogs, TheShapefileCodingOffersThePickersOfItsGeometryAndKeepsItsChoiceForAnother) {
    CShapeRecordDesc* points = doc.m_shapeDirectory.CreateTable("PTS");
    points->m_arrAttributes.push_back(std::make_unique<CShapeAttributeDesc>("NATURE", kShapeString));
    // The result of Find is dereferenced at once, so the table must have been created beforehand.
    // Shapes are added in call order, which sets the order of the value lists: BORNE at index 0,
    // A&B at index 1.
    auto shape = [&](const char* table, std::int32_t type, std::vector<std::string> values) {
        auto s = std::make_unique<XShape>();
        s->m_nGeometryType = type;
        s->CreateRecord(*doc.m_shapeDirectory.Find(table)).ApplyFieldValues(values);
        XShape* raw = s.get();
        doc.AddEntity(std::move(s));
        return raw;
    };
    XShape* borne = shape("EAU", 1, {"NATURE:BORNE", "ETAT:NEUF"});
    shape("EAU", 1, {"NATURE:A&B", "ETAT:NEUF"});
    shape("PTS", 1001, {"NATURE:BORNE"});
    XShapeAssignment assignment(doc);
    std::vector<std::pair<std::string, std::vector<XShape*>>> assigned;
    using D = CShapeFileAffecterCodeDialog;
    D dialog(
        doc, assignment,
        [](bool symbols, int kind, std::string& name) {
            // The name is built from the arguments, so the text in the code field tells which
            // picker ran: SYMB1 stands for symbols with kind 1.
            name = symbols ? "SYMB" + std::to_string(kind) : "ALIGN";
            return true;
        },
        [&](const std::string& code, const std::vector<XShape*>& shapes) {
            // Records each import and reports success, which leads the dialog to ask whether to do
            // another.
            assigned.emplace_back(code, shapes);
            return true;
        });
    ASSERT_TRUE(dialog.Create());
    auto combo = [&](int id) { return qobject_cast<QComboBox*>(dialog.GetDlgItem(id)); };
    auto edit = [&](int id) { return qobject_cast<QLineEdit*>(dialog.GetDlgItem(id)); };
    // isHidden tells whether the widget itself was hidden, whereas isVisible would also be false
    // for a widget whose dialog is not on screen.
    auto shown = [&](int id) { return !dialog.GetDlgItem(id)->isHidden(); };
    auto tick = [&](int id, bool on) {
        qobject_cast<QCheckBox*>(dialog.GetDlgItem(id))->setChecked(on);
        dialog.Press(id);
    };

    EXPECT_EQ(edit(D::kNombre)->text().toStdString(), "2");
    EXPECT_TRUE(shown(D::kPonctuel));
    EXPECT_TRUE(shown(D::kOriente));
    EXPECT_FALSE(shown(D::kAlignement));
    auto* codes = qobject_cast<QListWidget*>(dialog.GetDlgItem(D::kCodesDuShape));
    ASSERT_EQ(codes->count(), 1);
    EXPECT_EQ(codes->item(0)->text().toStdString(), "REGARD");
    dialog.Press(D::kOriente);
    EXPECT_EQ(edit(D::kCode)->text().toStdString(), "SYMB1");

    // Index 1 is PTS. Its type 1001 has no picker, and no code is tied to it.
    combo(D::kShape)->setCurrentIndex(1);
    dialog.SelChange(D::kShape);
    for (int id : {D::kPonctuel, D::kOriente, D::kAlignement})
        EXPECT_FALSE(shown(id)) << id;
    EXPECT_EQ(codes->count(), 0);
    combo(D::kShape)->setCurrentIndex(0);
    dialog.SelChange(D::kShape);

    // NATURE=BORNE, coded under a code typed in another case.
    tick(D::kCritere1, true);
    combo(D::kValeur1)->setCurrentIndex(0);
    dialog.SelChange(D::kValeur1);
    EXPECT_EQ(edit(D::kSelectionnes)->text().toStdString(), "1");
    edit(D::kCode)->setText("regard");
    // The code is stored as REGARD. The import accepts the other case and passes the text on as
    // typed, as the first recorded pair shows.
    app.answer = 6; // another import
    dialog.Press(platform::kIdOk);
    ASSERT_EQ(assigned.size(), 1u);
    EXPECT_EQ(assigned[0].first, "regard");
    EXPECT_EQ(assigned[0].second, (std::vector<XShape*>{borne}));
    // After Yes the dialog stays open with its table, its ticked criterion and its value, ready
    // for the next import.
    EXPECT_EQ(dialog.Result(), -1);
    EXPECT_EQ(combo(D::kShape)->currentText().toStdString(), "EAU");
    EXPECT_TRUE(qobject_cast<QCheckBox*>(dialog.GetDlgItem(D::kCritere1))->isChecked());
    EXPECT_EQ(combo(D::kValeur1)->currentText().toStdString(), "BORNE");

    // A value holding "&" cannot be stored as a rule.
    app.messages.clear();
    combo(D::kValeur1)->setCurrentIndex(1);
    dialog.SelChange(D::kValeur1);
    dialog.Press(D::kAjouterRegle);
    // The condition text joins its criteria with "&", so a value A&B would read back as two parts.
    // The user gets the message and no rule is added.
    EXPECT_EQ(app.messages, (std::vector<std::string>{GetString(61951)}));
    EXPECT_EQ(doc.m_arrShapeRules.GetCount(), 0);
    combo(D::kValeur1)->setCurrentIndex(0);
    dialog.SelChange(D::kValeur1);
    app.messages.clear();
    dialog.Press(D::kAjouterRegle);
    ASSERT_EQ(doc.m_arrShapeRules.GetCount(), 1);
    EXPECT_EQ(doc.m_arrShapeRules.GetAt(0)->m_strCondition, "NATURE=BORNE");
    // The message and the rule come from the fields as they stand: table EAU, the code as typed in
    // lower case, and the condition of the one ticked criterion.
    EXPECT_EQ(app.messages,
              (std::vector<std::string>{"Règle\nEAU regard NATURE=BORNE\nAjoutée avec succès"}));

    // An unknown code stays open; No after an import closes.
    edit(D::kCode)->setText("INCONNU");
    dialog.Press(platform::kIdOk);
    EXPECT_EQ(dialog.Result(), -1);
    edit(D::kCode)->setText("REGARD");
    // The answer is set before Press, because the question is asked while OK is being handled.
    app.answer = 7;
    dialog.Press(platform::kIdOk);
    EXPECT_EQ(dialog.Result(), platform::kIdOk);
    // Two imports, under "regard" and "REGARD": the attempt with INCONNU never reached the
    // callback.
    EXPECT_EQ(assigned.size(), 2u);
}

// Two pipes in table EAU take the two routes to an alignment: FONTE is assigned directly through
// the part's callback, PVC is converted by a stored rule when the command runs.
TEST_F(SelectionDialogs, TheInstalledConversionsTurnTheDrawingsGisObjectsIntoCodedObjects) {
    doc.m_arrCodes.Add(std::make_unique<CCode>("BORD", CCode::kAlignment, &doc));
    doc.FindCode("BORD")->GetDeport(0)->m_strPlan = "0";
    auto pipe = [&](const char* nature, double y) {
        auto s = std::make_unique<XShape>();
        s->m_nGeometryType = 2;
        s->CreateRecord(*table).ApplyFieldValues({std::string("NATURE:") + nature});
        auto* line = new XPolyline();
        line->AddVertex(std::make_unique<XVertex>(0, y, 0));
        line->AddVertex(std::make_unique<XVertex>(5, y, 0));
        line->UpdateExtents();
        s->AddMember(line);
        XShape* raw = s.get();
        doc.AddEntity(std::move(s));
        return raw;
    };
    // Counts the alignments by their dynamic type; each comparison adds 0 or 1.
    auto alignments = [&] {
        int n = 0;
        for (XEntity* e : doc.GetEntityList().Items()) n += dynamic_cast<XAlignement*>(e) != nullptr;
        return n;
    };
    XShape* fonte = pipe("FONTE", 0);
    pipe("PVC", 10);
    kst::test::PlanWindow window;
    kst::test::PlanView view{&doc};
    view.SetWindow(&window);
    view.StoreExtents();
    // AttachPart takes the unique_ptr, so the reference is made first and stays usable while the
    // view holds the part.
    auto owned = std::make_unique<CSelectionCommandsPart>(doc, view);
    CSelectionCommandsPart& part = *owned;
    view.AttachPart(std::move(owned));
    InstallSelectionDialogs(part, doc, view, nullptr);
    EXPECT_TRUE(part.IsCommandEnabled(CSelectionCommandsPart::kCmdAssignShapes));
    EXPECT_TRUE(part.IsCommandEnabled(CSelectionCommandsPart::kCmdApplyShapeRules));

    // Answers Yes to the question that the rules command asks further down.
    app.answer = 6;
    // A refused code must leave the shape alone, since the next line converts the same one.
    EXPECT_FALSE(part.m_assignShapesToCode("INCONNU", {fonte}));
    EXPECT_TRUE(part.m_assignShapesToCode("bord", {fonte})) << "the code found regardless of case";
    EXPECT_EQ(alignments(), 1);

    // The rule's layer holds the table's name. Its condition matches the PVC pipe only.
    CShapeToObjectRule rule;
    rule.m_strLayer = "EAU";
    rule.m_strCondition = "NATURE=PVC";
    rule.m_strCode = "BORD";
    AddShapeToObjectRule(doc, rule);
    view.OnCommand(CSelectionCommandsPart::kCmdApplyShapeRules);
    EXPECT_EQ(alignments(), 2);
    // Conversion replaces the GIS objects: once both pipes are alignments, no XShape is left among
    // the drawing's entities.
    for (XEntity* e : doc.GetEntityList().Items()) EXPECT_EQ(dynamic_cast<XShape*>(e), nullptr);
}

} // namespace
