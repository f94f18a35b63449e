// The drawing view's activation: leaving the view takes its caret away and
// hides its links panel, unless field work runs with the companion map on
// the main link; coming back starts the caret at the corner.
#include "document/CKestDoc.h"
#include "tests/common/TempDir.h"
#include "tests/document/FakeAppServices.h"
#include "tests/ui/UiTestApp.h"
#include "view/CCadView.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(CadViewActivation, DeactivationHidesThePanelAndTheCaretButInCompanionMapFieldWork) {
    kst::test::EnsureApplication();
    kst::test::IsolatedUserFolders folders;
    FakeAppServices app;
    CKestDoc doc;
    CCadView view(&doc);
    std::vector<bool> panel;
    view.m_showLinksPanel = [&panel](bool shown) { panel.push_back(shown); };
    struct Case {
        const char* what;
        int mode;
        std::uint16_t family, state;
        bool hides;
    };
    const Case cases[] = {
        {"drawing", 0, 18, 16, true},
        {"field work, other instrument", 5, 2, 16, true},
        {"field work, companion map not ready", 5, 18, 0, true},
        {"field work with the companion map", 5, 18, 16, false},
    };
    for (const Case& c : cases) {
        panel.clear();
        view.SetMode(c.mode);
        doc.m_linkInstrument.FormatFichier = c.family;
        doc.m_linkInstrument.FluxProtocol = c.state;
        view.m_bCaretShown = true;
        view.m_ptCaret = {40, 50};
        view.OnActivateView(true);
        EXPECT_EQ(view.CaretPosition(), (XDevicePoint{0, 0})) << c.what;
        view.OnActivateView(false);
        EXPECT_FALSE(view.IsCaretShown()) << c.what;
        EXPECT_EQ(panel, c.hides ? std::vector<bool>{false} : std::vector<bool>{}) << c.what;
    }
}

} // namespace
