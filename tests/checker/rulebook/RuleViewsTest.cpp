// The rule view and the results pane over a site's rule book: insertion
// after the current row, deletion that forgets the results, the clipboard,
// the closing question, and the selection of the failing entities.
#include "checker/rulebook/CCahierDesCharges.h"
#include "checker/ui/CNomCahierDesChargesDialog.h"
#include "checker/ui/CResultVerifView.h"
#include "checker/ui/CVerifView.h"
#include "document/CKestDoc.h"
#include "document/CKestSrvrItem.h"
#include "entities/XLine.h"
#include "grids/XRowArray.h"
#include "platform/gui/Commands.h"
#include "platform/gui/Controls.h"
#include "tests/building/quantities/QuantitiesFixture.h"
#include "tests/common/TempDir.h"
#include "tests/ui/UiTestApp.h"
#include "ui/GModalDialog.h"
#include "ui/XMessageBox.h"
#include "ui/XPopupMenu.h"

#include "checker/ui/RuleBookWindows.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMimeData>
#include <QSplitter>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using kst::test::Messages;

// Packs a command id with the clicked notification, so a test can hand OnCommand a button press
// without building the button.
std::uint32_t Click(std::uint32_t id) {
    return platform::MakeCommand(id, platform::kNotifyClicked);
}

// The hints the document sends to its views.
struct HintRecorder : XDocumentView {
    // Registers itself with the document and takes itself off in its destructor, so the document
    // must outlive it. In the tests below the recorder is a local while the document belongs to
    // the fixture, which keeps that order.
    explicit HintRecorder(CKestDoc& d) : doc(d) { doc.AddView(this); }
    ~HintRecorder() override { doc.RemoveView(this); }
    // Keeps the hint number alone, in order of arrival; the sender and the object passed with it
    // are dropped.
    void OnUpdate(const void*, int hint, const void*) override { hints.push_back(hint); }
    CKestDoc& doc;
    std::vector<int> hints;
};

// Stands for the criterion dialog: answers, and may change the rule.
struct RuleEditorStub {
    bool answer = true;
    std::vector<std::string> codesShown;
    std::function<bool(CRegle&, QWidget*)> previous;
    // RuleEditor() returns a reference to a shared function, so the former one is saved here and
    // put back by the destructor. The lambda captures this: the stub must stay in place and alive
    // for as long as a view may call the editor.
    RuleEditorStub() {
        previous = CVerifView::RuleEditor();
        CVerifView::RuleEditor() = [this](CRegle& rule, QWidget*) {
            // Recorded before the code can change, so codesShown holds what the view proposed and
            // not what the stub wrote.
            codesShown.push_back(rule.m_strCode);
            // Only an empty code is filled in. A code taken over from the row above stays as it
            // came and can be checked in the book afterwards.
            if (answer && rule.m_strCode.empty()) rule.m_strCode = "NEUVE";
            return answer;
        };
    }
    ~RuleEditorStub() { CVerifView::RuleEditor() = previous; }
};

class RuleViewsTest : public ::testing::Test {
protected:
    void SetUp() override {
        kst::test::EnsureApplication();
        kst::test::RegisterQuantityRecords();
        ASSERT_TRUE(doc.OnNewDocument());
        ASSERT_NE(doc.AddLayer("Murs"), nullptr);
    }
    // Appends straight to the book, past any view and without raising m_bModified. A view that
    // already exists needs RefreshRows() to see the rule. The book owns it; the returned pointer
    // stays good while the vector grows, since only the unique_ptr moves.
    CRegle* AddRule(const std::string& code, const std::string& selection = "",
                    const std::string& check = "1") {
        auto r = std::make_unique<CRegle>();
        r->m_strCode = code;
        r->m_strDescription = "règle " + code;
        r->m_critere.m_strSelection = selection;
        r->m_critere.m_strFormule = check;
        doc.m_cahierDesCharges.m_regles.push_back(std::move(r));
        return doc.m_cahierDesCharges.m_regles.back().get();
    }
    // The length goes into the extents as xmax, which is also how a test finds a given wall again.
    // The raw pointer is taken before the line is handed to the document, because the unique_ptr
    // is empty after the move.
    XEntity* AddWall(double length) {
        XEntityExtents e;
        e.xmax = length;
        auto line = std::make_unique<XLine>(e, 0);
        XEntity* wall = line.get();
        EXPECT_TRUE(doc.AddEntityToLayer("Murs", std::move(line)));
        return wall;
    }
    // Either pointer may be null: a result without entity is what a rule that selects nothing
    // gives. The rule and the entity belong to others, so a result must not be followed once they
    // are deleted.
    void AddResult(CRegle* rule, const XEntity* entity) {
        doc.m_cahierDesCharges.m_results.push_back(std::make_unique<CResultVerif>(rule, entity));
    }
    // Makes a record the current row (its row title clicked).
    template <class View> void SelectRecord(View& view, int record) {
        view.SetFirstRecord(record);
        // Column -1 is the row title. The row is counted from the first record really shown, not
        // from the one asked for, so the click lands right even if the view scrolls less: record 2
        // is row 0 when the view starts at 2, and row 2 when it starts at 0.
        view.ClickCell(0, -1, record - view.Rows().GetFirstRecord(0), 0, nullptr);
    }

