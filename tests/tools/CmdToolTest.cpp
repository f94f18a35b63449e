// The command tool driven as the view drives it: base-point edits of the
// selection by clicks and typed values, the commands on a picked object, and
// the ribbon context it gives.
#include "tests/tools/ToolFixture.h"

#include "building/CReseau.h"
#include "building/sketch/XContrainte.h"
#include "building/sketch/XSommetReseau.h"
#include "codification/objects/XAlignement.h"
#include "document/XLayer.h"
#include "document/XUndoRecording.h"
#include "entities/XCircle.h"
#include "entities/XRaster.h"
#include "entities/XShape.h"
#include "entities/XText.h"
#include "fieldbook/CVisee.h"
#include "platform/text/Text.h"
#include "settings/CShapeRecord.h"
#include "settings/Texts.h"
#include "settings/XMessageHook.h"
#include "settings/XOptionSections.h"
#include "surfaces/entities/XPolyline.h"
#include "surfaces/entities/XVertex.h"
#include "tools/CCmdTool.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <deque>
#include <functional>
#include <map>

namespace kst::test {
namespace {

constexpr double kPi = 3.14159265358979323846;

// Grads are the user's angle unit.
struct GradApp : ToolApp {
    // A full turn is 400 grads, so a typed 100 becomes 100 * pi / 200 = pi / 2.
    double AngleUnitToRadian(double a) const override { return a * kPi / 200; }
};

// Counts the records and keeps what each change recorded, so that a test
// can undo and redo the last record as the program's undo controller does.
struct CountingRecorder : XUndoRecording {
    // Each start opens a new list, which stays empty if no change follows. Tests that want the
    // last real change pop such empty lists first.
    void StartUndoRecord(CKestDoc&) override {
        ++records;
        changes.emplace_back();
    }
    // A change that arrives before any record was started is dropped, as there is no list to hold
    // it.
    void Record(CKestDoc&, std::function<void()> undo, std::function<void()> redo) override {
        if (!changes.empty()) changes.back().push_back({std::move(undo), std::move(redo)});
    }
    // Changes are undone last first, so that each one finds the state it left behind. The list of
    // records must not be empty. The record is kept, so RedoLast can follow.
    void UndoLast() {
        for (auto it = changes.back().rbegin(); it != changes.back().rend(); ++it)
            it->first();
    }
    // The count lets a test tell that an edit ended the history, even when later records have
    // filled the list again.
    void Forget(const CKestDoc&) override {
        ++forgotten;
        changes.clear();
    }
    // Redo runs in the order of recording, the reverse of UndoLast.
    void RedoLast() {
        for (auto& change : changes.back())
            change.second();
    }
    int records = 0;
    int forgotten = 0;
    // One inner list per record, and in it one pair per change: first undoes, second does again.
    std::vector<std::vector<std::pair<std::function<void()>, std::function<void()>>>> changes;
};

// Fixture that holds a fresh document with layer "0" current, the selection and command tools, and
// hooks that replace the undo recorder, the message box and the ribbon. A test starts an option
// with Start, feeds it with Point and Type, then reads the entities, the prompt, the messages and
// the records.
class CmdToolTest : public ::testing::Test {
protected:
    CmdToolTest() {
        doc.OnNewDocument();
        layer = dynamic_cast<XLayer*>(doc.FindLayerByName("0"));
        doc.m_pCurLayer = layer;
        CDrawTool::ClearRegistry();
        // Commands give control back to this tool when they finish, and Ended tests for exactly
        // that.
        CDrawTool::Register(std::make_unique<SelectionTool>());
        CCmdTool::RegisterInstance();
        CDrawTool::SetCurrentView(&view);
        // Valid only after RegisterInstance above has put the command tool in the registry.
        tool = static_cast<CCmdTool*>(CDrawTool::FindTool(CDrawTool::kCommand));
        app.options.m_wFlagsAngles = kAngleGradsFlag;
        // Installed once the document is set up, so that counts start from zero for the edits of
        // the test.
        previousRecorder = SetUndoRecording(&recorder);
        // Each message takes the next queued answer. With an empty queue the answer is No, so a
        // test queues only the answers that must differ or whose order matters.
        previousHandler = SetXMessageHandler([this](unsigned style, const std::string& text) {
            messages.push_back(text);
            styles.push_back(style);
            if (answers.empty()) return kIdNo;
            const int answer = answers.front();
            answers.pop_front();
            return answer;
        });
        CCmdTool::s_showRibbonContext = [this](const XRibbonContext& c) { shown.push_back(c); };
    }
    // The hooks capture this fixture, so they are taken out before its members are destroyed. The
    // registry is emptied here too, while the document and the view are still alive.
    ~CmdToolTest() override {
        CCmdTool::s_showRibbonContext = nullptr;
        SetXMessageHandler(previousHandler);
        SetUndoRecording(previousRecorder);
        CDrawTool::ClearRegistry();
    }

    // The line goes to the layer, and the raw pointer is returned only so that the test can read
    // the line or select it.
    XLine* AddLine(double x1, double y1, double x2, double y2) {
        auto* l = new XLine(XEntityExtents{x1, y1, x2, y2, 0, 0}, 0);
        layer->AddEntity(l, false, true);
        return l;
    }
    XPolyline* AddPolyline(std::initializer_list<std::array<double, 2>> points) {
        auto* p = new XPolyline();
        for (const auto& v : points)
            p->AddVertex(std::make_unique<XVertex>(v[0], v[1], 0));
        // The vertices were added one by one, so the extents are brought up to date before the
        // layer receives the polyline.
        p->UpdateExtents();
        layer->AddEntity(p, false, true);
        return p;
    }
    // The selection has to be complete before the tool is started, since some options look at it
    // at once and end when it does not suit them. The pick is the point at which the entities were
    // selected, which the alignment options work from.
    void Start(int option, std::initializer_list<XEntity*> selection, const double* pick = nullptr) {
        doc.ClearSelection();
        for (XEntity* e : selection)
            doc.Select(e, pick);
        CDrawTool::SelectTool(CDrawTool::kCommand, option, false, true);
    }
    // The device point is computed from the same world point through the view, so that an option
    // which picks entities under the cursor looks where the coordinates say.
    void Point(double x, double y) {
        const double p[3] = {x, y, 0};
        XDevicePoint q{0, 0};
        view.Transform().WorldToScreen(p, q);
        tool->OnPoint(p, q, true);
    }
    void Type(const std::string& text) { tool->OnTypedInput(text, &view); }
    // The ends are compared in order, start then end. A line with the right geometry but swapped
    // ends fails.
    static void ExpectEnds(const XLine& l, double x1, double y1, double x2, double y2) {
        EXPECT_NEAR(l.m_x1, x1, 1e-9);
        EXPECT_NEAR(l.m_y1, y1, 1e-9);
        EXPECT_NEAR(l.m_x2, x2, 1e-9);
        EXPECT_NEAR(l.m_y2, y2, 1e-9);
    }
    // Counts the whole document, so an edit that adds or removes a line shows even when the test
    // holds no pointer to it.
    std::size_t LineCount() const {
        std::size_t n = 0;
        for (XEntity* e : doc.GetEntityList().Items())
            if (dynamic_cast<XLine*>(e)) ++n;
        return n;
    }
    // A command that waits for another point is still the current tool, so this is false between
    // its steps.
    bool Ended() const { return CDrawTool::GetCurrentId() == CDrawTool::kSelection; }
    std::string Prompt() { return view.CommandLine().GetPrompt(); }

