// Selection sets of a view (point, window, crossing, fence and polygons,
// compared with shapely on random drawings), the polygon tracker's
// self-intersection test, the typed input of the console, and the object
// snap points and the editor's snap rule.
#include "platform/drawing/Editor.h"
#include "platform/drawing/GsDevice.h"
#include "platform/drawing/GsView.h"
#include "platform/drawing/OsnapPoints.h"
#include "platform/drawing/SelectionSet.h"
#include "platform/drawing/SelectionTrackers.h"
#include "platform/drawing/UserInput.h"
#include "tests/common/PeerCommand.h"
#include "tests/common/TempDir.h"
#include "tests/platform/DrawingTestSupport.h"

#include <gtest/gtest.h>

#include <deque>
#include <random>
#include <set>

using namespace platform::drawing;

namespace {

// Checks the answers of the selection, tracker, console and snap code against positions worked out
// by hand, and for random drawings against shapely. Entities to be selected are appended to model
// space, then looked at through a plan view where one unit is one pixel, so a pick box can be read
// in drawing units. The console tests replace the user by a queue of scripted answers, which reach
// the code under test as returned points or as exceptions. InputLoop keeps its pump and its
// closing state between calls, so the test that sets them must put them back.
ObjectId Add(Database& db, std::unique_ptr<DbEntity> e) {
    return db.Open<BlockTableRecord>(db.ModelSpaceId(), OpenMode::ForWrite)->AppendEntity(std::move(e));
}

ObjectId AddLine(Database& db, Point3d a, Point3d b) {
    return Add(db, std::make_unique<DbLine>(a, b));
}

ObjectId AddPolyline(Database& db, const std::vector<Point2d>& points) {
    auto pl = std::make_unique<DbPolyline>();
    for (const Point2d& p : points)
        pl->AddVertex(p);
    return Add(db, std::move(pl));
}

// A plan view of (0, 0)-(1000, 1000) on 1000 x 1000 pixels.
GsView PlanView() {
    GsView view;
    view.SetViewport(0, 0, 1000, 1000);
    view.SetView({500, 500, 100}, {500, 500, 0}, {0, 1, 0}, 1000, 1000);
    return view;
}

// Handles are what the peer script echoes, and a set makes the comparison independent of the order
// in which each side finds the entities.
std::set<std::uint64_t> Handles(const SelectionSet& set) {
    std::set<std::uint64_t> out;
    for (ObjectId id : set.Ids())
        out.insert(id.GetHandle());
    return out;
}

// A ring needs at least one point, since the first is written again at the end to close it. The
// points (0,0), (1,0), (0,1) give POLYGON((0 0,1 0,0 1,0 0)).
std::string Wkt(const std::vector<Point2d>& points, bool ring) {
    std::ostringstream out;
    // Seventeen digits bring a double back exactly from text, so shapely judges the same
    // coordinates as the program.
    out.precision(17);
    out << (ring ? "POLYGON((" : "LINESTRING(");
    for (size_t i = 0; i < points.size(); ++i)
        out << (i ? "," : "") << points[i].x() << " " << points[i].y();
    if (ring) out << "," << points[0].x() << " " << points[0].y() << ")";
    out << ")";
    return out.str();
}

} // namespace