    // Declared before the document, so the directory is destroyed after it.
    kst::test::TempDir dir;
    CKestDoc doc;
};

TEST_F(RuleViewsTest, ANewRuleTakesTheCodeOfTheRowAboveAndGoesBelowIt) {
    RuleEditorStub editor;
    CVerifView view(&doc);
    view.resize(900, 400);
    // An empty book: the new rule's code is empty.
    ASSERT_TRUE(view.InsertRowAfterCurrent());
    EXPECT_EQ(editor.codesShown, std::vector<std::string>{""});
    // Clears the rule added to the empty book, so that the five rules below have known positions.
    doc.m_cahierDesCharges.DeleteRules();
    for (const char* code : {"A", "B", "C", "D", "E"})
        AddRule(code);
    // Lowered so that a raised flag further down can come only from the insertion.
    doc.m_cahierDesCharges.m_bModified = false;
    // The rules were pushed behind the view's back; without this it would still show the rows of
    // the earlier book.
    view.RefreshRows();
    SelectRecord(view, 2);
    ASSERT_EQ(view.GetCurrentRecord(), 2);
    ASSERT_TRUE(view.InsertRowAfterCurrent());
    EXPECT_EQ(editor.codesShown.back(), "C");
    // A reference to the live vector, so the size checks after the cancelled insertion see the
    // book as it is then.
    const auto& rules = doc.m_cahierDesCharges.m_regles;
    ASSERT_EQ(rules.size(), 6u);
    // The book now reads A, B, C, C, D, E: index 3 is the new rule, with the code of record 2
    // above it, and D has moved from 3 to 4.
    EXPECT_EQ(rules[3]->m_strCode, "C");
    EXPECT_EQ(rules[4]->m_strCode, "D");
    EXPECT_TRUE(doc.m_cahierDesCharges.m_bModified);

    // Cancel adds nothing.
    editor.answer = false;
    doc.m_cahierDesCharges.m_bModified = false;
    // The current row has a code to offer here too, so the refusal comes from the editor's answer
    // and not from a missing row.
    SelectRecord(view, 0);
    EXPECT_FALSE(view.InsertRowAfterCurrent());
    EXPECT_EQ(rules.size(), 6u);
    EXPECT_FALSE(doc.m_cahierDesCharges.m_bModified);
}

TEST_F(RuleViewsTest, DeletingARuleForgetsTheResultsFirst) {
    CRegle* a = AddRule("A");
    CRegle* b = AddRule("B");
    XEntity* wall = AddWall(0.5);
    AddResult(a, wall);
    // A second result, on the rule that is kept, shows that the whole list goes and not just the
    // deleted rule's share.
    AddResult(b, nullptr);
    CVerifView rules(&doc);
    CResultVerifView results(&doc);
    EXPECT_EQ(results.GetArray()->GetCount(), 2u);
    // Created after the views, so it records nothing from their construction.
    HintRecorder hints(doc);
    SelectRecord(rules, 0);
    // Answers OK to the box that DeleteSelection raises.
    SetXMessageBoxResponder([](XMessageBoxDialog&) { return platform::kIdOk; });
    const bool deleted = rules.DeleteSelection(true);
    // The responder is removed before the assertion, because a failed ASSERT leaves the test at
    // once and would keep it installed for later tests.
    SetXMessageBoxResponder(nullptr);
    ASSERT_TRUE(deleted);
    ASSERT_FALSE(hints.hints.empty());
    // Hint 6 must be the first one sent. Results point to their rules, so the panes have to let go
    // of them before a rule is destroyed; other hints may follow.
    EXPECT_EQ(hints.hints.front(), 6);
    EXPECT_TRUE(doc.m_cahierDesCharges.m_results.empty());
    EXPECT_EQ(results.GetArray()->GetCount(), 0u);
    ASSERT_EQ(doc.m_cahierDesCharges.m_regles.size(), 1u);
    EXPECT_EQ(doc.m_cahierDesCharges.m_regles[0]->m_strCode, "B");
}

