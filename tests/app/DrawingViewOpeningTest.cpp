// The drawing view, opened on a site through the program's start-up, shows
// the site's station and points in either drawing mode: the DGN view opened
// on a stretch of its own until the user asked for the extents.
#include "cad/dgnview/CDgnViewer.h"
#include "cad/dwgview/CDwgViewer.h"
#include "platform/drawing/GsView.h"
#include "tests/app/StakeOutFixture.h"

#include <QCoreApplication>

namespace {

struct ModeCase {
    const char* name;
    const char* mode;
    const char* viewClass;
};

class DrawingViewOpeningTest : public StartupTest, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(DrawingViewOpeningTest, TheViewOpensOnTheSitesStationAndPoints) {
    const ModeCase& c = GetParam();
    stake_out_test::SaveStakeOutSite(m_site);
    CKestApp app;
    ASSERT_TRUE(Start(app, std::string(c.mode) + " " + m_site));
    CKestDoc* doc = app.GetCurrentDocument();
    ASSERT_NE(doc, nullptr);
    if (CMainFrame* frame = app.m_pRuntime->MainFrame()) frame->show();
    ASSERT_TRUE(app.OpenViewOfClass(c.viewClass));
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents();

    CCadView* view = std::string(c.mode) == "/dwg" ? static_cast<CCadView*>(doc->GetDwgViewer())
                                                   : static_cast<CCadView*>(doc->GetDgnViewer());
    ASSERT_NE(view, nullptr);
    ASSERT_NE(view->GetGsView(), nullptr);
    const platform::drawing::Extents3d box = view->GetGsView()->VisibleWorldBox();
    ASSERT_TRUE(box.IsValid());
    // S1, 11 and 12 all in sight, and not as specks: the window is of the
    // site's size, not a kilometre across.
    for (auto [x, y] : {std::pair{1000.0, 5000.0}, std::pair{990.0, 5010.0}, std::pair{1003.0, 5024.0}}) {
        EXPECT_GE(x, box.MinPoint().x()) << x << " " << y;
        EXPECT_LE(x, box.MaxPoint().x()) << x << " " << y;
        EXPECT_GE(y, box.MinPoint().y()) << x << " " << y;
        EXPECT_LE(y, box.MaxPoint().y()) << x << " " << y;
    }
    EXPECT_LT(box.MaxPoint().x() - box.MinPoint().x(), 1000.0);
    app.ExitInstance();
}

INSTANTIATE_TEST_SUITE_P(Modes, DrawingViewOpeningTest,
                         ::testing::Values(ModeCase{"Dwg", "/dwg", CDwgViewer::kClassName},
                                           ModeCase{"Dgn", "/dgn", CDgnViewer::kClassName}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
