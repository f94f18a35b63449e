#include "platform/gui/EditControl.h"
#include "tests/ui/UiTestApp.h"

#include <QAction>
#include <QTest>

#include <gtest/gtest.h>

using namespace platform;

namespace {

// Records what reaches the hook; lets the edit go on unless told to consume.
class RecordingHook : public EditHook {
public:
    std::vector<std::string> seen;
    bool consume = false;
    bool OnEditMessage(EditControl&, const EditMessage& m) override {
        switch (m.event) {
        case EditEvent::KeyDown:
            seen.push_back("down " + std::to_string(m.virtualKey) + (m.control ? " ctrl" : "") +
                           (m.shift ? " shift" : ""));
            break;
        case EditEvent::Char:
            seen.push_back("char " + m.text.toStdString());
            break;
        case EditEvent::SetText:
            seen.push_back("set " + m.text.toStdString());
            break;
        case EditEvent::DoubleClick:
            seen.push_back("dblclick");
            break;
        case EditEvent::Paste:
            seen.push_back("paste");
            break;
        case EditEvent::Cut:
            seen.push_back("cut");
            break;
        case EditEvent::Copy:
            seen.push_back("copy");
            break;
        }
        return !consume;
    }
};

} // namespace

TEST(GuiEditControl, HookSeesKeysAsVirtualKeysThenTypedCharacters) {
    kst::test::EnsureApplication();
    QWidget window;
    auto* edit = new EditControl(&window);
    RecordingHook hook;
    edit->SetHook(&hook);
    kst::test::ShowActive(window);
    edit->setFocus();

    // The hook lets the edit go on: the key is handled by the edit as usual.
    QTest::keyClicks(edit, "a");
    QTest::keyClick(edit, Qt::Key_Left, Qt::ShiftModifier);
    QTest::keyClick(edit, Qt::Key_Tab);
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(hook.seen, (std::vector<std::string>{"down 65", "down 16 shift", "down 37 shift"}));
    EXPECT_EQ(edit->text(), "a");

    // Consumed key presses still deliver their printable characters.
    hook.seen.clear();
    hook.consume = true;
    QTest::keyClick(edit, Qt::Key_B);
    QTest::keyClick(edit, Qt::Key_C, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_F4);
    QTest::keyClick(edit, Qt::Key_Backspace);
    EXPECT_EQ(hook.seen, (std::vector<std::string>{"down 66", "char b", "down 17 ctrl", "down 67 ctrl",
                                                   "down 115", "down 8"}));
    EXPECT_EQ(edit->text(), "a"); // the hook consumed the characters too

    hook.seen.clear();
    edit->SetText("xyz");
    QTest::mouseDClick(edit, Qt::LeftButton);
    EXPECT_EQ(hook.seen, (std::vector<std::string>{"set xyz", "dblclick"}));
    EXPECT_EQ(edit->text(), "a");
    hook.consume = false;
    edit->SetText("xyz");
    EXPECT_EQ(edit->text(), "xyz");
    edit->SetHook(nullptr);
    QTest::keyClicks(edit, "!");
    EXPECT_EQ(edit->text(), "xyz!");
}

TEST(GuiEditControl, SelectionAsStartAndEnd) {
    kst::test::EnsureApplication();
    EditControl edit;
    edit.setText("abcdef");
    edit.SetSel(1, 4);
    EXPECT_EQ(edit.SelStart(), 1);
    EXPECT_EQ(edit.SelEnd(), 4);
    edit.SetSel(9, 9); // clamped to the text
    EXPECT_EQ(edit.SelStart(), 6);
    EXPECT_EQ(edit.SelEnd(), 6);
}

// Ctrl+A selects the whole text whatever the hook makes of keys, also in a
// window whose own Ctrl+A selects something else; what is typed next
// replaces the text unless the hook takes the characters.
TEST(GuiEditControl, CtrlASelectsTheWholeText) {
    kst::test::EnsureApplication();
    struct Case {
        const char* name;
        bool hooked, consume;
        const char* after; // the text once "x" is typed
    };
    for (const Case& c : {Case{"plain", false, false, "x"}, Case{"hook passing", true, false, "x"},
                          Case{"hook consuming", true, true, "12.345"}}) {
        SCOPED_TRACE(c.name);
        QWidget window;
        int windowSelectAll = 0;
        auto* action = new QAction(&window);
        action->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_A));
        action->setShortcutContext(Qt::WindowShortcut);
        window.addAction(action);
        QObject::connect(action, &QAction::triggered, [&] { ++windowSelectAll; });
        auto* edit = new EditControl(&window);
        RecordingHook hook;
        hook.consume = c.consume;
        if (c.hooked) edit->SetHook(&hook);
        edit->SetTextDirect("12.345");
        kst::test::ShowActive(window);
        edit->setFocus();
        edit->SetSel(2, 2);
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        EXPECT_EQ(edit->SelStart(), 0);
        EXPECT_EQ(edit->SelEnd(), 6);
        EXPECT_EQ(windowSelectAll, 0);
        QTest::keyClicks(edit, "x");
        EXPECT_EQ(edit->text().toStdString(), c.after);
    }
}
