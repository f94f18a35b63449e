// The drawing commands run on the stack with the DWG view as their console:
// typed answers, macro words, the view's own commands, unknown names, errors
// and a view closed while a command waits; SELECT and VIEW on the view.
#include "app/XViewConsole.h"

#include "app/XDrawingCommands.h"
#include "app/XUndoController.h"
#include "platform/drawing/BlockTableRecord.h"
#include "platform/drawing/DbLine.h"
#include "platform/drawing/NamedViews.h"

#include "cad/dwgview/CDwgViewer.h"
#include "document/CKestDoc.h"
#include "platform/drawing/Database.h"
#include "platform/drawing/DbEntity.h"
#include "platform/drawing/GsView.h"
#include "platform/drawing/HostServices.h"
#include "platform/drawing/SymbolTable.h"
#include "platform/drawing/SymbolTableRecord.h"
#include "tests/common/TempDir.h"
#include "tests/document/FakeAppServices.h"

#include <QApplication>
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <stdexcept>

namespace {

// QApplication keeps references to argc and argv for its whole life, so the three are static
// rather than locals. The application is made once, when no instance exists yet, and stays alive
// for the tests that follow.
void EnsureApp() {
    static int argc = 1;
    static char name[] = "tests_app";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance()) new QApplication(argc, argv);
}

// Asks one question with keywords and keeps the answer.
struct AskCommand : XCommand {
    std::string GlobalName() const override { return "ASK"; }
    std::string GroupName() const override { return "TEST"; }
    void Execute(XCommandContext& ctx) override {
        // The answer's keyword number is the word's place in the list: "Oui" gives 0, "Non" gives
        // 1. A cancelled request pushes nothing, so the size of answers counts the runs that were
        // answered.
        answers.push_back(ctx.io->GetInput("Option [Oui/Non]:", "Oui Non", 0xC0000000));
    }
    std::vector<XUserAnswer> answers;
};

// Throws out of Execute to show how a run reports an error: the test expects the global name, a
// colon and the exception's text on the command line.
struct FailCommand : XCommand {
    std::string GlobalName() const override { return "FAIL"; }
    std::string GroupName() const override { return "TEST"; }
    void Execute(XCommandContext&) override { throw std::runtime_error("disque plein"); }
};

// Stands in for a screen window: the client area is fixed at 400 by 300, the size the fixture also
// gives to OnSize and to the view's field, and paint requests are dropped. A yes/no question is
// answered yes, so no test stops at one.
struct Window : XViewWindow {
    XDeviceRect ClientRect() const override { return {0, 0, 400, 300}; }
    void InvalidateRect(const XDeviceRect*, bool) override {}
    void UpdateWindow() override {}
    void PostPaint() override {}
    bool AskYesNo(const std::string&) override { return true; }
};

struct App : FakeAppServices {
    // Hands the text to the stack named in run. Until the fixture fills run there is no stack in
    // it, and RunDwgCommandText then answers false.
    bool ExecuteCommand(CKestDoc& doc, const std::string& text, bool echo) override {
        return RunDwgCommandText(doc, text, echo, run);
    }
    XDwgCommandRun run;
};

