// The drawing generated with the review bar: when the bar opens, what
// "Aller jusqu'à >>" takes back and steps, Cancel, and the open-code list
// centring the view.
#include "codification/CCode.h"
#include "codification/objects/CCodeVertex.h"
#include "codification/objects/XCode.h"
#include "document/CKestDoc.h"
#include "fieldbook/CVisee.h"
#include "tests/common/TempDir.h"
#include "tests/document/FakeAppServices.h"
#include "tests/view/PlanViewFixture.h"
#include "view/CCadView.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using kst::test::PlanView;

struct CountingWindow : kst::test::PlanWindow {
    void InvalidateRect(const XDeviceRect*, bool erase) override { ++(erase ? erased : kept); }
    int erased = 0, kept = 0;
};

struct GenerationBar : ::testing::Test {
    GenerationBar() {
        app.currentDoc = &doc;
        app.options.m_bInterpretGeocodif = 1;
        app.options.m_bCompasTablette = 0;
        doc.OnNewDocument();
        if (!doc.FindStyle("STANDARD")) doc.AddStyle("STANDARD");
        doc.m_nGenererFlags = 0x8 | 0x10 | 0x800;
        doc.m_arrCodes.Add(std::make_unique<CCode>("PT", CCode::kPoint, &doc));
        doc.m_arrCodes.Add(std::make_unique<CCode>("BORD", CCode::kAlignment, &doc));
        doc.m_arrCodes.GetLast()->GetDeport(0)->m_strPlan = "0";
        view.SetWindow(&window);
        view.StoreExtents();
        // The assistant's answer of dialog 432, on the list the test names.
        doc.m_genererDessinDialog = [this](std::string& text, bool& assisted) {
            if (!dialogOk) return false;
            text = listText;
            assisted = assist;
            return true;
        };
        view.m_stepBar.open = [this] {
            ++opened;
            return true;
        };
        view.m_stepBar.close = [this] { ++closed; };
    }

    CVisee* Add(const std::string& point, const std::string& code, double x, double y) {
        auto v = std::make_unique<CVisee>();
        v->m_strStation = "S1";
        v->m_strPoint = point;
        v->m_strCode = code;
        v->m_dXpt = x, v->m_dYpt = y, v->m_dZpt = 100;
        v->m_dDsp = 10;
        v->m_dAz = 50;
        doc.AddVisee(v, -1);
        return doc.m_arrVisees.GetLast();
    }
    // Nodes of the objects of that code, in entity order.
    std::vector<int> Nodes(const std::string& code) const {
        std::vector<int> out;
        for (XEntity* e : doc.GetEntityList().Items())
            if (auto* o = dynamic_cast<XCode*>(e); o && o->m_strCodeName == code)
                out.push_back(o->GetNodeCount());
        return out;
    }
    // A wall of three nodes reviewed, after a point coded before the review.
    void StartWall() {
        ASSERT_TRUE(doc.ApplyObservationCodes(Add("0", "PT", 5, 5), nullptr, false));
        Add("1", "BORD.1", 10, 0);
        Add("2", "BORD.1", 20, 0);
        Add("3", "BORD.0", 20, 10);
        listText = "1-3";
        view.GenerateDrawing();
        ASSERT_TRUE(view.m_stepBar.IsOpen());
    }

    kst::test::IsolatedUserFolders folders;
    FakeAppServices app;
    CKestDoc doc;
    CountingWindow window;
    PlanView view{&doc};
    std::string listText = "-";
    bool dialogOk = true, assist = true;
    int opened = 0, closed = 0;
};

