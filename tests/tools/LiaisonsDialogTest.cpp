// The links panel's window: each link key sends its code to the command
// target only while a node is edited, the keys are placed as the pad lays
// them out, and the panel hides when no coded node is edited.
#include "codification/CCode.h"
#include "codification/objects/CCodeVertex.h"
#include "codification/objects/XAlignement.h"
#include "codification/objects/XSymbole.h"
#include "document/CKestDoc.h"
#include "fieldbook/CVisee.h"
#include "platform/gui/Commands.h"
#include "tests/common/TempDir.h"
#include "tests/document/FakeAppServices.h"
#include "tests/tools/ToolFixture.h"
#include "tests/ui/UiTestApp.h"
#include "tools/CPointIntersection.h"
#include "tools/CViseeTool.h"
#include "tools/XLiaisonsPad.h"
#include "tools/ui/CLiaisonsDialog.h"
#include "ui/controls/BitmapRegistry.h"
#include "ui/controls/CustomControls.h"
#include "view/CCadView.h"
#include "view/CDrawTool.h"

#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QWidget>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// Presses the keys of the links panel and checks what they send, show or start. Target takes the
// place of a drawing tool and records the codes it receives, while the fixture builds the panel
// and presses keys through its command handler. What a key does depends on the target and node
// last given to SetTarget. ObservationKeys adds an observation behind the node for the keys that
// work on one. The tool registry is shared by the whole program, so tests that depend on its
// content clear it.
struct Target : CDrawTool {
    Target() : CDrawTool(CDrawTool::kCode) {}
    void OnCommand(int index, int) override { codes.push_back(index); }
    std::vector<int> codes;
};

// The application comes before the panel.
struct WithApplication {
    WithApplication() { kst::test::EnsureApplication(); }
};

// Base classes are built before members, so the application exists by the time panel, a Qt widget,
// is constructed. As a member declared after panel it would come too late.
struct LiaisonsDialog : ::testing::Test, WithApplication {
    LiaisonsDialog() { panel.Create(); }
    // Sends the clicked notification straight to the handler, so a key can be pressed even while
    // it is hidden.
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
    // The ids do not follow the order of the codes (2164 gives 103 but 2163 gives 107), so every
    // pair is written out.
    const struct {
        int button, code;
    } cases[] = {{2161, 101},  {2162, 102},  {2164, 103},  {2165, 104}, {2166, 105},
                 {2167, 106},  {2163, 107},  {32916, 108}, {844, 109},  {34716, 110},
                 {34717, 111}, {34718, 112}, {2170, 113},  {2168, 114}, {2169, 115},
                 {2281, 116},  {2173, 117},  {2171, 118},  {968, 119},  {35264, 120},
                 {35263, 121}, {3489, 124},  {3490, 125},  {2172, 129}, {2280, 130}};
    // First round with a target but no node: every key is pressed and nothing may be sent.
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
    // Comparing whole lists also catches a code sent twice or in the wrong order.
    EXPECT_EQ(target.codes, expected);
    // These keys belong to the panel but carry no link; 0 is the answer for them.
    for (int none : {35165, 35167, 4951, 34871})
        EXPECT_EQ(CLiaisonsDialog::LinkCodeOf(none), 0) << none;
}

TEST_F(LiaisonsDialog, TheLayoutShowsTheAvailableKeysWhereThePadPlacesThem) {
    const std::vector<int> available = {2161, 2162, 2163, 34871, 35165};
    panel.LayoutButtons(available, XLiaisonsPad::AllButtons(), true, {0, 0, 800, 600});
    int shown = 0;
    // Uses isHidden because the panel itself is never shown here: isVisible would be false for
    // every key, placed or not.
    for (int id : XLiaisonsPad::AllButtons())
        if (QWidget* key = panel.GetDlgItem(static_cast<unsigned>(id)); key && !key->isHidden()) ++shown;
    EXPECT_EQ(shown, 5);
    const QWidget* first = panel.GetDlgItem(2161);
    const QWidget* second = panel.GetDlgItem(2162);
    EXPECT_EQ(first->y(), 0);
    // The keys are stacked without a gap, the second starting where the first ends.
    EXPECT_EQ(second->y(), first->height());
    // At the right edge by default.
    EXPECT_EQ(panel.x() + panel.width(), 800);
}

