// The enable and check state of the drawing view's commands: each row of the
// view's table against a state where its condition holds and one where it
// does not, the situations a surveyor meets (zoom kinds, constraint kinds, a
// drawing not generated yet, an instrument in station set-up), and the view
// answering the frame from its own document and tools.
#include "building/CReseau.h"
#include "building/sketch/XContrainte.h"
#include "building/sketch/XSommetReseau.h"
#include "document/CKestDoc.h"
#include "tests/common/TempDir.h"
#include "tests/document/FakeAppServices.h"
#include "tests/ui/UiTestApp.h"
#include "view/CCadView.h"
#include "view/CCadViewCommandUpdate.h"
#include "view/CDrawTool.h"
#include "view/ui/XCadViewWidget.h"

#include "platform/gui/Commands.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <vector>

namespace {

using State = XCadCommandState;

// A state in which no condition of the table is met by accident: no tool
// of the table current, no drawing, nothing selected.
State Neutral() {
    // The value -1 matches no tool and no option. Zero would not do, because tool 0 and option 0
    // both have rows in the table.
    State s;
    s.shape = -1;
    s.option = -1;
    return s;
}

// Says which half of a command's answer a case looks at: its tick or its enabled state.
enum Op { kCheck, kEnable };

struct Case {
    std::uint32_t id;
    Op op;
    std::function<void(State&)> before, after; // the condition fails, then holds
};

// Used where the neutral state already gives the wanted outcome, usually because the condition
// fails there.
void Nothing(State&) {}

// Sets the tool and its option together, so a case cannot inherit an option from elsewhere.
// Without a second argument the option is -1, which no kind matches.
std::function<void(State&)> Shape(int shape, int option = -1) {
    return [shape, option](State& s) {
        s.shape = shape;
        s.option = option;
    };
}

// Assigns the whole snap word and leaves exactly one bit set: bit 12 gives 0x1000.
std::function<void(State&)> SnapBit(int bit) {
    return [bit](State& s) { s.snapMode = static_cast<std::uint16_t>(1u << bit); };
}

// Builds pairs of states for the rows that have a condition. Each pair is kept as close as
// possible, so that a row reading the wrong field gives the wrong answer in at least one of the
// two. An id can appear twice, as 6704 does, once for its tick and once for its enabling.
std::vector<Case> TableCases() {
    std::vector<Case> c;
    // Object snap: the bit of the snap word; any other bit leaves it unticked.
    const std::pair<std::uint32_t, int> snaps[] = {{6829, 12}, {6825, 1},  {6826, 2},  {6827, 3},
                                                   {6823, 4},  {6824, 5},  {6831, 6},  {6833, 7},
                                                   {6830, 8},  {6828, 10}, {6832, 11}, {35236, 14}};
    for (const auto& [id, bit] : snaps) {
        // The failing state uses bit 1, except for the command that follows bit 1 itself, which is
        // given bit 2.
        const int other = bit == 1 ? 2 : 1;
        c.push_back({id, kCheck, SnapBit(other), SnapBit(bit)});
    }
    // The current tool.
    const std::pair<std::uint32_t, int> tools[] = {{6042, 0},  {6802, 1},   {6058, 4},   {6045, 5},
                                                   {6868, 18}, {34664, 29}, {6048, 100}, {6704, 15}};
    // The failing state has tool 0 current, except for the command of tool 0, which is tried with
    // tool 1.
    for (const auto& [id, shape] : tools)
        c.push_back({id, kCheck, Shape(shape == 0 ? 1 : 0), Shape(shape)});
    // The constraint kinds: the kind of another tool does not tick.
    const std::pair<std::uint32_t, int> kinds[] = {{1353, 0}, {6268, 2}, {6271, 3}, {6270, 4}, {6269, 5}};
    // The failing state has the same option value under the zoom tool, so a row that looked at the
    // option alone would be caught.
    for (const auto& [id, kind] : kinds)
        c.push_back({id, kCheck, Shape(CDrawTool::kZoom, kind), Shape(11, kind)});
    // Kind 1 belongs to two commands, 6272 and 6862. Both tick here because these states have no
    // constraint tool to tell them apart.
    c.push_back({6272, kCheck, Shape(11, 0), Shape(11, 1)});
    c.push_back({6862, kCheck, Shape(11, 0), Shape(11, 1)});
    // The zoom kinds: the constraint tool's option of the same value does not tick.
    const std::pair<std::uint32_t, int> zooms[] = {{6057, 0}, {6075, 1}, {825, 1},  {6053, 3},
                                                   {818, 3},  {6054, 4}, {6073, 5}, {820, 5},
                                                   {6074, 6}, {6274, 9}, {6281, 10}};
    // Some kinds have two commands: 6075 and 825 both follow kind 1, and 6053 and 818 both follow
    // kind 3.
    for (const auto& [id, kind] : zooms)
        c.push_back({id, kCheck, Shape(11, kind), Shape(CDrawTool::kZoom, kind)});
    // Display switches and toggles.
    c.push_back({6197, kCheck, Nothing, [](State& s) { s.showObservations = true; }});
    c.push_back({6198, kCheck, Nothing, [](State& s) { s.showKnownPoints = true; }});
    c.push_back({6199, kCheck, Nothing, [](State& s) { s.showStations = true; }});
    c.push_back({7151, kCheck, Nothing, [](State& s) { s.showContours = true; }});
    c.push_back({6133, kCheck, Nothing, [](State& s) { s.drawTraverseLegs = true; }});
    c.push_back({956, kCheck, Nothing, [](State& s) { s.codeEntry = true; }});
    for (int i = 0; i < 5; ++i) {
        // Each status command follows its own window, not its neighbour's.
        const int other = (i + 1) % 5;
        c.push_back({static_cast<std::uint32_t>(7154 + i), kCheck,
                     [other](State& s) { s.collectorWindows[other] = true; },
                     [i](State& s) { s.collectorWindows[i] = true; }});
    }
    for (int i = 0; i < 2; ++i) {
        // Command 34313 follows end 0 and 34314 follows end 1. The selection flags are set in both
        // states, so the only difference is which end is fixed, and a row reading the opposite end
        // would fail.
        c.push_back({static_cast<std::uint32_t>(34313 + i), kCheck,
                     [i](State& s) {
                         s.selection = s.firstIsConstraint = s.constraintEnds = true;
                         s.endFixed[1 - i] = true;
                     },
                     [i](State& s) {
                         s.selection = s.firstIsConstraint = s.constraintEnds = true;
                         s.endFixed[i] = true;
                     }});
    }
    // Enabling.
    for (std::uint32_t id : {6112u, 6099u, 6114u, 6115u, 6127u, 6107u, 6063u, 6105u, 6103u, 6126u, 6128u})
        c.push_back({id, kEnable, Nothing, [](State& s) { s.layerCount = 1; }});
    // Having layers is not enough for this command: with three of them it is still greyed in
    // drawing state 3.
    c.push_back({6078, kEnable, [](State& s) { s.layerCount = 3, s.drawingState = 3; },
                 [](State& s) { s.layerCount = 3; }});
    c.push_back({6055, kEnable, [](State& s) { s.drawingState = 2; }, [](State& s) { s.drawingState = 3; }});
    // Drawing state 3 is the same on both sides, so the change from mode 4 to mode 5 alone must
    // enable the command.
    c.push_back({6431, kEnable, [](State& s) { s.drawingState = 3, s.instrumentMode = 4; },
                 [](State& s) { s.drawingState = 3, s.instrumentMode = 5; }});
    // Here the instrument mode stays at 4 and the drawing state changes. Together with the
    // previous case this shows that mode 4 greys only while the drawing state is 3.
    c.push_back({6704, kEnable, [](State& s) { s.drawingState = 3, s.instrumentMode = 4; },
                 [](State& s) { s.drawingState = 0, s.instrumentMode = 4; }});
    c.push_back(
        {6941, kEnable, [](State& s) { s.instrumentMode = 6; }, [](State& s) { s.instrumentMode = 5; }});
    c.push_back({7075, kEnable, Nothing, [](State& s) { s.selection = true; }});
    c.push_back({1377, kEnable, Nothing, [](State& s) { s.selection = true; }});
    // A selection alone does not enable this one: its first object must be a constraint.
    c.push_back({6892, kEnable, [](State& s) { s.selection = true; },
                 [](State& s) { s.selection = s.firstIsConstraint = true; }});
    c.push_back({6893, kEnable, Nothing, [](State& s) { s.network = true; }});
    // A network that is present but not adjusted is the failing state, which separates this
    // command from 6893, where presence is enough.
    c.push_back({6891, kEnable, [](State& s) { s.network = true; },
                 [](State& s) { s.network = s.networkAdjusted = true; }});
    // Switching the interpretation off must not enable this command, and created nodes must. The
    // next command differs on the first point.
    c.push_back({6764, kEnable, [](State& s) { s.interpretGeocodif = false; },
                 [](State& s) { s.createdNodes = true; }});
    // The neutral state has to fail here, so it relies on the interpretation being on by default:
    // with it off, 4059 is enabled even without nodes.
    c.push_back({4059, kEnable, Nothing, [](State& s) { s.createdNodes = true; }});
    // This condition is reversed: the open link greys the command and the neutral state enables
    // it.
    c.push_back({34176, kEnable, [](State& s) { s.linkOpenOnCurrentDocument = true; }, Nothing});
    return c;
}

// Ids whose handler enables whatever the state, and those whose handler
// leaves the state alone.
const std::vector<std::uint32_t> kAlwaysEnabled = {6790,  6791,  6792,  6793,  6794, 1608,  34294,
                                                   6265,  1275,  1276,  1277,  2211, 34152, 847,
                                                   34053, 32957, 33000, 33057, 34194};
// These ids do have a handler, so the update call returns true for them, yet it sets neither an
// enabled state nor a tick.
const std::vector<std::uint32_t> kLeftAlone = {6795, 6797, 6796, 7159, 7160};

// Starts from a fresh update object, so what it holds afterwards was set by this one call. A
// missing handler is recorded as a failure, but the object is still returned and the loops go on
// to the next id.
platform::CommandUpdate Ask(std::uint32_t id, const State& s) {
    platform::CommandUpdate u(id);
    EXPECT_TRUE(UpdateCadViewCommand(s, u)) << id;
    return u;
}

// An empty result means the handler left that half unset. It equals neither true nor false, so a
// row that gives no answer fails both comparisons of its case. A tick counts as set only when its
// value is exactly 1.
std::optional<bool> Outcome(std::uint32_t id, Op op, const State& s) {
    const platform::CommandUpdate u = Ask(id, s);
    if (op == kEnable) return u.Enabled();
    if (!u.Check()) return std::nullopt;
    return *u.Check() == 1;
}

TEST(CadViewCommandUpdate, EachRowFollowsItsConditionAndNothingElse) {
    for (const Case& c : TableCases()) {
        State off = Neutral(), on = Neutral();
        c.before(off);
        c.after(on);
        EXPECT_EQ(Outcome(c.id, c.op, off), std::optional<bool>(false)) << c.id;
        EXPECT_EQ(Outcome(c.id, c.op, on), std::optional<bool>(true)) << c.id;
    }
    for (std::uint32_t id : kAlwaysEnabled) {
        // These values grey other commands, such as 6431, 6704 and 34176, so a handler that
        // wrongly shared one of their conditions would show here.
        State busy = Neutral();
        busy.drawingState = 3;
        busy.instrumentMode = 4;
        busy.linkOpenOnCurrentDocument = true;
        const platform::CommandUpdate u = Ask(id, busy);
        EXPECT_EQ(u.Enabled(), std::optional<bool>(true)) << id;
        EXPECT_FALSE(u.Check()) << id;
    }
    for (std::uint32_t id : kLeftAlone) {
        const platform::CommandUpdate u = Ask(id, Neutral());
        EXPECT_FALSE(u.Enabled()) << id;
        EXPECT_FALSE(u.Check()) << id;
    }
}

// Compares the ids of the view's table with those used by these tests, in both directions. A row
// added to or removed from the table therefore fails until the lists above follow.
TEST(CadViewCommandUpdate, TheTableHoldsTheListedCommandsAndNoOther) {
    std::set<std::uint32_t> listed(kAlwaysEnabled.begin(), kAlwaysEnabled.end());
    listed.insert(kLeftAlone.begin(), kLeftAlone.end());
    for (const Case& c : TableCases())
        listed.insert(c.id);
    std::set<std::uint32_t> rows;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> ranges;
    for (const XCadUpdateRow& r : CadViewUpdateRows()) {
        // A row covers the ids from first to last. Equal ends mean a single command, and wider
        // rows are kept apart because their inner ids are not listed one by one.
        if (r.first == r.last)
            rows.insert(r.first);
        else
            ranges.push_back({r.first, r.last});
    }
    using Range = std::pair<std::uint32_t, std::uint32_t>;
    EXPECT_EQ(ranges, (std::vector<Range>{{32957, 33057}}));
    // These three are samples from the one range, its two ends and an id inside it. They are taken
    // out because the range check has already accounted for them.
    listed.erase(33000);
    listed.erase(32957);
    listed.erase(33057);
    EXPECT_EQ(rows, listed);
    // The range's ends are its own, its neighbours have no handler.
    for (std::uint32_t id : {32956u, 33058u, 6048u + 1, 0u}) {
        // A return of false is how the call says that no row holds the id.
        platform::CommandUpdate u(id);
        EXPECT_FALSE(UpdateCadViewCommand(Neutral(), u)) << id;
    }
}

// The separate cases for 6704 each look at one half of the answer. Here one call must give both, a
// tick and a greyed state, so neither may hide the other.
TEST(CadViewCommandUpdate, ObjectTopographiqueIsTickedAndEnabledByOneHandler) {
    State s = Neutral();
    s.shape = CDrawTool::kCode;
    s.drawingState = 3;
    s.instrumentMode = 4;
    const platform::CommandUpdate u = Ask(6704, s);
    EXPECT_EQ(u.Check(), std::optional<int>(1));
    EXPECT_EQ(u.Enabled(), std::optional<bool>(false));
}

TEST(CadViewCommandUpdate, ZoomKindTwoTicksNoZoomButton) {
    State s = Neutral();
    s.shape = CDrawTool::kZoom;
    s.option = 2;
    // The expected value is 0 and not an absent tick: the handlers did answer, and the answer is
    // unticked.
    for (std::uint32_t id : {6057u, 6075u, 825u, 6053u, 818u, 6054u, 6073u, 820u, 6074u, 6274u, 6281u})
        EXPECT_EQ(Ask(id, s).Check(), std::optional<int>(0)) << id;
}

TEST(CadViewCommandUpdate, ConstraintKindOneTicksLinkOrAttachmentByTheToolsFlag) {
    State s = Neutral();
    s.shape = CCadView::kConstraintTool;
    s.option = 1;
    // From here the attachment flag decides. With it false 6272 ticks, and with it true 6862 does,
    // so exactly one of the two is ticked.
    s.hasConstraintTool = true;
    for (bool attachment : {false, true}) {
        s.constraintAttachment = attachment;
        EXPECT_EQ(Ask(6272, s).Check(), std::optional<int>(attachment ? 0 : 1));
        EXPECT_EQ(Ask(6862, s).Check(), std::optional<int>(attachment ? 1 : 0));
    }
    // No constraint tool to ask: both show the kind.
    s.hasConstraintTool = false;
    EXPECT_EQ(Ask(6272, s).Check(), std::optional<int>(1));
    EXPECT_EQ(Ask(6862, s).Check(), std::optional<int>(1));
}

TEST(CadViewCommandUpdate, StationSetUpWhileConnectedGreysSightingsAndObjectsButNotRecording) {
    State s = Neutral();
    // Layers are present, so the greyed 6078 at the end can only come from the drawing state and
    // not from an empty drawing.
    s.layerCount = 2;
    s.drawingState = 3;
    s.instrumentMode = 4;
    EXPECT_EQ(Ask(6431, s).Enabled(), std::optional<bool>(false));
    EXPECT_EQ(Ask(6704, s).Enabled(), std::optional<bool>(false));
    EXPECT_EQ(Ask(6941, s).Enabled(), std::optional<bool>(true));
    // Connected, the drawing may be generated again but not erased.
    EXPECT_EQ(Ask(6055, s).Enabled(), std::optional<bool>(true));
    EXPECT_EQ(Ask(6078, s).Enabled(), std::optional<bool>(false));
}

TEST(CadViewCommandUpdate, UndoKeyStaysEnabledWithoutInterpretation) {
    // Both commands react to created nodes, and this state has none, so only the interpretation
    // switch can make their answers differ.
    State s = Neutral();
    s.interpretGeocodif = false;
    EXPECT_EQ(Ask(4059, s).Enabled(), std::optional<bool>(true));
    // The undo of the last object needs a node, interpretation or not.
    EXPECT_EQ(Ask(6764, s).Enabled(), std::optional<bool>(false));
    s.interpretGeocodif = true;
    EXPECT_EQ(Ask(4059, s).Enabled(), std::optional<bool>(false));
}

// The view answering the frame from its own document, tools and options.
struct ViewCommandUpdate : ::testing::Test {
    // The current tool and its option are static and outlive a test, so they are set here and put
    // back in the destructor. The document is made the services' current one, which the link
    // condition compares with the view's own.
    ViewCommandUpdate() {
        kst::test::EnsureApplication();
        app.currentDoc = &doc;
        CDrawTool::SetCurrentId(CDrawTool::kSelection);
        CDrawTool::State().option = 0;
    }
    ~ViewCommandUpdate() override {
        CDrawTool::SetCurrentId(CDrawTool::kSelection);
        CDrawTool::State().option = 0;
    }
    kst::test::IsolatedUserFolders folders;
    FakeAppServices app;
    CKestDoc doc;
    CCadView view{&doc};
};

TEST_F(ViewCommandUpdate, WithoutLayersEveryTransformationOfTheDrawingIsGreyed) {
    // A site not set up yet (a new site gets layer "0" at once).
    ASSERT_EQ(doc.GetLayerCount(), 0);
    // The first eleven depend on the layer count alone. The last, 6078, also depends on the
    // drawing state, which nothing here has set to 3, so the new layer is enough to enable all
    // twelve.
    for (int id : {6112, 6099, 6114, 6115, 6127, 6107, 6063, 6105, 6103, 6126, 6128, 6078})
        EXPECT_FALSE(view.IsCommandEnabled(id)) << id;
    EXPECT_TRUE(view.IsCommandEnabled(6055));
    doc.OnNewDocument();
    ASSERT_EQ(doc.GetLayerCount(), 1);
    for (int id : {6112, 6099, 6114, 6115, 6127, 6107, 6063, 6105, 6103, 6126, 6128, 6078})
        EXPECT_TRUE(view.IsCommandEnabled(id)) << id;
    // A command without a handler in the view keeps its default.
    EXPECT_TRUE(view.IsCommandEnabled(57634));
    // The value -1 stands for no tick state at all, as distinct from 0 for unticked.
    EXPECT_EQ(view.CommandCheck(57634), -1);
}

TEST_F(ViewCommandUpdate, TicksFollowTheViewsSwitchesTheToolAndTheSnapWord) {
    view.m_bNumptVisee = 1;
    view.m_bNumptStation = 0;
    view.m_bContours = 0;
    EXPECT_EQ(view.CommandCheck(6197), 1);
    EXPECT_EQ(view.CommandCheck(6199), 0);
    EXPECT_EQ(view.CommandCheck(7151), 0);
    EXPECT_EQ(view.CommandCheck(6048), 1);
    CDrawTool::SetCurrentId(CDrawTool::kZoom);
    // Option 3 under the zoom tool ticks both commands of that kind, 6053 and 818, while 6054
    // waits for option 4.
    CDrawTool::State().option = 3;
    EXPECT_EQ(view.CommandCheck(6048), 0);
    EXPECT_EQ(view.CommandCheck(6053), 1);
    EXPECT_EQ(view.CommandCheck(818), 1);
    EXPECT_EQ(view.CommandCheck(6054), 0);
    // The standing snap kinds, and the one-shot kind while it waits for its point.
    doc.m_nSnapMode = 0x0042;
    // The word 0x0042 has bits 1 and 6 set, which are the bits of 6825 and 6831. Bit 2, that of
    // 6826, is clear.
    EXPECT_EQ(view.CommandCheck(6825), 1);
    EXPECT_EQ(view.CommandCheck(6831), 1);
    EXPECT_EQ(view.CommandCheck(6826), 0);
    // The override replaces the standing word and is not added to it: 0x0004 has only bit 2, so
    // 6826 ticks and 6825 loses its tick although its bit is still in m_nSnapMode.
    doc.SnapOverride = 0x0004;
    EXPECT_EQ(view.CommandCheck(6825), 0);
    EXPECT_EQ(view.CommandCheck(6826), 1);
}

TEST_F(ViewCommandUpdate, TheModesAndTheLinkOfTheCurrentDocumentDecide) {
    view.SetMode(4);
    EXPECT_TRUE(view.IsCommandEnabled(6941));
    view.SetMode(0);
    EXPECT_FALSE(view.IsCommandEnabled(6941));
    EXPECT_TRUE(view.IsCommandEnabled(34176));
    // The view's document is the current one at this point, so its running link greys the command.
    doc.m_linkInstrument.m_bRunning = true;
    EXPECT_FALSE(view.IsCommandEnabled(34176));
    // Another document's link does not grey this one's filter.
    CKestDoc other;
    // The link of the view's document is still running. Only the current document has changed, and
    // that alone enables the command again.
    app.currentDoc = &other;
    EXPECT_TRUE(view.IsCommandEnabled(34176));
    doc.m_linkInstrument.m_bRunning = false;
    app.options.m_bInterpretGeocodif = 0;
    EXPECT_TRUE(view.IsCommandEnabled(4059));
    app.options.m_bInterpretGeocodif = 1;
    EXPECT_FALSE(view.IsCommandEnabled(4059));
}

TEST_F(ViewCommandUpdate, AConnectedInstrumentInStationSetUpGreysSightingsButRecords) {
    // The drawing state must be 3 for mode 4 to grey these commands, so it is set before the mode
    // is tried.
    view.SetDrawingState(3);
    view.SetMode(4);
    EXPECT_FALSE(view.IsCommandEnabled(6431));
    EXPECT_FALSE(view.IsCommandEnabled(6704));
    EXPECT_TRUE(view.IsCommandEnabled(6941));
    view.SetMode(5);
    EXPECT_TRUE(view.IsCommandEnabled(6431));
    EXPECT_TRUE(view.IsCommandEnabled(6704));
    view.SetDrawingState(2);
    EXPECT_FALSE(view.IsCommandEnabled(6055));
}

TEST_F(ViewCommandUpdate, TheCollectorsWindowsAndTheTraverseOptionAreTicked) {
    // The window value only has to be other than zero to tick its command. The four other commands
    // stay at 0, so each one reads its own field.
    doc.m_linkInstrument.Tsm.TacStatusWnd = 0x2A;
    EXPECT_EQ(view.CommandCheck(7155), 1);
    for (int id : {7154, 7156, 7157, 7158})
        EXPECT_EQ(view.CommandCheck(id), 0) << id;
    // The first window is still set, and the last command now ticks for its own.
    doc.m_linkInstrument.Tsm.PhoneWnd = 0x2B;
    EXPECT_EQ(view.CommandCheck(7158), 1);
    app.options.m_bDrawPolygonalDiagram = 0;
    EXPECT_EQ(view.CommandCheck(6133), 0);
    app.options.m_bDrawPolygonalDiagram = 1;
    EXPECT_EQ(view.CommandCheck(6133), 1);
}

TEST_F(ViewCommandUpdate, TheSelectedConstraintsEndVerticesAreTicked) {
    doc.OnNewDocument();
    CReseau& network = *doc.GetCurReseau();
    double a[2] = {0, 0}, b[2] = {4, 0};
    // The order of this list matters later: entry 0 is the end followed by 34313 and entry 1 the
    // end followed by 34314.
    std::vector<XSommetReseau*> ends{network.GetOrCreateSommet(a), network.GetOrCreateSommet(b)};
    auto* wall = new XContrainte(XContrainte::kDistance, &ends, &network);
    network.AddContrainte(wall);
    // The constraint is already in the network but not selected, which shows that the selection
    // decides and not mere presence.
    EXPECT_FALSE(view.IsCommandEnabled(6892));
    EXPECT_EQ(view.CommandCheck(34313), 0);
    doc.AddToSelection(wall, nullptr, false, 0);
    ASSERT_EQ(doc.GetSelection().GetCount(), 1);
    EXPECT_TRUE(view.IsCommandEnabled(6892));
    EXPECT_TRUE(view.IsCommandEnabled(7075));
    // Only the second end is fixed, so 34314 ticks and 34313 stays unticked.
    ends[1]->m_bFixed = 1;
    EXPECT_EQ(view.CommandCheck(34313), 0);
    EXPECT_EQ(view.CommandCheck(34314), 1);
    // The network: present, and restorable once solved.
    EXPECT_TRUE(view.IsCommandEnabled(6893));
    EXPECT_FALSE(view.IsCommandEnabled(6891));
    // The flag is set directly, without a solve, to show that this field is what enables 6891.
    network.m_bSolved = true;
    EXPECT_TRUE(view.IsCommandEnabled(6891));
}

// The view's window does not run a command the view greys, whatever sent it
// (a key, a button not refreshed yet).
TEST(ViewWindowCommandUpdate, AGreyedCommandDoesNotRun) {
    kst::test::EnsureApplication();
    kst::test::IsolatedUserFolders folders;
    FakeAppServices app;
    CKestDoc doc;
    // Replaces the view's own handling by a log, so a test can see which commands got through the
    // window without running them.
    struct Recording : CCadView {
        using CCadView::CCadView;
        bool OnCommand(int command) override {
            run.push_back(command);
            return true;
        }
        std::vector<int> run;
    };
    auto owned = std::make_unique<Recording>(&doc);
    // The window takes over the view, so this plain pointer is kept for reading the log and stays
    // valid while the window lives.
    Recording* view = owned.get();
    XCadViewWidget window(std::move(owned));
    // Sends what a clicked button would send, with no control behind it, so the window has only
    // the command id to go by.
    const auto click = [&](std::uint32_t id) {
        return window.OnCommand(platform::MakeCommand(id, platform::kNotifyClicked), nullptr);
    };
    // The site has no layer yet, so 6063 is greyed: the window returns false and the view is not
    // called, as the log shows afterwards.
    EXPECT_FALSE(click(6063));
    EXPECT_TRUE(click(57634)); // no handler of the view's table: its default
    EXPECT_EQ(view->run, std::vector<int>{57634});
    doc.OnNewDocument();
    // Nothing refreshed a button in between. The same click now passes because the window asks for
    // the state when the command arrives, and the new site has its layer.
    EXPECT_TRUE(click(6063));
    EXPECT_EQ(view->run, (std::vector<int>{57634, 6063}));
}

} // namespace