TEST_F(RuleViewsTest, CopiesEveryRuleButCutsTheTextAfterTheLongLine) {
    for (int i = 0; i < 3000; ++i)
        AddRule("R" + std::to_string(i), "CALQUE=Murs", "CRITERE.LONGUEUR>1");
    CVerifView view(&doc);
    std::vector<std::uint32_t> all;
    for (std::uint32_t i = 0; i < 3000; ++i)
        all.push_back(i);
    // The marks name all 3000 records, so the selection does not depend on the current row.
    view.Rows().SetMarks(all);
    view.CopyToClipboard(false);
    const QMimeData* data = QApplication::clipboard()->mimeData();
    const QString format = QString::fromStdString(CKestSrvrItem::FormatName(CKestSrvrItem::Regle));
    ASSERT_TRUE(data->hasFormat(format));
    const QByteArray raw = data->data(format);
    // The string is built with an explicit size, since the bytes are binary and may hold zeros
    // that would end a plain C string early.
    const auto copied =
        CCahierDesCharges::ReadRuleList(std::string(raw.constData(), std::size_t(raw.size())));
    // The binary format carries every rule; the length limit applies to the plain text alone.
    ASSERT_EQ(copied.size(), 3000u);
    EXPECT_EQ(copied.back()->m_strCode, "R2999");

    const std::string text = data->text().toStdString();
    std::string line;
    doc.m_cahierDesCharges.m_regles[0]->FormatLine(line);
    // Whole lines up to the first one that passes 32500 characters.
    EXPECT_GT(text.size(), CVerifView::kMaxSelectionText);
    // The overshoot is bounded by the one line that crosses the limit and its separator.
    EXPECT_LE(text.size(), CVerifView::kMaxSelectionText + line.size() + 1);
    // R0 has the shortest code of the book, so 3000 times its line is no more than the full text
    // would need. Staying below that proves that lines were left out.
    EXPECT_LT(text.size(), std::size_t(3000) * line.size());
    const std::size_t last = text.rfind('\n');
    ASSERT_NE(last, std::string::npos);
    // What follows the last line break must start with a rule code. This also shows that the text
    // does not end with an empty line.
    EXPECT_EQ(text.substr(last + 1, 1), "R");
    EXPECT_NE(text.substr(last + 1).find("CRITERE.LONGUEUR>1"), std::string::npos)
        << "the last line is whole";
}

TEST_F(RuleViewsTest, APasteGoesAtTheCurrentRowAndLeavesTheFlag) {
    for (const char* code : {"A", "B", "C"})
        AddRule(code);
    CVerifView view(&doc);
    SelectRecord(view, 0);
    view.CopyToClipboard(false);
    // Lowered after the copy, so the check below speaks of the paste alone.
    doc.m_cahierDesCharges.m_bModified = false;
    SelectRecord(view, 2);
    ASSERT_TRUE(view.Paste());
    std::vector<std::string> codes;
    for (const auto& r : doc.m_cahierDesCharges.m_regles)
        codes.push_back(r->m_strCode);
    // With C current, the copy of A goes in before it. This differs from InsertRowAfterCurrent,
    // which puts the new rule below the current row and raises the flag.
    EXPECT_EQ(codes, (std::vector<std::string>{"A", "B", "A", "C"}));
    EXPECT_FALSE(doc.m_cahierDesCharges.m_bModified);

    // Foreign bytes under the format are refused whole.
    auto* mime = new QMimeData;
    mime->setData(QString::fromStdString(CKestSrvrItem::FormatName(CKestSrvrItem::Regle)), "\x05\x00garbage");
    // The clipboard takes ownership of the data, so the test must not delete it.
    QApplication::clipboard()->setMimeData(mime);
    // Takes the user's place should the refused paste raise a box.
    Messages boxes;
    EXPECT_FALSE(view.Paste());
    EXPECT_EQ(doc.m_cahierDesCharges.m_regles.size(), 4u);
}

