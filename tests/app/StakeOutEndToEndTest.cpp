// Stake-out through the real program and its main window: a total station on
// a pseudo-terminal pair is connected with the connection command, point 12
// is chosen with the stake-out command and its point dialog, the instrument
// sends its measurement and "Enregistrer" files the target and "12I" after
// the result dialog, with the report's lines; pivot kind 2 makes the staked
// point the pivot.
#include "cad/dwgview/CDwgViewer.h"
#include "fieldwork/ui/CFieldWorkPart.h"
#include "tests/app/StakeOutFixture.h"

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

} // namespace