TEST(DrawingSelection, RandomDrawingSelectsWhatShapelyFinds) {
    if (!kst::test::HasShapely()) GTEST_SKIP() << "python3-shapely is not installed (tools/install-deps installs it)";
    Database db;
    // The fixed seed repeats the same drawing from run to run with a given standard library, so a
    // mismatch can be reproduced.
    std::mt19937 rng(27);
    std::uniform_real_distribution<double> at(0, 1000), step(-80, 80);
    std::vector<std::pair<ObjectId, std::vector<Point2d>>> shapes;
    for (int i = 0; i < 1000; ++i) {
        std::vector<Point2d> points{{at(rng), at(rng)}};
        // Odd turns make two points, even turns two to five.
        const int n = i % 2 ? 2 : 2 + static_cast<int>(rng() % 4);
        for (int k = 1; k < n; ++k)
            points.push_back(points.back() + Point2d(step(rng), step(rng)));
        // The parity is tested again because an even turn may also draw two points. That shape
        // stays a polyline, so polylines of a single segment are covered too.
        const ObjectId id = n == 2 && i % 2 ? AddLine(db, {points[0].x(), points[0].y(), 0},
                                                      {points[1].x(), points[1].y(), 0})
                                            : AddPolyline(db, points);
        shapes.emplace_back(id, points);
    }
    const std::vector<Point2d> window{{200, 300}, {600, 300}, {600, 700}, {200, 700}};
    // A concave polygon, so that a line may leave and come back.
    const std::vector<Point2d> polygon{{150, 150}, {850, 200}, {500, 450},
                                       {800, 800}, {300, 850}, {420, 500}};
    const std::vector<Point2d> fence{{50, 900}, {500, 100}, {950, 600}, {300, 980}};

    kst::test::TempDir dir;
    {
        // The inner scope closes the stream, which flushes it, before the script reads the file.
        std::ofstream out(dir / "shapes.txt");
        for (const auto& [id, points] : shapes)
            out << id.GetHandle() << "\t" << Wkt(points, false) << "\n";
    }
    // The stream is a temporary and closes at the end of this statement, so the script is complete
    // when it is run. The window modes ask for shapes within the area, the crossing modes and the
    // fence for shapes that intersect it. Each test prints one line, its name and then the handles
    // hit.
    std::ofstream(dir / "check.py")
        << "import sys\n"
           "from shapely import wkt\n"
           "rows = [l.rstrip('\\n').split('\\t') for l in open(sys.argv[1])]\n"
           "shapes = [(h, wkt.loads(t)) for h, t in rows]\n"
           "tests = [('window', '"
        << Wkt(window, true)
        << "', 'within'),\n"
           "         ('crossing', '"
        << Wkt(window, true)
        << "', 'intersects'),\n"
           "         ('wpoly', '"
        << Wkt(polygon, true)
        << "', 'within'),\n"
           "         ('cpoly', '"
        << Wkt(polygon, true)
        << "', 'intersects'),\n"
           "         ('fence', '"
        << Wkt(fence, false)
        << "', 'intersects')]\n"
           "for name, text, rule in tests:\n"
           "    s = wkt.loads(text)\n"
           "    hit = [h for h, g in shapes if (g.within(s) if rule == 'within' else g.intersects(s))]\n"
           "    print(name, ' '.join(hit))\n";
    const auto peer = kst::test::RunCommand("/usr/bin/python3 " + (dir / "check.py").string() + " " +
                                            (dir / "shapes.txt").string());
    ASSERT_EQ(peer.status, 0) << peer.output;
    std::map<std::string, std::set<std::uint64_t>> expected;
    std::istringstream lines(peer.output);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        std::string name;
        words >> name;
        // Reading stops at the end of the line. A test without hits gets no entry here; the lookup
        // below then creates an empty set, and the size check fails.
        for (std::uint64_t h; words >> h;)
            expected[name].insert(h);
    }
    auto world = [](const std::vector<Point2d>& v) {
        std::vector<Point3d> out;
        for (const Point2d& p : v)
            out.emplace_back(p.x(), p.y(), 0);
        return out;
    };
    const GsView view = PlanView();
    // The box modes take two opposite corners where the polygon modes take the whole outline.
    // These must stay the corners of the window rectangle given to shapely above.
    const std::vector<Point3d> corners{{200, 300, 0}, {600, 700, 0}};
    const std::map<std::string, SelectionSet> ours{
        {"window", SelectionSet::Select(db, view, corners, SelectionMode::kWindow)},
        {"crossing", SelectionSet::Select(db, view, corners, SelectionMode::kCrossing)},
        {"wpoly", SelectionSet::Select(db, view, world(polygon), SelectionMode::kWindowPolygon)},
        {"cpoly", SelectionSet::Select(db, view, world(polygon), SelectionMode::kCrossingPolygon)},
        {"fence", SelectionSet::Select(db, view, world(fence), SelectionMode::kFence)},
    };
    for (const auto& [name, set] : ours) {
        EXPECT_EQ(Handles(set), expected[name]) << name;
        // The drawing is not so sparse that an empty answer could agree by chance.
        EXPECT_GT(expected[name].size(), 10u) << name;
    }
}

