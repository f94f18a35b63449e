// "Page Setup" run by the PageSetup command over the active layout: the
// controls change the plot settings, OK keeps them and Cancel puts them back,
// a window pick included.
#include "cad/dwgview/CDwgViewer.h"
#include "cad/ui/CPageSetupDlg.h"
#include "cad/ui/XDwgViewWidget.h"
#include "document/CKestDoc.h"
#include "platform/drawing/BlockTableRecord.h"
#include "platform/drawing/Database.h"
#include "platform/drawing/GsView.h"
#include "platform/drawing/Layout.h"

#include <QComboBox>
#include <gtest/gtest.h>

#include <functional>

namespace {

using platform::drawing::PlotSettings;
using platform::drawing::Point3d;

// Answers the corner prompts with fixed points.
struct Corners : platform::drawing::UserIO {
    std::vector<Point3d> points;
    std::vector<std::pair<std::string, std::uint32_t>> asked;
    Point3d GetPoint(const std::string& prompt, std::uint32_t options, platform::drawing::PointTracker*) override {
        asked.emplace_back(prompt, options);
        if (points.empty()) throw platform::drawing::InputCancel();
        const Point3d p = points.front();
        points.erase(points.begin());
        return p;
    }
    std::string GetString(const std::string&, std::uint32_t, platform::drawing::StringTracker*) override {
        throw platform::drawing::InputCancel();
    }
    void PutString(const std::string&) override {}
};

struct PageSetupDialog : ::testing::Test {
    PageSetupDialog() {
        doc.OnNewDocument();
        doc.m_pDwgDatabase = std::make_shared<platform::drawing::Database>();
        auto owned = std::make_unique<CDwgViewer>(&doc);
        viewer = owned.get();
        widget = std::make_unique<XDwgViewWidget>(std::move(owned));
        widget->resize(400, 300);
        viewer->m_postRedraw = [] {};
        viewer->OnInitialUpdate();
        viewer->OnSize(400, 300);
        viewer->GetGsView()->SetView({200, 150, 100}, {200, 150, 0}, {0, 1, 0}, 400, 300);
    }
    ~PageSetupDialog() override { GModalDialog::SetResponder({}); }
    bool Run(const std::function<void(CPageSetupDlg&)>& act) {
        GModalDialog::SetResponder([&](GModalDialog& d) {
            auto& dialog = dynamic_cast<CPageSetupDlg&>(d);
            act(dialog);
            return d.Result();
        });
        return viewer->SetUpPage(io);
    }
    PlotSettings Plot() { return viewer->ActivePlotSettings(); }
    static void Choose(CPageSetupDlg& d, int id, const char* text) {
        auto* combo = qobject_cast<QComboBox*>(d.GetDlgItem(id));
        ASSERT_NE(combo, nullptr) << id;
        const int index = combo->findText(QString::fromUtf8(text));
        ASSERT_GE(index, 0) << text;
        combo->setCurrentIndex(index);
        d.SelChange(id);
    }

    CKestDoc doc;
    CDwgViewer* viewer;
    std::unique_ptr<XDwgViewWidget> widget;
    Corners io;
};

} // namespace

TEST_F(PageSetupDialog, CancelPutsThePlotSettingsBackAndOkKeepsThem) {
    ASSERT_TRUE(viewer->m_pageSetupDialog) << "the window opens the dialog";
    const PlotSettings before = Plot();
    io.points = {Point3d(300, 250, 0), Point3d(10, 20, 0)};
    EXPECT_FALSE(Run([](CPageSetupDlg& d) {
        EXPECT_EQ(d.windowTitle().toStdString(), "Page Setup");
        Choose(d, CPageSetupDlg::kDevice, platform::print::kPdfDevice);
        Choose(d, CPageSetupDlg::kArea, "Fenêtre");
        Choose(d, CPageSetupDlg::kScale, "1:100");
        d.Press(2);
    }));
    ASSERT_EQ(io.asked.size(), 2u);
    EXPECT_EQ(io.asked[0], std::make_pair(std::string("Specify first corner:"), 2u));
    EXPECT_EQ(io.asked[1], std::make_pair(std::string("Specify opposite corner:"), 10u));
    PlotSettings after = Plot();
    EXPECT_EQ(after.configName, before.configName);
    EXPECT_EQ(after.plotType, before.plotType);
    EXPECT_EQ(after.standardScale, before.standardScale);
    EXPECT_EQ(after.windowMin[0], before.windowMin[0]);

    io.points = {Point3d(300, 250, 0), Point3d(10, 20, 0)};
    EXPECT_TRUE(Run([](CPageSetupDlg& d) {
        Choose(d, CPageSetupDlg::kDevice, platform::print::kPdfDevice);
        Choose(d, CPageSetupDlg::kPaper, "A3");
        Choose(d, CPageSetupDlg::kArea, "Fenêtre");
        d.Press(CPageSetupDlg::kFit); // fitted till now: fixed scales now
        Choose(d, CPageSetupDlg::kScale, "1:100");
        d.Press(1);
    }));
    after = Plot();
    EXPECT_EQ(after.configName, platform::print::kPdfDevice);
    EXPECT_EQ(after.mediaName, "A3_(297.00_x_420.00_MM)");
    EXPECT_EQ(after.plotType, PlotSettings::kWindow);
    EXPECT_EQ(after.standardScale, 27);
    // Corners in the order picked, in the plan view's plane.
    EXPECT_DOUBLE_EQ(after.windowMin[0], 300);
    EXPECT_DOUBLE_EQ(after.windowMin[1], 250);
    EXPECT_DOUBLE_EQ(after.windowMax[0], 10);
    EXPECT_DOUBLE_EQ(after.windowMax[1], 20);
    EXPECT_TRUE(doc.IsModified());
}
