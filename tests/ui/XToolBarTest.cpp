// The configurable toolbar: its resource, the stored arrangement read and
// written as image indices, the customisation dialog's actions through the
// bar's notifications, the table of named bars, the right-click menu, the
// pressed rule of check buttons and the flat margins.
#include "ui/services/XToolBar.h"

#include "settings/SettingsStore.h"
#include "tests/common/TempDir.h"
#include "tests/ui/UiTestApp.h"
#include "ui/XPopupMenu.h"
#include "ui/controls/BitmapRegistry.h"
#include "ui/services/XToolBarCustomize.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QDir>
#include <QListWidget>
#include <QMainWindow>

#include <gtest/gtest.h>

#include <memory>

namespace {

// One id for two registrations: the picture strip and the toolbar resource that uses it.
constexpr unsigned kBar = 64500;
// Two pictures of 16 by 15: red, then blue.
const char* const kStrip =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="32" height="15" viewBox="0 0 32 15">
<rect x="0" y="0" width="16" height="15" fill="#ff0000"/><rect x="16" y="0" width="16" height="15" fill="#0000ff"/>
</svg>)";

// Gives each test a main window with an empty bar, plus a registered strip and resource. A test
// calls LoadToolBar itself, often after writing a stored arrangement, because the setting is read
// during loading.
class ToolBarTest : public ::testing::Test {
protected:
    ToolBarTest() {
        BitmapRegistry::setCacheFolder((folders.Root() / "cache").string());
        BitmapRegistry::RegisterSvgResource(kBar, kStrip);
        // Commands 10 and 11 with a separator (0) between them. Pictures are counted over the real
        // buttons only: 10 has image 0 (red), 11 has image 1 (blue).
        RegisterToolBarResource(kBar, "# test bar\nversion 1\nsize 16 15\nitems 10 0 11\n");
        window.resize(400, 200);
        window.addToolBar(&bar);
    }
    // The resource, the customise runner and the menu responder are not owned by the fixture and
    // would reach the next test. Runner and responder are also lambdas over a test's locals, which
    // no longer exist at this point.
    ~ToolBarTest() override {
        window.removeToolBar(&bar);
        RegisterToolBarResource(kBar, {});
        XToolBar::SetCustomizeRunner({});
        XPopupMenu::SetResponder({});
    }
    static std::string Setting(const char* name) {
        std::string text;
        ReadKeyString(std::string(".\\ToolBars-Config\\") + name, text, 255, "<none>");
        return text;
    }
    // The bar's current arrangement as command numbers, with 0 for a separator.
    static std::vector<int> Commands(const XToolBar& b) {
        std::vector<int> out;
        for (const XToolBarButton& button : b.Buttons())
            out.push_back(button.command);
        return out;
    }
    // The colour in the middle of a button's picture.
    QRgb Colour(int index) {
        const QImage image = bar.ButtonImage(bar.Buttons()[static_cast<size_t>(index)].image);
        // The mask drops the alpha byte, so the result compares with a plain RGB number. A missing
        // picture gives 0, which is neither of the two test colours.
        return image.isNull() ? 0 : image.pixel(image.width() / 2, image.height() / 2) & 0xFFFFFF;
    }
    // Null if the control is not a list widget, so a wrong id shows up at once.
    static QListWidget* List(XToolBarCustomize& d, int id) {
        return qobject_cast<QListWidget*>(d.GetDlgItem(id));
    }

    // The order matters. The folders come first, so they are in place before the bar can use
    // settings or cache. The bar comes after the window and is destroyed before it; as the
    // window's child it would otherwise be deleted by the window as well.
    kst::test::IsolatedUserFolders folders;
    QMainWindow window;
    XToolBar bar;
};

TEST_F(ToolBarTest, ANamedBarWithoutSettingShowsTheResourceAndClosingSavesImageIndices) {
    ASSERT_TRUE(bar.LoadToolBar(kBar, "Essai", "Barre d'essai"));
    EXPECT_EQ(bar.windowTitle(), "Barre d'essai");
    EXPECT_EQ(Commands(bar), (std::vector<int>{10, 0, 11}));
    EXPECT_EQ(Colour(0), 0xFF0000u);
    EXPECT_EQ(Colour(2), 0x0000FFu);
    // Loading alone must not write anything; the setting appears only when the dialog is closed.
    EXPECT_EQ(Setting("Essai"), "<none>");
    XToolBarCustomize d(bar);
    ASSERT_TRUE(d.Create());
    EXPECT_EQ(kst::test::PressButton(d, XToolBarCustomize::kClose), XToolBarCustomize::kClose);
    // The stored form lists image indices rather than commands, with -1 for a separator: 10, 0, 11
    // becomes 0,-1,1.
    EXPECT_EQ(Setting("Essai"), "0,-1,1");
    // An unnamed bar keeps nothing.
    XToolBar unnamed;
    ASSERT_TRUE(unnamed.LoadToolBar(kBar));
    // The name is the key of the setting, so without one there is nowhere to save.
    EXPECT_FALSE(unnamed.SaveConfiguration());
}