    // Members are built in this order and destroyed in reverse: the user folders stand before the
    // application and the document are made, and the view, which holds the address of the
    // document, goes before it.
    IsolatedUserFolders folders;
    GradApp app;
    CKestDoc doc;
    ToolView view{&doc};
    XLayer* layer = nullptr;
    CCmdTool* tool = nullptr;
    CountingRecorder recorder;
    XUndoRecording* previousRecorder = nullptr;
    XMessageHandler previousHandler;
    // Replies to coming messages, used from the front, one per message.
    std::deque<int> answers;
    std::vector<std::string> messages;
    std::vector<unsigned> styles;
    std::vector<XRibbonContext> shown;
};

TEST_F(CmdToolTest, RotationByReferenceAndTargetTurnsByTheAngleBetweenThem) {
    XLine* l = AddLine(10, 0, 20, 0);
    Start(CCmdTool::kOptRotate, {l});
    EXPECT_EQ(Prompt(), GetString(54065));
    Point(0, 0);
    EXPECT_EQ(Prompt(), GetString(54075));
    Point(10, 0);
    EXPECT_EQ(Prompt(), "Point de rabattement: ");
    // The reference point only sets the angle to turn from. The line must not have moved yet.
    ExpectEnds(*l, 10, 0, 20, 0);
    // From the centre, the reference lies at 0 and the target at a quarter turn, so (10, 0) goes
    // to (0, 10). The target's distance of 7 plays no part.
    Point(0, 7);
    ExpectEnds(*l, 0, 10, 0, 20);
    EXPECT_TRUE(Ended());
    EXPECT_EQ(recorder.records, 1);
}

// Texts and circles turn with the lines: the turn is by an angle, which
// every kind of entity answers.
TEST_F(CmdToolTest, RotationTurnsTextsAndCirclesWithTheLines) {
    // Only the x values are set, so the text stands at (10, 0) and the circle at (20, 0). A
    // quarter turn about the origin brings them to (0, 10) and (0, 20).
    auto* text = new XText();
    text->m_position[0] = 10;
    layer->AddEntity(text, false, true);
    auto* circle = new XCircle();
    circle->m_center[0] = 20;
    circle->m_radius = 1;
    layer->AddEntity(circle, false, true);
    Start(CCmdTool::kOptRotate, {text, circle});
    Point(0, 0);
    Type("100");
    EXPECT_NEAR(text->m_position[0], 0, 1e-9);
    EXPECT_NEAR(text->m_position[1], 10, 1e-9);
    // The text must turn on itself as well as travel round the centre, from 0 to pi / 2.
    EXPECT_NEAR(text->m_rotation, kPi / 2, 1e-9);
    EXPECT_NEAR(circle->m_center[0], 0, 1e-9);
    EXPECT_NEAR(circle->m_center[1], 20, 1e-9);
    EXPECT_TRUE(Ended());
}

TEST_F(CmdToolTest, ATypedAngleRightAfterTheBasePointIsInTheUserUnitSignedByTheFlags) {
    struct Case {
        std::uint16_t flags;
        double x2, y2;
    };
    // The same typed 100 sends (10, 0) to (0, 10) with the grads flag alone and to (0, -10) with
    // the second flag added, which reverses the sense of the turn.
    for (const Case c : {Case{kAngleGradsFlag, 0, 10}, Case{kAngleGradsFlag | kAngleFlagReserved, 0, -10}}) {
        app.options.m_wFlagsAngles = c.flags;
        XLine* l = AddLine(0, 0, 10, 0);
        Start(CCmdTool::kOptRotate, {l});
        Point(0, 0);
        Type("100");
        ExpectEnds(*l, 0, 0, c.x2, c.y2);
        EXPECT_TRUE(Ended());
    }
}

// The refusal is one message, and the command stays at the same step with nothing changed or
// added.
TEST_F(CmdToolTest, ATypedValueThatIsNotANumberIsRefusedNeverReadAsZero) {
    XLine* l = AddLine(0, 0, 10, 0);
    for (int option : {CCmdTool::kOptRotate, CCmdTool::kOptScale, CCmdTool::kOptOffset}) {
        messages.clear();
        Start(option, {l});
        // Offset takes its distance straight away, while rotation and scale need a base point
        // before a typed value means anything.
        if (option != CCmdTool::kOptOffset) Point(0, 0);
        // The middle character is the letter O. A parser that stops at the first bad character
        // would read 1 and go on with the edit.
        Type("1O0");
        ASSERT_EQ(messages.size(), 1u) << option;
        EXPECT_EQ(messages[0], GetString(47004));
        ExpectEnds(*l, 0, 0, 10, 0);
        EXPECT_FALSE(Ended()) << option;
        EXPECT_EQ(LineCount(), 1u);
    }
}

TEST_F(CmdToolTest, ScaleByAReferenceAndATargetPointOrByATypedFactor) {
    XLine* l = AddLine(0, 0, 10, 0);
    Start(CCmdTool::kOptScale, {l});
    Point(0, 0);
    Point(10, 0);
    EXPECT_EQ(Prompt(), GetString(54074));
    // The target is 5 from the base and the reference 10, so the factor is 0.5 and the end goes
    // from 10 to 5. Only the distances count, not the directions.
    Point(0, 5);
    ExpectEnds(*l, 0, 0, 5, 0);
    EXPECT_TRUE(Ended());

    Start(CCmdTool::kOptScale, {l});
    Point(0, 0);
    // A typed value after the base point is the factor itself and needs no reference: the end goes
    // from 5 to 20.
    Type("4");
    ExpectEnds(*l, 0, 0, 20, 0);

    // Escape ends the command half-way, nothing changed.
    Start(CCmdTool::kOptScale, {l});
    Point(0, 0);
    tool->OnKeyDown(&view, 27, 1, 0);
    EXPECT_TRUE(Ended());
    // The tool must also have dropped the base point it had taken, not only handed over to the
    // selection tool.
    EXPECT_FALSE(tool->IsBusy());
    ExpectEnds(*l, 0, 0, 20, 0);

    // A reference on the base point changes nothing.
    Start(CCmdTool::kOptScale, {l});
    Point(3, 3);
    // The reference length is zero here, so no factor can be formed from it. The command still
    // takes its third point and ends.
    Point(3, 3);
    Point(10, 10);
    ExpectEnds(*l, 0, 0, 20, 0);
    EXPECT_TRUE(Ended());
}

TEST_F(CmdToolTest, CopyAnsweredYesTwiceMakesThreeCopiesFromOneBasePoint) {
    XLine* l = AddLine(0, 0, 10, 0);
    Start(CCmdTool::kOptCopy, {l});
    Point(0, 0);
    // Queued after the base point, one answer for each copy placed: two Yes keep the command
    // going, the No ends it.
    answers = {kIdYes, kIdYes, kIdNo};
    Point(0, 5);
    Point(0, 10);
    EXPECT_FALSE(Ended());
    Point(0, 15);
    EXPECT_TRUE(Ended());
    EXPECT_EQ(LineCount(), 4u);
    // One question per copy, the last one included.
    EXPECT_EQ(messages, std::vector<std::string>(3, GetString(26056)));
    // Each copy is a record of its own, so copies can be undone one at a time.
    EXPECT_EQ(recorder.records, 3);
    std::vector<double> heights;
    for (XEntity* e : doc.GetEntityList().Items())
        if (auto* copy = dynamic_cast<XLine*>(e); copy && copy != l) heights.push_back(copy->m_y1);
    std::sort(heights.begin(), heights.end());
    // All copies are measured from the first base point. If the base followed the last click, each
    // step would be 5 and all three copies would lie at height 5.
    EXPECT_EQ(heights, (std::vector<double>{5, 10, 15}));
    ExpectEnds(*l, 0, 0, 10, 0);
}

TEST_F(CmdToolTest, MoveAndMirrorTheWholeSelectionWithOneUndoRecord) {
    XLine* a = AddLine(1, 2, 3, 4);
    XLine* b = AddLine(0, 0, 5, 0);
    Start(CCmdTool::kOptMove, {a, b});
    Point(0, 0);
    Point(2, -1);
    // The move is the difference of the two points, (2, -1), so (1, 2) goes to (3, 1).
    ExpectEnds(*a, 3, 1, 5, 3);
    ExpectEnds(*b, 2, -1, 7, -1);
    // Two entities moved, yet one record: the record belongs to the edit, not to the entity.
    EXPECT_EQ(recorder.records, 1);

    Start(CCmdTool::kOptMirror, {a, b});
    Point(0, 0);
    Point(0, 10);
    // The axis is x = 0, which changes the sign of each x and keeps each y. It starts from the
    // moved positions, so (3, 1) gives (-3, 1).
    ExpectEnds(*a, -3, 1, -5, 3);
    ExpectEnds(*b, -2, -1, -7, -1);
    EXPECT_TRUE(Ended());
    EXPECT_EQ(recorder.records, 2);
}

// Each edit in place leaves in its record what puts every entity back and
// what does the edit again, texts and circles as well as lines.
TEST_F(CmdToolTest, EachEditInPlaceIsUndoneAndRedoneFromItsRecord) {
    struct Case {
        int option;
        std::vector<std::string> steps; // "x y" a click, else typed
    };
    const Case cases[] = {
        {CCmdTool::kOptMove, {"0 0", "2 -1"}},
        {CCmdTool::kOptRotate, {"1 1", "T50"}},
        {CCmdTool::kOptScale, {"1 2", "T4"}},
        {CCmdTool::kOptMirror, {"0 0", "3 10"}},
    };
    for (const Case& c : cases) {
        XLine* l = AddLine(1, 2, 3, 5);
        auto* text = new XText();
        text->m_position[0] = 10;
        text->m_position[1] = -4;
        text->m_rotation = 0.25;
        layer->AddEntity(text, false, true);
        auto* circle = new XCircle();
        circle->m_center[0] = 20;
        circle->m_center[1] = 7;
        circle->m_radius = 1.5;
        layer->AddEntity(circle, false, true);
        // The values are read through the pointers made above, so the test also relies on undo and
        // redo changing these objects in place.
        auto state = [&] {
            return std::vector<double>{l->m_x1,
                                       l->m_y1,
                                       l->m_x2,
                                       l->m_y2,
                                       text->m_position[0],
                                       text->m_position[1],
                                       text->m_rotation,
                                       circle->m_center[0],
                                       circle->m_center[1],
                                       circle->m_radius};
        };
        auto expectState = [&](const std::vector<double>& expected, const char* when) {
            const std::vector<double> now = state();
            for (std::size_t i = 0; i < now.size(); ++i)
                EXPECT_NEAR(now[i], expected[i], 1e-9)
                    << "option " << c.option << " " << when << " value " << i;
        };
        const std::vector<double> before = state();
        // The recorder counts over all cases of the loop, so the check below is made against the
        // count at the start of this case.
        const int records = recorder.records;
        Start(c.option, {l, text, circle});
        for (const std::string& step : c.steps) {
            // A leading T marks typed text and is cut off: "T50" types 50, a turn of 50 grads, and
            // "T4" a factor of 4.
            if (step[0] == 'T') {
                Type(step.substr(1));
            } else {
                double x = 0, y = 0;
                std::sscanf(step.c_str(), "%lf %lf", &x, &y);
                Point(x, y);
            }
        }
        ASSERT_TRUE(Ended()) << c.option;
        ASSERT_EQ(recorder.records, records + 1) << c.option;
        // One change for each of the three entities. Fewer would mean that one of them could not
        // be put back.
        EXPECT_EQ(recorder.changes.back().size(), 3u) << c.option;
        const std::vector<double> after = state();
        // Without this, an edit that did nothing would pass the undo and redo checks below.
        EXPECT_NE(after, before) << c.option;
        recorder.UndoLast();
        expectState(before, "undone");
        recorder.RedoLast();
        expectState(after, "redone");
    }
}

// A record outlives the entities it names: one deleted since is passed over
// while the others are put back.
TEST_F(CmdToolTest, UndoingAMovePassesOverAnEntityDeletedSince) {
    XLine* kept = AddLine(0, 0, 5, 0);
    XLine* gone = AddLine(0, 1, 5, 1);
    Start(CCmdTool::kOptMove, {kept, gone});
    Point(0, 0);
    Point(2, 3);
    ExpectEnds(*kept, 2, 3, 7, 3);
    // The selection is emptied first, so that it does not go on naming the line that is about to
    // be destroyed.
    doc.ClearSelection();
    // Removal hands back the ownership and reset destroys the line at once. The record made by the
    // move now refers to an entity that no longer exists.
    doc.RemoveEntity(gone).reset();
    recorder.UndoLast();
    ExpectEnds(*kept, 0, 0, 5, 0);
    // Redo has to pass over the missing line as well, and still move the other one by (2, 3).
    recorder.RedoLast();
    ExpectEnds(*kept, 2, 3, 7, 3);
}

TEST_F(CmdToolTest, MirrorAboutTheYAxis) {
    XLine* l = AddLine(1, 2, 3, 4);
    Start(CCmdTool::kOptMirror, {l});
    Point(0, 0);
    Point(0, 10);
    ExpectEnds(*l, -1, 2, -3, 4);
}

TEST_F(CmdToolTest, OffsetByATypedDistanceGoesLeftAClickGivesSideAndDistance) {
    XLine* l = AddLine(0, 0, 10, 0);
    Start(CCmdTool::kOptOffset, {l});
    EXPECT_EQ(Prompt(), GetString(54068));
    // A typed distance has no side of its own, so left is taken, seen from start to end. For a
    // line going along +x that is +y, hence 2.5.
    Type("2.5");
    EXPECT_TRUE(Ended());
    ASSERT_EQ(LineCount(), 2u);
    // A new entity is appended, so the offset line is the last of the list.
    auto* made = dynamic_cast<XLine*>(doc.GetEntityList().Items().back());
    ASSERT_NE(made, l);
    ExpectEnds(*made, 0, 2.5, 10, 2.5);

    Start(CCmdTool::kOptOffset, {l});
    // The click is 3 away on the right side, which gives y = -3. Its x of 4 has no effect, as the
    // new line keeps the full length from 0 to 10.
    Point(4, -3);
    ASSERT_EQ(LineCount(), 3u);
    made = dynamic_cast<XLine*>(doc.GetEntityList().Items().back());
    ExpectEnds(*made, 0, -3, 10, -3);
}

TEST_F(CmdToolTest, TheAlignmentOptionsNeedASelectedPolyline) {
    XLine* l = AddLine(0, 0, 10, 0);
    for (int option : {CCmdTool::kOptParallel, CCmdTool::kOptSlide}) {
        // Both options end as soon as they start, without waiting for a point, when nothing is
        // selected or when the selection is only a line.
        Start(option, {});
        EXPECT_TRUE(Ended()) << option;
        Start(option, {l});
        EXPECT_TRUE(Ended()) << option;
    }
}

TEST_F(CmdToolTest, TrimWithAnEmptySelectionChangesNothingAndWaits) {
    XLine* l = AddLine(0, 0, 10, 0);
    Start(CCmdTool::kOptTrim, {});
    // The click does hit the line, but with no selected border there is nothing to trim against,
    // so the tool neither edits nor asks.
    Point(5, 0);
    ExpectEnds(*l, 0, 0, 10, 0);
    EXPECT_FALSE(Ended());
    EXPECT_TRUE(messages.empty());
    // Nothing under the point: Yes waits, No ends.
    answers = {kIdYes};
    Point(50, 50);
    EXPECT_EQ(messages.back(), GetString(54071));
    EXPECT_FALSE(Ended());
    // The queued Yes has been used up, so the handler now answers No to the same question and the
    // command ends.
    Point(50, 50);
    EXPECT_TRUE(Ended());
}

TEST_F(CmdToolTest, CutPrefersASelectedEntityElseTheLastOfThePickList) {
    // Both lines lie on the same points, so the position of the click cannot tell them apart.
    // Which one is shortened shows which one the tool chose.
    XLine* first = AddLine(0, 0, 10, 0);
    XLine* second = AddLine(0, 0, 10, 0);
    // Without selection: the last of the pick list, the earliest line.
    Start(CCmdTool::kOptCut, {});
    // The chosen line keeps the part from its start to the click, 0 to 7, and the rest becomes a
    // new line, which brings the count to three.
    Point(7, 0);
    EXPECT_TRUE(Ended());
    EXPECT_EQ(LineCount(), 3u);
    ExpectEnds(*first, 0, 0, 7, 0);
    ExpectEnds(*second, 0, 0, 10, 0);

    Start(CCmdTool::kOptCut, {second});
    // The first line, now 0 to 7, is still under this point as well, but the selected one is the
    // one that is cut.
    Point(4, 0);
    EXPECT_EQ(LineCount(), 4u);
    ExpectEnds(*first, 0, 0, 7, 0);
    ExpectEnds(*second, 0, 0, 4, 0);
}

// The entity list as a text per entity: its kind, layer and extents, in
// list order.
std::vector<std::string> Describe(const CKestDoc& doc) {
    // The texts hold no pointers, so two descriptions can be compared even when an undo or a redo
    // has put other objects in the place of the first ones. Coordinates are kept to nine decimals.
    std::vector<std::string> out;
    for (const XEntity* e : doc.GetEntityList().Items()) {
        const XEntityExtents& x = e->GetExtents();
        out.push_back(platform::text::Format("%d %s %.9f %.9f %.9f %.9f", e->m_nKind,
                                             e->m_pLayer ? e->m_pLayer->GetLayerName().c_str() : "-", x.xmin,
                                             x.ymin, x.xmax, x.ymax));
    }
    return out;
}

// Every edit of plain entities is one record, whether it changes them in
// place or adds, cuts or trims them: undone, the drawing is as before it,
// each entity at its place in the list; redone, as the edit left it. None
// ends what came before.
TEST_F(CmdToolTest, EveryEditOfPlainEntitiesIsUndoneAndRedoneWhole) {
    struct Case {
        int option;
        std::vector<std::array<double, 2>> points;
        std::size_t lines; // after the edit
    };
    const Case cases[] = {
        {CCmdTool::kOptMove, {{0, 0}, {1, 1}}, 2}, {CCmdTool::kOptMirror, {{0, 0}, {0, 10}}, 2},
        {CCmdTool::kOptCopy, {{0, 0}, {0, 5}}, 3}, {CCmdTool::kOptCut, {{4, 0}}, 3},
        {CCmdTool::kOptTrim, {{9, 0}}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.option);
        // Each case starts from an empty drawing. The contents went with the layer that was in
        // use, so layer "0" is looked up again before anything is added.
        doc.DeleteContents();
        doc.OnNewDocument();
        layer = dynamic_cast<XLayer*>(doc.FindLayerByName("0"));
        doc.m_pCurLayer = layer;
        XLine* l = AddLine(0, 0, 10, 0);
        // The border stands 5 beyond the end of the line at x = 10. In the trim case it is the
        // selected entity, and the click near that end lengthens the line to meet it.
        XLine* border = AddLine(15, -5, 15, 5);
        recorder.changes.clear();
        // Read after the reset of the document, so that only what the edit does is held against
        // it.
        const int forgotten = recorder.forgotten;
        const std::vector<std::string> before = Describe(doc);
        Start(c.option, {c.option == CCmdTool::kOptTrim ? border : l});
        for (const auto& p : c.points)
            Point(p[0], p[1]);
        // A trim waits for the next entity to extend.
        EXPECT_EQ(Ended(), c.option != CCmdTool::kOptTrim);
        const std::vector<std::string> after = Describe(doc);
        ASSERT_NE(after, before);
        EXPECT_EQ(LineCount(), c.lines);
        // The edit must not have ended the history, or the user would lose the steps made before
        // it.
        EXPECT_EQ(recorder.forgotten, forgotten);
        ASSERT_FALSE(recorder.changes.empty());
        // Records that were opened but received no change are dropped, so that UndoLast works on
        // the one that holds the edit.
        while (recorder.changes.back().empty())
            recorder.changes.pop_back();
        recorder.UndoLast();
        EXPECT_EQ(Describe(doc), before);
        recorder.RedoLast();
        EXPECT_EQ(Describe(doc), after);
        // Undone again after the redo, and the layer's count with it.
        recorder.UndoLast();
        EXPECT_EQ(Describe(doc), before);
        // Copy and cut add a line to the layer, so its count must fall back to two along with the
        // list.
        EXPECT_EQ(layer->m_nEntities, 2);
    }
}

// An entity an edit recorded, deleted since by an edit that recorded
// nothing, is passed over: the rest of the record still undoes.
TEST_F(CmdToolTest, AnEntityDeletedAfterItsCopyLeavesTheCopyToUndo) {
    XLine* l = AddLine(0, 0, 10, 0);
    Start(CCmdTool::kOptCopy, {l});
    Point(0, 0);
    Point(0, 5);
    ASSERT_EQ(LineCount(), 2u);
    // The source line is at index 0 and the copy was appended after it.
    XEntity* copy = doc.GetEntityList().GetAt(1);
    // This removal goes straight to the document and destroys the copy, without a step that the
    // recorder would see.
    doc.RemoveEntity(copy).reset();
    while (recorder.changes.back().empty())
        recorder.changes.pop_back();
    // The record's only addition is gone, so the undo has nothing to take away and the redo must
    // not bring the copy back: one line remains.
    recorder.UndoLast();
    recorder.RedoLast();
    EXPECT_EQ(LineCount(), 1u);
    ExpectEnds(*l, 0, 0, 10, 0);
}

TEST_F(CmdToolTest, ParallelAlignmentWithTheProposedDistanceOnlyRotates) {
    // The polyline rises from 5 to 6 over a length of 10, and the pick (5, 5.5) is its middle. The
    // reference line is y = 0, so the distance to propose is 5.5.
    XPolyline* poly = AddPolyline({{0, 5}, {10, 6}});
    AddLine(0, 0, 20, 0);
    const double pick[3] = {5, 5.5, 0};
    // The polyline tool must exist.
    struct PolyTool : CDrawTool {
        PolyTool() : CDrawTool(kPoly) {}
    };
    CDrawTool::Register(std::make_unique<PolyTool>());
    Start(CCmdTool::kOptParallel, {poly}, pick);
    EXPECT_EQ(Prompt(), GetString(54069));
    app.number = 5.5; // the proposed distance kept
    // A click on the reference line, beyond the end of the polyline at x = 10, so that only the
    // line is under it.
    Point(15, 0);
    ASSERT_EQ(app.proposals.size(), 1u);
    EXPECT_NEAR(app.proposals[0], 5.5, 1e-9);
    const XVertex* a = poly->FirstVertex();
    const XVertex* b = poly->LastVertex();
    // Equal heights at both ends mean that the polyline is now parallel to the reference line.
    EXPECT_NEAR(a->GetVertex(0)[1], b->GetVertex(0)[1], 1e-9);
    // Turned about the pick, which stays on the polyline.
    EXPECT_NEAR(a->GetVertex(0)[1], 5.5, 1e-9);
    EXPECT_TRUE(Ended());
}

// Another distance moves the polyline before it turns: its record undoes
// both, the turn first, and does both again.
TEST_F(CmdToolTest, AParallelAlignmentAtAnotherDistanceIsUndoneAndRedoneWhole) {
    XPolyline* poly = AddPolyline({{0, 5}, {10, 6}});
    AddLine(0, 0, 20, 0);
    const double pick[3] = {5, 5.5, 0};
    struct PolyTool : CDrawTool {
        PolyTool() : CDrawTool(kPoly) {}
    };
    CDrawTool::Register(std::make_unique<PolyTool>());
    // The vertices are fetched anew at each call, so no address of a vertex is kept across the
    // undo and the redo.
    auto ends = [&] {
        const auto a = poly->FirstVertex()->GetVertex(0), b = poly->LastVertex()->GetVertex(0);
        return std::array<double, 4>{a[0], a[1], b[0], b[1]};
    };
    auto expectEnds = [&](const std::array<double, 4>& expected, const char* when) {
        const std::array<double, 4> now = ends();
        for (std::size_t i = 0; i < now.size(); ++i)
            EXPECT_NEAR(now[i], expected[i], 1e-9) << when << " value " << i;
    };
    const std::array<double, 4> before = ends();
    Start(CCmdTool::kOptParallel, {poly}, pick);
    // The proposed distance is 5.5, so an answer of 8 needs a shift of 2.5 besides the turn.
    app.number = 8;
    Point(15, 0);
    ASSERT_TRUE(Ended());
    const std::array<double, 4> after = ends();
    // Both ends at 8 show the two parts at once: the distance asked for, and the direction
    // parallel to y = 0.
    EXPECT_NEAR(after[1], 8, 1e-9);
    EXPECT_NEAR(after[3], 8, 1e-9);
    recorder.UndoLast();
    expectEnds(before, "undone");
    recorder.RedoLast();
    expectEnds(after, "redone");
}

// Fixture for the slide option, which moves a polyline along its own direction until it meets a
// picked line. It adds the polyline tool to the registry and answers 0 to the distance the tool
// asks for.
class CmdToolSlideTest : public CmdToolTest {
protected:
    CmdToolSlideTest() {
        struct PolyTool : CDrawTool {
            PolyTool() : CDrawTool(kPoly) {}
        };
        CDrawTool::Register(std::make_unique<PolyTool>());
        app.number = 0; // no setback
    }
    // A vertical polyline at x slid along its direction: none. A polyline
    // going along (dx, dy) that must reach the line y = 0.
    XPolyline* Slanted(double x, double y, double dx, double dy) {
        return AddPolyline({{x, y}, {x + dx, y + dy}});
    }
};

TEST_F(CmdToolSlideTest, AMoveOfMoreThanTwentyMetresEitherWayIsConfirmed) {
    AddLine(-100, 0, 100, 0);
    struct Case {
        double x, y, dx, dy; // the polyline, whose start is the nearest vertex
        double mx, my;       // the move that puts it on y = 0
    };
    // The move is the direction scaled so that the start reaches y = 0. First case: from y = -3
    // along (-25, -3) the scale is -1 and the move (25, 3). Second: from 0.5 along (-60, -1) it is
    // 0.5 and (-30, -0.5). Third: from -1 along (2, -1) it is -1 and (-2, 1), too short to ask
    // about.
    for (const Case c :
         {Case{0, -3, -25, -3, 25, 3}, Case{0, 0.5, -60, -1, -30, -0.5}, Case{0, -1, 2, -1, -2, 1}}) {
        XPolyline* poly = Slanted(c.x, c.y, c.dx, c.dy);
        // The pick is the middle of the polyline.
        const double pick[3] = {c.x + c.dx / 2, c.y + c.dy / 2, 0};
        messages.clear();
        answers = {kIdYes};
        Start(CCmdTool::kOptSlide, {poly}, pick);
        // Polylines of earlier cases stay in the drawing, the one farthest right starting at x =
        // 25. The click at x = 50 is clear of them and finds only the line.
        Point(50, 0);
        // Either sign counts, so the size is taken without it: 25 and -30 ask, -2 does not.
        const bool big = std::fabs(c.mx) > 20 || std::fabs(c.my) > 20;
        ASSERT_EQ(messages.size(), big ? 1u : 0u) << c.mx;
        const auto v = poly->FirstVertex()->GetVertex(0);
        EXPECT_NEAR(v[0], c.x + c.mx, 1e-9) << c.mx;
        EXPECT_NEAR(v[1], c.y + c.my, 1e-9) << c.mx;
        EXPECT_TRUE(Ended());
        recorder.UndoLast();
        const auto back = poly->FirstVertex()->GetVertex(0);
        EXPECT_NEAR(back[0], c.x, 1e-9) << "undone " << c.mx;
        EXPECT_NEAR(back[1], c.y, 1e-9) << "undone " << c.mx;
        recorder.RedoLast();
        EXPECT_NEAR(poly->FirstVertex()->GetVertex(0)[1], c.y + c.my, 1e-9) << "redone " << c.mx;
    }
}

TEST_F(CmdToolSlideTest, NoToTheBigMoveAllowsANewPickAndAParallelPolylineMovesNothing) {
    AddLine(-100, 0, 100, 0);
    XPolyline* poly = Slanted(0, -3, -25, -3);
    const double pick[3] = {-12.5, -4.5, 0};
    // The first answer refuses the move of (25, 3), the second says yes to going on with another
    // pick.
    answers = {kIdNo, kIdYes};
    Start(CCmdTool::kOptSlide, {poly}, pick);
    Point(50, 0);
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[1], GetString(54071));
    EXPECT_FALSE(Ended());
    // The snap override must be back to none while the tool waits, so that it does not affect the
    // next pick.
    EXPECT_EQ(doc.SnapOverride, CKestDoc::kSnapNone);
    EXPECT_NEAR(poly->FirstVertex()->GetVertex(0)[1], -3, 1e-9);