TEST(DrawingSelection, PointPicksWithinThePickBoxAndModesNeedTheirPoints) {
    Database db;
    const ObjectId line = AddLine(db, {100, 100, 0}, {200, 100, 0});
    AddLine(db, {100, 300, 0}, {200, 300, 0});
    const GsView view = PlanView(); // one pixel a unit
    // The pick at y = 103 is exactly 3 pixels from the line at y = 100 and still hits it; the next
    // one, 4.5 away, does not.
    EXPECT_EQ(SelectionSet::Select(db, view, {{150, 103, 0}}, SelectionMode::kPoint, 3).Ids(),
              std::vector<ObjectId>{line});
    EXPECT_TRUE(SelectionSet::Select(db, view, {{150, 104.5, 0}}, SelectionMode::kPoint, 3).IsEmpty());
    // Too few points select nothing.
    EXPECT_TRUE(SelectionSet::Select(db, view, {{0, 0, 0}, {1000, 1000, 0}}, SelectionMode::kWindowPolygon)
                    .IsEmpty());
    EXPECT_TRUE(SelectionSet::Select(db, view, {{0, 0, 0}}, SelectionMode::kFence).IsEmpty());
    // A box from right to left crosses, from left to right is a window.
    EXPECT_EQ(SelectionSet::Select(db, view, {{150, 50, 0}, {250, 150, 0}}, SelectionMode::kBox).Count(), 0u);
    EXPECT_EQ(SelectionSet::Select(db, view, {{250, 50, 0}, {150, 150, 0}}, SelectionMode::kBox).Count(), 1u);
    // An entity on a layer that is off is never selected.
    db.Open<LayerTableRecord>(db.Open<SymbolTable>(db.LayerTableId())->GetAt("0"), OpenMode::ForWrite)
        ->SetIsOff(true);
    // The box covers both lines, which lie on layer "0" as no other was set, so only the layer's
    // state can keep them out.
    EXPECT_TRUE(
        SelectionSet::Select(db, view, {{0, 0, 0}, {1000, 1000, 0}}, SelectionMode::kCrossing).IsEmpty());
}

TEST(DrawingSelection, BlockReferenceIsSelectedWithThePathToTheEntityHit) {
    Database db;
    ObjectId blockId, second;
    {
        auto blocks = db.Open<SymbolTable>(db.BlockTableId(), OpenMode::ForWrite);
        auto record = std::make_unique<BlockTableRecord>();
        record->SetName("B");
        blockId = blocks->Add(std::move(record));
    }
    {
        auto block = db.Open<BlockTableRecord>(blockId, OpenMode::ForWrite);
        block->AppendEntity(std::make_unique<DbLine>(Point3d(0, 0, 0), Point3d(10, 0, 0)));
        second = block->AppendEntity(std::make_unique<DbLine>(Point3d(0, 50, 0), Point3d(10, 50, 0)));
    }
    // The block's lines now lie at y = 100 and y = 150, for x from 100 to 110.
    const ObjectId ref = Add(db, std::make_unique<DbBlockReference>(Point3d(100, 100, 0), blockId));
    const GsView view = PlanView();
    const SelectionSet set = SelectionSet::Select(db, view, {{105, 150, 0}}, SelectionMode::kPoint, 2);
    ASSERT_EQ(set.Count(), 1u);
    EXPECT_EQ(set.Objects()[0].id, ref);
    // The object selected is the reference in model space, while the path goes on from it to the
    // line inside the block. The pick at (105, 150) is on the second line, not the first.
    EXPECT_EQ(set.Objects()[0].path, (std::vector<ObjectId>{ref, second}));
    // A window must hold the whole reference.
    EXPECT_TRUE(
        SelectionSet::Select(db, view, {{90, 140, 0}, {120, 160, 0}}, SelectionMode::kWindow).IsEmpty());
    // The window before began at y = 140 and left out the line at y = 100. This one, from 90 to
    // 160, holds both.
    EXPECT_EQ(SelectionSet::Select(db, view, {{90, 90, 0}, {120, 160, 0}}, SelectionMode::kWindow).Count(),
              1u);
}