// Events are queued first and the command is run afterwards: the run waits for its answers inside
// the call, and the pump feeds it from the queue. Three lists keep what came out: recent the
// command names, echoed the view's lines, output the lines written when there is no view.
struct Bridge : ::testing::Test {
    Bridge() {
        EnsureApp();
        app.currentDoc = &doc;
        doc.OnNewDocument();
        doc.m_pDwgDatabase = std::make_shared<platform::drawing::Database>();
        stack.AddCommand(&ask);
        stack.AddCommand(&fail);
        app.run.stack = &stack;
        app.run.recent = [this](const std::string& r) { recent.push_back(r); };
        app.run.output = [this](const std::string& t) { output.push_back(t); };
        viewer = std::make_unique<CDwgViewer>(&doc);
        viewer->SetWindow(&window);
        viewer->m_postRedraw = [] {};
        viewer->m_echo = [this](const std::string& t) { echoed.push_back(t); };
        viewer->OnInitialUpdate();
        viewer->OnSize(400, 300);
        viewer->m_bActive = true;
        // Looks straight down on (200, 150) with a field of 400 by 300 in a window of the same
        // numbers. The pixel positions in the tests hold only as long as these figures, OnSize and
        // ClientRect agree.
        viewer->GetGsView()->SetView({200, 150, 100}, {200, 150, 0}, {0, 1, 0}, 400, 300);
        viewer->StoreExtents();
        // Hands out one event per call. The event leaves the queue before it runs, so that a wait
        // started from inside it would get the next event and not the same one again. An empty
        // queue answers false at once instead of blocking.
        platform::drawing::InputLoop::SetPump([this] {
            if (events.empty()) return false;
            auto next = std::move(events.front());
            events.pop_front();
            next();
            return true;
        });
    }
    ~Bridge() override {
        // The pump is set through a static function and captures this fixture, so it is taken off
        // before the members go. The viewer goes next, while the document and the window whose
        // addresses it was given still exist.
        platform::drawing::InputLoop::SetPump(nullptr);
        viewer.reset();
    }
    void Type(const std::string& text) {
        // The characters are queued here and reach the view later, one per pump call. The unsigned
        // type keeps a byte above 127 from becoming a negative code.
        for (unsigned char c : text)
            events.push_back([this, c] { viewer->OnChar(c, 1, 0); });
    }
    int Count(const std::vector<std::string>& lines, const std::string& text) const {
        // Compares whole lines, so a line shown twice counts 2 and fails a test that expects 1.
        return static_cast<int>(std::count(lines.begin(), lines.end(), text));
    }

    // Declared first, so the folders are in place before the application and the document are
    // built, and go after them.
    kst::test::IsolatedUserFolders folders;
    App app;
    CKestDoc doc;
    Window window;
    XCommandStack stack;
    AskCommand ask;
    FailCommand fail;
    std::unique_ptr<CDwgViewer> viewer;
    std::deque<std::function<void()>> events;
    std::vector<std::string> recent, output, echoed;
};

TEST_F(Bridge, TheViewsCommandsRunThroughTheStackAndUnknownNamesAnswerOnce) {
    const double field = viewer->GetGsView()->FieldWidth();
    // The factor "2x" is relative to the present view: the scale doubles and half the field width
    // is left. The echo keeps the word as typed, while the recent command gets the global name in
    // capitals.
    viewer->RunCommandText("zoom 2x ", true);
    EXPECT_NEAR(viewer->GetGsView()->FieldWidth(), field / 2, 1e-9);
    EXPECT_EQ(recent, std::vector<std::string>{"ZOOM"});
    EXPECT_EQ(Count(echoed, "Commande : zoom"), 1);

    viewer->RunCommandText("frob", true);
    EXPECT_EQ(Count(echoed, "Commande inconnue \"frob\"."), 1);
    EXPECT_EQ(recent.size(), 1u); // an unknown name is not the recent command
    EXPECT_EQ(doc.m_nCmdState, 0);
}

TEST_F(Bridge, TypedEntriesClicksAndEscapeAnswerTheStacksRequests) {
    // One letter is enough for "Non", the second word of the list, hence keyword 1. The entry must
    // be queued before the run, which does not return until it has its answer.
    Type("n\r");
    viewer->RunCommandText("ask", false);
    // Matches neither keyword, so it comes back as text, exactly as typed.
    Type("12.5\r");
    viewer->RunCommandText("ask", false);
    // Press and release on the same pixel answer with a point. Device y runs down and world y up,
    // so (100, 100) becomes (100, 300 - 100) = (100, 200).
    events.push_back([this] {
        viewer->OnLButtonDown(0, {100, 100}, 0);
        viewer->OnLButtonUp(0, {100, 100}, 10);
    });
    viewer->RunCommandText("ask", false);
    events.push_back([this] { viewer->OnChar(27, 1, 0); });
    viewer->RunCommandText("ask", false);
    // Four runs but three answers: Escape ended the last one inside GetInput. Its name still
    // counts as a recent command, which is why that list has four entries.
    ASSERT_EQ(ask.answers.size(), 3u);
    EXPECT_EQ(ask.answers[0].kind, XUserAnswer::Keyword);
    EXPECT_EQ(ask.answers[0].keyword, 1);
    EXPECT_EQ(ask.answers[1].kind, XUserAnswer::Text);
    EXPECT_EQ(ask.answers[1].text, "12.5");
    EXPECT_EQ(ask.answers[2].kind, XUserAnswer::Point);
    EXPECT_NEAR(ask.answers[2].x, 100, 1e-9);
    EXPECT_NEAR(ask.answers[2].y, 200, 1e-9);
    EXPECT_EQ(recent, (std::vector<std::string>{"ASK", "ASK", "ASK", "ASK"}));
    EXPECT_EQ(viewer->GetInputMode(), CDwgViewer::kModeIdle);
}

