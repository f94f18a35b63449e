// The object snap of the DWG and DGN views: the program's own targets
// first, then the drawing's candidates by screen distance (and, in DGN, by
// kind), the hit radius, the centres remembered and the markers.
#include "cad/DgOSnapManager.h"
#include "cad/OSnapManager.h"
#include "platform/drawing/BlockTableRecord.h"
#include "platform/drawing/Database.h"
#include "platform/drawing/DbBlockReference.h"
#include "platform/drawing/DbCircle.h"
#include "platform/drawing/DbLine.h"
#include "platform/drawing/DbPoint.h"
#include "platform/drawing/DgnDatabase.h"
#include "platform/drawing/GripPoints.h"
#include "platform/drawing/HostServices.h"
#include "platform/drawing/SymbolTable.h"
#include "tests/cad/SnapTestSupport.h"
#include "tests/platform/DgnTestSupport.h"
#include "view/CLocalTool.h"
#include "view/XCadView.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace platform::drawing;
using kst::test::InstallTargetTool;
using kst::test::PixelView;
using kst::test::RecordingDrawer;

namespace {

// Adds to the model space unless a block is given; the null default id stands for the model space.
// The entity's ownership passes to the block record.
ObjectId AddEntity(Database& db, std::unique_ptr<DbEntity> e, ObjectId space = ObjectId()) {
    if (space.IsNull()) space = db.ModelSpaceId();
    return db.Open<BlockTableRecord>(space, OpenMode::ForWrite)->AppendEntity(std::move(e));
}

ObjectId AddBlock(Database& db, const std::string& name) {
    auto blocks = db.Open<SymbolTable>(db.BlockTableId(), OpenMode::ForWrite);
    auto record = std::make_unique<BlockTableRecord>();
    record->SetName(name);
    return blocks->Add(std::move(record));
}

// Builds a mask with bit k set for kind k: Kinds({1, 10}) is 2 + 1024 = 1026. Kinds therefore have
// to stay below 32.
constexpr std::uint32_t Kinds(std::initializer_list<int> kinds) {
    std::uint32_t mask = 0;
    for (int k : kinds)
        mask |= 1u << k;
    return mask;
}

// A drawing, a view where one unit is one pixel, and the manager under test. The tool registry and
// the aperture are shared by the whole program, so they are set again for each test.
struct DwgSnap : ::testing::Test {
    DwgSnap() {
        CDrawTool::ClearRegistry();
        // Registered on an emptied registry, so no tool left by another test can answer first.
        CLocalTool::RegisterInstance();
        HostServices::SetAperture(10);
        manager.SetDatabase(&db);
    }
    ~DwgSnap() override { CDrawTool::ClearRegistry(); }
    // Snaps the world point; the point as it came out.
    Point3d Snap(Point3d p, const Point3d* previous = nullptr) {
        // Moves p in place when something is met. A point that comes back unchanged, with
        // SnapKind() at 0, means no snap.
        manager.findSnapPoint(view, p, previous);
        return p;
    }
    Database db;
    GsView view = PixelView();
    OSnapManager manager;
};

TEST_F(DwgSnap, TheLocalToolWinsOverACloserDrawingCandidateAndItsKindChoosesTheGlyph) {
    AddEntity(db, std::make_unique<DbLine>(Point3d(100, 100, 0), Point3d(200, 100, 0)));
    auto& tool = InstallTargetTool();
    // 5 pixels from the cursor (4 across, 3 up), while the line's end lies exactly under it: the
    // tool wins by rank, not by distance.
    tool.target = Point3d(104, 103, 0);
    tool.kind = 4;
    Point3d p(100, 100, 0);
    EXPECT_TRUE(manager.findSnapPoint(view, p, nullptr));
    EXPECT_EQ(p, Point3d(104, 103, 0));
    EXPECT_EQ(manager.SnapKind(), 4);
    // Not the 5 pixels measured to the tool's target.
    EXPECT_DOUBLE_EQ(manager.BestDistance(), 1.0);
    // The DWG manager hands the tool no flag.
    EXPECT_FALSE(tool.lastFlag);
}

TEST_F(DwgSnap, CandidatesByScreenDistanceOnly) {
    // Two ends at three pixels: the first line of the drawing keeps its end.
    AddEntity(db, std::make_unique<DbLine>(Point3d(103, 100, 0), Point3d(103, 200, 0)));
    AddEntity(db, std::make_unique<DbLine>(Point3d(97, 100, 0), Point3d(97, 200, 0)));
    manager.setEnabledModes(Kinds({1}));
    // A later candidate has to be strictly closer to replace the one held, so a tie goes to the
    // first.
    EXPECT_EQ(Snap({100, 100, 0}), Point3d(103, 100, 0));
    EXPECT_EQ(manager.SnapKind(), 1);

    // An end at 3.2 pixels and a nearest point at 1 pixel of one line: the
    // nearest point wins, there is no priority by kind.
    Database other;
    OSnapManager second;
    second.SetDatabase(&other);
    // The end is at (-3, 1) from the cursor, the square root of 10 or about 3.16 pixels; the
    // nearest point is (100, 101), 1 pixel away.
    AddEntity(other, std::make_unique<DbLine>(Point3d(97, 101, 0), Point3d(300, 101, 0)));
    second.setEnabledModes(Kinds({1, 10}));
    Point3d p(100, 100, 0);
    second.findSnapPoint(view, p, nullptr);
    EXPECT_EQ(second.SnapKind(), 10);
    EXPECT_NEAR(p.x(), 100, 1e-9);
    EXPECT_NEAR(p.y(), 101, 1e-9);
}

TEST_F(DwgSnap, TheHitRadiusIsStrict) {
    // A node at exactly the aperture (10 pixels) is refused, at 9.9 taken.
    struct Case {
        double dx;
        bool taken;
    } cases[] = {{10.0, false}, {9.9, true}};
    // A new database and manager for each case, so the node at 10 pixels cannot interfere with the
    // one at 9.9. The modes are left at their defaults, which include nodes.
    for (const Case& c : cases) {
        Database d;
        OSnapManager m;
        m.SetDatabase(&d);
        AddEntity(d, std::make_unique<DbPoint>(Point3d(100 + c.dx, 100, 0)));
        Point3d p(100, 100, 0);
        m.findSnapPoint(view, p, nullptr);
        EXPECT_EQ(p == Point3d(100 + c.dx, 100, 0), c.taken) << c.dx;
        EXPECT_EQ(m.SnapKind(), c.taken ? 4 : 0) << c.dx;
    }
}

TEST_F(DwgSnap, TheDocumentWordDecidesAndPerpendicularNeedsAPreviousPoint) {
    AddEntity(db, std::make_unique<DbLine>(Point3d(50, 103, 0), Point3d(300, 103, 0)));
    // Perpendicular and tangent only: nothing without a previous point.
    manager.setEnabledModes(Kinds({8, 9}));
    // The line is 3 pixels away, well inside the aperture, so it is the missing previous point
    // that prevents the snap.
    EXPECT_EQ(Snap({100, 100, 0}), Point3d(100, 100, 0));
    EXPECT_EQ(manager.SnapKind(), 0);
    const Point3d previous(101, 50, 0);
    // The foot is dropped from the previous point, not from the cursor: from (101, 50) to the line
    // y = 103 it is (101, 103), about 3.16 pixels from the cursor.
    EXPECT_EQ(Snap({100, 100, 0}, &previous), Point3d(101, 103, 0));
    EXPECT_EQ(manager.SnapKind(), 8);

    // A kind the active word does not allow leaves the point alone.
    OSnapManager refusing;
    refusing.SetDatabase(&db);
    refusing.setEnabledModes(Kinds({10}));
    // The word uses the same bits as the mask: 2 is bit 1, the ends. The manager's own modes allow
    // kind 10 alone, so no kind passes both.
    refusing.m_activeSnapWord = [] { return std::uint16_t(2); }; // ends only
    Point3d p(100, 100, 0);
    refusing.findSnapPoint(view, p, nullptr);
    EXPECT_EQ(p, Point3d(100, 100, 0));
    EXPECT_EQ(refusing.SnapKind(), 0);
    RecordingDrawer drawer;
    refusing.Draw(drawer);
    EXPECT_TRUE(drawer.shapes.empty());
}

// An extension of the circles that gives its own nearest point, no
// perpendicular foot, and declines the other kinds.
struct NearestOnly : GripPointsExtension {
    int GetGripPoints(const DbEntity&, std::vector<Point3d>&) const override { return kGripOk; }
    int MoveGripPointsAt(DbEntity&, const std::vector<int>&, const Vector3d&) override { return kGripOk; }
    int GetStretchPoints(const DbEntity&, std::vector<Point3d>&) const override { return kGripOk; }
    int MoveStretchPointsAt(DbEntity&, const std::vector<int>&, const Vector3d&) override { return kGripOk; }
    // Gives the three answers the test tells apart: a point, no point for the perpendicular, and
    // not applicable for the rest, which hands the question back to the standard points.
    int GetOsnapPoints(const DbEntity&, OsnapKind mode, std::int64_t, const Point3d&, const Point3d*,
                       const Matrix3d&, std::vector<Point3d>& points) const override {
        if (mode == OsnapKind::kPerpendicular) return kGripNoPoint;
        if (mode != OsnapKind::kNearest) return kGripNotApplicable;
        // Not on the circle of radius 20 used below, so a snap here can only come from this
        // extension.
        points.emplace_back(103, 100, 0);
        return kGripOk;
    }
};

TEST_F(DwgSnap, TheExtensionOfTheClassIsAskedFirstAndOneThatDeclinesLeavesTheStandardPoints) {
    AddEntity(db, std::make_unique<DbCircle>(Point3d(100, 100, 0), 20));
    NearestOnly extension;
    // Registered by address for the class name, so it has to be removed before this local object
    // goes out of scope.
    AddGripPointsExtension("CIRCLE", &extension);
    manager.setEnabledModes(Kinds({10}));
    EXPECT_EQ(Snap({104, 100, 0}), Point3d(103, 100, 0));
    EXPECT_EQ(manager.SnapKind(), 10);
    // Declined: the standard centre.
    manager.setEnabledModes(Kinds({3}));
    EXPECT_EQ(Snap({101, 101, 0}), Point3d(100, 100, 0));
    EXPECT_EQ(manager.SnapKind(), 3);
    // No point from the extension is no point, whatever the standard ones.
    manager.setEnabledModes(Kinds({8}));
    const Point3d previous(150, 100, 0);
    // The standard foot from (150, 100) is (120, 100), 1 pixel from the cursor, yet the
    // extension's answer of no point stands.
    EXPECT_EQ(Snap({119, 100, 0}, &previous), Point3d(119, 100, 0));
    EXPECT_EQ(manager.SnapKind(), 0);
    RemoveGripPointsExtension("CIRCLE");
    // With the extension removed, the same request finds the standard foot.
    EXPECT_EQ(Snap({119, 100, 0}, &previous), Point3d(120, 100, 0));
}

TEST_F(DwgSnap, TheNinthCentreDropsTheOldestAndARepeatAddsNone) {
    manager.setEnabledModes(Kinds({3}));
    for (int i = 0; i < 9; ++i)
        AddEntity(db, std::make_unique<DbCircle>(Point3d(20 + 40 * i, 150, 0), 2));
    // Visits the centres x = 20, 60, up to 340 in turn, 1 pixel off each. They are 40 pixels
    // apart, so a single one is within reach at a time.
    for (int i = 0; i < 9; ++i)
        Snap({20.0 + 40 * i + 1, 150, 0});
    ASSERT_EQ(manager.Centres().size(), 8u);
    // Eight are kept, oldest first: the centre at 20 has gone and 60 leads.
    EXPECT_EQ(manager.Centres().front().centre, Point3d(60, 150, 0));
    EXPECT_EQ(manager.Centres().back().centre, Point3d(340, 150, 0));
    // The last circle again: no new entry, but a redraw is asked.
    Point3d p(341, 150, 0);
    EXPECT_TRUE(manager.findSnapPoint(view, p, nullptr));
    EXPECT_EQ(manager.Centres().size(), 8u);
}

// The circle's centre (1, 0) turns by 90 degrees to (0, 1), moves by the inner insertion to (10,
// 1), then by the outer one to (110, 51).
TEST_F(DwgSnap, SeededCentresArePlacedThroughNestedBlocks) {
    const ObjectId inner = AddBlock(db, "INNER");
    const ObjectId circle = AddEntity(db, std::make_unique<DbCircle>(Point3d(1, 0, 0), 0.5), inner);
    const ObjectId outer = AddBlock(db, "OUTER");
    auto innerRef = std::make_unique<DbBlockReference>(Point3d(10, 0, 0), inner);
    innerRef->SetRotation(M_PI / 2);
    const ObjectId innerRefId = AddEntity(db, std::move(innerRef), outer);
    const ObjectId outerRef = AddEntity(db, std::make_unique<DbBlockReference>(Point3d(100, 50, 0), outer));
    EXPECT_TRUE(manager.seedCentres(&db));
    // One entry: the circle counts where the references place it in the model space, and its bare
    // position inside INNER adds none.
    ASSERT_EQ(manager.Centres().size(), 1u);
    const auto& entry = manager.Centres().front();
    EXPECT_NEAR(entry.centre.x(), 110, 1e-9);
    EXPECT_NEAR(entry.centre.y(), 51, 1e-9);
    // The path runs from the entity outwards: the circle, the reference inside OUTER, then the
    // reference in the model space.
    EXPECT_EQ(entry.path,
              (std::vector<std::uint64_t>{circle.GetHandle(), innerRefId.GetHandle(), outerRef.GetHandle()}));
    // A null database fails and also empties the list, so centres of a former drawing do not stay.
    EXPECT_FALSE(manager.seedCentres(nullptr));
    EXPECT_TRUE(manager.Centres().empty());
}

TEST_F(DwgSnap, TheMarkerHasItsKindsGlyphInMagenta) {
    AddEntity(db, std::make_unique<DbLine>(Point3d(102, 100, 0), Point3d(300, 100, 0)));
    struct Case {
        std::uint32_t kinds;
        int kind;
        std::size_t outlines;
        std::size_t corners;
    } cases[] = {{Kinds({1}), 1, 2, 4}, {Kinds({2}), 2, 2, 3}, {Kinds({10}), 10, 2, 4}};
    for (const Case& c : cases) {
        OSnapManager m;
        m.SetDatabase(&db);
        m.setEnabledModes(c.kinds);
        m.SetMarkerSize(5);
        // The line runs from x = 102 to 300, so its middle is (201, 100). The cursor is set near
        // it for kind 2 and near the first end for the others.
        Point3d p = c.kind == 2 ? Point3d(201, 101, 0) : Point3d(101, 101, 0);
        m.findSnapPoint(view, p, nullptr);
        ASSERT_EQ(m.SnapKind(), c.kind);
        RecordingDrawer drawer;
        m.Draw(drawer);
        ASSERT_EQ(drawer.shapes.size(), c.outlines) << c.kind;
        for (const auto& shape : drawer.shapes) {
            // Red and blue at full and no green; the value reads the same with red and blue
            // exchanged.
            EXPECT_EQ(shape.colour, 0x00FF00FFu);
            EXPECT_EQ(shape.points.size(), c.corners);
            EXPECT_TRUE(shape.closed);
        }
        // The square of an end: half side 5 pixels, then one pixel more.
        if (c.kind == 1) {
            // One unit is one pixel in this view, so world differences can be compared directly
            // with the marker size of 5.
            EXPECT_NEAR(drawer.shapes[0].points[0].x() - m.SnapPointValue().x(), 5, 1e-9);
            EXPECT_NEAR(drawer.shapes[1].points[0].x() - m.SnapPointValue().x(), 6, 1e-9);
        }
    }
}

TEST_F(DwgSnap, AScreenPositionBeyondThirtyTwoBitsIsAnError) {
    // In this view 1e12 units are 1e12 pixels, beyond the 2147483647 a signed 32-bit value can
    // hold. The call throws instead of snapping at a wrapped position.
    Point3d p(1e12, 0, 0);
    EXPECT_THROW(manager.findSnapPoint(view, p, nullptr), DrawingError);
}

// The DGN manager.
struct DgnSnap : ::testing::Test {
    DgnSnap() {
        CDrawTool::ClearRegistry();
        CLocalTool::RegisterInstance();
        manager.SetModel(&db, db.DefaultModelId());
    }
    // The survey search and the current view are static, and a test may point them at its own
    // locals. This runs after the test body has ended, so both are reset before another test can
    // use them.
    ~DgnSnap() override {
        CDrawTool::ClearRegistry();
        CDrawTool::s_surveySnap = nullptr;
        CDrawTool::SetCurrentView(nullptr);
    }
    DgElementId Line(const Point3d& a, const Point3d& b) {
        return kst::test::AddDg(db, db.DefaultModelId(), 1, [&] { return kst::test::MakeLine(a, b); });
    }
    Point3d Snap(Point3d p) {
        // The last argument is the flag passed on to the local tool, which the DWG manager's call
        // does not have.
        manager.findSnapPoint(view, p, nullptr, false);
        return p;
    }
    DgnDatabase db;
    GsView view = PixelView();
    DgOSnapManager manager;
};

TEST_F(DgnSnap, ALowerKindHoldsAgainstACloserOneAndIsReplacedByACloserEnd) {
    // An end at 8.2 pixels against the nearest point at 2 of the same line.
    Line({92, 98, 0}, {300, 98, 0});
    manager.SetEnabledModes(Kinds({1, 10}));
    // The end is 8 across and 2 down, about 8.2 pixels. Kind 1 is below kind 10, so it holds
    // although the nearest point is 2 pixels away; the DWG manager would take the nearest.
    EXPECT_EQ(Snap({100, 100, 0}), Point3d(92, 98, 0));
    EXPECT_EQ(manager.SnapKind(), 1);

    // A middle at 5 pixels, then a later line's end at 3.
    DgnDatabase other;
    DgOSnapManager m;
    m.SetModel(&other, other.DefaultModelId());
    m.SetEnabledModes(Kinds({1, 2}));
    kst::test::AddDg(other, other.DefaultModelId(), 1, [] {
        return kst::test::MakeLine({0, 95, 0}, {200, 95, 0});
    });
    kst::test::AddDg(other, other.DefaultModelId(), 1, [] {
        return kst::test::MakeLine({103, 100, 0}, {103, 300, 0});
    });
    Point3d p(100, 100, 0);
    m.findSnapPoint(view, p, nullptr, false);
    // The first line's middle is (100, 95), 5 pixels away; the end at (103, 100) is 3 pixels away.
    // It has both the lower kind and the smaller distance, so it replaces the middle.
    EXPECT_EQ(m.SnapKind(), 1);
    EXPECT_EQ(p, Point3d(103, 100, 0));
}

// The search is not even around the cursor: a node 14.9 pixels below is taken, while above it 4
// pixels pass and 6 do not. A negative value in the table is above.
TEST_F(DgnSnap, FifteenPixelsIsRefusedAndTheBoxReachesBelowTheCursor) {
    struct Case {
        double below;
        bool taken;
    } cases[] = {{15.0, false}, {14.9, true}, {-4.0, true}, {-6.0, false}};
    for (const Case& c : cases) {
        DgnDatabase d;
        DgOSnapManager m;
        m.SetModel(&d, d.DefaultModelId());
        // A point of the file (a line of no length), below the cursor on screen.
        const Point3d node(100, 100 - c.below, 0);
        kst::test::AddDg(d, d.DefaultModelId(), 1, [&] { return kst::test::MakeLine(node, node); });
        Point3d p(100, 100, 0);
        m.findSnapPoint(view, p, nullptr, false);
        EXPECT_EQ(m.SnapKind() == 4, c.taken) << c.below;
    }
    // A centre 20 pixels below is met (and remembered) but cannot win.
    kst::test::AddDg(db, db.DefaultModelId(), 1, [] {
        auto a = std::make_unique<DgArc2d>();
        // Raised while the setters run and lowered before the arc is handed over, so it does not
        // enter the model still marked as being written.
        a->m_writeOpens = 1;
        a->SetOrigin({100, 80, 0});
        // With radius 20 about (100, 80), the arc's circle passes through the cursor at (100,
        // 100), although the centre itself is 20 pixels away.
        a->SetAxes(20, 20);
        a->SetAngles(M_PI / 3, M_PI / 3);
        a->m_writeOpens = 0;
        return a;
    });
    manager.SetEnabledModes(Kinds({3}));
    EXPECT_EQ(Snap({100, 100, 0}), Point3d(100, 100, 0));
    EXPECT_EQ(manager.SnapKind(), 0);
    // Remembering a centre does not depend on its winning: the entry is there although the point
    // did not move and the kind is 0.
    ASSERT_EQ(manager.Centres().size(), 1u);
    EXPECT_EQ(manager.Centres().front().centre, Point3d(100, 80, 0));
}

TEST_F(DgnSnap, AStationUnderTheCursorWinsThroughTheLocalToolWithTheCallersFlag) {
    Line({100, 100, 0}, {200, 100, 0});
    XCadView cadView;
    CDrawTool::SetCurrentView(&cadView);
    bool flagSeen = false;
    // Stands in for the survey's station search. It reports a station of kind 4 near the cursor,
    // with a height, and notes the flag it receives.
    CDrawTool::s_surveySnap = [&](XCadView*, XDevicePoint, bool flag, double out[3], std::int32_t& kind) {
        flagSeen = flag;
        out[0] = 102;
        out[1] = 99;
        out[2] = 12.5;
        kind = 4;
        return true;
    };
    Point3d p(100, 100, 0);
    EXPECT_TRUE(manager.findSnapPoint(view, p, nullptr, true));
    // The station's height of 12.5 comes through with x and y, so the snapped point leaves the
    // plane of the line. The line's end, exactly under the cursor, loses to it.
    EXPECT_EQ(p, Point3d(102, 99, 12.5));
    EXPECT_EQ(manager.SnapKind(), 4);
    EXPECT_TRUE(flagSeen);
    // Without the survey search the tool finds nothing, and the line's end wins.
    CDrawTool::s_surveySnap = nullptr;
    manager.SetEnabledModes(Kinds({1}));
    p = Point3d(101, 101, 0);
    // From (101, 101) the end is about 1.4 pixels away. The view is still set, so the missing
    // search is the difference from the first half.
    manager.findSnapPoint(view, p, nullptr, false);
    EXPECT_EQ(p, Point3d(100, 100, 0));
}

} // namespace