TEST_F(RuleViewsTest, ADragOffersTheSelectedRulesAndTheRowsStay) {
    for (const char* code : {"A", "B", "C"})
        AddRule(code);
    CVerifView view(&doc);
    struct Case {
        std::vector<std::uint32_t> marks;
        int dragged;
        std::vector<std::string> offered;
    };
    // Dragging row 2, which is marked, takes all the marked rows: A and C. Dragging row 1, which
    // is not, takes that row alone and leaves the marks out: B.
    for (const Case& c : {Case{{0, 2}, 2, {"A", "C"}}, Case{{0, 2}, 1, {"B"}}}) {
        view.Rows().SetMarks(c.marks);
        std::vector<std::string> offered;
        // The drag bytes are read back by the same reader as the clipboard's, so both must keep
        // one format.
        for (const auto& r : CCahierDesCharges::ReadRuleList(view.GetDragBytes(c.dragged)))
            offered.push_back(r->m_strCode);
        EXPECT_EQ(offered, c.offered);
    }
    // A drop onto the view itself moves nothing.
    view.Rows().SetMarks({0});
    std::unique_ptr<QMimeData> data(view.MakeDragData(0));
    // The drop is tried between BeginRowDrag and EndRowDrag, while the view is itself the source
    // of the drag. Drop must then return false and leave the order of the rules alone.
    view.BeginRowDrag(0);
    EXPECT_FALSE(view.Drop(data.get(), QPoint(5, 5), Qt::NoModifier));
    view.EndRowDrag();
    std::vector<std::string> codes;
    for (const auto& r : doc.m_cahierDesCharges.m_regles)
        codes.push_back(r->m_strCode);
    EXPECT_EQ(codes, (std::vector<std::string>{"A", "B", "C"}));
}

TEST_F(RuleViewsTest, ClosingAModifiedBookAsksAndCancelKeepsTheWindow) {
    AddRule("A");
    CVerifView view(&doc);
    EXPECT_TRUE(view.CanClose()) << "an unmodified book closes silently";
    doc.m_cahierDesCharges.m_bModified = true;
    {
        Messages boxes({kIdCancel});
        // Shown first, otherwise the visibility check after the refused close would prove nothing.
        view.show();
        // Goes through the real Qt close, which returns false when the widget refuses; the cases
        // below call CanClose directly.
        EXPECT_FALSE(view.close());
        ASSERT_EQ(boxes.texts.size(), 1u);
        EXPECT_EQ(boxes.texts[0], "Le cahier des charges actuel a été modifié voulez-vous l'enregistrer?");
        EXPECT_TRUE(view.isVisible());
        EXPECT_TRUE(doc.m_cahierDesCharges.m_bModified);
    }
    {
        // Yes to a save that cannot be made keeps the window and the flag.
        Messages boxes({kIdYes});
        // Plays a user who cancels the file choice. The book has no path yet, so the save has to
        // ask for one and fails.
        auto previous = CCahierDesCharges::SetFileNameAsker([](bool, bool, std::string&) { return false; });
        EXPECT_FALSE(view.CanClose());
        EXPECT_TRUE(doc.m_cahierDesCharges.m_bModified);
        // With a path set, the save no longer needs the asker, which still refuses: CanClose
        // succeeds and the flag drops.
        doc.m_cahierDesCharges.m_strPath = (dir / "voirie.chg").string();
        EXPECT_TRUE(view.CanClose());
        EXPECT_FALSE(doc.m_cahierDesCharges.m_bModified);
        CCahierDesCharges::SetFileNameAsker(previous);
    }
    // The save just lowered the flag; without raising it again no question would be asked.
    doc.m_cahierDesCharges.m_bModified = true;
    Messages boxes({kIdNo});
    EXPECT_TRUE(view.CanClose());
    EXPECT_TRUE(doc.m_cahierDesCharges.m_bModified) << "No leaves the book to the site's own prompt";
}

TEST_F(RuleViewsTest, OpeningOverAModifiedBookAsksFirst) {
    CCahierDesCharges other;
    other.m_regles.push_back(std::make_unique<CRegle>());
    other.m_regles[0]->m_strCode = "NOUVELLE";
    const std::string file = (dir / "autre.chg").string();
    ASSERT_TRUE(other.Save(file));
    AddRule("ANCIENNE");
    doc.m_cahierDesCharges.m_bModified = true;
    // Installed for both attempts. It captures the local path by reference, so the former asker
    // must be back before the test ends.
    auto previous = CCahierDesCharges::SetFileNameAsker([&](bool, bool fromLibrary, std::string& path) {
        EXPECT_TRUE(fromLibrary);
        path = file;
        return true;
    });
    CVerifView view(&doc);
    {
        Messages boxes({kIdCancel});
        view.OnCommand(Click(6464), nullptr);
        EXPECT_EQ(boxes.texts.size(), 1u);
        // at() throws on an empty book, so a rule list lost by mistake fails the test instead of
        // reading past the end.
        EXPECT_EQ(doc.m_cahierDesCharges.m_regles.at(0)->m_strCode, "ANCIENNE");
    }
    {
        // No gives up the changes to the old book and goes on: the file's rule replaces the old
        // one, and the book just read counts as unmodified.
        Messages boxes({kIdNo});
        view.OnCommand(Click(6464), nullptr);
        ASSERT_EQ(doc.m_cahierDesCharges.m_regles.size(), 1u);
        EXPECT_EQ(doc.m_cahierDesCharges.m_regles[0]->m_strCode, "NOUVELLE");
        EXPECT_FALSE(doc.m_cahierDesCharges.m_bModified);
    }
    CCahierDesCharges::SetFileNameAsker(previous);
}