TEST_F(GenerationBar, ABarOpensOnlyWithObservationsToReview) {
    Add("1", "PT", 10, 0);
    Add("2", "PT", 20, 0);

    // Refused: a beep, no bar, no list.
    dialogOk = false;
    view.GenerateDrawing();
    EXPECT_EQ(app.beeps, 1);
    EXPECT_FALSE(view.m_stepBar.IsOpen());
    EXPECT_TRUE(view.m_lstGeneration.empty());

    // Interpreted in one pass: nothing left to review, the drawing refreshed.
    dialogOk = true, assist = false;
    view.GenerateDrawing();
    EXPECT_EQ(opened, 0);
    EXPECT_EQ(view.GetDrawingState(), 0);
    EXPECT_GT(window.erased, 0);
    EXPECT_EQ(Nodes("PT"), (std::vector<int>{1, 1}));

    // With the assistant the bar opens on the head of the list, nothing coded yet.
    assist = true;
    view.GenerateDrawing();
    EXPECT_EQ(opened, 1);
    EXPECT_TRUE(view.m_stepBar.IsOpen());
    EXPECT_EQ(view.GetDrawingState(), 2);
    ASSERT_EQ(view.m_lstGeneration.size(), 2u);
    EXPECT_EQ(view.m_lstGeneration[0]->m_strPoint, "1");
    EXPECT_EQ(view.m_nGenerationPos, 0u);
    EXPECT_EQ(view.m_pReviewStart, CCodeVertex::GetCreatedVertices().back());
    EXPECT_TRUE(view.m_stepBar.HasButton(XGenerationBar::kGoTo));
    EXPECT_TRUE(view.m_stepBar.HasButton(XGenerationBar::kCancel));

    // "&Suiv" codes one observation, "&>" the rest.
    EXPECT_TRUE(view.m_stepBar.Press(XGenerationBar::kNext));
    EXPECT_EQ(view.m_nGenerationPos, 1u);
    EXPECT_TRUE(view.m_stepBar.Press(XGenerationBar::kStepQuiet));
    EXPECT_EQ(view.m_nGenerationPos, 2u);
    EXPECT_EQ(Nodes("PT"), (std::vector<int>{1, 1, 1, 1}));

    // A second generation while reviewing replaces the bar, it does not lose it.
    view.GenerateDrawing();
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(opened, 2);
    EXPECT_TRUE(view.m_stepBar.IsOpen());
    EXPECT_EQ(view.GetDrawingState(), 2);

    // Cancel closes it and ends the review.
    EXPECT_TRUE(view.m_stepBar.Press(XGenerationBar::kCancel));
    EXPECT_EQ(closed, 2);
    EXPECT_FALSE(view.m_stepBar.IsOpen());
    EXPECT_EQ(view.GetDrawingState(), 0);
    EXPECT_TRUE(view.m_lstGeneration.empty());
}

TEST_F(GenerationBar, GoToStepsForwardAndTakesBackWhatLiesBehind) {
    StartWall();
    ASSERT_TRUE(view.m_pReviewStart) << "the point coded before the review";

    // An unknown name: the message, and nothing moves.
    view.m_stepBar.SetTypedName("9");
    EXPECT_TRUE(view.m_stepBar.Press(XGenerationBar::kGoTo));
    ASSERT_EQ(app.messages.size(), 1u);
    EXPECT_EQ(app.messages[0], "Impossible de trouver une visée sur 9 dans la sélection");
    EXPECT_EQ(view.m_nGenerationPos, 0u);
    EXPECT_TRUE(Nodes("BORD").empty());

    // The current entry itself: one step, shown.
    view.GoToObservation("1");
    EXPECT_EQ(view.m_nGenerationPos, 1u);
    EXPECT_EQ(view.m_pCurrentVisee->m_strPoint, "1");
    EXPECT_EQ(view.m_stepBar.Visee(), "Visée de S1 -> 1");
    EXPECT_EQ(Nodes("BORD"), (std::vector<int>{1}));

    // Ahead: the entries before it quietly, it shown and centred.
    view.GoToObservation("3");
    EXPECT_EQ(view.m_nGenerationPos, 3u);
    EXPECT_EQ(view.m_stepBar.Visee(), "Visée de S1 -> 3");
    EXPECT_EQ(Nodes("BORD"), (std::vector<int>{3}));
    EXPECT_NEAR(view.gs.Target().x(), 20, 1e-6);
    EXPECT_NEAR(view.gs.Target().y(), 10, 1e-6);

    // Behind (the list is at its end): the wall is taken back down to the
    // review start, the point coded before stays, then stepped again.
    view.GoToObservation("2");
    EXPECT_EQ(view.m_nGenerationPos, 2u);
    EXPECT_EQ(view.m_pCurrentVisee->m_strPoint, "2");
    EXPECT_EQ(Nodes("BORD"), (std::vector<int>{2}));
    EXPECT_EQ(Nodes("PT"), (std::vector<int>{1}));
    EXPECT_EQ(app.messages.size(), 1u);
}

