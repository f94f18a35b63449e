/*
 * Runs the status bar against a real 800 x 300 frame, then the two gauges by themselves. The
 * fixture gives each test its own bar, and that bar is also what XStatusBar::Instance() answers.
 * The progress record is handed no bar, yet its panes turn up in the fixture's, so a bar has to
 * exist before a record is made. Redraws are checked through running counters: a test takes a
 * baseline, acts, and compares the difference.
 */
#include "ui/services/XGauge.h"
#include "ui/services/XStatusBar.h"
#include "ui/services/XStatusBarProgress.h"
#include "ui/services/XZIPGauge.h"

#include "tests/ui/UiTestApp.h"

#include <QApplication>
#include <QImage>
#include <QPushButton>
#include <QStatusTipEvent>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Members are built in the order of their declaration: app comes before frame, since Qt allows no
// widget without an application object, and both exist when the constructor body makes the bar.
class StatusBarTest : public ::testing::Test {
protected:
    StatusBarTest() {
        frame.resize(800, 300);
        bar = new XStatusBar;
        bar->Create(&frame);
        frame.show();
        // Lets the events caused by show() run now, so that they do not mix with what a test
        // measures.
        QApplication::processEvents();
    }
    // The right edge of a pane as it is placed, in bar coordinates.
    int RightEdge(std::uint32_t id) const {
        // A negative x counts from the bar's right edge: x = -148 with a width of 100 on an 800
        // pixel bar gives 800 - 148 + 100 = 752. The id must belong to an existing pane, as the
        // pointer is used unchecked.
        const XStatusPane* p = bar->FindPane(id);
        return (p->x >= 0 ? p->x : bar->width() + p->x) + p->width;
    }
    QApplication& app = kst::test::EnsureApplication(); // before any widget
    QWidget frame;
    XStatusBar* bar = nullptr;
};

} // namespace

TEST_F(StatusBarTest, RightHandPanesArePlacedLeftwardsInTheirOrder) {
    EXPECT_EQ(XStatusBar::Instance(), bar);
    EXPECT_EQ(bar->width(), 800);
    EXPECT_EQ(bar->y() + bar->height(), frame.height());
    const int b = bar->Border();
    // A negative width asks for a right-hand pane of that many pixels. If the border were 2, pane
    // 1000 would end at 800 - 16 = 784 and pane 1001 at 784 - 100 - 16 = 668.
    bar->AddPane(1000, -100, 0);
    bar->AddPane(1001, -180, 0);
    EXPECT_EQ(RightEdge(1000), bar->width() - 8 * b);
    EXPECT_EQ(RightEdge(1001), RightEdge(1000) - 100 - 8 * b);
    // The stretching message pane stops short of the right-hand panes.
    const QRect message = bar->PaneRect(0);
    EXPECT_LT(message.right(), bar->PaneRect(1001).left());
    // A pane added again under its id is updated in place.
    bar->AddPane(1000, -100, 0);
    EXPECT_EQ(RightEdge(1000), bar->width() - 8 * b);
    // Ids 1000 and 1001 are taken, and adding 1000 twice used up no further id.
    EXPECT_EQ(bar->GetFreePaneId(), 1002u);
}

TEST_F(StatusBarTest, UnchangedValuesAreNotRedrawn) {
    bar->AddPane(1000, -100, 0);
    bar->AddPane(1001, -180, XStatusBar::kStyleRight);
    QApplication::processEvents();
    int draws = bar->PaneDrawCount();
    bar->SetPanePercent(1000, 37);
    // No events are processed between the call and this check, so the draw is counted within
    // SetPanePercent itself.
    EXPECT_EQ(bar->PaneDrawCount(), draws + 1);
    bar->SetPanePercent(1000, 37);
    EXPECT_EQ(bar->PaneDrawCount(), draws + 1);
    bar->SetPanePercent(1000, 250);
    // Values above 100 are cut to 100, here 250.
    EXPECT_EQ(bar->FindPane(1000)->percent, 100);
    // A new baseline, because the step from 37 to 100 may have drawn the pane as well.
    draws = bar->PaneDrawCount();
    bar->SetPaneText(1001, QString("Chargement"));
    bar->SetPaneText(1001, QString("Chargement"));
    EXPECT_EQ(bar->PaneDrawCount(), draws + 1);
    bar->SetPaneText(1000, QString("x"));
    EXPECT_EQ(bar->FindPane(1000)->percent, -1) << "a text ends the progress display";
    bar->SetPanePercent(9999, 10); // no such pane: nothing
}

TEST_F(StatusBarTest, PromptsOfTheFrameShowInTheMessagePane) {
    bar->SetPaneText(0, QString("Prêt"));
    const int draws = bar->PaneDrawCount();
    // The tip goes to the frame, not to the bar, so the bar has to pick up its frame's events.
    // sendEvent delivers at once, and the result can be read on the next line.
    QStatusTipEvent tip("Ouvrir un relevé");
    QApplication::sendEvent(&frame, &tip);
    EXPECT_EQ(bar->Prompt(), QString("Ouvrir un relevé"));
    EXPECT_GT(bar->PaneDrawCount(), draws);
    // An empty tip ends the prompt.
    QStatusTipEvent none("");
    QApplication::sendEvent(&frame, &none);
    EXPECT_TRUE(bar->Prompt().isEmpty());
    EXPECT_EQ(bar->FindPane(0)->text, QString("Prêt")) << "the pane's own text is kept";
}