TEST_F(ToolBarTest, TheSettingOrdersTheButtonsEachWithItsOwnPicture) {
    struct Case {
        const char* setting;
        std::vector<int> commands;
    };
    const Case cases[] = {
        {"1,0", {11, 10}},
        // What does not read, or names no picture, is left out.
        {"1,,x,-1", {11, 0}},
        {"5,0,-1", {10, 0}},
        {" 0 , 1 ", {10, 11}},
    };
    // The same bar is loaded again in each round, which also proves that a load replaces the
    // earlier buttons. In "5,0,-1" the 5 is dropped, because the strip has only images 0 and 1.
    for (const Case& c : cases) {
        WriteKeyString(".\\ToolBars-Config\\Essai", c.setting);
        ASSERT_TRUE(bar.LoadToolBar(kBar, "Essai"));
        EXPECT_EQ(Commands(bar), c.commands) << c.setting;
        // Left-over actions from the round before would make this count too high.
        EXPECT_EQ(bar.actions().size(), static_cast<int>(c.commands.size())) << c.setting;
    }
    WriteKeyString(".\\ToolBars-Config\\Essai", "1,0");
    ASSERT_TRUE(bar.LoadToolBar(kBar, "Essai"));
    // The picture travels with its button: with "1,0" blue comes first, together with command 11.
    EXPECT_EQ(Colour(0), 0x0000FFu);
    EXPECT_EQ(Colour(1), 0xFF0000u);
    // The action carries the command number, not the index of the button or its picture.
    EXPECT_EQ(bar.ActionAt(0)->data().toInt(), 11);
}

TEST_F(ToolBarTest, ResetBringsTheResourceBackAndKeepsTheSettingUntilFermer) {
    WriteKeyString(".\\ToolBars-Config\\Essai", "1,0");
    ASSERT_TRUE(bar.LoadToolBar(kBar, "Essai"));
    XToolBarCustomize d(bar);
    ASSERT_TRUE(d.Create());
    ASSERT_EQ(List(d, XToolBarCustomize::kCurrent)->count(), 2);
    // Reset acts on the bar and the dialog's list immediately, but leaves the stored "1,0" alone.
    // Only closing writes the new order, and for that the bar must still have its name.
    kst::test::PressButton(d, XToolBarCustomize::kReset);
    EXPECT_EQ(Commands(bar), (std::vector<int>{10, 0, 11}));
    EXPECT_EQ(List(d, XToolBarCustomize::kCurrent)->count(), 3);
    EXPECT_EQ(Setting("Essai"), "1,0");
    EXPECT_EQ(bar.Name(), "Essai");
    kst::test::PressButton(d, XToolBarCustomize::kClose);
    EXPECT_EQ(Setting("Essai"), "0,-1,1");
}