    // Parallel to y = 0, this polyline never meets the line however far it slides, so there is no
    // move to compute. The command ends and leaves it at height 5.
    XPolyline* parallel = AddPolyline({{0, 5}, {10, 5}});
    const double on[3] = {5, 5, 0};
    Start(CCmdTool::kOptSlide, {parallel}, on);
    Point(50, 0);
    EXPECT_NEAR(parallel->FirstVertex()->GetVertex(0)[1], 5, 1e-9);
    EXPECT_TRUE(Ended());
}

TEST_F(CmdToolTest, ASelectedWallMovesItsWholeNetworkWithTheOtherEntities) {
    CReseau& network = *doc.m_pCurReseau;
    auto wall = [&](double x1, double y1, double x2, double y2) {
        double a[2] = {x1, y1}, b[2] = {x2, y2};
        // Corners are looked up by position, so two walls that name (4, 0) share one corner object
        // and stay joined.
        std::vector<XSommetReseau*> ends{network.GetOrCreateSommet(a), network.GetOrCreateSommet(b)};
        auto* c = new XContrainte(XContrainte::kDistance, &ends, &network);
        network.AddContrainte(c);
        return c;
    };
    XContrainte* ab = wall(0, 0, 4, 0);
    wall(4, 0, 4, 3);
    XLine* l = AddLine(0, 10, 5, 10);
    // Only one of the two walls is selected, together with a line outside the network.
    Start(CCmdTool::kOptMove, {ab, l});
    Point(0, 0);
    Point(1, 2);
    ExpectEnds(*l, 1, 12, 6, 12);
    std::vector<std::array<double, 3>> corners;
    for (const XSommetReseau* v : network.m_lstSommets)
        corners.push_back(v->GetVertex(0));
    // Sorted, because the order of the corners in the network is not what is tested here.
    std::sort(corners.begin(), corners.end());
    // The corner (4, 3) belongs only to the wall that was not selected, and it too must arrive at
    // (5, 5).
    EXPECT_EQ(corners, (std::vector<std::array<double, 3>>{{1, 2, 0}, {5, 2, 0}, {5, 5, 0}}));
    EXPECT_EQ(recorder.records, 1);
}

// A network's vertex or wall is never swapped for a copy by a step of its
// own: its network holds it by address, so the history ends instead and
// the network keeps its members.
TEST_F(CmdToolTest, AStepOverANetworkMemberEndsTheHistoryAndLeavesTheNetworkWhole) {
    CReseau& network = *doc.m_pCurReseau;
    double a[2] = {0, 0}, b[2] = {4, 0};
    std::vector<XSommetReseau*> ends{network.GetOrCreateSommet(a), network.GetOrCreateSommet(b)};
    auto* wall = new XContrainte(XContrainte::kDistance, &ends, &network);
    network.AddContrainte(wall);
    for (XEntity* member : {static_cast<XEntity*>(ends[0]), static_cast<XEntity*>(wall)}) {
        const int forgotten = recorder.forgotten;
        // The step is made directly on one member, without the tool, for a corner first and then
        // for a wall.
        XEntityEditStep step(doc, {member});
        EXPECT_FALSE(step.CanKeep());
        // A step that cannot keep its members reports false and ends the history, which the count
        // below shows as one more.
        EXPECT_FALSE(step.Commit());
        EXPECT_EQ(recorder.forgotten, forgotten + 1);
        EXPECT_TRUE(doc.IsInEntityList(member));
    }
    // Addresses are compared, not positions: the network must still hold the very objects it was
    // given.
    EXPECT_EQ(network.m_lstSommets[0], ends[0]);
    EXPECT_EQ(network.m_lstContraintes[0], wall);
}

// A move or a turn of a network is one step with the other entities it
// carried: undone, every corner and wall is back, redone, where the edit
// left it; the history before it stays.
TEST_F(CmdToolTest, AMoveOrATurnOfANetworkIsUndoneAndRedoneWhole) {
    struct Case {
        int option;
        std::vector<std::array<double, 2>> points;
    };
    const Case cases[] = {
        {CCmdTool::kOptMove, {{0, 0}, {1, 2}}},
        {CCmdTool::kOptRotate, {{0, 0}, {10, 0}, {0, 7}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.option);
        CReseau& network = *doc.m_pCurReseau;
        // The network is emptied so that each case starts from the same two walls.
        network.DeleteAll(true);
        double a[2] = {0, 0}, b[2] = {4, 0}, d[2] = {4, 3};
        std::vector<XSommetReseau*> first{network.GetOrCreateSommet(a), network.GetOrCreateSommet(b)};
        auto* ab = new XContrainte(XContrainte::kDistance, &first, &network);
        network.AddContrainte(ab);
        // Asking for (4, 0) again gives the corner made for the first wall, so the network has
        // three corners, not four.
        std::vector<XSommetReseau*> second{network.GetOrCreateSommet(b), network.GetOrCreateSommet(d)};
        network.AddContrainte(new XContrainte(XContrainte::kDistance, &second, &network));
        XLine* l = AddLine(0, 10, 5, 10);
        // Adds to the entity list the corners and walls as the network itself lists them. A member
        // put back in the drawing but not in its network, or left at another place, would show as
        // a difference.
        auto state = [&] {
            std::vector<std::string> out = Describe(doc);
            for (const XSommetReseau* v : network.m_lstSommets)
                out.push_back(platform::text::Format("sommet %.9f %.9f", v->m_x, v->m_y));
            for (const XContrainte* w : network.m_lstContraintes)
                out.push_back(platform::text::Format("mur %.9f %.9f %.9f %.9f", w->GetExtents().xmin,
                                                     w->GetExtents().ymin, w->GetExtents().xmax,
                                                     w->GetExtents().ymax));
            return out;
        };
        recorder.changes.clear();
        const int forgotten = recorder.forgotten;
        const std::vector<std::string> before = state();
        Start(c.option, {ab, l});
        for (const auto& p : c.points)
            Point(p[0], p[1]);
        EXPECT_TRUE(Ended());
        const std::vector<std::string> after = state();
        ASSERT_NE(after, before);
        EXPECT_EQ(recorder.forgotten, forgotten);
        ASSERT_FALSE(recorder.changes.empty());
        while (recorder.changes.back().empty())
            recorder.changes.pop_back();
        recorder.UndoLast();
        EXPECT_EQ(state(), before);
        recorder.RedoLast();
        EXPECT_EQ(state(), after);
        // Back at the start once more, and the extra line is then removed, so that the next case
        // does not find it in the drawing.
        recorder.UndoLast();
        doc.RemoveEntity(l).reset();
    }
}

TEST_F(CmdToolTest, TheHomologousPointNeedsASelectedImage) {
    struct Dialogs : XRasterDialogs {
        // Setting the dialogs returns the former ones, which the destructor puts back, even when a
        // failed assertion leaves the test early.
        Dialogs() : previous(XRasterDialogs::Set(this)) {}
        ~Dialogs() override { XRasterDialogs::Set(previous); }
        std::string ChooseImageFile(void*) override { return {}; }
        // Counts the question and answers as if the user had cancelled, so no ground point is ever
        // given.
        bool AskGroundPoint(XEntityDocument*, double[3]) override {
            ++asked;
            return false;
        }
        void EditCalibration(XRaster&) override {}
        void ShowInformation(const std::string&) override {}
        XRasterDialogs* previous;
        int asked = 0;
    } dialogs;
    XLine* l = AddLine(0, 0, 10, 0);
    Start(CCmdTool::kOptHomologous, {l});
    EXPECT_EQ(Prompt(), GetString(52049));
    // With only a line selected, the click must not open the dialog, and the command goes on
    // waiting.
    Point(5, 0);
    EXPECT_EQ(dialogs.asked, 0);
    EXPECT_FALSE(Ended());

    auto* raster = new XRaster();
    layer->AddEntity(raster, false, true);
    Start(CCmdTool::kOptHomologous, {raster});
    Point(5, 0);
    // An image is selected now, so the point is asked for once. The cancelled dialog ends the
    // command as well.
    EXPECT_EQ(dialogs.asked, 1);
    EXPECT_TRUE(Ended());
}

TEST_F(CmdToolTest, TheRibbonOfTheSelection) {
    XLine* a = AddLine(0, 0, 10, 0);
    XLine* b = AddLine(0, 5, 10, 5);
    doc.ClearSelection();
    doc.Select(a);
    doc.Select(b);
    // Option 0 means no command under way, so the ribbon is built from the selection alone.
    CDrawTool::State().option = 0;
    XRibbonContext c;
    ASSERT_TRUE(tool->BuildRibbonContext(c));
    EXPECT_EQ(c.contextId, CCmdTool::kContextSelection);
    const XRibbonContext::Panel* commands = c.FindPanel(33155);
    ASSERT_NE(commands, nullptr);
    std::vector<std::uint32_t> ids;
    for (const auto& button : commands->buttons)
        ids.push_back(button.command);
    // The order of the buttons is checked along with their commands.
    EXPECT_EQ(ids, (std::vector<std::uint32_t>{6265, 6790, 6792, 6791, 6980, 6797, 7075}));
    EXPECT_EQ(c.FindPanel(57844), nullptr);

    // The edit options show their "Commandes" context; trim has no "Visée".
    for (int option : {CCmdTool::kOptMove, CCmdTool::kOptTrim}) {
        // The option is written to the shared state without starting the command, which is enough
        // for the ribbon to be built.
        CDrawTool::State().option = option;
        ASSERT_TRUE(tool->BuildRibbonContext(c));
        EXPECT_EQ(c.contextId, CCmdTool::kContextEdit);
        ASSERT_NE(c.FindPanel(33163), nullptr);
        EXPECT_EQ(c.FindPanel(33163)->buttons.size(), option == CCmdTool::kOptTrim ? 1u : 2u);
    }
    CDrawTool::State().option = CCmdTool::kOptCalibration;
    ASSERT_TRUE(tool->BuildRibbonContext(c));
    EXPECT_EQ(c.contextId, CCmdTool::kContextCalibration);
    EXPECT_EQ(c.categoryId, 25217);
    const XRibbonContext::Panel* coordinates = c.FindPanel(58788);
    ASSERT_NE(coordinates, nullptr);
    ASSERT_EQ(coordinates->buttons.size(), 6u);
    // A width above zero marks a button that is an edit field. The first has one, while the button
    // at index 3 is a plain command.
    EXPECT_GT(coordinates->buttons[0].editWidth, 0);
    EXPECT_EQ(coordinates->buttons[2].command, CCmdTool::kEditZ);
    EXPECT_EQ(coordinates->buttons[3].editWidth, 0);
    ASSERT_NE(c.FindPanel(33158), nullptr);
    EXPECT_EQ(c.FindPanel(33158)->text, "Sélectionner un point dans la fenêtre dessin");
}

TEST_F(CmdToolTest, TwoPolylinesOneWithFacesShowTheMeshCommands) {
    XPolyline* plain = AddPolyline({{0, 0}, {10, 0}});
    XPolyline* mesh = AddPolyline({{0, 0}, {10, 0}, {0, 10}});
    // The fourth corner repeats the third, which makes the four-point face a triangle.
    const double corners[4][3] = {{0, 0, 0}, {10, 0, 0}, {0, 10, 0}, {0, 10, 0}};
    mesh->AddFace(corners);
    ASSERT_TRUE(mesh->HasFaces());
    CDrawTool::State().option = 0;
    for (bool threeD : {false, true}) {
        // Only the polyline without faces changes between the two passes, so the extra command
        // 32958 depends on its 3D flag.
        plain->m_flags = threeD ? XPolyline::k3D : 0;
        doc.ClearSelection();
        doc.Select(plain);
        doc.Select(mesh);
        XRibbonContext c;
        ASSERT_TRUE(tool->BuildRibbonContext(c));
        // Only the three mesh commands are collected. Other buttons of the panel may change
        // without touching this test.
        std::vector<std::uint32_t> tail;
        for (const auto& button : c.FindPanel(33155)->buttons)
            if (button.command >= 32957 && button.command <= 32959) tail.push_back(button.command);
        EXPECT_EQ(tail, threeD ? (std::vector<std::uint32_t>{32957, 32958, 32959})
                               : (std::vector<std::uint32_t>{32957, 32959}));
    }
}

TEST_F(CmdToolTest, CalibrationPointFillsTheEditsAndAsksBeforeMeasuring) {
    std::map<std::uint32_t, std::string> edits;
    // The callback writes into a local map, so it is taken out again at the end of the test.
    CCmdTool::s_setRibbonEdit = [&](std::uint32_t id, const std::string& text) { edits[id] = text; };
    CDrawTool::SelectTool(CDrawTool::kCommand, CCmdTool::kOptCalibration);
    answers = {kIdNo};
    Point(12.3456, 7);
    // Coordinates are shown with three decimals, rounded: 12.3456 becomes 12.346.
    EXPECT_EQ(edits[CCmdTool::kEditX], "12.346");
    EXPECT_EQ(edits[CCmdTool::kEditY], "7.000");
    EXPECT_EQ(edits[CCmdTool::kEditZ], "0.000");
    // No leaves the command waiting for another point, while Cancel, queued for the second click,
    // ends it.
    EXPECT_FALSE(Ended());
    answers = {kIdCancel};
    Point(1, 1);
    EXPECT_TRUE(Ended());
    CCmdTool::s_setRibbonEdit = nullptr;
}

} // namespace
} // namespace kst::test

