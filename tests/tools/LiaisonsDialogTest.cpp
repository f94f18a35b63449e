// The links panel's window: each link key sends its code to the command
// target only while a node is edited, the keys are placed as the pad lays
// them out, and the panel hides when no coded node is edited.
#include "codification/objects/CCodeVertex.h"
#include "platform/gui/Commands.h"
#include "tests/common/TempDir.h"
#include "tests/document/FakeAppServices.h"
#include "tests/ui/UiTestApp.h"
#include "tools/XLiaisonsPad.h"
#include "tools/ui/CLiaisonsDialog.h"
#include "view/CDrawTool.h"

#include <QWidget>
#include <gtest/gtest.h>

#include <vector>

namespace {

struct Target : CDrawTool {
    Target() : CDrawTool(CDrawTool::kCode) {}
    void OnCommand(int index, int) override { codes.push_back(index); }
    std::vector<int> codes;
};

// The application comes before the panel.
struct WithApplication {
    WithApplication() { kst::test::EnsureApplication(); }
};

struct LiaisonsDialog : ::testing::Test, WithApplication {
    LiaisonsDialog() { panel.Create(); }
    void Press(int id) {
        panel.OnCommand(platform::MakeCommand(static_cast<std::uint32_t>(id), platform::kNotifyClicked),
                        nullptr);
    }
    kst::test::IsolatedUserFolders folders;
    FakeAppServices app;
    CLiaisonsDialog panel;
    Target target;
    CCodeVertex node;
};

TEST_F(LiaisonsDialog, EachLinkKeySendsItsCodeOnlyWithATargetAndANode) {
    const struct {
        int button, code;
    } cases[] = {{2161, 101},  {2162, 102},  {2164, 103},  {2165, 104}, {2166, 105},
                 {2167, 106},  {2163, 107},  {32916, 108}, {844, 109},  {34716, 110},
                 {34717, 111}, {34718, 112}, {2170, 113},  {2168, 114}, {2169, 115},
                 {2281, 116},  {2173, 117},  {2171, 118},  {968, 119},  {35264, 120},
                 {35263, 121}, {3489, 124},  {3490, 125},  {2172, 129}, {2280, 130}};
    panel.SetTarget(&target, nullptr);
    for (const auto& c : cases)
        Press(c.button);
    EXPECT_TRUE(target.codes.empty());
    panel.SetTarget(&target, &node);
    std::vector<int> expected;
    for (const auto& c : cases) {
        ASSERT_NE(panel.GetDlgItem(static_cast<unsigned>(c.button)), nullptr) << c.button;
        Press(c.button);
        expected.push_back(c.code);
    }
    EXPECT_EQ(target.codes, expected);
    for (int none : {35165, 35167, 4951, 34871})
        EXPECT_EQ(CLiaisonsDialog::LinkCodeOf(none), 0) << none;
}

TEST_F(LiaisonsDialog, TheLayoutShowsTheAvailableKeysWhereThePadPlacesThem) {
    const std::vector<int> available = {2161, 2162, 2163, 34871, 35165};
    panel.LayoutButtons(available, XLiaisonsPad::AllButtons(), true, {0, 0, 800, 600});
    int shown = 0;
    for (int id : XLiaisonsPad::AllButtons())
        if (QWidget* key = panel.GetDlgItem(static_cast<unsigned>(id)); key && !key->isHidden()) ++shown;
    EXPECT_EQ(shown, 5);
    const QWidget* first = panel.GetDlgItem(2161);
    const QWidget* second = panel.GetDlgItem(2162);
    EXPECT_EQ(first->y(), 0);
    EXPECT_EQ(second->y(), first->height());
    // At the right edge by default.
    EXPECT_EQ(panel.x() + panel.width(), 800);
}

TEST_F(LiaisonsDialog, WithoutACodeToolThePanelHides) {
    CDrawTool::ClearRegistry();
    panel.show();
    panel.SetTarget(&target, &node);
    panel.UpdateButtons({0, 0, 800, 600});
    EXPECT_TRUE(panel.isHidden());
    EXPECT_EQ(panel.Target(), nullptr);
    EXPECT_EQ(panel.Node(), nullptr);
}

} // namespace