TEST(DrawingSelection, PolygonTrackerRefusesAnEdgeThatCrossesAnother) {
    const std::vector<Point3d> three{{0, 0, 0}, {100, 0, 0}, {100, 100, 0}};
    // Crossing the first edge (0,0)-(100,0) on the way from (100,100).
    EXPECT_TRUE(PolygonSelectionTracker::WouldSelfIntersect(three, {50, -50, 0}));
    // This point completes a square. Its edges meet only at shared corners, and such contact does
    // not count as crossing.
    EXPECT_FALSE(PolygonSelectionTracker::WouldSelfIntersect(three, {0, 100, 0}));
    // The closing edge may cross too: (150,50) closes through (0,0) across (100,0)-(100,100).
    EXPECT_TRUE(PolygonSelectionTracker::WouldSelfIntersect(three, {150, 50, 0}));
    // Two points and a third never cross; turning straight back does.
    EXPECT_FALSE(PolygonSelectionTracker::WouldSelfIntersect({{0, 0, 0}, {10, 0, 0}}, {5, 5, 0}));
    // The new edge lies on top of the first one, from (10, 0) back to (5, 0), and an overlap
    // counts as a crossing.
    EXPECT_TRUE(PolygonSelectionTracker::WouldSelfIntersect({{0, 0, 0}, {10, 0, 0}}, {5, 0, 0}));

    // The tracker's drawables are added and removed on a device that has no database.
    GsDevice device(nullptr);
    std::vector<Point3d> points{{0, 0, 0}, {10, 0, 0}};
    // The tracker goes on reading this vector after construction, so the vector must outlive it.
    PolygonSelectionTracker tracker(points);
    EXPECT_TRUE(tracker.AddDrawables(device));
    tracker.SetValue({5, 5, 0});
    // Two fixed points and the moving one set by SetValue make three.
    EXPECT_EQ(tracker.Outline().size(), 3u);
    points.push_back({10, 10, 0});
    EXPECT_EQ(tracker.Outline().size(), 4u); // it follows the caller's points
    tracker.RemoveDrawables(device);
}

namespace {
// A console that answers from a script: a point, a text, or Escape.
struct ScriptIO : UserIO {
    // Functions rather than values, since an answer may either return a point or throw typed text.
    // With the queue empty GetPoint throws InputCancel, so code that asks once too often ends
    // instead of waiting.
    std::deque<std::function<Point3d()>> answers;
    std::vector<std::string> prompts, output;
    Point3d GetPoint(const std::string& prompt, std::uint32_t, PointTracker*) override {
        prompts.push_back(prompt);
        if (answers.empty()) throw InputCancel();
        // The function is copied out first, because pop_front destroys the one in the queue.
        auto next = answers.front();
        answers.pop_front();
        return next();
    }
    // Takes its answer from the same queue through GetPoint and turns the text thrown as
    // InputOther into the returned string. A point in the queue gives an empty string, and other
    // exceptions pass through to the caller.
    std::string GetString(const std::string& prompt, std::uint32_t o, StringTracker*) override {
        try {
            GetPoint(prompt, o, nullptr);
        } catch (const InputOther& text) {
            return text.Text();
        }
        return {};
    }
    void PutString(const std::string& text) override { output.push_back(text); }
    void Text(std::string t) {
        // The return type must be written out: a lambda that only throws would be deduced as void,
        // which does not fit the queue's function type.
        answers.push_back([t]() -> Point3d { throw InputOther(t); });
    }
    void Point(Point3d p) {
        answers.push_back([p] { return p; });
    }
};
} // namespace