TEST_F(ToolBarTest, TheDialogAddsRemovesAndMovesButtons) {
    ASSERT_TRUE(bar.LoadToolBar(kBar, "Essai"));
    XToolBarCustomize d(bar);
    ASSERT_TRUE(d.Create());
    QListWidget* available = List(d, XToolBarCustomize::kAvailable);
    QListWidget* current = List(d, XToolBarCustomize::kCurrent);
    ASSERT_EQ(available->count(), 1); // the separator alone: both buttons are on the bar
    EXPECT_EQ(available->item(0)->text(), QString::fromUtf8("Séparateur"));
    // The dialog's buttons work on the selected rows, so a row is chosen before each press where
    // it matters. Row 2 is command 11.
    current->setCurrentRow(2);
    kst::test::PressButton(d, XToolBarCustomize::kRemove);
    EXPECT_EQ(Commands(bar), (std::vector<int>{10, 0}));
    // The removed button is now offered after the separator, which stays available because a bar
    // may hold several.
    ASSERT_EQ(available->count(), 2);
    current->setCurrentRow(0);
    // Row 1 is command 11 and the selected row on the bar is command 10, so 11 is inserted in
    // front of it.
    available->setCurrentRow(1);
    kst::test::PressButton(d, XToolBarCustomize::kAdd); // before the selected button
    EXPECT_EQ(Commands(bar), (std::vector<int>{11, 10, 0}));
    current->setCurrentRow(0);
    kst::test::PressButton(d, XToolBarCustomize::kDown);
    EXPECT_EQ(Commands(bar), (std::vector<int>{10, 11, 0}));
    // The selection follows the moved button. The two presses of Up below rely on this: the first
    // moves 11 back to row 0, the second finds nowhere to go.
    EXPECT_EQ(current->currentRow(), 1);
    kst::test::PressButton(d, XToolBarCustomize::kUp);
    kst::test::PressButton(d, XToolBarCustomize::kUp); // already first: refused
    EXPECT_EQ(Commands(bar), (std::vector<int>{11, 10, 0}));
    QDir(KST_TEST_OUTPUT).mkpath("screenshots");
    EXPECT_TRUE(
        d.grab().save(QDir(KST_TEST_OUTPUT "/screenshots").absoluteFilePath("toolbar-customize.png")));
    kst::test::PressButton(d, XToolBarCustomize::kClose);
    EXPECT_EQ(Setting("Essai"), "1,0,-1");
}

TEST_F(ToolBarTest, TheButtonInfoIsTheResourceDescriptorAndStopsAfterTheLast) {
    ASSERT_TRUE(bar.LoadToolBar(kBar, "Essai"));
    XToolBarButton info;
    std::string text;
    // The index counts separators too: 0 is command 10, 1 the separator, 2 command 11. A false
    // result at 3 tells the asking side that the list has ended.
    ASSERT_TRUE(bar.OnNotify(XToolBar::Notify::kGetButtonInfo, 2, &info, &text));
    EXPECT_EQ(info.command, 11);
    EXPECT_EQ(info.image, 1);
    EXPECT_TRUE(bar.OnNotify(XToolBar::Notify::kGetButtonInfo, 1, &info, &text));
    EXPECT_TRUE(info.IsSeparator());
    EXPECT_FALSE(bar.OnNotify(XToolBar::Notify::kGetButtonInfo, 3, &info, &text));
    // Inserting, deleting and starting to adjust are permitted by a true answer; beginning a drag
    // gets false.
    for (auto n :
         {XToolBar::Notify::kQueryInsert, XToolBar::Notify::kQueryDelete, XToolBar::Notify::kBeginAdjust})
        EXPECT_TRUE(bar.OnNotify(n));
    EXPECT_FALSE(bar.OnNotify(XToolBar::Notify::kBeginDrag));
}

// The name table has a fixed number of slots. A bar that finds none free still loads and saves
// under its name, and only the lookup by name fails.
TEST_F(ToolBarTest, ATwentyFirstBarWorksButCannotBeFound) {
    ASSERT_TRUE(bar.LoadToolBar(kBar, "Essai"));
    std::vector<std::unique_ptr<XToolBar>> more;
    // "Essai" already holds a slot, so of these bars Barre18 takes the last one and Barre19 gets
    // none.
    for (int i = 0; i < XToolBar::kTableSize; ++i) {
        more.push_back(std::make_unique<XToolBar>());
        ASSERT_TRUE(more.back()->LoadToolBar(kBar, ("Barre" + std::to_string(i)).c_str()));
    }
    // Lookup ignores case.
    EXPECT_EQ(FindToolBar("essai"), &bar);
    EXPECT_EQ(FindToolBar("BARRE18"), more[18].get());
    EXPECT_EQ(FindToolBar("Barre19"), nullptr); // the 21st
    EXPECT_EQ(more[19]->GetButtonCount(), 3);
    EXPECT_TRUE(more[19]->SaveConfiguration());
    EXPECT_EQ(Setting("Barre19"), "0,-1,1");
    // Destroying a bar gives up its slot, which the next bar to load can take. The remaining
    // entries of more move down by one.
    more.erase(more.begin()); // a slot comes free
    auto late = std::make_unique<XToolBar>();
    late->LoadToolBar(kBar, "Tardive");
    EXPECT_EQ(FindToolBar("tardive"), late.get());
}

