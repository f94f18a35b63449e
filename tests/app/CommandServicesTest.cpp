/*
 * Runs drawing commands without a window: answers come from a scripted queue, and zooms, prompts
 * and messages are kept in vectors to compare afterwards. ZOOM is executed directly on a context,
 * while the flag, cancel and unknown-name tests go through RunDocumentCommand, which looks the
 * name up in an XCommandStack and works with the undo controller it is given. The last tests drive
 * XUndoController by hand: StartUndoRecord opens a record, Record adds a change to it, and the
 * undo and redo calls then move over whole records.
 */
#include "app/XCommandServices.h"
#include "app/XDrawingCommands.h"

#include <gtest/gtest.h>

#include <deque>

namespace {

// Answers the prompts from a script and keeps what the command writes.
class ScriptedIO : public XUserIO {
public:
    // The prompt is kept before the queue is checked, so a prompt that gets no answer is still
    // recorded. An empty queue acts as the user cancelling, which ends a command that asks more
    // than its script holds instead of letting it loop.
    XUserAnswer GetInput(const std::string& prompt, const std::string&, std::uint32_t) override {
        prompts.push_back(prompt);
        if (answers.empty()) throw XCommandCancel();
        XUserAnswer a = answers.front();
        answers.pop_front();
        return a;
    }
    void PutString(const std::string& text) override { output.push_back(text); }