TEST_F(GenerationBar, WithoutReviewStartGoingBackTakesBackEveryCreatedNode) {
    Add("1", "BORD.1", 10, 0);
    Add("2", "BORD.0", 20, 0);
    view.GenerateDrawing();
    ASSERT_EQ(view.m_pReviewStart, nullptr);
    // Nothing created yet and the position past the name: nothing to take
    // back, no step either.
    view.m_nGenerationPos = 2;
    view.GoToObservation("1");
    EXPECT_EQ(view.m_nGenerationPos, 2u);
    EXPECT_TRUE(Nodes("BORD").empty());

    view.m_nGenerationPos = 0;
    view.GoToObservation("2");
    EXPECT_EQ(Nodes("BORD"), (std::vector<int>{2}));
    view.GoToObservation("1");
    EXPECT_EQ(view.m_nGenerationPos, 1u);
    EXPECT_EQ(Nodes("BORD"), (std::vector<int>{1}));
}

TEST_F(GenerationBar, AnOpenCodeRowCentresTheViewOnItsObservation) {
    StartWall();
    view.GoToObservation("2");
    // One open code (the wall) at its second node; a new point opens none.
    ASSERT_EQ(doc.GetOpenCodeCount(), 1u);
    ASSERT_EQ(view.m_stepBar.OpenCodes().size(), 1u);
    view.m_stepBar.onSelect(0);
    EXPECT_NEAR(view.gs.Target().x(), 20, 1e-6);
    EXPECT_NEAR(view.gs.Target().y(), 0, 1e-6);
    // No row, a row past the list: the view stays.
    const double origin[3] = {0, 0, 0};
    view.ZoomAtWorldPoint(origin, 1.0);
    const double x = view.gs.Target().x();
    view.m_stepBar.onSelect(-1);
    view.m_stepBar.onSelect(1);
    EXPECT_DOUBLE_EQ(view.gs.Target().x(), x);
}

TEST_F(GenerationBar, TheCommandIsTheViewsAndAFailedFrameLeavesTheBarClosed) {
    Add("1", "PT", 10, 0);
    EXPECT_TRUE(view.OnCommand(CCadView::kCmdGenerateDrawing));
    EXPECT_TRUE(view.m_stepBar.IsOpen());
    view.CloseDialogBar();
    view.m_stepBar.open = [] { return false; };
    view.GenerateDrawing();
    EXPECT_FALSE(view.m_stepBar.IsOpen());
    EXPECT_EQ(view.GetDrawingState(), 0);
    EXPECT_TRUE(view.m_lstGeneration.empty());
    // A button without handler is refused.
    constexpr int kNoSuchButton = 42;
    EXPECT_FALSE(view.m_stepBar.HasButton(kNoSuchButton));
    EXPECT_FALSE(view.m_stepBar.Press(kNoSuchButton));
}