TEST_F(StatusBarTest, ProgressBlocksFillThePercentOfThePane) {
    bar->AddPane(1000, -100, 0);
    bar->SetPanePercent(1000, 50);
    const QImage image = bar->grab().toImage();
    // Two pixels are taken off each side to leave out the pane's edge. A pane of 100 pixels leaves
    // 96, half of which is 48, so the samples at 3 and 93 fall clearly on either side.
    const QRect r = bar->PaneRect(1000).adjusted(2, 2, -2, -2);
    const QRgb yellow = qRgb(255, 255, 0);
    const int y = r.center().y();
    EXPECT_EQ(image.pixel(r.left() + 3, y), yellow) << "inside the first block";
    EXPECT_NE(image.pixel(r.left() + r.width() - 3, y), yellow) << "beyond half the pane";
    bar->SetPanePercent(1000, 0);
    // Going back to 0 has to erase the blocks already drawn.
    const QImage cleared = bar->grab().toImage();
    EXPECT_NE(cleared.pixel(r.left() + 3, y), yellow);
}

TEST_F(StatusBarTest, ProgressRecordRemovesOnlyItsPanesAndRestoresTheCursor) {
    bar->AddPane(1000, -60, 0); // a permanent pane of the frame
    // Override cursors form a stack. With one already on it, the test can tell whether the record
    // takes off its own cursor and no more.
    QApplication::setOverrideCursor(Qt::CrossCursor);
    {
        XStatusBarProgress progress("Chargement fichier", "", true, true);
        EXPECT_NE(progress.PercentPane(), 0u);
        EXPECT_NE(progress.ExtraPane(), 0u);
        // An assertion that stops the test, since the pane found under this id is dereferenced
        // next.
        ASSERT_NE(progress.TextPane(), 0u);
        EXPECT_EQ(bar->FindPane(progress.TextPane())->text, QString("Chargement fichier"));
        progress.SetWaitCursor();
        EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
        // The text is a printf-style format followed by its arguments.
        progress.SetProgress(40, "Chargement: %s", "plan.dxf");
        EXPECT_EQ(bar->FindPane(progress.PercentPane())->percent, 40);
        EXPECT_EQ(bar->FindPane(progress.TextPane())->text, QString("Chargement: plan.dxf"));
    }
    // The record ended with the block above and took its wait cursor along. The next line removes
    // the test's own cursor, as the application object lives on into later tests.
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::CrossCursor);
    QApplication::restoreOverrideCursor();
    EXPECT_NE(bar->FindPane(0), nullptr);
    EXPECT_NE(bar->FindPane(1000), nullptr);
    // 1001 is free again, so the record's panes are gone while 1000 stays.
    EXPECT_EQ(bar->GetFreePaneId(), 1001u);
}

TEST_F(StatusBarTest, NoFreeIdMeansNoPanes) {
    for (std::uint32_t id = XStatusBar::kFirstFreeId; id <= XStatusBar::kLastFreeId; ++id)
        bar->AddPane(id, -1, 0);
    // 0 can stand for "no id left" because it is the message pane's number and lies outside the
    // free range filled above.
    EXPECT_EQ(bar->GetFreePaneId(), 0u);
    XStatusBarProgress progress("texte");
    EXPECT_EQ(progress.PercentPane(), 0u);
    EXPECT_EQ(progress.TextPane(), 0u);
    progress.SetProgress(10, "rien"); // harmless
}

TEST(GaugeTest, ClampsAndRepaintsOnlyOnChange) {
    kst::test::EnsureApplication();
    QWidget parent;
    auto* button = new QPushButton("Gauge", &parent);
    button->setGeometry(10, 10, 200, 20);
    XGauge* gauge = XGauge::Attach(button);
    ASSERT_NE(gauge, nullptr);
    EXPECT_EQ(gauge->geometry(), QRect(10, 10, 200, 20));
    parent.show();
    QApplication::processEvents();
    const int paints = gauge->PaintCount();
    gauge->SetPos(50);
    gauge->SetPos(50);
    // The second SetPos(50) changes nothing and must not paint; the first paints before it
    // returns.
    EXPECT_EQ(gauge->PaintCount(), paints + 1);
    // The number is padded to three characters, so 50 gets one leading space.
    EXPECT_EQ(gauge->DisplayText(), QString(" 50%"));
    const QImage image = gauge->grab().toImage();
    // At 50 percent of 200 pixels the colours meet at x = 100; columns 2 and 197 are far from that
    // border.
    EXPECT_EQ(image.pixel(2, 2), qRgb(0, 0, 255)) << "the filled half is blue";
    EXPECT_EQ(image.pixel(197, 2), qRgb(255, 255, 255)) << "the rest is white";
    gauge->SetPos(-5);
    // Pos is unsigned, so a negative value has to be clamped before it is stored, or it would wrap
    // to a huge number.
    EXPECT_EQ(gauge->Pos(), 0u);
    gauge->SetPos(250);
    EXPECT_EQ(gauge->Pos(), 100u);
    XZIPGauge zip;
    zip.SetPos(140);
    EXPECT_EQ(zip.Pos(), 100u);
}