    std::deque<XUserAnswer> answers;
    std::vector<std::string> prompts;
    std::vector<std::string> output;
};

class RecordingView : public XDrawingView {
public:
    void ZoomBy(double f) override { zooms.push_back(f); }
    void ZoomExtents() override { ++extents; }
    std::vector<double> zooms;
    int extents = 0;
};

XUserAnswer Text(const char* t) {
    XUserAnswer a;
    a.kind = XUserAnswer::Text;
    a.text = t;
    return a;
}

struct ZoomCase {
    const char* answer;
    double factor; // 0: no zoom, the message instead
};

class ZoomAnswerTest : public ::testing::TestWithParam<ZoomCase> {};

// A bare number and a number with x or X give the same factor: "2" and "2x" both zoom by 2. Other
// text, the empty answer included, leaves the view alone and writes one message.
TEST_P(ZoomAnswerTest, TypedFactor) {
    const ZoomCase& c = GetParam();
    ScriptedIO io;
    io.answers.push_back(Text(c.answer));
    RecordingView view;
    XCommandContext ctx{&io, &view};
    Cmd_ZOOM zoom;
    zoom.Execute(ctx);
    if (c.factor != 0) {
        EXPECT_EQ(view.zooms, std::vector<double>{c.factor});
        EXPECT_TRUE(io.output.empty());
    } else {
        EXPECT_TRUE(view.zooms.empty());
        EXPECT_EQ(io.output, std::vector<std::string>{"Requiert une distance, nX, ou une option."});
    }
    // at(0) throws when no prompt was asked, so the test fails instead of reading past the end.
    EXPECT_EQ(io.prompts.at(0), Cmd_ZOOM::kPrompt);
}

INSTANTIATE_TEST_SUITE_P(Answers, ZoomAnswerTest,
                         ::testing::Values(ZoomCase{"2", 2}, ZoomCase{"2x", 2}, ZoomCase{"0.5X", 0.5},
                                           ZoomCase{"2xp", 0}, ZoomCase{"2XP", 0}, ZoomCase{"2y", 0},
                                           ZoomCase{"x", 0}, ZoomCase{"", 0}));

TEST(ZoomKeywordTest, ExtentsZoomsWindowAsksTwoCorners) {
    ScriptedIO io;
    XUserAnswer extents;
    extents.kind = XUserAnswer::Keyword;
    extents.keyword = 3;
    // The copy keeps the kind Keyword; only the number changes.
    XUserAnswer window = extents;
    window.keyword = 6;
    XUserAnswer point;
    point.kind = XUserAnswer::Point;
    // The first Execute takes one answer, the second takes the keyword and both corners, which
    // makes the four prompts counted below.
    io.answers = {extents, window, point, point};
    RecordingView view;
    XCommandContext ctx{&io, &view};
    Cmd_ZOOM zoom;
    zoom.Execute(ctx);
    EXPECT_EQ(view.extents, 1);
    zoom.Execute(ctx);
    EXPECT_EQ(io.prompts.back(), "Spécifiez le coin opposé:");
    EXPECT_EQ(io.prompts.size(), 4u);
}

// A command that records one change and then runs its script.
class ChangingCommand : public XCommand {
public:
    ChangingCommand(std::uint32_t flags, XUndoController& undo, int& value, bool cancel)
        : m_flags(flags), m_undo(undo), m_value(value), m_cancel(cancel) {}
    std::string GlobalName() const override { return "CHANGE"; }
    std::string GroupName() const override { return "TEST"; }
    std::uint32_t Flags() const override { return m_flags; }
    // The old value is captured by copy, but m_value is reached through this, so the recorded undo
    // may only run while the command object lives. The cancel is thrown after the change, so that
    // there is something to roll back.
    void Execute(XCommandContext&) override {
        const int old = m_value;
        m_undo.Record([this, old] { m_value = old; });
        m_value = 42;
        if (m_cancel) throw XCommandCancel();
    }

private:
    std::uint32_t m_flags;
    XUndoController& m_undo;
    int& m_value;
    bool m_cancel;
};

struct FlagCase {
    std::uint32_t flags;
    bool keepsRecent;
    bool marksUndo;
};

class CommandFlagTest : public ::testing::TestWithParam<FlagCase> {};

TEST_P(CommandFlagTest, RecentCommandAndUndoMark) {
    const FlagCase& c = GetParam();
    XCommandStack stack;
    XUndoController undo;
    int value = 1;
    ChangingCommand command(c.flags, undo, value, false);
    stack.AddCommand(&command);
    std::string recent;
    ScriptedIO io;
    XCommandContext ctx{&io, nullptr};
    // The typed line is lower case and carries an argument: the first word finds CHANGE, and the
    // callback gets the whole line in capitals.
    EXPECT_TRUE(
        RunDocumentCommand(stack, "change now", ctx, &undo, [&](const std::string& r) { recent = r; }));
    EXPECT_EQ(recent, c.keepsRecent ? "CHANGE NOW" : "");
    // With kCmdNoUndoMark no record is opened, and the change Execute records does not create one.
    EXPECT_EQ(undo.RecordCount(), c.marksUndo ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(Flags, CommandFlagTest,
                         ::testing::Values(FlagCase{0, true, true}, FlagCase{kCmdNoRecent, false, true},
                                           FlagCase{kCmdNoUndoMark, true, false},
                                           FlagCase{kCmdNoRecent | kCmdNoUndoMark, false, false}));

TEST(CommandReactorTest, CancelledCommandIsUndoneOnce) {
    XCommandStack stack;
    XUndoController undo;
    undo.StartUndoRecord(); // an earlier command's record stays
    int value = 1;
    ChangingCommand command(0, undo, value, true);
    stack.AddCommand(&command);
    ScriptedIO io;
    XCommandContext ctx{&io, nullptr};
    RunDocumentCommand(stack, "CHANGE", ctx, &undo, nullptr);
    // The value went from 1 to 42 and back. The count of 1 is the earlier record; rolling back
    // twice would leave 0.
    EXPECT_EQ(value, 1);
    EXPECT_EQ(undo.RecordCount(), 1u);
    EXPECT_FALSE(undo.IsRecordingDisabled());
}

TEST(CommandReactorTest, UnknownCommandIsReportedAndRunsNothing) {
    XCommandStack stack;
    ScriptedIO io;
    XCommandContext ctx{&io, nullptr};
    EXPECT_FALSE(RunDocumentCommand(stack, "FOO", ctx, nullptr, nullptr));
    EXPECT_EQ(io.output, std::vector<std::string>{"Commande inconnue \"FOO\"."});
}

TEST(CommandStackTest, NamesAreUniqueAndCaseInsensitive) {
    XCommandStack stack;
    Cmd_SELECT select;
    stack.AddCommand(&select);
    // The stack hands back the address it was given, so the caller's object must outlive its use
    // there.
    EXPECT_EQ(stack.Lookup("select"), &select);
    EXPECT_THROW(stack.AddCommand(&select), std::invalid_argument);
    stack.RemoveCommand("SELECT");
    EXPECT_THROW(stack.RemoveCommand("SELECT"), std::invalid_argument);
}

// A cancelled command still returns true, whereas an unknown name returns false: the result tells
// whether a command was found, not whether it finished.
TEST(CommandStackTest, SelectWithoutViewIsCancelled) {
    XCommandStack stack;
    Cmd_SELECT select;
    stack.AddCommand(&select);
    XUndoController undo;
    int value = 5;
    undo.StartUndoRecord();
    // Undoing this record by mistake would turn the 5 into 0.
    undo.Record([&] { value = 0; });
    ScriptedIO io;
    XCommandContext ctx{&io, nullptr};
    // The cancel undoes the (empty) record of SELECT only.
    EXPECT_TRUE(RunDocumentCommand(stack, "SELECT", ctx, &undo, nullptr));
    EXPECT_EQ(value, 5);
    EXPECT_EQ(undo.RecordCount(), 1u);
}

TEST(UndoControllerTest, AnUndoneChangeIsDoneAgainUntilANewChange) {
    XUndoController undo;
    int value = 0;
    // Each call stores both directions, with old and to copied and value held by reference. It
    // joins the record started last, so set(1) and set(2) below form one undo step.
    auto set = [&](int to) {
        const int old = value;
        value = to;
        undo.Record([&value, old] { value = old; }, [&value, to] { value = to; });
    };
    EXPECT_FALSE(undo.CanUndo());
    undo.StartUndoRecord();
    set(1);
    set(2);
    undo.StartUndoRecord();
    set(3);
    undo.StartUndoRecord(); // a command that changed nothing
    EXPECT_TRUE(undo.CanUndo());
    EXPECT_FALSE(undo.CanRedo());

    // The empty record is passed over: the user's undo takes back the 3.
    ASSERT_TRUE(undo.UndoLastChange());
    EXPECT_EQ(value, 2);
    ASSERT_TRUE(undo.UndoLastChange());
    // The changes of one record are undone newest first: 2 to 1, then 1 to 0. The opposite order
    // would end at 1.
    EXPECT_EQ(value, 0);
    EXPECT_FALSE(undo.CanUndo());
    EXPECT_FALSE(undo.UndoLastChange());
    // Done again in their order, last undone first.
    ASSERT_TRUE(undo.Redo());
    // Redo replays a record in the order it was made, 1 then 2.
    EXPECT_EQ(value, 2);
    EXPECT_TRUE(undo.CanRedo());
    ASSERT_TRUE(undo.Redo());
    EXPECT_EQ(value, 3);
    EXPECT_FALSE(undo.Redo());
    ASSERT_TRUE(undo.UndoLastChange());
    EXPECT_EQ(value, 2);

    // A command undoing its own empty record keeps what can be redone; a
    // new change ends it.
    undo.StartUndoRecord();
    // Undo takes the newest record even when it is empty, unlike UndoLastChange, which skips to
    // one holding a change.
    ASSERT_TRUE(undo.Undo());
    EXPECT_TRUE(undo.CanRedo());
    undo.StartUndoRecord();
    set(7);
    // The undone 3 could still be redone until set(7) recorded a new change.
    EXPECT_FALSE(undo.CanRedo());
    EXPECT_FALSE(undo.Redo());
    EXPECT_EQ(value, 7);
}

TEST(UndoControllerTest, AChangeThatCannotBeDoneAgainEndsTheRedoChain) {
    XUndoController undo;
    int a = 0, b = 0;
    undo.StartUndoRecord();
    a = 1;
    undo.Record([&] { a = 0; }, [&] { a = 1; });
    undo.StartUndoRecord();
    b = 1;
    undo.Record([&] { b = 0; }); // no way to do it again
    ASSERT_TRUE(undo.UndoLastChange());
    // The undone record of b has no redo action, so nothing can be redone yet. Undoing a
    // afterwards makes redo possible again, for a alone.
    EXPECT_FALSE(undo.CanRedo());
    ASSERT_TRUE(undo.UndoLastChange());
    EXPECT_EQ(a, 0);
    EXPECT_TRUE(undo.CanRedo());
    ASSERT_TRUE(undo.Redo());
    EXPECT_EQ(a, 1);
    // b's change is not replayed behind the user's back.
    EXPECT_EQ(b, 0);
    EXPECT_FALSE(undo.CanRedo());
}

} // namespace