TEST_F(GenerationBar, OkInterpretsOnlyWhatTheReviewLeftSoNothingIsDrawnTwice) {
    StartWall();
    EXPECT_TRUE(view.m_stepBar.HasButton(XGenerationBar::kOk));
    ASSERT_TRUE(view.m_stepBar.Press(XGenerationBar::kNext));
    ASSERT_EQ(Nodes("BORD"), (std::vector<int>{1}));

    EXPECT_TRUE(view.m_stepBar.Press(XGenerationBar::kOk));
    // One wall of three nodes, the point coded before the review once.
    EXPECT_EQ(Nodes("BORD"), (std::vector<int>{3}));
    EXPECT_EQ(Nodes("PT"), (std::vector<int>{1}));
    EXPECT_EQ(doc.GetOpenCodeCount(), 0u);
    EXPECT_FALSE(view.m_stepBar.IsOpen());
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(view.GetDrawingState(), 0);
    EXPECT_TRUE(view.m_lstGeneration.empty());
    EXPECT_GT(window.erased, 0);
}

TEST_F(GenerationBar, OkWithEveryObservationSteppedAddsNothing) {
    StartWall();
    ASSERT_TRUE(view.m_stepBar.Press(XGenerationBar::kStepQuiet));
    ASSERT_EQ(Nodes("BORD"), (std::vector<int>{3}));
    EXPECT_TRUE(view.m_stepBar.Press(XGenerationBar::kOk));
    EXPECT_EQ(Nodes("BORD"), (std::vector<int>{3}));
    EXPECT_EQ(Nodes("PT"), (std::vector<int>{1}));
    EXPECT_FALSE(view.m_stepBar.IsOpen());
}

TEST_F(GenerationBar, OkGivesTheGenerationFlagsTheOptionsTheBarTook) {
    // The opening clears the numbers and altitudes when they are left to
    // later passes; "&Ok" gives them back, whatever the run did.
    struct Case {
        std::int32_t flags, expectSet, expectClear;
    } const cases[] = {
        {0x8 | 0x10 | 0x800, 0x8 | 0x10, 0x2},
        {0x8 | 0x400 | 0x2000, 0x8 | 0x2000, 0x10 | 0x2},
        {0x10 | 0x1000, 0x10, 0x8 | 0x2000},
        {0x2 | 0x2000, 0x2000, 0x8 | 0x10},
    };
    int point = 10;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        doc.m_nGenererFlags = c.flags;
        listText = std::to_string(point++);
        Add(listText, "PT", point, 1);
        view.GenerateDrawing();
        ASSERT_TRUE(view.m_stepBar.IsOpen());
        EXPECT_TRUE(view.m_stepBar.Press(XGenerationBar::kOk));
        EXPECT_EQ(doc.m_nGenererFlags & c.expectSet, c.expectSet);
        EXPECT_EQ(doc.m_nGenererFlags & c.expectClear, 0);
        EXPECT_FALSE(view.m_stepBar.IsOpen());
    }
}

TEST_F(GenerationBar, OkWithEnterHeldIsOneStep) {
    StartWall();
    view.m_stepBar.enterDown = [] { return true; };
    EXPECT_TRUE(view.m_stepBar.Press(XGenerationBar::kOk));
    EXPECT_EQ(view.m_nGenerationPos, 1u);
    EXPECT_EQ(Nodes("BORD"), (std::vector<int>{1}));
    EXPECT_TRUE(view.m_stepBar.IsOpen());
    EXPECT_EQ(view.GetDrawingState(), 2);
}