TEST_F(Bridge, MacroWordsAnswerPromptsThenRunAsTheNextCommands) {
    // No event is queued, so the words alone must do: "oui" is used up by the question of ASK, and
    // "regen", left over when ASK ends, starts as a command of its own.
    viewer->RunCommandText("ask oui regen", false);
    ASSERT_EQ(ask.answers.size(), 1u);
    EXPECT_EQ(ask.answers[0].kind, XUserAnswer::Keyword);
    EXPECT_EQ(ask.answers[0].keyword, 0);
    EXPECT_EQ(recent, (std::vector<std::string>{"ASK", "REGEN"}));
    EXPECT_EQ(Count(echoed, "Commande : ask"), 1);
    EXPECT_EQ(Count(echoed, "Commande : regen"), 1);
}

TEST_F(Bridge, ErrorsAreShownAndAClosedViewEndsTheRun) {
    viewer->RunCommandText("fail", true);
    EXPECT_EQ(Count(echoed, "FAIL: disque plein"), 1);
    // The exception stops in the run and does not reach the caller, and the state is back at 0 as
    // after a run that went well.
    EXPECT_EQ(doc.m_nCmdState, 0);

    // The view goes while its command waits: the run ends without it.
    events.push_back([this] { viewer.reset(); });
    // Called directly rather than through viewer->RunCommandText: the viewer is destroyed during
    // the call, and a member function of it would return into a dead object.
    EXPECT_TRUE(RunDwgCommandText(doc, "ask", true, app.run));
    EXPECT_EQ(viewer, nullptr);
    EXPECT_EQ(doc.GetDwgViewer(), nullptr);
    EXPECT_EQ(doc.m_nCmdState, 0);

    // Without a view the texts go to the program's output and a request
    // is cancelled.
    EXPECT_TRUE(RunDwgCommandText(doc, "ask", true, app.run));
    // The first "ask" of the closed view began while that view was there, so its lines went to
    // echoed. Output holds those of the second one, hence 1 and not 2.
    EXPECT_EQ(Count(output, "Commande : ask"), 1);
    EXPECT_EQ(Count(output, "Option [Oui/Non]:"), 1);
    // The message for an unknown name comes out even with the echo off.
    EXPECT_TRUE(RunDwgCommandText(doc, "frob", false, app.run));
    EXPECT_EQ(Count(output, "Commande inconnue \"frob\"."), 1);
    // A run description without a stack cannot take the text: the false tells the caller that
    // nothing handled it.
    XDwgCommandRun none;
    EXPECT_FALSE(RunDwgCommandText(doc, "ask", true, none));
}

// SELECT and VIEW of the stack, on lines of the view's drawing. One drawing
// unit a pixel: world (x, y) is device (x, 300 - y).
struct DrawingCommands : Bridge {
    DrawingCommands() {
        stack.AddCommand(&select);
        stack.AddCommand(&view);
        // With a controller in the run, the tests can tell the two endings apart by the record
        // count: a finished command leaves one record, a cancelled one leaves none.
        app.run.undo = &undo;
        l1 = AddLine({100, 100, 0}, {150, 100, 0});
        l2 = AddLine({100, 200, 0}, {150, 200, 0});
        l3 = AddLine({300, 50, 0}, {350, 60, 0});
        l4 = AddLine({30, 30, 0}, {60, 40, 0});
        // The lines were added after the base fixture had already done the view's initial update,
        // so the view is rebuilt before anything is picked in it.
        viewer->Regenerate();
    }
    platform::drawing::ObjectId AddLine(const platform::drawing::Point3d& a,
                                        const platform::drawing::Point3d& b) {
        // The block takes over the line, and the id returned is what the tests keep. Model space
        // has to be open for writing to append to it.
        return doc.m_pDwgDatabase
            ->Open<platform::drawing::BlockTableRecord>(doc.m_pDwgDatabase->ModelSpaceId(),
                                                        platform::drawing::OpenMode::ForWrite)
            ->AppendEntity(std::make_unique<platform::drawing::DbLine>(a, b));
    }
    void Click(int x, int y) {
        // Takes device pixels, not world units, and queues press and release as one event, so one
        // pump call delivers the whole click.
        events.push_back([this, x, y] {
            viewer->OnLButtonDown(0, {x, y}, 0);
            viewer->OnLButtonUp(0, {x, y}, 10);
        });
    }
    std::vector<platform::drawing::ObjectId> Selected() const {
        // Reads the set of the view's editor, not the document's own. A test that sets one and
        // reads the other thereby checks that the document passes its selection on.
        return viewer->editorObject().WorkingSet().Ids();
    }
    void StartWith(platform::drawing::ObjectId id) {
        platform::drawing::SelectionSet set;
        set.Append({id, {id}});
        viewer->editorObject().SetWorkingSet(set);
    }