TEST_F(LiaisonsDialog, WithoutACodeToolThePanelHides) {
    CDrawTool::ClearRegistry();
    // Shown first, so that the hidden state checked below can only come from UpdateButtons, which
    // also forgets the target and the node.
    panel.show();
    panel.SetTarget(&target, &node);
    panel.UpdateButtons({0, 0, 800, 600});
    EXPECT_TRUE(panel.isHidden());
    EXPECT_EQ(panel.Target(), nullptr);
    EXPECT_EQ(panel.Node(), nullptr);
}

// The node of an observation, in an object of the kind given.
struct ObservationKeys : LiaisonsDialog {
    ObservationKeys() {
        visee.m_strPoint = "12";
        node.SetVisee(&visee);
        panel.SetTarget(&target, &node);
    }
    // The observation is a member of this struct and is destroyed before the node in the base, so
    // the node lets go of it first.
    ~ObservationKeys() override {
        node.SetVisee(nullptr);
        CDrawTool::ClearRegistry();
    }
    bool Shown(int id) {
        const QWidget* key = panel.GetDlgItem(static_cast<unsigned>(id));
        return key && !key->isHidden();
    }
    // These three values are enough for the tilt key to be shown; starting its intersection
    // further down also sets m_dHp.
    void Tilted() { visee.m_dLatitude = 0.8, visee.m_dLongitude = 0.05, visee.m_dTangage = 5; }
    CVisee visee;
};

TEST_F(ObservationKeys, TheOtherSetShowsTheObservationKeysAndTheTiltKeyOnlyWhenItApplies) {
    for (const bool tilt : {false, true}) {
        if (tilt) Tilted();
        // Pressed once per round, and both times the observation keys are shown, so the key does
        // not simply switch back and forth.
        Press(XLiaisonsPad::kOtherSet);
        for (int id : {35167, 4951, 4953})
            EXPECT_TRUE(Shown(id)) << id;
        EXPECT_EQ(Shown(35174), tilt);
        for (int id : {2161, 2166, 34871})
            EXPECT_FALSE(Shown(id)) << id;
    }
    // Without a target the key does nothing.
    panel.SetTarget(nullptr, &node);
    // The earlier presses hid this key. It is shown by hand so that a press that does nothing can
    // be told from one that hides it again.
    panel.GetDlgItem(2161)->show();
    Press(XLiaisonsPad::kOtherSet);
    EXPECT_TRUE(Shown(2161));
}

TEST_F(ObservationKeys, EachObservationKeyStartsTheObservationToolOnTheNodesObservation) {
    // Without the observation tool nothing happens.
    CDrawTool::ClearRegistry();
    // With an empty registry the press must not bring in the tool by itself.
    Press(35167);
    EXPECT_EQ(CDrawTool::FindTool(CViseeTool::kShape), nullptr);
    CViseeTool::RegisterInstance();
    // The intersection asks its first distance.
    const auto askEntry = CViseeTool::s_askEntry;
    // Answers the distance dialog with 4 and accepts, so no window opens. The former callback is
    // put back at the end.
    CViseeTool::s_askEntry = [](CPointIntersection& entry) {
        entry.m_dDistance = 4;
        return true;
    };
    auto* tool = dynamic_cast<CViseeTool*>(CDrawTool::FindTool(CViseeTool::kShape));
    ASSERT_TRUE(tool);
    const struct { int key, mode; } cases[] = {{35167, 1}, {4951, 2}, {4953, 3}};
    for (const auto& c : cases) {
        Press(c.key);
        EXPECT_EQ(CDrawTool::GetCurrentId(), CViseeTool::kShape) << c.key;
        EXPECT_EQ(CDrawTool::State().option, c.mode) << c.key;
        // Compares addresses: the tool works on the node's own observation, not on a copy.
        EXPECT_EQ(tool->Edited(), &visee) << c.key;
    }
    // The tilt intersection needs a tilted pole, and starts with its offset.
    Press(35174);
    // The loop ended with mode 3, so finding 3 here means that the key changed nothing.
    EXPECT_EQ(CDrawTool::State().option, 3) << "refused without tilt";
    Tilted();
    visee.m_dHp = 2;
    Press(35174);
    EXPECT_EQ(CDrawTool::State().option, 4);
    // Exactly one distance, the offset of the tilted pole; none is left over from the earlier
    // starts.
    ASSERT_EQ(tool->m_arrDistances.size(), 1u);
    EXPECT_DOUBLE_EQ(tool->m_arrDistances[0]->m_dDistance, visee.GetCanneOffset());
    // Without this, the comparison above would also pass if both sides were 0.
    EXPECT_GT(visee.GetCanneOffset(), 0);
    CViseeTool::s_askEntry = askEntry;
}