namespace kst::test {
namespace {

// The commands handed over by the code tool: merging two alignments and
// copying an object's metadata.
class CmdToolCodeTest : public ToolFixture {
protected:
    CmdToolCodeTest() {
        // A second alignment code beside the one the tests draw with as "BORD", so that a merge
        // can be tried between objects of different codes.
        Add("HAIE", CCode::kAlignment).GetDeport(0)->m_strPlan = "0";
        CCmdTool::RegisterInstance();
        // Queued answers are used in order, and No is given when none are left.
        previous = SetXMessageHandler([this](unsigned, const std::string& text) {
            messages.push_back(text);
            if (answers.empty()) return kIdNo;
            const int answer = answers.front();
            answers.pop_front();
            return answer;
        });
    }
    ~CmdToolCodeTest() override { SetXMessageHandler(previous); }
    XCode* Alignment(std::initializer_list<std::pair<double, double>> points, const char* code) {
        // Codes still open are closed first, so that the clicks begin a new object and do not
        // continue the last one.
        doc.CloseAllOpenCodes();
        Draw(code);
        for (const auto& point : points)
            Click(point.first, point.second);
        // Read while the code tool is still current. The switch to the selection tool on the next
        // line ends the drawing.
        XCode* object = tool->m_pCodeObject;
        CDrawTool::SelectTool(CDrawTool::kSelection);
        return object;
    }
    void StartMerge(XCode* source) {
        doc.ClearSelection();
        doc.Select(source);
        CDrawTool::SelectTool(CDrawTool::kCommand, CCmdTool::kOptMerge);
    }

