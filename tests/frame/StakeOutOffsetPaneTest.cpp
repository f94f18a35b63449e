// The frame's stake-out offset panes on a view's stake-out: docked right and
// hidden at start, shown and filled by the binding, a typed percent that
// refreshes the other fields and moves the target, the fields of each slope
// mode, and pictures of both panes.
#include "frame/CDialogBarImplantationDeportPane.h"
#include "frame/CMainFrame.h"

#include "document/CKestDoc.h"
#include "fieldwork/CFieldWork.h"
#include "fieldwork/CibleImplantation.h"
#include "fieldwork/Implantation.h"
#include "platform/gui/Commands.h"
#include "surfaces/entities/XPolyline.h"
#include "surfaces/entities/XVertex.h"
#include "tests/common/TempDir.h"
#include "tests/document/FakeAppServices.h"
#include "tests/ui/UiTestApp.h"
#include "ui/controls/BitmapRegistry.h"
#include "ui/controls/CustomControls.h"
#include "ui/controls/VexaButton.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using Bar = CDialogBarImplantationDeport;

// Puts a main frame beside a stake-out on a straight axis and attaches both panes to it. The bool
// that the helpers take picks the pane: false for the offset pane, true for the PK pane.
class StakeOutOffsetPaneTest : public ::testing::Test {
protected:
    StakeOutOffsetPaneTest() {
        // The buttons' pictures come from the icon cache.
        BitmapRegistry::setCacheFolder((folders.Root() / "bitmaps").string());
        frame = std::make_unique<CMainFrame>();
        EXPECT_TRUE(frame->LoadFrame());
        frame->show();
        // The axis runs 100 along x at height 100, so the expected targets can be worked out by
        // hand.
        axis->AddVertex(std::make_unique<XVertex>(0, 0, 100));
        axis->AddVertex(std::make_unique<XVertex>(100, 0, 100));
        axis->UpdateExtents();
        work.m_nMode = CImplantation::kModeStakeOut;
        impl.m_pCibleObjet = axis.get();
        frame->DeportBar(false)->Attach(impl.m_barDeport);
        frame->DeportBar(true)->Attach(impl.m_barDeportPK);
    }
    // Members are destroyed in reverse order, which would end impl and its bars before the frame
    // whose panes are attached to them. Dropping the frame here keeps the bars alive until the
    // panes are gone.
    ~StakeOutOffsetPaneTest() override { frame.reset(); }

    // Writes the target's fields directly, recomputes the target, and only then refreshes the
    // panes, so that they show the new values. Tests keep the returned reference to read what
    // typing and clicking changed.
    CibleImplantation& Stake(int kind, double offset, double slope) {
        CibleImplantation* r = CibleImplantation::GetOrCreate(axis.get());
        r->m_nMode = kind;
        r->SetSegment(0);
        r->m_dDeport = offset;
        r->m_dDevers = slope;
        // Kept in step with the slope: an offset of 10 at 0.05 gives 0.5.
        r->m_dDeportZ = offset * slope;
        UpdateCibleImplantation(*r);
        impl.UpdateImplantationDeportBar();
        return *r;
    }
    QLineEdit* Edit(bool pk, int id) const {
        return qobject_cast<QLineEdit*>(frame->DeportBar(pk)->GetDlgItem(id));
    }
    std::string Text(bool pk, int id) const { return Edit(pk, id)->text().trimmed().toStdString(); }
    // Selecting everything makes the first key replace the old text. The keys arrive one by one,
    // so a field given "10" holds "1" on the way.
    void Type(bool pk, int id, const char* text) {
        QLineEdit* edit = Edit(pk, id);
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, text);
    }
    // Hands the pane the click notification directly. The widget itself is not pressed, so a check
    // box does not toggle on its own.
    void Click(bool pk, int id) {
        frame->DeportBar(pk)->OnCommand(
            platform::MakeCommand(static_cast<std::uint32_t>(id), platform::kNotifyClicked), nullptr);
    }
    // Pending events are handled before the grab. Only the saving is checked; the picture is not
    // compared with another.
    void Picture(bool pk, const char* name) {
        QCoreApplication::processEvents();
        EXPECT_TRUE(frame->DeportBar(pk)->grab().save(QString(KST_TEST_OUTPUT "/") + name));
    }

    kst::test::IsolatedUserFolders folders;
    // Qt needs its application before the first widget; the frame is built later, in the
    // constructor's body.
    QApplication& qt = kst::test::EnsureApplication();
    FakeAppServices app;
    std::unique_ptr<CMainFrame> frame;
    CKestDoc doc;
    CFieldWork work{doc};
    CImplantation impl{doc, work};
    std::unique_ptr<XPolyline> axis = std::make_unique<XPolyline>();
};

} // namespace