    ~DrawingCommands() override {
        // These settings are static and outlive the fixture. Without the reset, a test that
        // changes them would alter the picks of the tests run after it.
        platform::drawing::HostServices::SetPickFirst(true);
        platform::drawing::HostServices::SetPickAdd(1);
    }

    Cmd_SELECT select;
    Cmd_VIEW view;
    XUndoController undo;
    platform::drawing::ObjectId l1, l2, l3, l4;
};

TEST_F(DrawingCommands, SelectPicksFromTheWorkingSetUntilAnEmptyAnswer) {
    // Picks add to the selection: the run keeps what SELECT chose.
    platform::drawing::HostServices::SetPickAdd(2);
    // The starting object counts in the totals, so the first pick already reports 2.
    StartWith(l3);
    Click(120, 200); // on l1
    Type("c\r");     // a crossing over l2
    // Two corners, (90, 210) and (160, 190) in world units, around l2, which runs at y = 200 from
    // x = 100 to 150. The total becomes 3.
    Click(90, 90);
    Click(160, 110);
    Click(20, 280); // on nothing: a window to the right takes l4 whole
    // The window spans (20, 20) to (70, 50) in world units and holds l4, from (30, 30) to (60,
    // 40), entirely: 4 in total.
    Click(70, 250);
    Type("s\r");     // the next objects are taken out
    // World (325, 55) is the middle of l3. In removal mode the same click takes it out, which
    // brings the total back to 3.
    Click(325, 245); // on l3
    Type("\r");
    viewer->RunCommandText("select", false);
    EXPECT_EQ(Selected(), (std::vector<platform::drawing::ObjectId>{l1, l2, l4}));
    EXPECT_EQ(Count(echoed, "1 trouvé(s), 2 au total"), 1);
    EXPECT_EQ(Count(echoed, "1 trouvé(s), 3 au total"), 1);
    EXPECT_EQ(Count(echoed, "1 trouvé(s), 4 au total"), 1);
    EXPECT_EQ(Count(echoed, "1 supprimé(s), 3 au total"), 1);
    EXPECT_FALSE(viewer->GripManager().Grips().empty());
    EXPECT_EQ(recent, std::vector<std::string>{"SELECT"});
    EXPECT_EQ(undo.RecordCount(), 1u); // done, not undone
    EXPECT_EQ(viewer->GetInputMode(), CDwgViewer::kModeIdle);
    // An event left over would mean that SELECT ended before the empty answer.
    EXPECT_TRUE(events.empty());

    // Macro words answer the prompts as typed ones do; a text where a
    // point is asked is refused and the choice goes on.
    Click(120, 200);
    Type("\r");
    // Starts from l1, l2 and l4. The macro words are used before the queued events: "s" turns to
    // removal, "f" asks for a point and "12,5" is refused there. The click then works as an
    // ordinary pick and removes l1, and the empty entry ends the command.
    viewer->RunCommandText("select s f 12,5", false);
    EXPECT_EQ(Selected(), (std::vector<platform::drawing::ObjectId>{l2, l4}));
    EXPECT_EQ(Count(echoed, CDwgViewer::kPointExpected), 1);
}

