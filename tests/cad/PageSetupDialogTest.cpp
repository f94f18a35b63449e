// "Mise en page" run by the PageSetup command over the active layout: the
// controls change the plot settings, OK keeps them and Cancel puts them back,
// a window pick included.
#include "cad/dwgview/CDwgViewer.h"
#include "cad/dwgview/XPlotLayout.h"
#include "cad/ui/CPageSetupDlg.h"
#include "cad/ui/XDwgViewWidget.h"
#include "document/CKestDoc.h"
#include "platform/drawing/BlockTableRecord.h"
#include "platform/drawing/Database.h"
#include "platform/drawing/GsView.h"
#include "platform/drawing/Layout.h"

#include <QComboBox>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace {

using platform::drawing::PlotSettings;
using platform::drawing::Point3d;

// Answers the corner prompts with fixed points.
struct Corners : platform::drawing::UserIO {
    // Used up from the front, one for each prompt, so a test fills it again before each run that
    // picks a window.
    std::vector<Point3d> points;
    std::vector<std::pair<std::string, std::uint32_t>> asked;
    // The rubber rectangle of each request that had one, with the cursor on
    // the answer.
    std::vector<std::vector<Point3d>> rubber;
    Point3d GetPoint(const std::string& prompt, std::uint32_t options,
                     platform::drawing::PointTracker* tracker) override {
        asked.emplace_back(prompt, options);
        // Running out of points acts as the user cancelling the prompt; the prompt has been
        // recorded by then.
        if (points.empty()) throw platform::drawing::InputCancel();
        const Point3d p = points.front();
        points.erase(points.begin());
        if (tracker) {
            // The tracker has to be given the cursor before its corners are read: without a value
            // it has no rectangle.
            tracker->SetValue(p);
            if (auto* window = dynamic_cast<XPlotWindowTracker*>(tracker)) rubber.push_back(window->Corners());
        }
        return p;
    }
    // No text prompt is expected here, so one is answered by a cancel.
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
    // Runs the page set-up with the actions given. The corner prompts go to io, and the answer is
    // true when the dialog ended by OK.
    bool Run(const std::function<void(CPageSetupDlg&)>& act) {
        GModalDialog::SetResponder([&](GModalDialog& d) {
            auto& dialog = dynamic_cast<CPageSetupDlg&>(d);
            act(dialog);
            return d.Result();
        });
        return viewer->SetUpPage(io);
    }
    // Returns a copy, so settings kept from before a run are not changed by the dialog.
    PlotSettings Plot() { return viewer->ActivePlotSettings(); }
    // Picks an entry by its displayed text, then reports the change to the dialog itself through
    // SelChange. The assertions leave this helper alone, not the calling test.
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
    // Upper right corner first, then lower left, to show later that the pick is not sorted.
    io.points = {Point3d(300, 250, 0), Point3d(10, 20, 0)};
    EXPECT_FALSE(Run([](CPageSetupDlg& d) {
        EXPECT_EQ(d.windowTitle().toStdString(), "Mise en page");
        Choose(d, CPageSetupDlg::kDevice, platform::print::kPdfDevice);
        Choose(d, CPageSetupDlg::kArea, "Fenêtre");
        Choose(d, CPageSetupDlg::kScale, "1:100");
        d.Press(2);
    }));
    // Both corners were asked as soon as "Fenêtre" was chosen, so the window had really been
    // picked before Cancel and there was something to put back.
    ASSERT_EQ(io.asked.size(), 2u);
    EXPECT_EQ(io.asked[0], std::make_pair(std::string("Spécifiez le premier coin:"), 2u));
    EXPECT_EQ(io.asked[1], std::make_pair(std::string("Spécifiez le coin opposé:"), 10u));
    PlotSettings after = Plot();
    EXPECT_EQ(after.configName, before.configName);
    EXPECT_EQ(after.plotType, before.plotType);
    EXPECT_EQ(after.standardScale, before.standardScale);
    // The pick put 300 here; Cancel has to undo this as well as the choices made in the lists.
    EXPECT_EQ(after.windowMin[0], before.windowMin[0]);

    // The first run consumed both points, so they are supplied again.
    io.points = {Point3d(300, 250, 0), Point3d(10, 20, 0)};
    EXPECT_TRUE(Run([](CPageSetupDlg& d) {
        Choose(d, CPageSetupDlg::kDevice, platform::print::kPdfDevice);
        // Chosen after the device, because a change of device can change the papers offered and
        // the paper selected.
        Choose(d, CPageSetupDlg::kPaper, "A3");
        Choose(d, CPageSetupDlg::kArea, "Fenêtre");
        d.Press(CPageSetupDlg::kFit); // fitted till now: fixed scales now
        Choose(d, CPageSetupDlg::kScale, "1:100");
        d.Press(1);
    }));
    after = Plot();
    EXPECT_EQ(after.configName, platform::print::kPdfDevice);
    // The list shows "A3", while the settings store the full media name with its size.
    EXPECT_EQ(after.mediaName, "A3_(297.00_x_420.00_MM)");
    EXPECT_EQ(after.plotType, PlotSettings::kWindow);
    // 27 is the standard scale 1:100.
    EXPECT_EQ(after.standardScale, 27);
    // Corners in the order picked, in the plan view's plane.
    EXPECT_DOUBLE_EQ(after.windowMin[0], 300);
    // windowMin is simply the first corner: 300 and 250 here are greater than the 10 and 20 in
    // windowMax.
    EXPECT_DOUBLE_EQ(after.windowMin[1], 250);
    EXPECT_DOUBLE_EQ(after.windowMax[0], 10);
    EXPECT_DOUBLE_EQ(after.windowMax[1], 20);
    EXPECT_TRUE(doc.IsModified());
}

TEST_F(PageSetupDialog, TheOppositeCornerIsAskedWithARectangleInTheViewsPlane) {
    // A view turned by 45 degrees: the window's sides run along it, not
    // along x and y.
    const double h = std::sqrt(0.5);
    // With up at (h, h, 0) and the eye above, the view's right is (h, -h, 0).
    viewer->GetGsView()->SetView({0, 0, 100}, {0, 0, 0}, {h, h, 0}, 400, 300);
    io.points = {Point3d(0, 0, 0), Point3d(10, 0, 0)};
    EXPECT_TRUE(Run([](CPageSetupDlg& d) {
        Choose(d, CPageSetupDlg::kArea, "Fenêtre");
        d.Press(1);
    }));
    ASSERT_EQ(io.rubber.size(), 1u) << "only the opposite corner has a rectangle";
    const std::vector<Point3d>& corners = io.rubber[0];
    ASSERT_EQ(corners.size(), 4u);
    // The diagonal (10, 0, 0) measures 10h along the view's right and 10h along its up. Since h *
    // h is 0.5, those sides are (5, -5, 0) and (5, 5, 0), which give the second and fourth
    // corners.
    const Point3d expected[4] = {{0, 0, 0}, {5, -5, 0}, {10, 0, 0}, {5, 5, 0}};
    for (int i = 0; i < 4; ++i)
        EXPECT_LT((corners[i] - expected[i]).norm(), 1e-9) << i << ": " << corners[i].transpose();
    // A tracker built from a first corner and two axes, but never given a cursor, has no rectangle
    // to draw.
    XPlotWindowTracker idle({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
    EXPECT_TRUE(idle.Corners().empty());
}