TEST(DrawingConsole, TypedAnswersBecomeKeywordsEmptyInputOrOtherInput) {
    EXPECT_EQ(MatchKeyword(Editor::kZoomKeywords, "f"), 6);
    // Case is ignored. A lone "e" goes to index 5, so the keyword at index 3 is reached here with
    // two letters.
    EXPECT_EQ(MatchKeyword(Editor::kZoomKeywords, "ET"), 3);
    EXPECT_EQ(MatchKeyword(Editor::kZoomKeywords, "e"), 5);
    EXPECT_EQ(MatchKeyword(Editor::kZoomKeywords, "d"), -1); // DYnamique needs two letters
    EXPECT_EQ(MatchKeyword("Undo", "undo"), 0);
    // Text that runs on past the end of the keyword does not match.
    EXPECT_EQ(MatchKeyword("Undo", "undone"), -1);

    // The calls below use up these five answers in order, one each, so adding or moving a call
    // shifts the answers of those after it.
    ScriptIO io;
    io.Text("u");
    io.Text("");
    io.Text("");
    io.Text("abc");
    io.Point({1, 2, 3});
    try {
        RequestPoint(io, "p", 0, "Undo");
        // Reached only if RequestPoint returns instead of throwing the keyword.
        FAIL();
    } catch (const InputKeyword& k) {
        EXPECT_EQ(k.Index(), 0);
        EXPECT_EQ(k.Keyword(), "Undo");
    }
    EXPECT_THROW(RequestPoint(io, "p", kInputReturnEmpty, "Undo"), InputEmpty);
    // Without the option an empty answer is other input, with its (empty) text.
    EXPECT_THROW(RequestPoint(io, "p", 0, "Undo"), InputOther);
    // AskPoint reports the outcome as a value with a kind, where RequestPoint throws for typed
    // text.
    const InputAnswer text = AskPoint(io, "p", 0, "Undo");
    EXPECT_EQ(text.kind, InputAnswer::Text);
    EXPECT_EQ(text.text, "abc");
    EXPECT_EQ(RequestPoint(io, "p", 0, ""), Point3d(1, 2, 3));
    // The script has run out, and the cancel from the console comes through RequestPoint.
    EXPECT_THROW(RequestPoint(io, "p", 0, ""), InputCancel);
}

TEST(DrawingConsole, MacroWordsAnswerFirstThenTheConsole) {
    ScriptIO io;
    io.Point({7, 8, 0});
    // The first word names the command and is not given as an answer. The double space before "f"
    // does not produce an empty answer either.
    MacroInput macro("zoom 2x  f", &io);
    EXPECT_EQ(MacroInput::CommandName("  zoom 2x "), "zoom");
    EXPECT_EQ(AskPoint(macro, "a", 0, "").text, "2x");
    EXPECT_EQ(RequestString(macro, "b", 0, ""), "f");
    EXPECT_FALSE(macro.HasInput());
    // With the macro's words used up, the request is passed on to the console behind it.
    EXPECT_EQ(macro.GetPoint("c", 0, nullptr), Point3d(7, 8, 0));
    // The first two requests never reached the console, which was only sent their prompts and
    // answers as output.
    EXPECT_EQ(io.prompts, std::vector<std::string>{"c"});
    EXPECT_EQ(io.output, (std::vector<std::string>{"a 2x", "b f"}));
}

