// The program's own grips and snaps of circles and lightweight polylines.
#include "entities/OdDbXGripPointsPE.h"

#include "entities/XEntity.h"
#include "platform/drawing/BlockTableRecord.h"
#include "platform/drawing/Database.h"
#include "platform/drawing/DbCircle.h"
#include "platform/drawing/DbLine.h"
#include "platform/drawing/DbPolyline.h"
#include "platform/drawing/DrawingError.h"
#include "platform/drawing/DxfReader.h"
#include "platform/drawing/DxfWriter.h"
#include "tests/common/TempDir.h"
#include "tests/platform/DrawingTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

using namespace platform::drawing;

namespace {

// The size check returns from this helper on a mismatch, so the loop never indexes past the end of
// the shorter list; the calling test still carries on. Points match when they lie within 1e-9 of
// each other, and their order counts.
void ExpectPoints(const std::vector<Point3d>& got, const std::vector<Point3d>& want,
                  const std::string& what) {
    ASSERT_EQ(got.size(), want.size()) << what;
    for (std::size_t i = 0; i < got.size(); ++i)
        EXPECT_LT((got[i] - want[i]).norm(), 1e-9) << what << ", point " << i << ": " << got[i].transpose();
}

TEST(CircleGrips, QuadrantsThenCentreAndTheStretchPointsOfTheFirstThree) {
    OdDbXCircleGripPointsPE pe;
    DbCircle c({10, 20, 0}, 5);
    // The list starts with a point of its own, to show that the call appends its grips and keeps
    // what is there.
    std::vector<Point3d> points{{1, 1, 1}};
    EXPECT_EQ(pe.GetGripPoints(c, points), kGripOk);
    ExpectPoints(points, {{1, 1, 1}, {10, 25, 0}, {15, 20, 0}, {10, 15, 0}, {5, 20, 0}, {10, 20, 0}},
                 "grips");
    std::vector<GripData> data;
    EXPECT_EQ(pe.GetGripPoints(c, data, 1, 4, Vector3d::UnitZ(), 0), kGripOk);
    ASSERT_EQ(data.size(), 5u);
    // Grip numbers in appData start at 1, so index 0 carries 1. The i + 1 into points has another
    // reason: it steps over the point the list began with.
    for (std::size_t i = 0; i < data.size(); ++i) {
        EXPECT_EQ(data[i].appData, i + 1);
        EXPECT_EQ(data[i].point, points[i + 1]);
    }
    points.clear();
    EXPECT_EQ(pe.GetStretchPoints(c, points), kGripOk);
    // Only the top, right and bottom quadrants are stretch points; the left one and the centre are
    // left out.
    ExpectPoints(points, {{10, 25, 0}, {15, 20, 0}, {10, 15, 0}}, "stretch");
    // Stretching is refused although the points are offered, and the circle must keep its radius.
    EXPECT_EQ(pe.MoveStretchPointsAt(c, {0}, {1, 0, 0}), kGripNotApplicable);
    EXPECT_EQ(c.Radius(), 5);
    // An entity of another class is answered with an exception, not with a result code.
    DbLine line({0, 0, 0}, {1, 0, 0});
    EXPECT_THROW(pe.GetGripPoints(line, points), DrawingError);
}

TEST(CircleGrips, QuadrantsSetTheRadiusAndTheCentreMovesTheCircle) {
    // Each case starts from a circle of radius 5 at (10, 20, 0). Indices count from 0 in the order
    // the grips are shown: top, right, bottom, left, centre.
    struct Case {
        const char* what;
        // The order matters when a quadrant and the centre are dragged together, as the first one
        // decides. With {4, 1} the circle moves and keeps its radius; with {1, 4} the radius
        // changes and the centre stays.
        std::vector<int> indices;
        Vector3d offset;
        Point3d centre;
        // A dragged quadrant sets the radius to its distance from the centre, measured in space:
        // the right one moved by (0, 3, 0) lies at (15, 23, 0), which gives the root of 25 + 9.
        // The top one lifted by 1 gives the root of 25 + 1. Dropped onto the centre it would give
        // zero, and the radius stays 5.
        double radius;
    } cases[] = {
        {"right quadrant outwards", {1}, {2, 0, 0}, {10, 20, 0}, 7},
        {"right quadrant sideways", {1}, {0, 3, 0}, {10, 20, 0}, std::sqrt(34.0)},
        {"centre first", {4, 1}, {1, 1, 0}, {11, 21, 0}, 5},
        {"quadrant first, centre skipped", {1, 4}, {1, 1, 0}, {10, 20, 0}, std::sqrt(37.0)},
        {"two grips out of the plane", {0, 1}, {0, 0, 1}, {10, 20, 1}, 5},
        {"one quadrant out of the plane", {0}, {0, 0, 1}, {10, 20, 0}, std::sqrt(26.0)},
        {"onto the centre", {3}, {5, 0, 0}, {10, 20, 0}, 5},
        {"no grip", {}, {3, 3, 3}, {10, 20, 0}, 5},
    };
    OdDbXCircleGripPointsPE pe;
    for (const Case& k : cases) {
        DbCircle c({10, 20, 0}, 5);
        EXPECT_EQ(pe.MoveGripPointsAt(c, k.indices, k.offset), kGripOk) << k.what;
        EXPECT_LT((c.Center() - k.centre).norm(), 1e-12) << k.what;
        EXPECT_NEAR(c.Radius(), k.radius, 1e-12) << k.what;
    }
    // The grip-data form by the grips' numbers.
    DbCircle c({10, 20, 0}, 5);
    // Number 2 is the right quadrant, index 1 in the other form, so the same drag again gives
    // radius 7.
    const GripData right{{15, 20, 0}, 2};
    EXPECT_EQ(pe.MoveGripPointsAt(c, {&right}, {2, 0, 0}, 0), kGripOk);
    EXPECT_DOUBLE_EQ(c.Radius(), 7);
}

TEST(CircleGrips, SnapsByMode) {
    Database db;
    auto space = db.ModelSpaceId().Open<BlockTableRecord>(OpenMode::ForWrite);
    // The circle is put into a database because the quadrant snap depends on the user axes that
    // are set there further down.
    const ObjectId id = space->AppendEntity(std::make_unique<DbCircle>(Point3d(10, 20, 0), 5));
    space.Close();
    const double s = std::sqrt(3.0) / 2;
    // The outside point is 10 from the centre, twice the radius, so the tangent points lie 60
    // degrees off the line to it: x is 10 + 5 / 2 = 12.5 and y is 20 plus or minus 5 * s. The
    // point above is on the circle's axis, equally far from the whole circle, so no perpendicular
    // foot stands out.
    const Point3d outside(20, 20, 0), inside(11, 20, 0), above(10, 20, 5);
    struct Case {
        const char* what;
        OsnapKind mode;
        const Point3d* last;
        // A mode that finds nothing for the given previous point, or lacks one it needs, gives
        // kGripNoPoint. The end mode, which has no points on a circle, gives kGripOk with an empty
        // list.
        int result;
        std::vector<Point3d> points;
    } cases[] = {
        {"centre", OsnapKind::kCenter, nullptr, kGripOk, {{10, 20, 0}}},
        {"quadrants on the world axes",
         OsnapKind::kQuadrant,
         nullptr,
         kGripOk,
         {{15, 20, 0}, {5, 20, 0}, {10, 25, 0}, {10, 15, 0}}},
        {"perpendicular", OsnapKind::kPerpendicular, &outside, kGripOk, {{15, 20, 0}, {5, 20, 0}}},
        {"perpendicular from above the centre", OsnapKind::kPerpendicular, &above, kGripNoPoint, {}},
        {"tangent without a previous point", OsnapKind::kTangent, nullptr, kGripNoPoint, {}},
        {"tangents", OsnapKind::kTangent, &outside, kGripOk, {{12.5, 20 + 5 * s, 0}, {12.5, 20 - 5 * s, 0}}},
        {"tangent from inside", OsnapKind::kTangent, &inside, kGripNoPoint, {}},
        {"nearest along the line of sight", OsnapKind::kNearest, nullptr, kGripOk, {{10, 25, 0}}},
        {"end", OsnapKind::kEnd, nullptr, kGripOk, {}},
    };
    OdDbXCircleGripPointsPE pe;
    auto c = id.Open<DbCircle>();
    const Matrix3d plan = Matrix3d::Identity();
    for (const Case& k : cases) {
        std::vector<Point3d> points;
        // The pick point is 7 above the plane. Seen in plan view its height drops out, and the
        // nearest point of the circle to (10, 30) is (10, 25, 0).
        EXPECT_EQ(pe.GetOsnapPoints(*c, k.mode, 0, {10, 30, 7}, k.last, plan, points), k.result) << k.what;
        ExpectPoints(points, k.points, k.what);
    }
    // The quadrants follow the user axes turned in the circle's plane, and
    // there are none in axes tilted out of it.
    db.SetUcsDirs({s, 0.5, 0}, {-0.5, s, 0});
    std::vector<Point3d> points;
    EXPECT_EQ(pe.GetOsnapPoints(*c, OsnapKind::kQuadrant, 0, {}, nullptr, plan, points), kGripOk);
    ExpectPoints(points,
                 {{10 + 5 * s, 22.5, 0}, {10 - 5 * s, 17.5, 0}, {7.5, 20 + 5 * s, 0}, {12.5, 20 - 5 * s, 0}},
                 "turned axes");
    points.clear();
    // Only the y axis leaves the circle's plane here, by 45 degrees; one axis still lying in it is
    // not enough.
    db.SetUcsDirs({1, 0, 0}, {0, std::sqrt(0.5), std::sqrt(0.5)});
    EXPECT_EQ(pe.GetOsnapPoints(*c, OsnapKind::kQuadrant, 0, {}, nullptr, plan, points), kGripOffAxes);
    EXPECT_TRUE(points.empty());
}

// Vertices are given in the polyline's own plane; normal and elevation place that plane in the
// world. The result belongs to the caller and is in no database.
std::unique_ptr<DbPolyline> Polyline(const std::vector<PolylineVertex>& vertices, bool closed = false,
                                     const Vector3d& normal = Vector3d::UnitZ(), double elevation = 0) {
    auto pl = std::make_unique<DbPolyline>();
    pl->SetVertices(vertices);
    pl->SetClosed(closed);
    pl->SetNormal(normal);
    pl->SetElevation(elevation);
    return pl;
}

TEST(PolylineGrips, AnArcIsReshapedThroughItsMidpointGrip) {
    OdDbXPolylineGripPointsPE pe;
    // A bulge is the tangent of a quarter of the arc's angle, so 1 is a half circle, and a
    // positive one bends to the right of the direction of travel. From (0, 0) to (2, 0) its
    // midpoint is (1, -1), and that grip is numbered between the two vertices.
    auto pl = Polyline({{{0, 0}, 1}, {{2, 0}, 0}});
    std::vector<Point3d> points;
    EXPECT_EQ(pe.GetGripPoints(*pl, points), kGripOk);
    ExpectPoints(points, {{0, 0, 0}, {1, -1, 0}, {2, 0, 0}}, "grips");
    // The midpoint goes to (1, -0.5). The bulge is the arc's height over half the chord, 0.5 / 1,
    // and the end points stay.
    EXPECT_EQ(pe.MoveGripPointsAt(*pl, {1}, {0, 0.5, 0}), kGripOk);
    EXPECT_NEAR(pl->Vertices()[0].bulge, 0.5, 1e-12);
    EXPECT_EQ(pl->Vertices()[0].point, Point2d(0, 0));
    EXPECT_EQ(pl->Vertices()[1].point, Point2d(2, 0));
    // Dragged onto the chord the segment straightens; beyond an end no arc
    // passes and the bulge stays.
    EXPECT_EQ(pe.MoveGripPointsAt(*pl, {1}, {0, 0.5, 0}), kGripOk);
    EXPECT_NEAR(pl->Vertices()[0].bulge, 0, 1e-12);
    pl = Polyline({{{0, 0}, 1}, {{2, 0}, 0}});
    // The grip lands on (5, 0), in line with both ends but past the second one. The call still
    // reports kGripOk.
    EXPECT_EQ(pe.MoveGripPointsAt(*pl, {1}, {4, 1, 0}), kGripOk);
    EXPECT_EQ(pl->Vertices()[0].bulge, 1);

    points.clear();
    // The elevation of 5 does not show in the stretch points, which come with z 0.
    pl = Polyline({{{1, 2}, 0}, {{3, 4}, 0}}, false, Vector3d::UnitZ(), 5);
    EXPECT_EQ(pe.GetStretchPoints(*pl, points), kGripOk);
    ExpectPoints(points, {{1, 2, 0}, {3, 4, 0}}, "stretch");
    // Index 7 has no vertex and is passed over, and the z part of the offset is dropped: (3, 4)
    // becomes (4, 5).
    EXPECT_EQ(pe.MoveStretchPointsAt(*pl, {1, 7}, {1, 1, 9}), kGripOk);
    EXPECT_EQ(pl->Vertices()[1].point, Point2d(4, 5));
    points.clear();
    EXPECT_EQ(pe.GetOsnapPoints(*pl, OsnapKind::kEnd, 0, {}, nullptr, Matrix3d::Identity(), points),
              kGripNotApplicable);
    EXPECT_TRUE(points.empty());
}

// Each grip, in one numbering for showing and moving, moves the point it
// shows: a vertex lands where its grip was dragged, an arc passes through it.
TEST(PolylineGrips, EveryGripIndexMovesThePointItShows) {
    // The bulge of the last vertex counts only when the polyline is closed. The straight segment
    // from (2, 0) to (4, 0) has no midpoint grip, so an open polyline shows four vertices and two
    // arcs.
    const std::vector<PolylineVertex> twoArcs{{{0, 0}, 1}, {{2, 0}, 0}, {{4, 0}, -0.5}, {{6, 0}, 0.3}};
    struct Case {
        const char* what;
        bool closed;
        Vector3d normal;
        double elevation;
    } cases[] = {
        {"open", false, Vector3d::UnitZ(), 0},
        {"closed", true, Vector3d::UnitZ(), 0},
        {"seen from below", false, -Vector3d::UnitZ(), 3},
    };
    OdDbXPolylineGripPointsPE pe;
    const Vector3d offset(0.1, 0.2, 0);
    for (const Case& k : cases) {
        const auto original = Polyline(twoArcs, k.closed, k.normal, k.elevation);
        std::vector<Point3d> grips;
        ASSERT_EQ(pe.GetGripPoints(*original, grips), kGripOk);
        // Three arcs when closed (the last vertex starts one), two otherwise.
        ASSERT_EQ(grips.size(), k.closed ? 7u : 6u) << k.what;
        // Grips are world points while vertices are plane coordinates. With the normal turned down
        // the two differ in more than height, so the dragged point is brought into the plane
        // before it is compared.
        const Matrix3d toPlane = OcsToWorld(k.normal).inverse();
        for (int g = 0; g < int(grips.size()); ++g) {
            // Each grip is dragged on a fresh polyline, so that no earlier move shows in the
            // result.
            auto pl = Polyline(twoArcs, k.closed, k.normal, k.elevation);
            ASSERT_EQ(pe.MoveGripPointsAt(*pl, {g}, offset), kGripOk);
            const Point3d target = toPlane * (grips[g] + offset);
            // Counts changed vertices and changed bulges together. Exactly one may change:
            // dragging a vertex leaves the bulges beside it, and dragging an arc leaves its ends.
            int moved = 0;
            for (std::size_t i = 0; i < twoArcs.size(); ++i) {
                const PolylineVertex& v = pl->Vertices()[i];
                if ((v.point - twoArcs[i].point).norm() > 1e-12) {
                    ++moved;
                    EXPECT_LT((v.point - target.head<2>()).norm(), 1e-9) << k.what << ", grip " << g;
                }
                // Compared exactly, since a bulge that was not dragged must not even be rounded.
                if (v.bulge == twoArcs[i].bulge) continue;
                ++moved;
                // The reshaped arc passes through the dragged point.
                const Point2d p = v.point, q = pl->Vertices()[(i + 1) % twoArcs.size()].point;
                const double len = (q - p).norm(), b = v.bulge;
                const Point2d right((q - p).y() / len, -(q - p).x() / len);
                const double radius = len * (1 + b * b) / (4 * std::abs(b));
                // The arc's midpoint lies b * len / 2 to the right of the chord's middle, and the
                // centre is one radius back from there. For len 2 and b 0.5 the radius is 1.25 and
                // the centre 0.75 to the left; a negative b mirrors this.
                const Point2d centre = (p + q) / 2 + right * (b * len / 2 - (b > 0 ? radius : -radius));
                EXPECT_NEAR((target.head<2>() - centre).norm(), radius, 1e-9) << k.what << ", grip " << g;
            }
            EXPECT_EQ(moved, 1) << k.what << ", grip " << g;
        }
    }
}

// A mirrored entity that the application says is regenerated.
bool ParentIsCodeObject(const XEntity& e) {
    // The parent is tested before it is read; an entity without one does not count as regenerated.
    return e.m_pParent && e.m_pParent->m_nKind == 15;
}

TEST(PolylineGrips, RegisteredForTheClassesAndRefusedForRegeneratedOutlines) {
    RegisterGripPointsExtensions(&ParentIsCodeObject);
    GripPointsExtension* pe = FindGripPointsExtension("LWPOLYLINE");
    ASSERT_NE(pe, nullptr);
    EXPECT_NE(FindGripPointsExtension("CIRCLE"), nullptr);
    EXPECT_EQ(FindGripPointsExtension("ARC"), nullptr);

    auto pl = Polyline({{{0, 0}, 0}, {{2, 0}, 0}});
    XEntity mirrored, parent;
    // The reactor is the only tie between the polyline and its mirrored entity, and through it the
    // extension finds what to ask the predicate about.
    pl->AddReactor(mirrored.DwgReactor());
    std::vector<Point3d> points;
    EXPECT_EQ(pe->GetGripPoints(*pl, points), kGripOk);
    EXPECT_EQ(points.size(), 2u);
    parent.m_nKind = 15;
    // The same extension now refuses, so the predicate is asked at each call and not once at
    // registration.
    mirrored.m_pParent = &parent;
    points.clear();
    EXPECT_EQ(pe->GetGripPoints(*pl, points), kGripNotApplicable);
    EXPECT_TRUE(points.empty());
    std::vector<GripData> data;
    EXPECT_EQ(pe->GetGripPoints(*pl, data, 1, 4, Vector3d::UnitZ(), 0), kGripNotApplicable);
    EXPECT_TRUE(data.empty());
    // The mirrored entity is declared after the polyline and destroyed before it, so it is
    // detached while both still exist.
    pl->RemoveReactor(mirrored.DwgReactor());

    // The table of extensions outlives a test, so it is emptied again here.
    UnregisterGripPointsExtensions();
    EXPECT_EQ(FindGripPointsExtension("LWPOLYLINE"), nullptr);
    EXPECT_EQ(FindGripPointsExtension("CIRCLE"), nullptr);
}

TEST(PolylineGrips, EditsAreReadBackByTheDxfPeer) {
    if (!kst::test::HasEzdxf()) GTEST_SKIP() << "ezdxf (python3-ezdxf) is not installed";
    Database db;
    // Axes turned by 90 degrees cannot be mistaken for the default ones when they are read back.
    db.SetUcsDirs({0, 1, 0}, {-1, 0, 0});
    auto space = db.ModelSpaceId().Open<BlockTableRecord>(OpenMode::ForWrite);
    auto circle = std::make_unique<DbCircle>(Point3d(10, 20, 0), 5);
    auto pl = Polyline({{{0, 0}, 1}, {{2, 0}, 0}, {{4, 0}, -0.5}, {{6, 0}, 0}});
    OdDbXCircleGripPointsPE circles;
    OdDbXPolylineGripPointsPE polylines;
    circles.MoveGripPointsAt(*circle, {1}, {0, 3, 0});
    polylines.MoveGripPointsAt(*pl, {1}, {0, 0.5, 0});  // first arc
    // The second arc's midpoint is (5, 0.5), as a negative bulge bends to the left. It goes to (5,
    // 1.2), which makes the bulge -1.2, more than a half circle.
    polylines.MoveGripPointsAt(*pl, {4}, {0, 0.7, 0});  // second arc
    polylines.MoveGripPointsAt(*pl, {3}, {0.25, 0, 0}); // vertex 2
    // Copied now, because the polyline is handed to the database next.
    const std::vector<PolylineVertex> edited = pl->Vertices();
    space->AppendEntity(std::move(circle));
    space->AppendEntity(std::move(pl));
    space.Close();
    kst::test::TempDir dir;
    DxfWriteOptions options;
    // Enough digits for the values to come back within the 1e-9 checked below.
    options.precision = 16;
    DxfWriter::Write(db, dir / "grips.dxf", options);
    // The script prints the radius, then x, y and bulge for each vertex without its widths, then
    // the user axes; the reading below relies on that order.
    const auto r = kst::test::RunPython(dir.Path(), R"(
import sys, ezdxf
doc = ezdxf.readfile(sys.argv[1])
msp = doc.modelspace()
print(repr(msp.query("CIRCLE")[0].dxf.radius))
for x, y, s, e, b in msp.query("LWPOLYLINE")[0].get_points():
    print(repr(x), repr(y), repr(b))
print(tuple(doc.header["$UCSXDIR"]), tuple(doc.header["$UCSYDIR"]))
)",
                                        "'" + (dir / "grips.dxf").string() + "'");
    ASSERT_EQ(r.status, 0) << r.output;
    std::istringstream in(r.output);
    double radius = 0;
    in >> radius;
    EXPECT_NEAR(radius, std::sqrt(34.0), 1e-9);
    for (const PolylineVertex& v : edited) {
        double x = 0, y = 0, b = 0;
        in >> x >> y >> b;
        EXPECT_NEAR(x, v.point.x(), 1e-9);
        EXPECT_NEAR(y, v.point.y(), 1e-9);
        EXPECT_NEAR(b, v.bulge, 1e-9);
    }
    EXPECT_NEAR(edited[0].bulge, 0.5, 1e-12);
    EXPECT_NE(edited[2].bulge, -0.5);
    EXPECT_EQ(edited[2].point, Point2d(4.25, 0));
    std::string rest;
    // Skips the line break left after the last number, or the line read would be empty.
    std::getline(in >> std::ws, rest);
    EXPECT_EQ(rest, "(0.0, 1.0, 0.0) (-1.0, 0.0, 0.0)");
    // And the program's own reader keeps the user axes.
    const auto back = DxfReader::Read(dir / "grips.dxf");
    EXPECT_EQ(back->UcsXDir(), Vector3d(0, 1, 0));
    EXPECT_EQ(back->UcsYDir(), Vector3d(-1, 0, 0));
}

} // namespace
