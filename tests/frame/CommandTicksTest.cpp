// The ticks the active view gives the ribbon's buttons and the entries of
// their menus, and the moments the main window asks for them again: the
// program idle, a menu about to show.
#include "frame/CMainFrame.h"
#include "frame/CommandUpdateTriggers.h"

#include "document/CKestDoc.h"
#include "platform/gui/FrameView.h"
#include "platform/gui/Ribbon.h"
#include "settings/XCommandRegistry.h"
#include "tests/common/TempDir.h"
#include "tests/document/FakeAppServices.h"
#include "tests/ui/UiTestApp.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>
#include <map>

namespace {

// A drawing view as the ribbon sees it: the commands of its table answer,
// and it ticks those it is told to.
const XCommandTable kTickedView("TestTickedView", XCommandTable::kView, {6048, 6057, 6063, 6197, 6042});

class TickingView : public QWidget, public platform::FrameView, public XCommandScopes {
public:
    std::string ViewClassName() const override { return "CDwgViewer"; }
    int ViewKind() const override { return 523; }
    std::vector<std::string> CommandScopes() const override { return {"TestTickedView"}; }
    int CommandCheck(std::uint32_t id) const override {
        ++asked;
        const auto it = checks.find(id);
        return it == checks.end() ? -1 : it->second;
    }
    std::map<std::uint32_t, int> checks;
    mutable int asked = 0;
};

class CommandTicks : public ::testing::Test {
protected:
    CommandTicks() {
        app.currentDoc = &doc;
        frame.m_routeCommand = [](std::uint32_t) { return true; };
        EXPECT_TRUE(frame.LoadFrame());
        view = new TickingView;
        auto* child = frame.MdiArea()->addSubWindow(view);
        child->show();
        frame.MdiArea()->setActiveSubWindow(child);
    }
    ~CommandTicks() override { app.currentDoc = nullptr; }

    // Runs the event loop until done holds, for 30 s at most.
    bool WaitFor(const std::function<bool()>& done) {
        QElapsedTimer clock;
        clock.start();
        // A loop of its own, which waits for events as the program's does.
        while (!done() && clock.elapsed() < 30000) {
            QEventLoop loop;
            QTimer::singleShot(50, &loop, &QEventLoop::quit);
            loop.exec();
        }
        return done();
    }

    QApplication& qt = kst::test::EnsureApplication();
    kst::test::IsolatedUserFolders folders;
    FakeAppServices app;
    CKestDoc doc;
    CMainFrame frame;
    TickingView* view = nullptr;
};

// The entry of a button's menu that shows its sub-item of that command.
QAction* EntryOf(platform::RibbonButton* button, std::uint32_t id) {
    std::vector<QAction*> entries;
    if (button->SubMenu())
        for (QAction* a : button->SubMenu()->actions())
            if (!a->isSeparator()) entries.push_back(a);
    const std::vector<platform::RibbonButton*> items = button->SubItems();
    for (std::size_t i = 0; i < items.size() && i < entries.size(); ++i)
        if (items[i]->CommandId() == id) return entries[i];
    return nullptr;
}

TEST_F(CommandTicks, ButtonsAndMenuEntriesTakeTheViewsTickWithoutSendingCommands) {
    int sent = 0;
    frame.m_routeCommand = [&sent](std::uint32_t) { return ++sent, true; };
    platform::RibbonButton* zoom = frame.Ribbon()->FindByCommand(6057);
    platform::RibbonButton* x2 = frame.Ribbon()->FindByCommand(6053);
    ASSERT_NE(zoom, nullptr);
    ASSERT_NE(x2, nullptr);
    QAction* x2Entry = EntryOf(zoom, 6053);
    ASSERT_NE(x2Entry, nullptr);

    view->checks = {{6057, 1}, {6053, 1}};
    frame.UpdateCommandStates();
    EXPECT_TRUE(zoom->isCheckable() && zoom->isChecked());
    EXPECT_TRUE(x2->isChecked());
    EXPECT_TRUE(x2Entry->isCheckable() && x2Entry->isChecked());

    view->checks = {{6057, 0}, {6053, 0}};
    frame.UpdateCommandStates();
    EXPECT_TRUE(zoom->isCheckable());
    EXPECT_FALSE(zoom->isChecked());
    EXPECT_FALSE(x2Entry->isChecked());

    // Once the view has no tick to give, the tick it gave goes with it.
    view->checks = {{6057, 1}};
    frame.UpdateCommandStates();
    view->checks.clear();
    frame.UpdateCommandStates();
    EXPECT_FALSE(zoom->isCheckable());
    EXPECT_FALSE(zoom->isChecked());
    EXPECT_FALSE(x2Entry->isCheckable());
    EXPECT_EQ(sent, 0);
}

TEST_F(CommandTicks, AButtonCheckableOfItsOwnKeepsItsTickWhenTheViewGivesNone) {
    platform::RibbonButton* selection = frame.Ribbon()->FindByCommand(6048);
    ASSERT_NE(selection, nullptr);
    selection->setCheckable(true);
    selection->setChecked(true);
    frame.UpdateCommandStates();
    EXPECT_TRUE(selection->isCheckable());
    EXPECT_TRUE(selection->isChecked());
    // The view's tick rules it while it gives one, and leaves it checkable after.
    view->checks = {{6048, 0}};
    frame.UpdateCommandStates();
    EXPECT_FALSE(selection->isChecked());
    view->checks.clear();
    frame.UpdateCommandStates();
    EXPECT_TRUE(selection->isCheckable());
}

TEST_F(CommandTicks, TheIdleProgramAndAMenuAboutToShowAskTheViewAgain) {
    platform::RibbonButton* zoom = frame.Ribbon()->FindByCommand(6057);
    ASSERT_NE(zoom, nullptr);
    view->checks = {{6057, 1}};
    EXPECT_TRUE(WaitFor([&] { return zoom->isChecked(); })) << "the idle update never came";

    // The menu's entries are brought up to date before it shows, with no
    // event run in between.
    QAction* x2Entry = EntryOf(zoom, 6053);
    ASSERT_NE(x2Entry, nullptr);
    view->checks[6053] = 1;
    ASSERT_FALSE(x2Entry->isChecked());
    zoom->SubMenu()->popup(QPoint(10, 10));
    EXPECT_TRUE(x2Entry->isChecked());
    zoom->SubMenu()->hide();
}

TEST_F(CommandTicks, AModalLoopHoldsTheIdleUpdatesBackUntilItEnds) {
    platform::RibbonButton* zoom = frame.Ribbon()->FindByCommand(6057);
    ASSERT_NE(zoom, nullptr);
    view->checks = {{6057, 1}};
    QDialog modal(&frame);
    bool tickedMeanwhile = false;
    // Well past the spacing of the idle updates.
    QTimer::singleShot(600, &modal, [&] {
        tickedMeanwhile = zoom->isChecked();
        modal.accept();
    });
    modal.exec();
    EXPECT_FALSE(tickedMeanwhile);
    EXPECT_TRUE(WaitFor([&] { return zoom->isChecked(); }));
}

} // namespace
