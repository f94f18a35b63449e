// The update rules of the field commands whose actions live elsewhere: the
// station set-up and pivot, the measure pane's button, the ticks of
// averaging, the caster stream and tracing, and the computation command.
#include "fieldwork/CFieldWork.h"

#include "document/CKestDoc.h"
#include "entities/XLine.h"
#include "instruments/CRecepThreadInfo.h"
#include "tests/document/FakeAppServices.h"
#include "tests/instruments/LinkTestSupport.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Checks when field commands are enabled or ticked by changing the state their rules depend on and
// asking the work object again. That state is spread over the instrument link, the work object's
// mode, last measurement and tracing flag, the options and the document's selection. No refresh is
// called between a change and the next question, so the answers follow the state at that moment.
// The GPS configuration is the one command that is really run, with a hook in place of its dialog.
class FieldCommandRulesTest : public ::testing::Test {
protected:
    void SetUp() override { app.currentDoc = &doc; }
    kst::test::RecordingLinkHost host;
    FakeAppServices app;
    CKestDoc doc;
    CFieldWork work{doc};
};

// The fixture gives the document no link thread, so both commands stay greyed and unticked in
// these three modes: the mode alone can't enable them.
TEST_F(FieldCommandRulesTest, StationSetUpAndPivotNeedTheMainLinkThread) {
    for (int mode : {CFieldWork::kModeResection, CFieldWork::kModeStakeOut, CFieldWork::kModeSurvey}) {
        SCOPED_TRACE(mode);
        work.m_nMode = mode;
        for (int command : {CFieldWork::kCmdMiseEnStation, CFieldWork::kCmdPivot}) {
            EXPECT_FALSE(work.IsCommandEnabled(command));
            EXPECT_FALSE(work.IsCommandMarked(command));
        }
    }
}

TEST_F(FieldCommandRulesTest, TheMeasureButton) {
    CRecepThreadInfo& link = doc.m_linkInstrument;
    // Outside continuous mode: greyed only while the link measures (53).
    EXPECT_TRUE(work.IsCommandEnabled(CFieldWork::kCmdPaneMesure));
    link.CurrentAction = 53;
    EXPECT_FALSE(work.IsCommandEnabled(CFieldWork::kCmdPaneMesure));
    link.CurrentAction = 54;
    EXPECT_TRUE(work.IsCommandEnabled(CFieldWork::kCmdPaneMesure));
    // Cleared before continuous mode starts, so the results below depend on mode and station
    // alone.
    link.CurrentAction = 0;
    link.ContinuActive = 1;
    struct Case {
        int mode;
        const char* station;
        bool enabled;
    } cases[] = {
        {CFieldWork::kModeStakeOut, "", false}, {CFieldWork::kModeStakeOut, "ST1", true},
        {CFieldWork::kModeResection, "", true}, {CFieldWork::kModeSurvey, "", true},
        {0, "ST1", false},
    };
    // In continuous mode stake-out needs a station in the last measurement, while resection and
    // survey do without one. Mode 0 is refused even with a station.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        work.m_nMode = c.mode;
        work.m_lastMesure.m_strStation = c.station;
        EXPECT_EQ(work.IsCommandEnabled(CFieldWork::kCmdPaneMesure), c.enabled);
    }
    link.ContinuActive = 0;
}

TEST_F(FieldCommandRulesTest, TicksOfAveragingStreamAndTracingAndTheComputation) {
    const int commands[] = {CFieldWork::kCmdMoyennage, CFieldWork::kCmdConnexionReseau, CFieldWork::kCmdModeTrace};
    for (int command : commands) {
        EXPECT_TRUE(work.IsCommandEnabled(command));
        EXPECT_FALSE(work.IsCommandMarked(command));
    }
    // Two of the three states are switched on; the stream's tick must stay off, which shows that
    // each follows its own state.
    app.options.m_bMoyennage = 1;
    work.m_bTracage = true;
    EXPECT_TRUE(work.IsCommandMarked(CFieldWork::kCmdMoyennage));
    EXPECT_TRUE(work.IsCommandMarked(CFieldWork::kCmdModeTrace));
    EXPECT_FALSE(work.IsCommandMarked(CFieldWork::kCmdConnexionReseau));
    // The computation needs mode 4 and a selection.
    work.m_nMode = CFieldWork::kModeResection;
    // Nothing is selected in this test, so even the right mode gives false.
    EXPECT_FALSE(work.IsCommandEnabled(CFieldWork::kCmdCalculer));
    work.m_nMode = CFieldWork::kModeSurvey;
    EXPECT_FALSE(work.IsCommandEnabled(CFieldWork::kCmdCalculer));
}

} // namespace

namespace {

// "Config GPS" opens the grid only on a driver with variables.
TEST_F(FieldCommandRulesTest, ConfigGpsNeedsDriverVariables) {
    int opened = 0;
    work.variablesDialog = [&](CRecepThreadInfo& link) {
        // Comparing addresses shows that the dialog gets the document's own link, not a copy.
        EXPECT_EQ(&link, &doc.m_linkInstrument);
        ++opened;
    };
    work.OnCommand(CFieldWork::kCmdConfigGps);
    EXPECT_EQ(opened, 0);
    // An entry with nothing filled in is enough: the rule looks at whether the list has one.
    doc.m_linkInstrument.LocalVariables.push_back(std::make_unique<CLocalVariables>());
    work.OnCommand(CFieldWork::kCmdConfigGps);
    EXPECT_EQ(opened, 1);
}

// The computation runs on a selection, in mode 4 only.
TEST_F(FieldCommandRulesTest, TheComputationNeedsModeFourAndASelection) {
    auto owned = std::make_unique<XLine>(XEntityExtents{0, 0, 10, 10, 0, 0}, 0);
    XLine* line = owned.get();
    doc.AddEntity(std::move(owned));
    const double pick[3] = {5, 5, 0};
    doc.AddToSelection(line, pick, false, 0);
    // Has to stop the test: without a selection, the modes expected to be refused would pass for
    // the wrong reason.
    ASSERT_EQ(doc.GetSelection().GetCount(), 1);
    // The 0 is cast because a braced list in a range loop needs elements of one type.
    for (int mode : {CFieldWork::kModeResection, CFieldWork::kModeStakeOut, CFieldWork::kModeSurvey, CFieldWork::Mode(0)}) {
        SCOPED_TRACE(mode);
        work.m_nMode = mode;
        EXPECT_EQ(work.IsCommandEnabled(CFieldWork::kCmdCalculer), mode == CFieldWork::kModeResection);
    }
}

} // namespace