TEST_F(DrawingCommands, EscapeCancelsSelectAndLeavesTheSelectionAsItWas) {
    platform::drawing::HostServices::SetPickAdd(2); // the run keeps the working set
    StartWith(l3);
    Click(120, 200);
    events.push_back([this] { viewer->OnChar(27, 1, 0); });
    viewer->RunCommandText("select", false);
    // The pick of l1 was made before the Escape, yet no trace of it is left.
    EXPECT_EQ(Selected(), std::vector<platform::drawing::ObjectId>{l3});
    EXPECT_EQ(undo.RecordCount(), 0u); // the reactor undid the cancelled command
    EXPECT_EQ(viewer->GetInputMode(), CDwgViewer::kModeIdle);
}

TEST_F(DrawingCommands, ViewKeepsTheDialogsViewsOnOkAndCancelsOtherwise) {
    // No dialog to show: the command is cancelled.
    viewer->RunCommandText("view", false);
    EXPECT_EQ(undo.RecordCount(), 0u);

    bool answer = true;
    int shows = 0;
    // Plays the user of the dialog. The first time it names the shown view and adds it; the second
    // time it empties the list, a change that would be seen in the drawing if it were kept. Answer
    // is captured by reference, so the test can switch it between runs.
    viewer->m_namedViewsDialog = [&](XNamedViewsChoice& choice) {
        ++shows;
        if (choice.views.empty()) {
            choice.shown.name = "Nord";
            choice.views.push_back(choice.shown);
        } else {
            choice.views.clear();
        }
        return answer;
    };
    // Cleared just before the run, so that a set flag can come from VIEW alone.
    doc.SetModifiedFlag(false);
    viewer->RunCommandText("view", false);
    EXPECT_TRUE(doc.IsModified()) << "the views are saved with the site";
    std::vector<platform::drawing::NamedView> views = platform::drawing::NamedViews(*doc.m_pDwgDatabase);
    ASSERT_EQ(views.size(), 1u);
    EXPECT_EQ(views[0].name, "Nord");
    // The view stored is the one on screen, centred where the fixture aimed it.
    EXPECT_DOUBLE_EQ(views[0].center.x(), 200);
    EXPECT_DOUBLE_EQ(views[0].center.y(), 150);
    EXPECT_EQ(undo.RecordCount(), 1u);

    // Any answer but OK: the drawing keeps its view.
    answer = false;
    doc.SetModifiedFlag(false);
    viewer->RunCommandText("view", false);
    EXPECT_FALSE(doc.IsModified());
    EXPECT_EQ(platform::drawing::NamedViews(*doc.m_pDwgDatabase).size(), 1u);
    EXPECT_EQ(undo.RecordCount(), 1u);
    // Two and not three: the first run had no dialog to call.
    EXPECT_EQ(shows, 2);
}

// The document's working set through its runs: select all, erase, the
// clear after a run, and a text for a Lisp engine.
struct WorkingSet : DrawingCommands {
    WorkingSet() {
        stack.AddCommand(&erase);
        stack.AddCommand(&forceErase);
    }
    void Choose(const std::vector<platform::drawing::ObjectId>& ids) {
        platform::drawing::SelectionSet set;
        for (platform::drawing::ObjectId id : ids)
            set.Append({id, {id}});
        // Goes through the document, unlike StartWith, which writes to the view's editor directly.
        doc.SetSelectionSet(set);
    }
    bool Erased(platform::drawing::ObjectId id) const {
        // The last argument allows an erased object to be opened; without it the question could
        // not be put to the very objects it is meant for.
        return id.Open<platform::drawing::DbEntity>(platform::drawing::OpenMode::ForRead, true)->IsErased();
    }
    // The line goes on a new layer of that state.
    void PutOnLayer(platform::drawing::ObjectId line, const std::string& name, bool locked, bool frozen) {
        platform::drawing::Database& db = *doc.m_pDwgDatabase;
        auto record = std::make_unique<platform::drawing::LayerTableRecord>();
        record->SetName(name);
        record->SetIsLocked(locked);
        record->SetIsFrozen(frozen);
        const platform::drawing::ObjectId layer =
            db.Open<platform::drawing::SymbolTable>(db.LayerTableId(), platform::drawing::OpenMode::ForWrite)
                ->Add(std::move(record));
        line.Open<platform::drawing::DbEntity>(platform::drawing::OpenMode::ForWrite)->SetLayer(layer);
    }
    // The flag decides which command the object is: false runs as ERASE, true as FORCEERASE, and
    // both can sit on one stack.
    Cmd_ERASE erase{false};
    Cmd_ERASE forceErase{true};
};

