/*
 * Double clicks an edit field and checks what opens: the on-screen keypad, the formula editor or
 * nothing. The popups ask the test through two callbacks, one telling whether a document is open
 * and one playing the editor. The keypad is modal and holds up the double click until it closes,
 * so whatever is to happen in it must be queued beforehand. The callbacks and the large font
 * layout outlast a fixture, and TearDown takes both back.
 */
#include "ui/XEntryFieldPopups.h"
#include "tests/ui/UiTestApp.h"
#include "ui/CDialogClavier.h"
#include "ui/DialogScaling.h"
#include "ui/controls/CustomControls.h"
#include "ui/fields/GEntryField.h"

#include "platform/gui/Commands.h"
#include "platform/gui/EditControl.h"

#include <QApplication>
#include <QTimer>

#include <gtest/gtest.h>

// Q_INIT_RESOURCE does not work inside a namespace, hence this function ahead of the unnamed one.
static void LoadPopupResources() {
    Q_INIT_RESOURCE(kst_ui_resources);
}

namespace {

class EntryFieldPopups : public ::testing::Test {
protected:
    void SetUp() override {
        kst::test::EnsureApplication();
        LoadPopupResources();
        RegisterCustomControls();
        edit = new platform::EditControl(&window);
        // The control has to be attached before UpdateControl can show the variable's "MUR" in it.
        field.AttachControl(edit, true);
        field.UpdateControl(0);
        SetLargeFontLayout(true);
        InstallEntryFieldPopups({[this] { return documentOpen; },
                                 [this](std::string& formula, unsigned flags, QWidget*) {
                                     ++editorRuns;
                                     seenFormula = formula;
                                     seenFlags = flags;
                                     // The formula is rewritten even when the answer is false, so
                                     // a test can tell whether a cancelled edit is dropped.
                                     formula = "SI($*>0;$1;2)";
                                     return editorAnswer;
                                 }});
    }
    void TearDown() override {
        // The callbacks point into this fixture and must not stay installed after it.
        RemoveEntryFieldPopups();
        SetLargeFontLayout(false);
        field.DetachControl();
    }
    // Presses keys of the keypad once it is up, then the closing button.
    static void WhenKeypadOpens(std::vector<int> keys, int closing) {
        // A zero timer fires once an event loop runs, which is the keypad's own after the double
        // click. The lambda copies its values because this function has returned by then.
        QTimer::singleShot(0, [keys, closing] {
            auto* pad = dynamic_cast<CDialogClavier*>(QApplication::activeModalWidget());
            ASSERT_NE(pad, nullptr);
            for (int id : keys)
                pad->OnCommand(
                    platform::MakeCommand(static_cast<std::uint32_t>(id), platform::kNotifyClicked), nullptr);
            pad->OnCommand(
                platform::MakeCommand(static_cast<std::uint32_t>(closing), platform::kNotifyClicked),
                nullptr);
        });
    }
    // A double click that must open no keypad: one that opens is counted and
    // cancelled, so the test never waits on it.
    void GuardedDoubleClick() {
        QTimer::singleShot(0, [this] {
            if (auto* pad = dynamic_cast<CDialogClavier*>(QApplication::activeModalWidget())) {
                ++keypadRuns;
                pad->OnCommand(platform::MakeCommand(platform::kIdCancel, platform::kNotifyClicked), nullptr);
            }
        });
        DoubleClick();
        // If no keypad came up, the queued check runs here. Left pending, it would cancel a keypad
        // that a later step opens on purpose.
        QApplication::processEvents();
    }
    void DoubleClick() {
        platform::EditMessage m;
        m.event = platform::EditEvent::DoubleClick;
        edit->Send(m);
    }

    // Stands first among the members so that the application exists before window is built; the
    // comma expression merely gives the call a value to store.
    bool m_app = (kst::test::EnsureApplication(), true);
    QWidget window;
    platform::EditControl* edit = nullptr;
    std::string text = "MUR";
    GEntryField field{5, 1200, &text, -1, -1};
    bool documentOpen = true, editorAnswer = true;
    int editorRuns = 0;
    int keypadRuns = 0;
    std::string seenFormula;
    unsigned seenFlags = 0;
};

TEST_F(EntryFieldPopups, KeypadShowsTheTypedTextButLeavesTheVariable) {
    WhenKeypadOpens({2652, 2663}, platform::kIdOk); // B, A
    DoubleClick();
    // The typed keys replace "MUR" instead of being added to it.
    EXPECT_EQ(edit->text().toStdString(), "BA");
    EXPECT_TRUE(edit->isModified());
    EXPECT_EQ(text, "MUR"); // until the dialog reads its fields
    field.ReadControl();
    EXPECT_EQ(text, "BA");

    WhenKeypadOpens({2663}, platform::kIdCancel);
    DoubleClick();
    // Cancel drops the A typed in this second round.
    EXPECT_EQ(edit->text().toStdString(), "BA");
}

TEST_F(EntryFieldPopups, NothingOpensOutsideItsConditions) {
    // Breaks one condition at a time and puts it back before the next: the large layout, the open
    // document, and a writable field, the last tried without and with formula flags.
    SetLargeFontLayout(false);
    GuardedDoubleClick();
    SetLargeFontLayout(true);
    documentOpen = false;
    GuardedDoubleClick();
    documentOpen = true;
    edit->setReadOnly(true);
    GuardedDoubleClick();
    field.m_nFormulaFlags = 4;
    GuardedDoubleClick();
    EXPECT_EQ(editorRuns, 0);
    edit->setReadOnly(false);
    field.m_nFormulaFlags = 0;
    // The field now bears the id of the keypad's own edit, which must not open a second keypad.
    field.m_nId = CDialogClavier::kEditId;
    GuardedDoubleClick();
    EXPECT_EQ(keypadRuns, 0);
    EXPECT_EQ(edit->text().toStdString(), "MUR");
    // The guard does see a keypad that opens.
    field.m_nId = 1200;
    // With everything restored the keypad does open, so the zero counted above was no fault of the
    // guard.
    GuardedDoubleClick();
    EXPECT_EQ(keypadRuns, 1);
}

TEST_F(EntryFieldPopups, FormulaFieldsOpenTheEditor) {
    field.m_nFormulaFlags = 6;
    // The editor opens with the small layout as well, unlike the keypad.
    SetLargeFontLayout(false);
    DoubleClick();
    EXPECT_EQ(editorRuns, 1);
    EXPECT_EQ(seenFormula, "MUR");
    EXPECT_EQ(seenFlags, 6u);
    // An accepted formula goes into the variable at once, with no ReadControl, whereas text from
    // the keypad waits for it.
    EXPECT_EQ(text, "SI($*>0;$1;2)");
    EXPECT_EQ(edit->text().toStdString(), "SI($*>0;$1;2)");
    EXPECT_TRUE(edit->isModified());

    editorAnswer = false;
    text = "X";
    field.UpdateControl(0);
    DoubleClick();
    EXPECT_EQ(editorRuns, 2);
    // The editor ran and changed its copy, but its false answer leaves the variable as it was.
    EXPECT_EQ(text, "X");
}

} // namespace