    XMessageHandler previous;
    std::deque<int> answers;
    std::vector<std::string> messages;
};

TEST_F(CmdToolCodeTest, MergeTakesTheFirstNodeOfAnAlignmentOfTheSameCode) {
    XCode* source = Alignment({{0, 0}, {10, 0}}, "BORD");
    XCode* hedge = Alignment({{10, 20}, {20, 20}}, "HAIE");
    ASSERT_NE(source, nullptr);
    ASSERT_NE(hedge, nullptr);
    StartMerge(source);
    answers = {kIdYes};
    // The clicked node belongs to a "HAIE" object and the source is "BORD", so the tool asks
    // whether to go on. The queued Yes keeps the command alive.
    Click(10, 20);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(
        messages[0],
        "Vous devez sélection le premier vertex d'un objet BORD pour la fusion, Voulez-vous continuer?");
    EXPECT_EQ(CDrawTool::GetCurrentId(), CDrawTool::kCommand);
    EXPECT_EQ(doc.SnapOverride, CKestDoc::kSnapNone);
    // The same wrong object again, but the queue is empty, so the answer is No and the command
    // ends.
    Click(10, 20);
    EXPECT_EQ(CDrawTool::GetCurrentId(), CDrawTool::kSelection);

    XCode* next = Alignment({{10, 40}, {20, 40}}, "BORD");
    // Counted before the merge, since the source itself grows.
    const auto nodes = dynamic_cast<XAlignement*>(source)->GetNodeCount();
    StartMerge(source);
    messages.clear();
    Click(10, 40);
    EXPECT_TRUE(messages.empty());
    // The other alignment has two nodes and both are added, so its first node is kept and not
    // dropped as a duplicate.
    EXPECT_EQ(dynamic_cast<XAlignement*>(source)->GetNodeCount(), nodes + 2);
    // The merged object leaves the drawing, so the test does not read through this pointer after
    // the merge.
    EXPECT_FALSE(doc.IsInEntityList(next));
    EXPECT_EQ(CDrawTool::GetCurrentId(), CDrawTool::kSelection);
}

TEST_F(CmdToolCodeTest, MetadataIsCopiedOnceOntoThePickedObjectOfTheSameTable) {
    CCode& reg = Add("REG", CCode::kPoint);
    reg.m_strTable = "RESEAU";
    reg.m_nGeometrie = 1;
    reg.m_arrChamps = {"NOM:"};
    std::vector<std::unique_ptr<CShapeRecordDesc>> tables;
    tables.push_back(std::make_unique<CShapeRecordDesc>("RESEAU"));
    // The table has a single text field, NOM, which is the one field the code "REG" names.
    tables.back()->m_arrAttributes.push_back(std::make_unique<CShapeAttributeDesc>("NOM", kShapeString));
    doc.MergeShapeTables(tables);
    doc.m_nGenererFlags |= XCode::kOptionShapeDataAtFirstNode;
    // The editor is replaced by one that accepts the record as it stands, so no dialog opens when
    // the objects are made.
    XCode::SetShapeDataEditor([](XShape&, const std::vector<std::string>&) { return true; });
    std::vector<XCode*> objects;
    // Two observations of the same code at x = 1 and x = 30, far enough apart for a click to reach
    // only one of them.
    for (double x : {1.0, 30.0}) {
        auto visee = std::make_unique<CVisee>();
        visee->m_strStation = "S1";
        visee->m_strPoint = std::to_string(static_cast<int>(x));
        visee->m_strCode = "REG";
        visee->m_dXpt = x, visee->m_dYpt = 2;
        doc.AddVisee(visee, -1);
        doc.ApplyObservationCodes(doc.m_arrVisees.GetLast(), nullptr, false);
    }
    for (XEntity* e : doc.GetEntityList().Items())
        if (auto* o = dynamic_cast<XCode*>(e); o && o->GetShapeData()) objects.push_back(o);
    ASSERT_EQ(objects.size(), 2u);
    // The object near x = 1 is the source wherever it stands in the list, and the other one is the
    // target.
    XCode* source = objects[0]->GetShapeData() && objects[0]->GetVertex(1)[0] < 10 ? objects[0] : objects[1];
    XCode* target = source == objects[0] ? objects[1] : objects[0];
    // Only the source is given a value, so finding T12 in the target later proves that it was
    // copied.
    CShapeRecord::SetValueFromText(source->GetShapeData()->GetRecord()->m_arrFields[0], "T12");

    doc.ClearSelection();
    doc.Select(source);
    CDrawTool::SelectTool(CDrawTool::kCommand, CCmdTool::kOptMetadata);
    EXPECT_EQ(view.CommandLine().GetPrompt(), GetString(24471));
    // Nothing with metadata under the point: Yes waits for another.
    answers = {kIdYes, kIdYes};
    // No object lies here. The first Yes answers the question whether to go on.
    Click(80, 80);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "Aucun objet sélectionné avec des méta-données, voulez-vous continuer?");
    EXPECT_EQ(CDrawTool::GetCurrentId(), CDrawTool::kCommand);
    // On the second object the question is whether to copy, and the second Yes confirms it.
    Click(30, 2);
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[1], "Voulez-vous copier les méta-données depuis l'objet RESEAU vers l'objet RESEAU?");
    EXPECT_EQ(target->GetShapeData()->GetFieldTexts(), (std::vector<std::string>{"NOM:T12"}));
    EXPECT_EQ(CDrawTool::GetCurrentId(), CDrawTool::kSelection);
    // The editor is set for all objects, not for this fixture, so it is cleared for the tests that
    // follow.
    XCode::SetShapeDataEditor({});
}

TEST_F(CmdToolCodeTest, ASelectedCodedObjectOffersOnlyEraseAndCopy) {
    XCode* object = Alignment({{0, 0}, {10, 0}}, "BORD");
    doc.ClearSelection();
    doc.Select(object);
    CDrawTool::State().option = 0;
    XRibbonContext c;
    ASSERT_TRUE(static_cast<CCmdTool*>(CDrawTool::FindTool(CDrawTool::kCommand))->BuildRibbonContext(c));
    const XRibbonContext::Panel* commands = c.FindPanel(33155);
    ASSERT_NE(commands, nullptr);
    std::vector<std::uint32_t> ids;
    for (const auto& button : commands->buttons)
        ids.push_back(button.command);
    // Two plain lines get seven commands in this panel. A coded object keeps only these two of
    // them.
    EXPECT_EQ(ids, (std::vector<std::uint32_t>{6265, 6792}));
}

} // namespace
} // namespace kst::test