TEST_F(WorkingSet, SelectAllChoosesEveryObjectNotFrozenAndTheRunKeepsThem) {
    PutOnLayer(l4, "GEL", false, true);
    doc.SelectAllEntities();
    const std::vector<platform::drawing::ObjectId> all{l1, l2, l3};
    EXPECT_EQ(Selected(), all);
    EXPECT_EQ(doc.GetSelectionSet().Ids(), all);
    // The flag must be down again by now, or the ordinary run below would keep the selection too.
    EXPECT_FALSE(doc.m_bKeepSelection);
    EXPECT_FALSE(viewer->GripManager().Grips().empty());
    EXPECT_EQ(doc.m_nCmdState, 0);

    // An ordinary run clears the selection it found.
    viewer->RunCommandText("regen", false);
    EXPECT_TRUE(Selected().empty());
    EXPECT_TRUE(doc.GetSelectionSet().IsEmpty());
}

TEST_F(WorkingSet, EraseActsOnThePickFirstSetOnlyAndForceEraseTakesLockedLayersToo) {
    using platform::drawing::HostServices;
    PutOnLayer(l2, "VERROU", true, false);

    // PICKFIRST off: nothing runs, the selection stays.
    HostServices::SetPickFirst(false);
    Choose({l1, l2});
    doc.EraseSelection(false);
    EXPECT_FALSE(Erased(l1));
    EXPECT_EQ(Selected(), (std::vector<platform::drawing::ObjectId>{l1, l2}));
    EXPECT_TRUE(recent.empty());

    HostServices::SetPickFirst(true);
    doc.EraseSelection(false);
    EXPECT_TRUE(Erased(l1));
    EXPECT_FALSE(Erased(l2)) << "a locked layer keeps its objects";
    // The selection is cleared after the run although l2, on its locked layer, was not erased.
    // That is why l2 is chosen again below.
    EXPECT_TRUE(Selected().empty());
    EXPECT_EQ(recent, std::vector<std::string>{"ERASE"});

    Choose({l2});
    doc.EraseSelection(true);
    EXPECT_TRUE(Erased(l2));
    EXPECT_EQ(recent.back(), "FORCEERASE");

    // Nothing selected: no command runs.
    doc.EraseSelection(true);
    // Still ERASE and FORCEERASE: the third call found an empty set and added nothing.
    EXPECT_EQ(recent.size(), 2u);
    EXPECT_FALSE(Erased(l3));
}

TEST_F(WorkingSet, ATextForALispEngineRunsNothing) {
    Choose({l1});
    // True means the text was taken, though no command ran. The selection stays as well, where an
    // ordinary run would have cleared it.
    EXPECT_TRUE(doc.ExecuteCommand("(setq a 1)", true));
    EXPECT_TRUE(recent.empty());
    EXPECT_TRUE(echoed.empty());
    EXPECT_EQ(undo.RecordCount(), 0u);
    EXPECT_EQ(Selected(), std::vector<platform::drawing::ObjectId>{l1});
    EXPECT_EQ(doc.m_nCmdState, 0);
}

} // namespace

// The ribbon's window zoom asks two corners, zooms on them and leaves the
// command line at its idle prompt rather than at its last question.
TEST_F(DrawingCommands, TheWindowZoomClearsItsPromptOnceDone) {
    const double field = viewer->GetGsView()->FieldWidth();
    Click(100, 100);
    Click(200, 180);
    // The call returns once both corners are given, so the clicks are queued beforehand. They
    // frame 100 by 80 pixels of a 400 by 300 view, hence the smaller field afterwards.
    viewer->OnCommand(6057);
    EXPECT_TRUE(events.empty());
    EXPECT_LT(viewer->GetGsView()->FieldWidth(), field);
    EXPECT_EQ(viewer->CommandLine().GetPrompt(), "Commande : ");
    EXPECT_EQ(viewer->CommandLine().GetInput(), "");
}