TEST_F(ObservationKeys, InverserTurnsTheAlignmentsOffsetsOrTheSymbolRound) {
    XAlignement alignment;
    // The key acts on whatever object the node points to. Both objects are locals, so the pointer
    // is cleared before the test ends.
    node.m_pObject = &alignment;
    Press(34871);
    EXPECT_EQ(alignment.m_nGenerationFlags & XAlignement::kOtherSide, XAlignement::kOtherSide);
    Press(34871);
    EXPECT_EQ(alignment.m_nGenerationFlags & XAlignement::kOtherSide, 0);
    XSymbole symbol;
    node.m_pObject = &symbol;
    const auto reversed = symbol.m_nReversed;
    Press(34871);
    EXPECT_NE(symbol.m_nReversed, reversed);
    // Without a target nothing turns.
    panel.SetTarget(nullptr, &node);
    Press(34871);
    EXPECT_NE(symbol.m_nReversed, reversed);
    node.m_pObject = nullptr;
}

// The picture of what the view shows while a link is open and a coded node
// is edited: the caret of bitmap 34072 over the drawing and the links panel
// at the right edge, every caption French.
TEST(LinksPanelPicture, TheCaretAndThePanelOffscreen) {
    kst::test::EnsureApplication();
    LoadUiResources();
    RegisterCustomControls();
    kst::test::IsolatedUserFolders folders;
    FakeAppServices app;
    // The bitmap cache goes into the isolated folder, set before the registry is asked for, so the
    // user's own files stay untouched.
    BitmapRegistry::setCacheFolder((folders.Root() / "bitmaps").string());
    BitmapRegistry* registry = BitmapRegistry::getInstance();
    ASSERT_TRUE(registry);
    const QImage caret = registry->getResourceBitmap(34072, 0);
    ASSERT_FALSE(caret.isNull());
    // The view draws from this static pointer, which refers to a local image; it is set back to
    // null once the caret is drawn.
    CCadView::s_pCaretBitmap = &caret;

    CKestDoc doc;
    CCadView view(&doc);
    view.m_bCaretShown = true;
    view.m_ptCaret = {300, 250};
    QImage image(800, 600, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        // The inner block ends the painter before the image is read, and Qt allows only one active
        // painter on an image at a time.
        QPainter painter(&image);
        painter.setPen(QPen(QColor(0, 90, 160), 2));
        painter.drawPolyline(QPolygon({QPoint(80, 420), QPoint(301, 283), QPoint(520, 330)}));
        view.DrawSnapMarkers(painter);
    }
    CCadView::s_pCaretBitmap = nullptr;
    // The caret's flag stands above its tip.
    EXPECT_EQ(image.pixelColor(300 + 4, 250 + 5), QColor(0xd4, 0x20, 0x20));

    CLiaisonsDialog panel;
    panel.Create();
    const std::vector<int> keys = {2161, 2162, 2163, 2166, 2167, 32916, 2170, 34871, 35165};
    panel.LayoutButtons(keys, XLiaisonsPad::AllButtons(), false, {0, 0, 800, 600});
    for (int id : {2161, 2162, 2163, 2166})
        EXPECT_FALSE(panel.GetDlgItem(static_cast<unsigned>(id))->isHidden()) << id;
    {
        QPainter painter(&image);
        // grab renders the panel into a pixmap without putting it on the screen, and it is drawn
        // where the layout placed it.
        painter.drawPixmap(panel.x(), panel.y(), panel.grab());
    }
    EXPECT_TRUE(image.save(QString::fromStdString(std::string(KST_TEST_OUTPUT) + "/links-panel-caret.png")));
}

} // namespace