TEST_F(RuleViewsTest, ReplacingTheDrawingWithoutAutocadDeletesAndRunsNothing) {
    AddRule("A");
    XEntity* wall = AddWall(0.5);
    CVerifView view(&doc);
    // One answer per box, in order: Yes to the warning, then OK to the notice that Autocad is not
    // running.
    Messages boxes({kIdYes, kIdOk});
    view.OnCommand(Click(6497), nullptr);
    ASSERT_EQ(boxes.texts.size(), 2u);
    EXPECT_EQ(boxes.texts[0],
              "Supprime les entités dessin, charge le dessin Autocad, et vérifie le cahier des "
              "charges: Voulez-vous continuer?");
    EXPECT_EQ(boxes.texts[1], "Autocad doit être lancé pour pouvoir transférer les entités dessin");
    EXPECT_TRUE(doc.m_cahierDesCharges.m_results.empty());
    // The wall is still the last entity although the user said Yes, so the check for Autocad comes
    // before anything is deleted. Only the pointers are compared.
    EXPECT_EQ(doc.m_lstEntities.GetAt(doc.m_lstEntities.GetCount() - 1), wall);
}

TEST_F(RuleViewsTest, NamingANewBookClosesTheOldOne) {
    AddRule("A");
    // Plays the user in the modal dialog: takes its picture, types the name and presses OK.
    // AddRule left the book unmodified, so there is no old work to ask about.
    GModalDialog::SetResponder([&](GModalDialog& d) {
        d.grab().save(QString::fromStdString(std::string(KST_TEST_OUTPUT) + "/rulebook-name-dialog.png"));
        platform::SetControlText(d.GetDlgItem(CNomCahierDesChargesDialog::kName), QStringLiteral("Voirie"));
        d.Press(platform::kIdOk);
        return d.Result();
    });
    CVerifView view(&doc);
    view.OnCommand(Click(6463), nullptr);
    GModalDialog::SetResponder({});
    EXPECT_EQ(doc.m_cahierDesCharges.m_strNom, "Voirie");
    EXPECT_TRUE(doc.m_cahierDesCharges.m_regles.empty());
}

TEST_F(RuleViewsTest, TheRuleViewPictured) {
    AddRule("MUR", "CALQUE=Murs", "CRITERE.LONGUEUR>1")->m_strDescription = "Murs trop courts";
    AddRule("ARB", "(TYPE = CERCLE)", "CRITERE.SURFACE<4")->m_strDescription = "Arbres à moins de 4 m²";
    CVerifView view(&doc);
    view.resize(900, 300);
    view.show();
    // Lets Qt lay out and paint the view before the picture is taken. The picture is for the eye;
    // no check is made on it.
    QApplication::processEvents();
    view.grab().save(QString::fromStdString(std::string(KST_TEST_OUTPUT) + "/rule-view.png"));
}

TEST_F(RuleViewsTest, RunsFromTheRuleViewShowTheResultsUnderTheDrawing) {
    kst::test::QuantitiesDrawing drawing;
    drawing.Line(0.5, "Murs");
    drawing.Line(3, "Murs");
    // The criteria run against this shared current document. The drawing is a local, so the
    // pointer must be reset before the test returns.
    XCritereDocument::SetCurrent(&drawing);
    // A fails on the 0.5 wall and passes on the 3. B finds no arc and gives one result without
    // entity. C holds for both walls and gives none. A full run therefore leaves A, B.
    AddRule("A", "CALQUE=Murs", "CRITERE.LONGUEUR>1");
    AddRule("B", "(TYPE = ARC)", "1");
    AddRule("C", "CALQUE=Murs", "CRITERE.LONGUEUR>0");
    int shown = 0;
    // Replaces the display of the pane by a counter, called once for each of the three runs. It
    // captures locals by reference and is cleared at the end for that reason.
    CVerifView::CommandServices().showResults = [&](CKestDoc& d) {
        EXPECT_EQ(&d, &doc);
        ++shown;
    };
    CVerifView view(&doc);
    struct Case {
        std::uint32_t command;
        std::vector<std::uint32_t> marks;
        std::vector<std::string> ruleOfEachResult;
    };
    const Case cases[] = {
        {6469, {}, {"A", "B"}}, // all rules, twice gives them once
        {6469, {}, {"A", "B"}},
        {6484, {1, 0}, {"B", "A"}}, // the selected rules, in selection order
    };
    for (const Case& c : cases) {
        view.Rows().SetMarks(c.marks);
        view.OnCommand(Click(c.command), nullptr);
        std::vector<std::string> rules;
        for (const auto& r : doc.m_cahierDesCharges.m_results)
            rules.push_back(r->m_pRegle->m_strCode);
        EXPECT_EQ(rules, c.ruleOfEachResult) << c.command;
    }
    EXPECT_EQ(shown, 3);
    CVerifView::CommandServices().showResults = {};
    XCritereDocument::SetCurrent(nullptr);
}

