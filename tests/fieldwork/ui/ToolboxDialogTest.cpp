// "Outils stations" off screen: its pages, and a button that closes the
// panel before its command reaches the view.
#include "fieldwork/ui/CParametreToolBoxDialog.h"

#include "instruments/CRecepThreadInfo.h"
#include "instruments/LinkKinds.h"
#include "platform/gui/Commands.h"
#include "tests/common/TempDir.h"
#include "tests/instruments/LinkTestSupport.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QString>

#include <utility>

namespace {

// The panel is never shown: Create builds its controls and Press stands in for a click. The link
// is prepared in SetUp, before a test builds its dialog on it.
class ToolboxDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        link.FormatFichier = links::kFamilyLeica;
        // The stop command's line, found by its name.
        for (int line = 0; line < 1000; ++line) {
            // A line that already holds text is skipped, so the probe overwrites nothing. The "X"
            // stays only on the line that the name CMDClearStop reads back; on any other line it
            // is cleared again before the next try.
            if (!std::as_const(link).Command(line).empty()) continue;
            link.Command(line) = "X";
            if (link.Command("CMDClearStop") == "X") break;
            link.Command(line).clear();
        }
    }
    QAbstractButton* Button(GModalDialog& d, int slot) {
        return qobject_cast<QAbstractButton*>(
            d.GetDlgItem(CParametreToolBoxDialog::kSlotIds[static_cast<std::size_t>(slot)]));
    }
    static void Keep(GModalDialog& d, const char* name) {
        EXPECT_TRUE(d.grab().toImage().save(QString(KST_TEST_OUTPUT) + "/" + name));
    }

    kst::test::IsolatedUserFolders folders;
    kst::test::RecordingLinkHost host;
    CRecepThreadInfo link;
};

TEST_F(ToolboxDialogTest, ThePagesSwapAndAButtonClosesThePanelBeforeItsCommandRuns) {
    std::vector<std::pair<int, int>> sent; // command, the panel's result when it was sent
    // The callback goes into the constructor but reads the result through this pointer, so it must
    // not run before the pointer is set below.
    CParametreToolBoxDialog* panel = nullptr;
    CParametreToolBoxDialog d(link, XToolboxContext{}, [&](int command) { sent.emplace_back(command, panel->Result()); });
    panel = &d;
    ASSERT_TRUE(d.Create());
    EXPECT_EQ(d.windowTitle().toStdString(), "Outils stations");
    // isVisibleTo asks whether the button would show if the dialog did; isVisible would be false
    // for each button of an unshown window.
    EXPECT_FALSE(Button(d, 0)->isVisibleTo(&d));
    EXPECT_TRUE(Button(d, 12)->isVisibleTo(&d));
    EXPECT_EQ(Button(d, 12)->text().toStdString(), "Implantation");
    EXPECT_EQ(Button(d, 13)->text().toStdString(), "STOP");
    Keep(d, "toolbox-383-page1.png");
    // Slot 15 turns the page both ways and stays visible on page 2, while slot 12 belongs to page
    // 1 only.
    d.Press(CParametreToolBoxDialog::kSlotIds[15]);
    EXPECT_EQ(d.PageNumber(), 2);
    EXPECT_FALSE(Button(d, 12)->isVisibleTo(&d));
    EXPECT_TRUE(Button(d, 15)->isVisibleTo(&d));
    Keep(d, "toolbox-383-page2.png");
    // A hidden slot does nothing.
    d.Press(CParametreToolBoxDialog::kSlotIds[0]);
    // A result below zero means that the panel is still open.
    EXPECT_LT(d.Result(), 0);
    d.Press(CParametreToolBoxDialog::kSlotIds[15]);
    EXPECT_EQ(d.PageNumber(), 1);
    EXPECT_TRUE(sent.empty());
    d.Press(CParametreToolBoxDialog::kSlotIds[13]);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].first, 6514);
    // The result was captured inside the callback, so kIdOk here proves that the panel had closed
    // before the command went out.
    EXPECT_EQ(sent[0].second, static_cast<int>(platform::kIdOk));
}

TEST_F(ToolboxDialogTest, TheCloseButtonSendsNothing) {
    int sent = 0;
    CParametreToolBoxDialog d(link, XToolboxContext{}, [&](int) { ++sent; });
    ASSERT_TRUE(d.Create());
    d.Press(CParametreToolBoxDialog::kSlotIds[14]);
    // Closing gives the same kIdOk as a command button; only the untouched counter tells the two
    // apart.
    EXPECT_EQ(d.Result(), static_cast<int>(platform::kIdOk));
    EXPECT_EQ(sent, 0);
}

} // namespace