TEST(DrawingConsole, LoopEndsByCancelWhenTheConsoleGoesOrTheApplicationCloses) {
    int turns = 0;
    auto alive = std::make_shared<bool>(true);
    // The condition passed to Wait is never true, so only the cleared flag can end the loop, and
    // it does so on the third turn.
    InputLoop::SetPump([&] {
        if (++turns == 3) *alive = false;
        return true;
    });
    EXPECT_THROW(InputLoop::Wait(alive, [] { return false; }), InputCancel);
    EXPECT_EQ(turns, 3);
    *alive = true;
    turns = 0;
    // The flag is true again, so this time the end comes from the pump, which returns false on its
    // second turn.
    InputLoop::SetPump([&] { return ++turns < 2; });
    EXPECT_THROW(InputLoop::Wait(alive, [] { return false; }), InputCancel);
    bool answered = false;
    // The assignment also yields true, so the pump asks to go on while the condition becomes true.
    InputLoop::SetPump([&] { return answered = true; });
    EXPECT_NO_THROW(InputLoop::Wait(alive, [&] { return answered; }));
    InputLoop::RequestClose();
    // A requested close wins even though the condition is already met.
    EXPECT_THROW(InputLoop::Wait(alive, [] { return true; }), InputCancel);
    // The closing state would cancel later waits in the same process. The pump must go too, as its
    // lambda refers to locals of this test.
    InputLoop::ResetClosing();
    InputLoop::SetPump(nullptr);
}

TEST(DrawingConsole, ZoomFactors) {
    struct Case {
        const char* text;
        bool ok;
        double factor;
    } cases[] = {{"2", true, 2},    {"2x", true, 2},  {"2X", true, 2}, {".25", true, 0.25},
                 {"2xp", false, 0}, {"2y", false, 0}, {"x", false, 0}, {"", false, 0}};
    for (const Case& c : cases) {
        double f = 0;
        EXPECT_EQ(ParseZoomFactor(c.text, f), c.ok) << c.text;
        // The factor is compared only on success; nothing is required of it when the text is
        // refused.
        if (c.ok) {
            EXPECT_DOUBLE_EQ(f, c.factor) << c.text;
        }
    }
}

TEST(DrawingSnap, StandardEntitiesGiveTheirPointsByKind) {
    Database db;
    DbLine line({0, 0, 0}, {10, 0, 0});
    auto arc = std::make_unique<DbArc>();
    arc->SetCenter({0, 0, 0});
    arc->SetRadius(5);
    arc->SetStartAngle(0);
    arc->SetEndAngle(std::numbers::pi / 2);
    DbCircle circle;
    circle.SetCenter({100, 0, 0});
    circle.SetRadius(10);
    DbPolyline pl;
    pl.AddVertex({0, 0}, 1); // a half circle to (10, 0), below the chord
    pl.AddVertex({10, 0});
    DbPoint node({3, 4, 0});

    // A null last means that no point was given before, which matters to the kinds drawn from such
    // a point, perpendicular and tangent.
    auto points = [](const DbEntity& e, OsnapKind k, Point3d pick, const Point3d* last = nullptr) {
        std::vector<Point3d> out;
        GetOsnapPoints(e, k, pick, last, out);
        return out;
    };
    const Point3d origin(0, 0, 0);
    EXPECT_EQ(points(line, OsnapKind::kEnd, origin).size(), 2u);
    EXPECT_EQ(points(line, OsnapKind::kMiddle, origin), std::vector<Point3d>{Point3d(5, 0, 0)});
    EXPECT_EQ(points(line, OsnapKind::kNearest, {4, 3, 0}), std::vector<Point3d>{Point3d(4, 0, 0)});
    const Point3d last(7, 9, 0);
    // The foot is dropped from the previous point (7, 9), not from the pick at the origin.
    EXPECT_EQ(points(line, OsnapKind::kPerpendicular, origin, &last), std::vector<Point3d>{Point3d(7, 0, 0)});
    EXPECT_TRUE(points(line, OsnapKind::kPerpendicular, origin).empty()); // no previous point
    EXPECT_TRUE(points(line, OsnapKind::kQuadrant, origin).empty());
    EXPECT_TRUE(points(line, OsnapKind::kIntersection, origin).empty());

    const auto mid = points(*arc, OsnapKind::kMiddle, origin);
    ASSERT_EQ(mid.size(), 1u);
    // The quarter arc has its middle at 45 degrees, about (3.54, 3.54) for a radius of 5.
    EXPECT_NEAR(mid[0].x(), 5 / std::sqrt(2.0), 1e-9);
    EXPECT_NEAR(mid[0].y(), 5 / std::sqrt(2.0), 1e-9);
    EXPECT_EQ(points(*arc, OsnapKind::kCenter, origin), std::vector<Point3d>{origin});
    // A nearest point off the arc's range gives nothing.
    EXPECT_TRUE(points(*arc, OsnapKind::kNearest, {-3, -3, 0}).empty());

    const Point3d outside(100, 20, 0);
    const auto tangents = points(circle, OsnapKind::kTangent, origin, &outside);
    ASSERT_EQ(tangents.size(), 2u);
    // Each point is tested by what makes it a tangent point, whatever the order: it lies on the
    // circle, and the radius there is at right angles to the line from the outside point.
    for (const Point3d& t : tangents) {
        EXPECT_NEAR((t - circle.Center()).norm(), 10, 1e-9);
        EXPECT_NEAR((t - circle.Center()).dot(outside - t), 0, 1e-9);
    }
    // Of the two points where the vertical through the centre meets the circle, only the one on
    // the near side is given, not (100, -10).
    EXPECT_EQ(points(circle, OsnapKind::kPerpendicular, origin, &outside),
              std::vector<Point3d>{Point3d(100, 10, 0)});

    // The bulge of 1 makes a half circle on a chord of 10, so the radius is 5, the centre (5, 0)
    // and the middle of the arc (5, -5).
    const auto plMid = points(pl, OsnapKind::kMiddle, origin);
    ASSERT_EQ(plMid.size(), 1u);
    EXPECT_NEAR(plMid[0].x(), 5, 1e-9);
    EXPECT_NEAR(plMid[0].y(), -5, 1e-9);
    const auto plCenter = points(pl, OsnapKind::kCenter, origin);
    ASSERT_EQ(plCenter.size(), 1u);
    EXPECT_NEAR((plCenter[0] - Point3d(5, 0, 0)).norm(), 0, 1e-9);
    EXPECT_EQ(points(node, OsnapKind::kNode, origin), std::vector<Point3d>{Point3d(3, 4, 0)});
}