// ---- the results pane ---------------------------------------------------------

TEST_F(RuleViewsTest, DeletingAnEntityEmptiesTheResults) {
    CRegle* a = AddRule("A");
    AddResult(a, AddWall(0.5));
    AddResult(a, AddWall(0.7));
    CResultVerifView view(&doc);
    ASSERT_EQ(view.GetArray()->GetCount(), 2u);
    // 0.5 is exact in binary, so comparing with == finds the wall.
    auto removed = doc.RemoveEntities([](const XEntity& e) { return e.m_extents.xmax == 0.5; });
    ASSERT_EQ(removed.size(), 1u);
    // Destroys the removed wall while a result still points to it. On hint 5 the pane must then
    // drop the results without following their entity pointers. The result of the 0.7 wall goes as
    // well.
    removed.clear();
    doc.UpdateAllViews(nullptr, 5);
    EXPECT_EQ(view.GetArray()->GetCount(), 0u);
    EXPECT_TRUE(doc.m_cahierDesCharges.m_results.empty());
}

TEST_F(RuleViewsTest, SelectingOneRowCentresTheDrawingAndTwoDoNot) {
    CRegle* a = AddRule("A");
    CRegle* b = AddRule("B");
    XEntity* w1 = AddWall(0.5);
    XEntity* w2 = AddWall(0.7);
    XEntity* w3 = AddWall(0.9);
    // The four rows are A with w1, B without entity, A with w2, and B with w3; the cases below
    // refer to them by index.
    AddResult(a, w1);
    AddResult(b, nullptr);
    AddResult(a, w2);
    AddResult(b, w3);
    CResultVerifView view(&doc);
    HintRecorder hints(doc);
    struct Case {
        std::vector<std::uint32_t> rows;
        std::uint32_t command;
        std::vector<XEntity*> selected;
        int hint;
    };
    // Hint 17 comes when 6479 is given for one row, even one without entity; hint 12 comes in the
    // other cases. Each command replaces the former selection: the third case ends empty although
    // the second had selected two walls.
    const Case cases[] = {
        {{2}, 6479, {w2}, 17},        {{0, 3}, 6479, {w1, w3}, 12},
        {{1}, 6479, {}, 17},          // a result without entity selects nothing
        {{}, 6475, {w1, w2, w3}, 12}, // everything but the result without entity
        {{2}, 6474, {w1, w2}, 12},    // the rule of the row: A
    };
    for (const Case& c : cases) {
        // A single row is clicked so that it is also the current one; several rows, or none, are
        // set through the marks.
        if (c.rows.size() == 1)
            SelectRecord(view, static_cast<int>(c.rows[0]));
        else
            view.Rows().SetMarks(c.rows);
        // Cleared after the rows are chosen, so that exactly one hint, the command's own, is
        // expected.
        hints.hints.clear();
        view.OnCommand(Click(c.command), nullptr);
        std::vector<XEntity*> selected;
        for (std::ptrdiff_t i = 0; i < doc.GetSelection().GetCount(); ++i)
            selected.push_back(doc.GetSelection().GetAt(i));
        EXPECT_EQ(selected, c.selected) << c.command;
        EXPECT_EQ(hints.hints, std::vector<int>{c.hint}) << c.command;
    }
}

TEST_F(RuleViewsTest, ShowingTheRuleMarksTheBookAndKeepsTheResults) {
    RuleEditorStub editor;
    CRegle* a = AddRule("A");
    AddResult(a, AddWall(0.5));
    CResultVerifView view(&doc);
    const XPopupMenu menu = view.BuildRowMenu();
    std::vector<std::string> texts;
    for (const auto& item : menu.Items())
        texts.push_back(item.text);
    // The empty text is the separator between the selection commands and those on the rule.
    EXPECT_EQ(texts, (std::vector<std::string>{"&Tout sélectionner...", "&Sélectionner la règle...",
                                               "&Sélectionner l'entité...", "", "&Vérifier la règle...",
                                               "&Afficher la règle..."}));
    SelectRecord(view, 0);
    view.ShowRule();
    EXPECT_EQ(editor.codesShown, std::vector<std::string>{"A"});
    // The stub changes nothing in a rule that already has a code, so accepting the editor is
    // enough to mark the book. Unlike a deletion, this keeps the results, since the rule they
    // point to still exists.
    EXPECT_TRUE(doc.m_cahierDesCharges.m_bModified);
    EXPECT_EQ(doc.m_cahierDesCharges.m_results.size(), 1u);
}

