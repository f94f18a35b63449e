// Stake-out through the real program and its main window: a total station on
// a pseudo-terminal pair is connected with the connection command, point 12
// is chosen with the stake-out command and its point dialog, the instrument
// sends its measurement and "Enregistrer" files the target and "12I" after
// the result dialog, with the report's lines; pivot kind 2 makes the staked
// point the pivot.
#include "cad/dwgview/CDwgViewer.h"
#include "fieldwork/ui/CFieldWorkPart.h"
#include "tests/app/StakeOutFixture.h"
#include "tools/CViseeTool.h"
#include "ui/XPopupMenu.h"

#include <algorithm>

namespace {

using StakeOutEndToEndTest = stake_out_test::StakeOutFixture;

TEST_F(StakeOutEndToEndTest, StakingOutPoint12FilesTheTargetAndTheStakedPointWithItsReport) {
    CKestApp app;
    ASSERT_NO_FATAL_FAILURE(StartOnSite(app, "/dwg"));
    CKestDoc* doc = app.GetCurrentDocument();
    ASSERT_TRUE(app.OpenViewOfClass(CDwgViewer::kClassName));
    CMainFrame& frame = *app.m_pRuntime->MainFrame();
    auto* work = dynamic_cast<CFieldWork*>(doc->m_pLinkView);
    ASSERT_NE(work, nullptr);

    ASSERT_NO_FATAL_FAILURE(ConnectAndChoose12(frame, *doc, *work));
    ASSERT_NO_FATAL_FAILURE(Measure(*doc, *work));
    const CVisee* staked = RecordAndCheck(frame, *doc, *work);
    ASSERT_NE(staked, nullptr);
    EXPECT_EQ(CFieldWorkPart::Of(*doc->GetDwgViewer())->Implantation().m_pivot.visee, staked);

    ASSERT_TRUE(Click(frame, 6183));
    EXPECT_FALSE(doc->m_pThreadInstrument);
}

// A second stake-out begins with no target: until its point is chosen, the
// point staked last is neither shown in the ribbon nor aimed at.
TEST_F(StakeOutEndToEndTest, ASecondStakeOutStartsWithNoPreviousTarget) {
    using namespace std::chrono_literals;
    CKestApp app;
    ASSERT_NO_FATAL_FAILURE(StartOnSite(app, "/dwg"));
    CKestDoc* doc = app.GetCurrentDocument();
    ASSERT_TRUE(app.OpenViewOfClass(CDwgViewer::kClassName));
    CMainFrame& frame = *app.m_pRuntime->MainFrame();
    auto* work = dynamic_cast<CFieldWork*>(doc->m_pLinkView);
    ASSERT_NE(work, nullptr);
    ASSERT_NO_FATAL_FAILURE(ConnectAndChoose12(frame, *doc, *work));
    CImplantation& stakeOut = CFieldWorkPart::Of(*doc->GetDwgViewer())->Implantation();
    EXPECT_EQ(stakeOut.m_nCible, doc->GetViseeIndex(stake_out_test::FindPoint(*doc, "12")));
    // The first stake-out ends.
    ASSERT_TRUE(Click(frame, 6257));
    ASSERT_EQ(work->m_nMode, CFieldWork::kModeSurvey);

    // The next one: a point is to be chosen, the user has not yet. What the
    // view aims at and the ribbon shows while the point dialog is offered.
    struct Seen {
        bool offered = false;
        std::ptrdiff_t index = 0;
        const XEntity* object = nullptr;
        std::vector<double> target;
        std::vector<std::string> edits;
    } seen;
    const char* const ids[] = {"34145", "34147", "34149"};
    GModalDialog::SetResponder([&](GModalDialog& dialog) {
        if (dynamic_cast<CImplantationSwitchExDialog*>(&dialog)) return 4424;
        if (dynamic_cast<CDialogImplantationPoint*>(&dialog)) {
            seen.offered = true;
            seen.index = stakeOut.m_nCible;
            seen.object = stakeOut.m_pCibleObjet;
            seen.target.assign(stakeOut.m_cible, stakeOut.m_cible + 3);
            for (const char* id : ids) {
                const auto* edit = frame.Ribbon()->findChild<QLineEdit*>(QString::fromLatin1(id));
                seen.edits.push_back(edit ? edit->text().toStdString() : std::string("?"));
            }
            dialog.Press(platform::kIdCancel);
            return dialog.Result();
        }
        return static_cast<int>(platform::kIdCancel);
    });
    ASSERT_TRUE(Click(frame, 6257));
    EXPECT_EQ(work->m_nMode, CFieldWork::kModeStakeOut);
    ASSERT_TRUE(kst::test::PumpUntil([&] { return seen.offered; }, 30s)) << "no point was offered";
    EXPECT_EQ(seen.index, -1);
    EXPECT_EQ(seen.object, nullptr);
    EXPECT_EQ(seen.target, (std::vector<double>{-1, -1, -1}));
    EXPECT_EQ(seen.edits, (std::vector<std::string>{"-1.000", "-1.000", "-1.000"}));
    // No point chosen: none is aimed at after the dialog either.
    EXPECT_EQ(stakeOut.m_nCible, -1);
    for (const char* id : ids)
        EXPECT_EQ(frame.Ribbon()->findChild<QLineEdit*>(QString::fromLatin1(id))->text().toStdString(),
                  "-1.000")
            << id;
    ASSERT_TRUE(Click(frame, 6183));
}

// "Remplacer" on point 11 asks the connected total station for a measure,
// and what it measures replaces the point's own once the user agrees;
// without an instrument it says so and marks nothing.
TEST_F(StakeOutEndToEndTest, ReplacingAnObservationMeasuresItAgain) {
    using namespace std::chrono_literals;
    CKestApp app;
    ASSERT_NO_FATAL_FAILURE(StartOnSite(app, "/dwg"));
    CKestDoc* doc = app.GetCurrentDocument();
    ASSERT_TRUE(app.OpenViewOfClass(CDwgViewer::kClassName));
    CMainFrame& frame = *app.m_pRuntime->MainFrame();
    // The window shown, its drawing view is the one the tools work in.
    frame.show();
    ASSERT_TRUE(
        kst::test::PumpUntil([&] { return CDrawTool::GetCurrentView() == doc->GetDwgViewer(); }, 30s));
    CVisee* point = const_cast<CVisee*>(stake_out_test::FindPoint(*doc, "11"));
    ASSERT_NE(point, nullptr);
    auto* tool = dynamic_cast<CViseeTool*>(CDrawTool::FindTool(point->m_nKind));
    ASSERT_NE(tool, nullptr);
    // The entries of the point's menu, the one named answered.
    const auto rightClick = [&](const std::string& answer) {
        std::vector<std::string> entries;
        XPopupMenu::SetResponder([&](const XPopupMenu& menu) {
            int chosen = 0;
            for (const XPopupMenu::Item& item : menu.Items()) {
                entries.push_back(item.text);
                if (item.text == answer) chosen = item.command;
            }
            return chosen;
        });
        tool->SetEdited(point);
        tool->OnRButtonDown(doc->GetDwgViewer(), 0, XDevicePoint{10, 10});
        XPopupMenu::SetResponder({});
        return entries;
    };

    // Without an instrument the menu has no "Remplacer"; the command, left
    // from a link since lost, says why it does nothing.
    const std::vector<std::string> offline = rightClick("Remplacer");
    EXPECT_EQ(std::count(offline.begin(), offline.end(), "Remplacer"), 0)
        << ::testing::PrintToString(offline);
    m_messages.clear();
    tool->SetEdited(point);
    tool->OnCommand(CViseeTool::kCmdRemplacer, 0);
    EXPECT_TRUE(
        Shown("Aucun instrument n'est connecté : la mesure qui devait remplacer ce point ne peut pas être "
              "lancée."));
    EXPECT_EQ(doc->m_pAux20, nullptr);

    // A station whose driver measures on "MESURE" and answers with its labels.
    std::ofstream(fs::path(GetPilotePath()) / "Station.sta", std::ios::trunc) << "0 0\r\n53 MESURE\r\n";
    m_instrument.reset();
    m_instrument =
        std::make_unique<kst::test::InstrumentEmulator>(m_pty->Far(), [](const std::string& received) {
            return received.find("MESURE") != std::string::npos
                       ? std::string("7=25.0000\r\n8=100.0000\r\n9=24.250\r\n")
                       : std::string();
        });
    ASSERT_TRUE(Click(frame, 6183));
    ASSERT_TRUE(doc->m_pThreadInstrument);
    ASSERT_TRUE(kst::test::PumpUntil([&] { return m_setups > 0; }, 30s)) << "no set-up was offered";
    m_answer = platform::kIdYes;
    const std::vector<std::string> online = rightClick("Remplacer");
    EXPECT_EQ(std::count(online.begin(), online.end(), "Remplacer"), 1) << ::testing::PrintToString(online);
    EXPECT_TRUE(m_instrument->WaitReceived(6, 30s)) << "no measure was asked";
    EXPECT_NE(m_instrument->Received().find("MESURE"), std::string::npos) << m_instrument->Received();
    ASSERT_TRUE(kst::test::PumpUntil([&] { return std::fabs(point->m_dDsp - 24.25) < 1e-9; }, 30s))
        << "the measure did not replace point 11";
    EXPECT_TRUE(Shown("Voulez-vous remplacer le point 11 par la mesure reçue?"));
    EXPECT_EQ(doc->m_arrVisees.GetCount(), 2);
    EXPECT_EQ(doc->m_pAux20, nullptr);
    ASSERT_TRUE(Click(frame, 6183));
}

} // namespace