TEST(DrawingSnap, EditorTakesTheNearestEnabledCandidateInTheBox) {
    Database db;
    AddLine(db, {100, 100, 0}, {200, 100, 0});
    GsDevice device(&db);
    device.SetOutputRect(0, 0, 1000, 1000);
    // One unit is again one pixel, so the pick box of 5 reaches 5 units.
    device.ActiveView().SetView({500, 500, 100}, {500, 500, 0}, {0, 1, 0}, 1000, 1000);
    Editor editor;
    editor.Initialize(&device, &db);
    editor.SetPickBox(5);
    editor.SetSnapModes(Editor::Bit(OsnapKind::kEnd) | Editor::Bit(OsnapKind::kMiddle));
    editor.EnableSnap(true);
    Point3d p(103, 102, 0);
    // Snap replaces the point passed in. The line's end is 3 and 2 units away here, and its middle
    // is far outside the box.
    EXPECT_TRUE(editor.Snap(p, nullptr));
    EXPECT_EQ(p, Point3d(100, 100, 0));
    p = {152, 97, 0};
    EXPECT_TRUE(editor.Snap(p, nullptr));
    EXPECT_EQ(p, Point3d(150, 100, 0));
    p = {130, 100, 0}; // no enabled candidate within 5 pixels
    // The point is on the line, but the nearest end is 30 away and the middle 20. On failure the
    // point keeps its value.
    EXPECT_FALSE(editor.Snap(p, nullptr));
    EXPECT_EQ(p, Point3d(130, 100, 0));
    editor.SetSnapModes(Editor::Bit(OsnapKind::kNearest));
    // The same point succeeds once the nearest kind is enabled, since any place on the line is
    // then a candidate.
    EXPECT_TRUE(editor.Snap(p, nullptr));
    editor.EnableSnap(false);
    p = {103, 102, 0};
    // The general switch overrides the modes: the nearest kind is still set, and the line is only
    // 2 units away.
    EXPECT_FALSE(editor.Snap(p, nullptr));
}