TEST_F(RuleViewsTest, AResultWithoutEntityBindsNoEntity) {
    CRegle* a = AddRule("A");
    AddResult(a, AddWall(0.5));
    AddResult(a, nullptr);
    AddResult(nullptr, nullptr);
    CResultVerifView view(&doc);
    XDico dico;
    CRegle rule;
    // The dictionary must know the rule and entity variables before a row is selected, as the
    // lookups below go by their names.
    CRegle::RegisterRecord(dico, &rule);
    XEntityRecord record;
    record.Register(dico);
    XRowArray& rows = *view.GetArray();
    XDicoVariable v;
    // Row 0 is bound first on purpose: its wall is what row 1 would still show if the former
    // binding were not undone.
    ASSERT_TRUE(rows.SelectRowObject(dico, "REGLE", 0));
    ASSERT_TRUE(dico.GetVariable("ENTITE.CALQUE", v) && v.m_pAddress);
    EXPECT_EQ(*static_cast<const std::string*>(v.m_pAddress), "Murs");
    ASSERT_TRUE(rows.SelectRowObject(dico, "REGLE", 1));
    // Either form of absence will do: the variable is unknown, or it is known without an address.
    EXPECT_TRUE(!dico.GetVariable("ENTITE.CALQUE", v) || !v.m_pAddress) << "not the wall of the row before";
    EXPECT_FALSE(rows.SelectRowObject(dico, "REGLE", 2)) << "a row without rule binds nothing";
    // Three results give rows 0 to 2, so 3 is just past the end and must be refused.
    EXPECT_FALSE(rows.SelectRowObject(dico, "REGLE", 3));
}

TEST_F(RuleViewsTest, RunningAgainFromThePaneGivesTheResultsOnce) {
    kst::test::QuantitiesDrawing drawing;
    drawing.Line(0.5, "Murs");
    drawing.Line(3, "Murs");
    drawing.Line(0.8, "Murs");
    XCritereDocument::SetCurrent(&drawing);
    // Walls 0.5 and 0.8 fail the length test and 3 passes, which makes two results for A; B finds
    // no arc and adds one.
    CRegle* a = AddRule("A", "CALQUE=Murs", "CRITERE.LONGUEUR>1");
    AddRule("B", "(TYPE = ARC)", "1");
    CResultVerifView view(&doc);
    view.OnCommand(Click(6493), nullptr);
    ASSERT_EQ(doc.m_cahierDesCharges.m_results.size(), 3u); // two walls, B without entity
    view.OnCommand(Click(6493), nullptr);
    EXPECT_EQ(doc.m_cahierDesCharges.m_results.size(), 3u);
    view.OnCommand(Click(6494), nullptr);
    EXPECT_EQ(doc.m_cahierDesCharges.m_results.size(), 3u);
    SelectRecord(view, 0);
    view.OnCommand(Click(6477), nullptr);
    ASSERT_EQ(doc.m_cahierDesCharges.m_results.size(), 2u);
    // B's result is gone: 6477 ran only the rule of the current row, and its two results took the
    // place of the former three.
    EXPECT_EQ(doc.m_cahierDesCharges.m_results[1]->m_pRegle, a);
    // Runs the whole book again so that the picture shows all three results.
    view.OnCommand(Click(6493), nullptr);
    view.resize(900, 200);
    view.show();
    QApplication::processEvents();
    view.grab().save(QString::fromStdString(std::string(KST_TEST_OUTPUT) + "/results-pane.png"));
    XCritereDocument::SetCurrent(nullptr);
}

} // namespace