TEST_F(GenerationBar, StepBackTakesTheCurrentObservationsNodesAndShowsThePreviousOne) {
    StartWall();
    // Nothing stepped yet: only a beep.
    EXPECT_TRUE(view.m_stepBar.Press(XGenerationBar::kStepBack));
    EXPECT_EQ(app.beeps, 1);

    view.m_stepBar.Press(XGenerationBar::kNext);
    view.m_stepBar.Press(XGenerationBar::kNext);
    ASSERT_EQ(Nodes("BORD"), (std::vector<int>{2}));

    view.m_stepBar.Press(XGenerationBar::kStepBack);
    EXPECT_EQ(Nodes("BORD"), (std::vector<int>{1}));
    EXPECT_EQ(view.m_nGenerationPos, 1u);
    ASSERT_TRUE(view.m_pCurrentVisee);
    EXPECT_EQ(view.m_pCurrentVisee->m_strPoint, "1");
    EXPECT_EQ(view.m_stepBar.Visee(), "Visée de S1 -> 1");
    EXPECT_EQ(view.m_stepBar.Code(), "BORD.1");
    EXPECT_NEAR(view.gs.Target().x(), 10, 1e-6);
    EXPECT_NEAR(view.gs.Target().y(), 0, 1e-6);

    // The next step makes it again.
    view.m_stepBar.Press(XGenerationBar::kNext);
    EXPECT_EQ(Nodes("BORD"), (std::vector<int>{2}));
    view.m_stepBar.Press(XGenerationBar::kStepBack);
    view.m_stepBar.Press(XGenerationBar::kStepBack);
    // Back to the head: no wall node left, no current observation; the
    // point coded before the review is untouched.
    EXPECT_EQ(view.m_nGenerationPos, 0u);
    EXPECT_EQ(view.m_pCurrentVisee, nullptr);
    EXPECT_EQ(view.m_stepBar.Visee(), "");
    int wallNodes = 0;
    for (int n : Nodes("BORD")) wallNodes += n;
    EXPECT_EQ(wallNodes, 0);
    EXPECT_EQ(Nodes("PT"), (std::vector<int>{1}));
    view.m_stepBar.Press(XGenerationBar::kStepBack);
    EXPECT_EQ(app.beeps, 2);
}

TEST_F(GenerationBar, StepBackAtTheEndOfTheListOnlyBeeps) {
    StartWall();
    view.m_stepBar.Press(XGenerationBar::kStepQuiet);
    ASSERT_EQ(view.m_nGenerationPos, 3u);
    view.m_stepBar.Press(XGenerationBar::kStepBack);
    EXPECT_EQ(app.beeps, 1);
    EXPECT_EQ(Nodes("BORD"), (std::vector<int>{3}));
    EXPECT_EQ(view.m_nGenerationPos, 3u);
}

} // namespace

TEST_F(GenerationBar, TheStepStateDocksAFreshBarStartingAfterTheNewestNode) {
    // Nothing coded yet: the review starts from no node.
    view.SetDrawingState(2);
    EXPECT_EQ(opened, 1);
    EXPECT_TRUE(view.m_stepBar.IsOpen());
    EXPECT_EQ(view.m_pReviewStart, nullptr);
    // The same state again leaves the bar as it is.
    view.SetDrawingState(2);
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(closed, 0);
    view.CloseDialogBar();
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(view.GetDrawingState(), 0);

    ASSERT_TRUE(doc.ApplyObservationCodes(Add("0", "PT", 5, 5), nullptr, false));
    ASSERT_FALSE(CCodeVertex::GetCreatedVertices().empty());
    view.SetDrawingState(2);
    EXPECT_EQ(opened, 2);
    EXPECT_EQ(view.m_pReviewStart, CCodeVertex::GetCreatedVertices().back());

    // A generation while reviewing replaces the bar by a new one.
    Add("1", "PT", 10, 0);
    listText = "1";
    view.GenerateDrawing();
    EXPECT_EQ(closed, 2);
    EXPECT_EQ(opened, 3);
    EXPECT_TRUE(view.m_stepBar.IsOpen());
    EXPECT_EQ(view.GetDrawingState(), 2);
    view.CloseDialogBar();

    // A frame refusing the bar leaves it closed.
    view.m_stepBar.open = [] { return false; };
    view.SetDrawingState(2);
    EXPECT_FALSE(view.m_stepBar.IsOpen());
}