TEST_F(StakeOutOffsetPaneTest, TheOffsetPaneShowsTheBindingAndATypedPercentMovesTheTarget) {
    CDialogBarImplantationDeportPane* pane = frame->DeportBar(false);
    EXPECT_EQ(pane->objectName(), "pane35244");
    EXPECT_EQ(frame->DeportBar(true)->objectName(), "pane35245");
    EXPECT_EQ(frame->dockWidgetArea(pane), Qt::RightDockWidgetArea);
    EXPECT_FALSE(pane->isVisible());

    CibleImplantation& r = Stake(2, 10, 0.05);
    EXPECT_TRUE(pane->isVisible());
    EXPECT_FALSE(frame->DeportBar(true)->isVisible());
    // An offset of 10 at slope 0.05 reads as 5 percent, a height difference of 0.5 and a ratio of
    // 10 to 0.5. The height field is filled although the percent mode hides it.
    EXPECT_EQ(Text(false, Bar::kEditDeport), "10.000");
    EXPECT_EQ(Text(false, Bar::kEditPente), "5.000");
    EXPECT_EQ(Text(false, Bar::kEditDeltaZ), "0.500");
    EXPECT_EQ(Text(false, Bar::kEditRatioH), "10.000");
    EXPECT_EQ(Text(false, Bar::kEditRatioV), "0.500");
    auto* position = dynamic_cast<VexaButton*>(pane->GetDlgItem(Bar::kBtnPosition));
    ASSERT_TRUE(position);
    EXPECT_EQ(position->BaseId(), 4357u);
    EXPECT_TRUE(position->HasPicture());
    EXPECT_EQ(SplitControlText(position->Text()).label.toStdString(), "Après de");
    EXPECT_TRUE(pane->GetDlgItem(Bar::kEditPente)->isVisible());
    EXPECT_FALSE(pane->GetDlgItem(Bar::kEditDeltaZ)->isVisible());
    EXPECT_FALSE(pane->GetDlgItem(Bar::kEditPente2)->isEnabled());
    Picture(false, "stake-out-offset-pane-percent.png");

    // 10 percent over an offset of 10 is a height of 1, and the ratio is restated as 1 to 0.1. The
    // target lies 10 past the axis end, x = 100 + 10, and 1 above it, z = 100 + 1.
    Type(false, Bar::kEditPente, "10");
    EXPECT_EQ(Text(false, Bar::kEditDeltaZ), "1.000");
    EXPECT_EQ(Text(false, Bar::kEditRatioH), "1.000");
    EXPECT_EQ(Text(false, Bar::kEditRatioV), "0.100");
    EXPECT_DOUBLE_EQ(r.m_dDevers, 0.1);
    EXPECT_DOUBLE_EQ(impl.m_cible[0], 110);
    EXPECT_DOUBLE_EQ(impl.m_cible[2], 101);

    // A text the field does not take keeps the target.
    Type(false, Bar::kEditDeport, "-");
    EXPECT_DOUBLE_EQ(r.m_ptCible[0], 110);

    // The height difference mode, and the position button.
    Click(false, Bar::kBtnPente);
    // One press is not enough: the slope button reaches the height mode on the second press from
    // percent.
    Click(false, Bar::kBtnPente);
    EXPECT_TRUE(pane->GetDlgItem(Bar::kEditDeltaZ)->isVisible());
    EXPECT_FALSE(pane->GetDlgItem(Bar::kEditPente)->isVisible());
    Click(false, Bar::kBtnPosition);
    EXPECT_EQ(r.m_nMode, 8);
    EXPECT_EQ(position->BaseId(), 34270u);
    Picture(false, "stake-out-offset-pane-height.png");
}

TEST_F(StakeOutOffsetPaneTest, ThePKPaneGreysItsChainagesWhileTheyFloat) {
    CDialogBarImplantationDeportPane* pane = frame->DeportBar(true);
    // Kind 10 brings up the PK pane and leaves the offset pane hidden, the reverse of kind 2.
    CibleImplantation& r = Stake(10, 2, 0);
    ASSERT_TRUE(pane->isVisible());
    EXPECT_FALSE(frame->DeportBar(false)->isVisible());
    Picture(true, "stake-out-pk-pane-percent.png");
    Click(true, Bar::kBtnPente);
    Click(true, Bar::kBtnPente);
    Picture(true, "stake-out-pk-pane-height.png");
    // The minus arrives first and is no number by itself; the value is read once the 5 follows.
    Type(true, Bar::kEditPK0, "-5");
    EXPECT_EQ(r.m_dPK0, -5);
    Click(true, Bar::kCheckPKFlottant);
    EXPECT_EQ(r.m_bSuiviCanne, 1);
    // The check mark comes from the pane's handling of the command, since Click leaves the box
    // itself alone.
    EXPECT_TRUE(qobject_cast<QAbstractButton*>(pane->GetDlgItem(Bar::kCheckPKFlottant))->isChecked());
    for (int id : {Bar::kEditPK0, Bar::kEditPas, Bar::kEditOffsetPK, Bar::kBtnPKCourant})
        EXPECT_FALSE(pane->GetDlgItem(id)->isEnabled()) << id;
    Picture(true, "stake-out-pk-pane-floating.png");
}