namespace {

// The pane goes under the drawing, in the same window; asked again it
// stays one pane.
TEST(VerificationResultsPane, SplitsTheDrawingsWindowOnce) {
    kst::test::EnsureApplication();
    CKestDoc doc;
    ASSERT_TRUE(doc.OnNewDocument());
    auto r = std::make_unique<CRegle>();
    r->m_strCode = "MUR";
    r->m_strDescription = "Murs trop courts";
    // The result takes the rule's address before the book takes the rule; after the move below, r
    // is null.
    doc.m_cahierDesCharges.m_results.push_back(std::make_unique<CResultVerif>(r.get(), nullptr));
    doc.m_cahierDesCharges.m_regles.push_back(std::move(r));
    // Declared after the document, so the window and the pane in it are destroyed while their
    // document still exists.
    QMdiArea area;
    area.resize(900, 600);
    auto* drawing = new QLabel(QStringLiteral("Dessin"));
    drawing->setAlignment(Qt::AlignCenter);
    QMdiSubWindow* frame = area.addSubWindow(drawing);
    area.show();
    frame->showMaximized();
    // The frame needs its real size before it is split, and the new pane needs a layout before its
    // position is measured, hence the second call further down.
    QApplication::processEvents();
    // Without a drawing there is no window to split, and the call returns false.
    EXPECT_FALSE(ShowVerificationResultsUnder(nullptr, &doc));
    ASSERT_TRUE(ShowVerificationResultsUnder(drawing, &doc));
    ASSERT_TRUE(ShowVerificationResultsUnder(drawing, &doc));
    QApplication::processEvents();
    // The drawing stays the window's own widget, with one pane under it.
    EXPECT_EQ(frame->widget(), drawing);
    std::vector<CResultVerifView*> panes;
    // Goes through all the widgets and sorts them out with dynamic_cast, so the search does not
    // depend on the pane having its own Qt meta-object.
    for (QWidget* w : frame->findChildren<QWidget*>())
        if (auto* pane = dynamic_cast<CResultVerifView*>(w)) panes.push_back(pane);
    ASSERT_EQ(panes.size(), 1u);
    EXPECT_GT(panes[0]->height(), 0);
    // The last pixel row of the drawing is y + height - 1: a drawing at 0 with a height of 400
    // ends at 399, so the pane must start at 400 or lower.
    EXPECT_GT(panes[0]->y(), drawing->y() + drawing->height() - 1);
    // The drawing keeps more than twice the height of the pane: over 300 for a pane of 150.
    EXPECT_GT(drawing->height(), 2 * panes[0]->height());
    area.grab().save(QString::fromStdString(std::string(KST_TEST_OUTPUT) + "/results-under-drawing.png"));
}

} // namespace

namespace {

// From the drawing: a book without rules is read first; a cancelled choice
// runs nothing; runs never pile results up.
TEST(VerificationFromTheDrawing, ReadsABookWhenThereIsNoneAndRunsOnce) {
    kst::test::EnsureApplication();
    kst::test::QuantitiesDrawing drawing;
    drawing.Line(0.5, "Murs");
    drawing.Line(3, "Murs");
    XCritereDocument::SetCurrent(&drawing);
    kst::test::TempDir dir;
    CCahierDesCharges file;
    file.m_regles.push_back(std::make_unique<CRegle>());
    file.m_regles[0]->m_strCode = "MUR";
    file.m_regles[0]->m_critere.m_strSelection = "CALQUE=Murs";
    file.m_regles[0]->m_critere.m_strFormule = "CRITERE.LONGUEUR>1";
    const std::string path = (dir / "murs.chg").string();
    ASSERT_TRUE(file.Save(path));
    CKestDoc doc;
    ASSERT_TRUE(doc.OnNewDocument());
    bool choose = false;
    int asked = 0;
    // Fills in the path even when it returns false, so the first run shows that a refused choice
    // is ignored whatever path came with it.
    auto previous = CCahierDesCharges::SetFileNameAsker([&](bool forSave, bool fromLibrary, std::string& p) {
        ++asked;
        EXPECT_FALSE(forSave);
        EXPECT_TRUE(fromLibrary);
        p = path;
        return choose;
    });
    EXPECT_FALSE(VerifyRuleBookFromDrawing(doc));
    EXPECT_TRUE(doc.m_cahierDesCharges.m_regles.empty());
    choose = true;
    ASSERT_TRUE(VerifyRuleBookFromDrawing(doc));
    // The 0.5 wall fails and the 3 passes, hence one result; the second run must leave one again,
    // not two.
    EXPECT_EQ(doc.m_cahierDesCharges.m_results.size(), 1u);
    ASSERT_TRUE(VerifyRuleBookFromDrawing(doc));
    // One question for the cancelled run and one for the run that read the book; the third run
    // finds rules and asks nothing.
    EXPECT_EQ(asked, 2) << "a book with rules is not read again";
    EXPECT_EQ(doc.m_cahierDesCharges.m_results.size(), 1u);
    // The asker captures locals by reference, so it must not stay installed after the test.
    CCahierDesCharges::SetFileNameAsker(previous);
    XCritereDocument::SetCurrent(nullptr);
}

} // namespace
