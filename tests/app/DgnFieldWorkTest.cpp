// Field work in the DGN drawing view through the real start-up, as in the
// DWG one: the instrument, stake-out and station commands answer, the view
// is the links' view, staking out point 12 with a total station on a
// pseudo-terminal pair files the target and "12I", and the overlay shows the
// target and the measured point over the drawing's points.
#include "app/XRuleBookCommandsPart.h"
#include "cad/dgnview/CDgnViewer.h"
#include "fieldwork/CStationSetup.h"
#include "fieldwork/ui/CFieldWorkPart.h"
#include "tests/app/StakeOutFixture.h"
#include "view/CDrawTool.h"
#include "view/CFacadeViewPart.h"
#include "view/CStationCommandsPart.h"
#include "view/XFieldOverlay.h"
#include "view/ui/CCadastreCommandsPart.h"

#include <QCoreApplication>

namespace {

using DgnFieldWorkTest = stake_out_test::StakeOutFixture;

TEST_F(DgnFieldWorkTest, StakingOutInTheDgnViewFilesTheTargetAndTheStakedPointAndShowsThemOverTheDrawing) {
    CKestApp app;
    ASSERT_NO_FATAL_FAILURE(StartOnSite(app, "/dgn"));
    CKestDoc* doc = app.GetCurrentDocument();
    ASSERT_TRUE(app.OpenViewOfClass(CDgnViewer::kClassName));
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents();
    CMainFrame& frame = *app.m_pRuntime->MainFrame();
    CDgnViewer* dgn = doc->GetDgnViewer();
    ASSERT_NE(dgn, nullptr);
    CFieldWorkPart* part = CFieldWorkPart::Of(*dgn);
    ASSERT_NE(part, nullptr) << "the DGN view has no field work";
    EXPECT_EQ(doc->m_pLinkView, &part->Work());
    auto* work = &part->Work();

    // Connection, stake-out and a station by hand are answered in DGN mode,
    // then, the instrument connected, the measure, the recording and the
    // station set-up: none is greyed.
    const auto expectAnswered = [&frame](std::initializer_list<int> commands) {
        frame.UpdateCommandStates();
        for (int command : commands)
            EXPECT_TRUE(frame.IsCommandAnswered(static_cast<std::uint32_t>(command))) << command;
    };
    expectAnswered({CFieldWorkPart::kCmdConnexion, CImplantation::kCmdImplantation,
                    CStationCommandsPart::kCmdCreateStation});
    ASSERT_NO_FATAL_FAILURE(ConnectAndChoose12(frame, *doc, *work));
    expectAnswered(
        {CFieldWork::kCmdDemandeMesure, CFieldWork::kCmdEnregistrer, CStationSetup::kCmdMiseEnStation});
    ASSERT_NO_FATAL_FAILURE(Measure(*doc, *work));

    // The overlay: the instrument connected in stake-out, the station, the
    // target and the measured point, over the site's points.
    XOverlayInputs in;
    dgn->GatherOverlayInputs(in);
    EXPECT_TRUE(in.hasViewer);
    EXPECT_EQ(in.document, doc);
    EXPECT_EQ(in.drawingState, 3);
    EXPECT_EQ(in.mode, CFieldWork::kModeStakeOut);
    EXPECT_TRUE(in.panel.hasStation);
    EXPECT_EQ(in.panel.stationName, "S1");
    ASSERT_TRUE(in.stakeOut.hasTarget);
    const double target[3] = {1003, 5024, 101.5};
    const double measured[3] = {work->m_lastMesure.m_dXpt, work->m_lastMesure.m_dYpt,
                                work->m_lastMesure.m_dZpt};
    for (int i = 0; i < 3; ++i) {
        EXPECT_DOUBLE_EQ(in.stakeOut.target[i], target[i]) << i;
        EXPECT_DOUBLE_EQ(in.stakeOut.measured[i], measured[i]) << i;
    }
    EXPECT_NE(measured[0], 0.0) << "the measurement has no coordinates";

    const CVisee* staked = RecordAndCheck(frame, *doc, *work);
    ASSERT_NE(staked, nullptr);
    EXPECT_EQ(part->Implantation().m_pivot.visee, staked);
    // Both stand in the DGN drawing as its points do.
    for (const char* name : {"11", "12", "12I"}) {
        const CVisee* point = stake_out_test::FindPoint(*doc, name);
        ASSERT_NE(point, nullptr) << name;
        EXPECT_TRUE(point->GetDgElementId().IsValid()) << name << " has no element in the DGN drawing";
    }

    ASSERT_TRUE(Click(frame, 6183));
    EXPECT_FALSE(doc->m_pThreadInstrument);
}

// The survey's commands of the DWG view answer in the DGN one too: the
// cadastre's, the rule book's and the façade view; what the view's console
// puts shows in the message pane.
TEST_F(DgnFieldWorkTest, TheDgnViewAnswersTheSurveyCommandsAndEchoesInTheMessagePane) {
    CKestApp app;
    ASSERT_NO_FATAL_FAILURE(StartOnSite(app, "/dgn"));
    CKestDoc* doc = app.GetCurrentDocument();
    ASSERT_TRUE(app.OpenViewOfClass(CDgnViewer::kClassName));
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents();
    CMainFrame& frame = *app.m_pRuntime->MainFrame();
    CDgnViewer* dgn = doc->GetDgnViewer();
    ASSERT_NE(dgn, nullptr);
    frame.UpdateCommandStates();
    for (int command : {CCadastreCommandsPart::kCmdContours, CCadastreCommandsPart::kCmdDMPC,
                        XRuleBookCommandsPart::kCmdVerifier, XRuleBookCommandsPart::kCmdResultats,
                        CFacadeViewPart::kCmdFacadeView})
        EXPECT_TRUE(frame.IsCommandAnswered(static_cast<std::uint32_t>(command))) << command;
    EXPECT_TRUE(dgn->m_showVerificationResults) << "the rule book's results have nowhere to show";
    dgn->PutString("Commande : LIGNE\nPoint suivant : ");
    EXPECT_EQ(frame.PaneText(CMainFrame::kMessagePane), "Point suivant : ");
    app.ExitInstance();
}

// A data line from the instrument sets the site's flag that keeps the DGN
// view's code tool from taking the clicks; making the code tool current
// clears it.
TEST_F(DgnFieldWorkTest, AnInstrumentsDataLineKeepsTheCodeToolFromTheClicksUntilItIsMadeCurrent) {
    CKestApp app;
    ASSERT_NO_FATAL_FAILURE(StartOnSite(app, "/dgn"));
    CKestDoc* doc = app.GetCurrentDocument();
    ASSERT_TRUE(app.OpenViewOfClass(CDgnViewer::kClassName));
    CMainFrame& frame = *app.m_pRuntime->MainFrame();
    CDgnViewer* dgn = doc->GetDgnViewer();
    ASSERT_NE(dgn, nullptr);
    ASSERT_TRUE(dgn->m_instrumentData);
    CFieldWorkPart* part = CFieldWorkPart::Of(*dgn);
    ASSERT_NE(part, nullptr);
    CDrawTool::SelectTool(CDrawTool::kCode, 0);
    EXPECT_FALSE(dgn->m_instrumentData());

    ASSERT_NO_FATAL_FAILURE(ConnectAndChoose12(frame, *doc, part->Work()));
    ASSERT_NO_FATAL_FAILURE(Measure(*doc, part->Work()));
    EXPECT_TRUE(dgn->m_instrumentData());
    CDrawTool::SelectTool(CDrawTool::kCode, 0);
    EXPECT_FALSE(dgn->m_instrumentData());
    ASSERT_TRUE(Click(frame, 6183));
}

} // namespace
