// A drawing view's field work and the drawing tools: a measured sighting goes
// to the tool that waits for a point (and to the code step otherwise), the
// measure button cancels a tool that does not wait, and a designated
// calibration point is asked for before its measurement.
#include "fieldwork/ui/CFieldWorkPart.h"

#include "cad/dwgview/CDwgViewer.h"
#include "compute/CStationVavo.h"
#include "document/CKestDoc.h"
#include "fieldbook/CVisee.h"
#include "instruments/CRecepThreadInfo.h"
#include "tests/document/FakeAppServices.h"
#include "tests/fieldwork/FieldWorkTestSupport.h"
#include "tests/instruments/LinkTestSupport.h"
#include "tests/ui/UiTestApp.h"
#include "ui/GModalDialog.h"
#include "view/CDrawTool.h"
#include "view/ui/XCadViewWidget.h"

#include <gtest/gtest.h>

#include <array>
#include <map>
#include <vector>

namespace {

using kst::test::Sighting;

// A tool of a shape that records the points it is handed.
struct RecordingTool : CDrawTool {
    explicit RecordingTool(int shape) : CDrawTool(shape) {}
    void OnPoint(const double p[3], XDevicePoint, bool fromClick) override {
        points.push_back({p[0], p[1], p[2]});
        clicks += fromClick;
    }
    void OnCancel() override { ++cancelled; }
    std::vector<std::array<double, 3>> points;
    int clicks = 0;
    int cancelled = 0;
};

class FieldToolHandOffTest : public ::testing::Test {
protected:
    void SetUp() override {
        kst::test::EnsureApplication();
        app.currentDoc = &doc;
        // The code entry the code step may open is cancelled.
        GModalDialog::SetResponder([](GModalDialog&) { return platform::kIdCancel; });
        CDrawTool::ClearRegistry();
        for (int shape : {CDrawTool::kSelection, 0, 13, 28, CDrawTool::kCommand}) {
            auto tool = std::make_unique<RecordingTool>(shape);
            tools[shape] = tool.get();
            CDrawTool::Register(std::move(tool));
        }
        auto owned = std::make_unique<CDwgViewer>(&doc);
        viewer = owned.get();
        window = std::make_unique<XCadViewWidget>(std::move(owned));
        viewer->OnInitialUpdate();
        viewer->AttachPart(std::make_unique<CFieldWorkPart>(doc, *viewer, window.get()));
        part = CFieldWorkPart::Of(*viewer);
        ASSERT_TRUE(part);
        auto station = std::make_unique<CStationVavo>();
        station->m_strNumSt = "S1";
        station->m_dXst = 1000;
        station->m_dYst = 5000;
        station->m_dZst = 100;
        doc.AddStation(station, -1, false);
        part->Work().SetCurStation(doc.FindStationByName("S1"));
    }
    void TearDown() override {
        window.reset();
        CDrawTool::ClearRegistry();
        GModalDialog::SetResponder({});
    }
    void Select(int shape, int step) {
        CDrawTool::SelectTool(shape);
        CDrawTool::Current()->SetStep(step);
    }

    kst::test::IsolatedUserFolders folders;
    kst::test::RecordingLinkHost host;
    FakeAppServices app;
    CKestDoc doc;
    std::map<int, RecordingTool*> tools;
    CDwgViewer* viewer = nullptr;
    std::unique_ptr<XCadViewWidget> window;
    CFieldWorkPart* part = nullptr;
};

TEST_F(FieldToolHandOffTest, TheToolThatWaitsForAPointTakesTheMeasuredOne) {
    struct Case {
        int shape, step;
        bool takes;
    } cases[] = {
        {13, 1, true}, {13, 4, true},  {13, 5, false},
        {28, 2, true}, {28, 1, false}, {CDrawTool::kCommand, 1, true},
        {0, 1, false},
    };
    // Without a tool to take it the point goes to the code step, whose
    // entry is cancelled here: the sighting leaves the field book.
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.shape) + " step " + std::to_string(c.step));
        Select(c.shape, c.step);
        RecordingTool& tool = *tools[c.shape];
        tool.points.clear();
        const std::ptrdiff_t before = doc.m_arrVisees.GetCount();
        part->Work().ProcessMesure(Sighting("", 100, 100, 10 + n++));
        if (c.takes) {
            ASSERT_EQ(doc.m_arrVisees.GetCount(), before + 1);
            const CVisee& filed = *doc.m_arrVisees.GetAt(before);
            ASSERT_EQ(tool.points.size(), 1u);
            EXPECT_DOUBLE_EQ(tool.points[0][0], filed.m_dXpt);
            EXPECT_DOUBLE_EQ(tool.points[0][1], filed.m_dYpt);
            EXPECT_EQ(tool.clicks, 0);
            EXPECT_FALSE(filed.m_strPoint.empty());
        } else {
            EXPECT_TRUE(tool.points.empty());
            EXPECT_EQ(doc.m_arrVisees.GetCount(), before);
        }
    }
}

// The calibration point is designated first: a measurement without one is
// told and taken out of the field book.
TEST_F(FieldToolHandOffTest, ACalibrationMeasureWithoutItsPointIsToldAndDropped) {
    Select(CDrawTool::kCommand, 13);
    CDrawTool::State().last[0] = CDrawTool::State().last[1] = 0;
    part->Work().ProcessMesure(Sighting("", 100, 100, 10));
    EXPECT_EQ(doc.m_arrVisees.GetCount(), 0);
    const auto messages = host.Messages();
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages.back(), "Vous devez avant de prendre une mesure au GPS définir le point auquel sera "
                               "affectée cette mesure");
}

// The measure button gives the default tool back unless the current tool
// waits for the measured point.
TEST_F(FieldToolHandOffTest, TheMeasureButtonCancelsAToolThatDoesNotWaitForAPoint) {
    struct Case {
        int shape, step;
        bool cancelled;
    } cases[] = {{0, 1, true}, {28, 1, true}, {28, 2, false}, {CDrawTool::kCommand, 13, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.shape) + " step " + std::to_string(c.step));
        Select(c.shape, c.step);
        EXPECT_TRUE(part->Work().PrepareMeasureButton());
        EXPECT_EQ(CDrawTool::GetCurrentId(), c.cancelled ? CDrawTool::kSelection : c.shape);
    }
}

} // namespace