TEST_F(ToolBarTest, ARightClickOffersPersonnalisation) {
    ASSERT_TRUE(bar.LoadToolBar(kBar, "Essai"));
    std::vector<XPopupMenu::Item> offered;
    // Stands in for the user's choice: it notes the items and picks the customise command, which
    // leads the bar to call the runner below.
    XPopupMenu::SetResponder([&](const XPopupMenu& menu) {
        offered = menu.Items();
        return XToolBar::kCustomizeCommand;
    });
    // Starts as true so that the later check fails if the runner is never called.
    bool flatDuring = true;
    XToolBar::SetCustomizeRunner([&](XToolBar& b) { flatDuring = b.IsFlat(); });
    kst::test::ShowActive(window);
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), bar.mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(&bar, &event);
    ASSERT_EQ(offered.size(), 1u);
    EXPECT_EQ(offered[0].command, 100);
    EXPECT_EQ(offered[0].text, "Personnalisation");
    // The flat look is switched off while the customisation runs and is restored once the runner
    // returns.
    EXPECT_FALSE(flatDuring);
    EXPECT_TRUE(bar.IsFlat());
}

TEST_F(ToolBarTest, ACheckButtonIsPressedWhenOnAndStaysPressedOnlyFromAnOffState) {
    ASSERT_TRUE(bar.LoadToolBar(kBar, "Essai"));
    auto pressed = [this](int index) {
        return (bar.Buttons()[static_cast<size_t>(index)].state & XToolBarButton::kStatePressed) != 0;
    };
    // The first field enables the command, the second is its check state.
    XToolBar::CommandState on{true, 1}, off{true, 0}, disabled{false, 1};
    // The lambda ignores the command number, so the buttons share one state. The result tells
    // whether something changed and the bar needs painting again.
    EXPECT_TRUE(bar.OnUpdateCmdUI([&](int) { return on; }));
    EXPECT_TRUE(pressed(0));
    // Turned off: it had the pressed state while on, so it loses it.
    bar.OnUpdateCmdUI([&](int) { return off; });
    EXPECT_FALSE(pressed(0));
    // Nothing changes: no repaint.
    EXPECT_FALSE(bar.OnUpdateCmdUI([&](int) { return off; }));
    // Checked but not enabled: the button was off before, and the check state alone does not press
    // it.
    bar.OnUpdateCmdUI([&](int) { return disabled; });
    EXPECT_FALSE(pressed(0));
    EXPECT_FALSE(bar.ActionAt(0)->isEnabled());
}

TEST_F(ToolBarTest, TheFlatMarginsFollowTheOrientation) {
    ASSERT_TRUE(bar.LoadToolBar(kBar, "Essai"));
    // QMargins lists left, top, right, bottom. The 12 lies at the left of a horizontal bar and at
    // the top of a vertical one; the other two sides keep 2.
    EXPECT_EQ(bar.contentsMargins(), QMargins(12, 5, 2, 2));
    window.removeToolBar(&bar);
    window.addToolBar(Qt::LeftToolBarArea, &bar);
    // removeToolBar hides the bar, and adding it again does not show it.
    bar.show();
    EXPECT_EQ(bar.orientation(), Qt::Vertical);
    EXPECT_EQ(bar.contentsMargins(), QMargins(5, 12, 2, 2));
    window.removeToolBar(&bar);
    window.addToolBar(&bar);
    bar.show();
    kst::test::ShowActive(window);
    EXPECT_TRUE(
        window.grab().save(QDir(KST_TEST_OUTPUT "/screenshots").absoluteFilePath("toolbar-docked.png")));
}

TEST(ToolBarResource, MalformedResourcesAreRefused) {
    const char* bad[] = {
        "size 16 15\nitems 1\n",               // no version
        "version 1\nitems 1 2\n",              // no size
        "version 1\nsize 16 15\nitems 1 x\n",  // not a number
        "version 1\nsize 0 15\n",              // no picture size
        "version 1\nsize 16 15\nbuttons 1\n",  // unknown line
        "version 1\nsize 16 15\nitems 70000\n" // beyond 16 bits
    };
    // A refusal has to come with a reason, so both the empty result and the error text are
    // checked.
    for (const char* text : bad) {
        std::string error;
        EXPECT_FALSE(ParseToolBarResource(text, &error)) << text;
        EXPECT_FALSE(error.empty()) << text;
    }
    // Version 2 is accepted as well, text after "#" is ignored, and a second items line continues
    // the first.
    const auto r = ParseToolBarResource("version 2\nsize 24 22 # large\nitems 1 0\nitems 2\n");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->imageWidth, 24);
    EXPECT_EQ(r->items, (std::vector<int>{1, 0, 2}));
    XToolBar missing;
    // No resource was registered under this id, so loading reports failure.
    EXPECT_FALSE(missing.LoadToolBar(64599, "Absente"));
}

} // namespace
