/*
 * Runs the sketch solver on small networks and checks where the vertices end, what Compute returns
 * and what is left behind when it fails. Vertices and constraints are added first; Compute then
 * returns 1 with new positions, or 0 with the old ones restored. Messages go to a MessageLog that
 * has to exist before the solve, while steps and hints collect in the document. One room is also
 * minimised by Ceres from the same starting positions as an independent check.
 */
#include "SketchFixture.h"

#include "settings/Texts.h"

#include <ceres/ceres.h>
#include <gtest/gtest.h>

#include <cmath>

namespace {

using kst::test::MessageLog;
using kst::test::Sketch;
using kst::test::SketchDocument;

double Length(const XSommetReseau* a, const XSommetReseau* b) {
    return std::hypot(b->m_x - a->m_x, b->m_y - a->m_y);
}

TEST(SketchSolve, OneDistanceWithNothingHeldPlacesTheOtherEndOnItsBearing) {
    SketchDocument doc;
    Sketch s(doc);
    XSommetReseau* a = s.Vertex(0, 0);
    XSommetReseau* b = s.Vertex(3, 4);
    // With nothing held, the first vertex serves as anchor during the solve. B keeps its direction
    // from A while the distance goes from 5 to 10, so (3, 4) becomes (6, 8). Neither vertex may be
    // left marked as held.
    s.Add(XContrainte::kDistance, {a, b}, 10);
    EXPECT_EQ(s.network.Compute(), 1);
    EXPECT_TRUE(s.network.m_bSolved);
    EXPECT_DOUBLE_EQ(a->m_x, 0);
    EXPECT_DOUBLE_EQ(a->m_y, 0);
    EXPECT_NEAR(b->m_x, 6, 1e-12);
    EXPECT_NEAR(b->m_y, 8, 1e-12);
    EXPECT_FALSE(a->m_bFixed);
    EXPECT_FALSE(b->m_bFixed);
    EXPECT_NEAR(s.network.m_lstContraintes[0]->m_dMesure, 10, 1e-12);
}

TEST(SketchSolve, OneHeldVertexPlacesTheOtherEndOnTheCircleForThisSolveOnly) {
    SketchDocument doc;
    Sketch s(doc);
    XSommetReseau* a = s.Vertex(1, 1);
    XSommetReseau* f = s.Vertex(0, 0, true);
    // The held vertex is the second one named, so the solver has to move the first. A lies at 45
    // degrees, 1.414 from F, and moves out along that line to (1.414, 1.414).
    s.Add(XContrainte::kDistance, {a, f}, 2);
    EXPECT_EQ(s.network.Compute(), 1);
    EXPECT_NEAR(Length(a, f), 2, 1e-12);
    EXPECT_NEAR(a->m_x, std::sqrt(2.0), 1e-12);
    EXPECT_TRUE(f->m_bFixed);
    EXPECT_FALSE(a->m_bFixed);
}

TEST(SketchSolve, ASquareWithoutDiagonalIsSingularAndMovesNothing) {
    SketchDocument doc;
    Sketch s(doc);
    XSommetReseau* a = s.Vertex(0, 0, true);
    XSommetReseau* b = s.Vertex(4.1, 0);
    XSommetReseau* c = s.Vertex(4, 4);
    XSommetReseau* d = s.Vertex(0, 4.2);
    // Four side lengths cannot keep a square from leaning into a rhombus, so the equations have no
    // single solution. Compute must report it once and put back positions and temporary holds.
    s.Add(XContrainte::kDistance, {a, b}, 4);
    s.Add(XContrainte::kDistance, {b, c}, 4);
    s.Add(XContrainte::kDistance, {c, d}, 4);
    s.Add(XContrainte::kDistance, {d, a}, 4);
    MessageLog log;
    EXPECT_EQ(s.network.Compute(), 0);
    ASSERT_EQ(log.texts.size(), 1u);
    EXPECT_EQ(log.texts[0], GetString(53302));
    // The temporary datum is taken back with the rest.
    EXPECT_DOUBLE_EQ(b->m_x, 4.1);
    EXPECT_DOUBLE_EQ(c->m_x, 4);
    EXPECT_DOUBLE_EQ(d->m_y, 4.2);
    EXPECT_FALSE(b->m_bFixed);
    EXPECT_FALSE(s.network.m_bSolved);
    EXPECT_TRUE(doc.hints.empty());
}

// A 5 x 4 room held on its south wall with a gable point and a centre:
// four adjustable vertices, well away from their solved places.
struct Room {
    // The lengths put C at (5, 4), D at (0, 4), E at (2.5, 6) and F at (2.5, 2): eight equations
    // for eight unknown coordinates. Lengths alone would also allow mirror images, such as F at
    // (2.5, -2), so the starting positions decide the side.
    explicit Room(Sketch& s) {
        a = s.Vertex(0, 0, true);
        b = s.Vertex(5, 0, true);
        c = s.Vertex(5.3, 4.2);
        d = s.Vertex(-0.2, 3.7);
        e = s.Vertex(2.9, 6.3);
        f = s.Vertex(2.2, 1.7);
        const double diagonal = std::hypot(5.0, 4.0), roof = std::hypot(2.5, 2.0);
        s.Add(XContrainte::kDistance, {b, c}, 4);
        s.Add(XContrainte::kDistance, {a, d}, 4);
        s.Add(XContrainte::kDistance, {c, d}, 5);
        s.Add(XContrainte::kDistance, {a, c}, diagonal);
        s.Add(XContrainte::kDistance, {c, e}, roof);
        s.Add(XContrainte::kDistance, {d, e}, roof);
        s.Add(XContrainte::kDistance, {a, f}, roof);
        s.Add(XContrainte::kDistance, {b, f}, roof);
    }
    XSommetReseau *a, *b, *c, *d, *e, *f;
};

TEST(SketchSolve, ConvergenceEndsOnThePassNumberTwiceTheColumnsAndAThousandth) {
    SketchDocument doc;
    Sketch s(doc);
    Room room(s);
    EXPECT_EQ(s.network.Compute(), 1);
    // The document records one step for each pass. Only the last text is compared in full; the
    // first is matched by its beginning.
    ASSERT_EQ(doc.steps.size(), 3u);
    EXPECT_EQ(doc.steps.back().first, 3);
    EXPECT_EQ(doc.steps.back().second, "passe 3: I 8 Écart 0.001000");
    EXPECT_NE(doc.steps[0].second.find("passe 1: I "), std::string::npos);
    EXPECT_NEAR(room.c->m_x, 5, 1e-4);
    EXPECT_NEAR(room.c->m_y, 4, 1e-4);
    EXPECT_NEAR(room.e->m_x, 2.5, 1e-4);
    EXPECT_NEAR(room.e->m_y, 6, 1e-4);
    EXPECT_NEAR(room.f->m_y, 2, 1e-4);
    EXPECT_EQ(doc.hints, std::vector<int>{12});
    // The positions before the solve stay in the working positions: undoing
    // takes them back.
    s.network.UndoCompute();
    EXPECT_DOUBLE_EQ(room.c->m_x, 5.3);
    EXPECT_DOUBLE_EQ(room.e->m_y, 6.3);
    EXPECT_FALSE(s.network.m_bSolved);
}

TEST(SketchSolve, AStopAtEscapeLeavesEveryPositionAsItWas) {
    SketchDocument doc;
    doc.stop = true;
    Sketch s(doc);
    Room room(s);
    EXPECT_EQ(s.network.Compute(), 0);
    EXPECT_DOUBLE_EQ(room.c->m_x, 5.3);
    EXPECT_FALSE(s.network.m_bSolved);
    EXPECT_EQ(doc.steps.size(), 1u);
}

TEST(SketchSolve, AnIntermediatePointKeepsItsShareOfTheSolvedWall) {
    SketchDocument doc;
    Sketch s(doc);
    XSommetReseau* a = s.Vertex(0, 0, true);
    XSommetReseau* c = s.Vertex(0, 3, true);
    XSommetReseau* b = s.Vertex(4.1, 0.1);
    XContrainte* wall = s.Add(XContrainte::kDistance, {a, b}, 4);
    XSommetReseau* d = s.Vertex(5, 3, true);
    // Inconsistent with the wall: the wall does not end at its 4.00.
    s.Add(XContrainte::kDistance, {c, b}, 5.1);
    s.Add(XContrainte::kDistance, {d, b}, 2.9);
    // The point sits at 1.2 of 4.00, a share of 0.3. B's three distances contradict each other, so
    // AB settles at another length, and the point has to lie at 0.3 of that length, not at 1.2.
    XSommetReseau* p = s.Intermediate(wall, 1.2);
    ASSERT_EQ(s.network.m_lstSommets.front(), p); // intermediate vertices go first
    EXPECT_EQ(s.network.Compute(), 1);
    const double ab = Length(a, b);
    EXPECT_GT(std::fabs(ab - 4), 0.01);
    EXPECT_NEAR(Length(a, p), 0.3 * ab, 1e-9);
    EXPECT_NEAR(Length(p, b), 0.7 * ab, 1e-9);
}

TEST(SketchSolve, AConstraintShortOfVerticesStopsTheSolveWithItsName) {
    SketchDocument doc;
    Sketch s(doc);
    XSommetReseau* a = s.Vertex(0, 0);
    XSommetReseau* b = s.Vertex(4, 0);
    s.Add(XContrainte::kDistance, {a, b}, 4);
    // An angle needs three vertices and gets two. The valid distance beside it does not rescue the
    // solve, and the message must name the constraint concerned.
    s.Add(XContrainte::kAngle, {a, b}, 1.0);
    MessageLog log;
    EXPECT_EQ(s.network.Compute(), 0);
    ASSERT_EQ(log.texts.size(), 1u);
    EXPECT_NE(log.texts[0].find(GetString(7233)), std::string::npos);
    EXPECT_DOUBLE_EQ(b->m_x, 4);
    EXPECT_FALSE(a->m_bFixed);
}

TEST(SketchSolve, ALinkOfNoReadableLengthHoldsNothing) {
    // A damaged file can give a link any value, not a number too: the solve
    // is the one without those links.
    auto solve = [](bool badLinks) {
        // Each run needs a fresh sketch because a solve moves the vertices. The results are
        // compared exactly: a NaN that got into the sums would spread to the coordinates, and a
        // NaN does not even equal itself.
        SketchDocument doc;
        Sketch s(doc);
        XSommetReseau* a = s.Vertex(0, 0);
        XSommetReseau* b = s.Vertex(3, 4);
        XSommetReseau* c = s.Vertex(3, 8);
        s.Add(XContrainte::kDistance, {a, b}, 10);
        s.Add(XContrainte::kDistance, {b, c}, 5);
        s.Add(XContrainte::kDistance, {a, c}, 12);
        if (badLinks) {
            s.Add(XContrainte::kLiaison, {b, c}, std::nan(""));
            s.Add(XContrainte::kLiaison, {a, c}, -1);
        }
        EXPECT_EQ(s.network.Compute(), 1);
        return std::vector<double>{b->m_x, b->m_y, c->m_x, c->m_y};
    };
    EXPECT_EQ(solve(true), solve(false));
}

TEST(SketchSolve, TwoRoomsOfOneNetworkAreSolvedOneAfterTheOther) {
    SketchDocument doc;
    Sketch s(doc);
    XSommetReseau* a = s.Vertex(0, 0);
    XSommetReseau* b = s.Vertex(1, 0);
    XSommetReseau* c = s.Vertex(10, 10);
    XSommetReseau* d = s.Vertex(10, 12);
    s.Add(XContrainte::kDistance, {a, b}, 3);
    s.Add(XContrainte::kDistance, {c, d}, 5);
    std::vector<std::unique_ptr<CReseau>> parts;
    s.network.SplitConnected(parts);
    EXPECT_EQ(parts.size(), 2u);
    // The split leaves the network whole, so it can still be solved. Each room gets its own
    // anchor: B goes to (3, 0), and D, straight above C at (10, 10), goes to (10, 15).
    EXPECT_EQ(s.network.Compute(), 1);
    EXPECT_NEAR(b->m_x, 3, 1e-12);
    EXPECT_NEAR(d->m_y, 15, 1e-12);
}

TEST(SketchSolve, SplittingMergesPartsJoinedByALaterConstraint) {
    SketchDocument doc;
    Sketch s(doc);
    XSommetReseau* a = s.Vertex(0, 0);
    XSommetReseau* b = s.Vertex(1, 0);
    XSommetReseau* c = s.Vertex(5, 5);
    XSommetReseau* d = s.Vertex(6, 5);
    s.Add(XContrainte::kDistance, {a, b}, 1);
    s.Add(XContrainte::kDistance, {c, d}, 1);
    // The first two constraints share no vertex and start two parts. This one touches both, so
    // they have to become one, with no vertex listed twice.
    s.Add(XContrainte::kLiaison, {b, c}, 0);
    std::vector<std::unique_ptr<CReseau>> parts;
    s.network.SplitConnected(parts);
    ASSERT_EQ(parts.size(), 1u);
    EXPECT_EQ(parts[0]->m_lstContraintes.size(), 3u);
    EXPECT_EQ(parts[0]->m_lstSommets.size(), 4u);
}

// The same equations as the sketch's rows, minimised by Ceres.
struct DistanceCost {
    double value, w;
    template <class T> bool operator()(const T* a, const T* b, T* r) const {
        r[0] = T(w) * (ceres::sqrt((b[0] - a[0]) * (b[0] - a[0]) + (b[1] - a[1]) * (b[1] - a[1])) - T(value));
        return true;
    }
};
// The distance from the line has a sign for the side. From (0, 0) to (6, 0), the point (3.1, 4.2)
// gives -25.2 / 6 = -4.2, so the target is sign * value = -4.01; the other sign would pull the
// point across the line.
struct PointLineCost {
    double value, sign, w;
    template <class T> bool operator()(const T* p, const T* q, const T* rr, T* r) const {
        const T vx = rr[0] - q[0], vy = rr[1] - q[1];
        const T d = ((p[0] - q[0]) * vy - (p[1] - q[1]) * vx) / ceres::sqrt(vx * vx + vy * vy);
        r[0] = T(w) * (d - T(sign * value));
        return true;
    }
};
struct AlignCost {
    double w;
    template <class T> bool operator()(const T* first, const T* last, const T* vi, T* r) const {
        r[0] = T(w) * ((last[0] - first[0]) * (vi[1] - first[1]) - (last[1] - first[1]) * (vi[0] - first[0]));
        return true;
    }
};

TEST(SketchSolve, AnOverDeterminedRoomAgreesWithCeres) {
    SketchDocument doc;
    // The low threshold makes the solver iterate far enough to be compared at 1e-6. Three free
    // vertices give six unknowns against eight equations, so the weights matter; one left out
    // counts as 1.
    doc.threshold = 1e-12;
    Sketch s(doc);
    XSommetReseau* a = s.Vertex(0, 0, true);
    XSommetReseau* b = s.Vertex(6, 0, true);
    XSommetReseau* c = s.Vertex(6.2, 4.1);
    XSommetReseau* d = s.Vertex(0.1, 3.8);
    XSommetReseau* m = s.Vertex(3.1, 4.2); // on the north wall
    s.Add(XContrainte::kDistance, {b, c}, 4.03, 2.0);
    s.Add(XContrainte::kDistance, {a, d}, 3.98);
    s.Add(XContrainte::kDistance, {c, d}, 6.02);
    s.Add(XContrainte::kDistance, {a, c}, 7.19, 0.5);
    s.Add(XContrainte::kDistance, {b, d}, 7.23, 0.5);
    s.Add(XContrainte::kDistance, {d, m}, 2.97);
    s.Add(XContrainte::kDistancePerpendiculaire, {m, a, b}, 4.01, 3.0);
    s.Add(XContrainte::kAlignement, {d, m, c}, 0, 1.5);
    // The side each point keeps, as the solve takes it from the positions before it.
    const double sign =
        ((m->m_x - a->m_x) * (b->m_y - a->m_y) - (m->m_y - a->m_y) * (b->m_x - a->m_x)) < 0 ? -1 : 1;
    // The copies must be taken before Compute moves the vertices. Ceres knows a point by the
    // address of its array and writes the answer there, so the residuals of one point have to
    // share one array.
    double pa[2] = {a->m_x, a->m_y}, pb[2] = {b->m_x, b->m_y}, pc[2] = {c->m_x, c->m_y},
           pd[2] = {d->m_x, d->m_y}, pm[2] = {m->m_x, m->m_y};

    EXPECT_EQ(s.network.Compute(), 1);

    ceres::Problem problem;
    auto distance = [&](double* p, double* q, double value, double w) {
        problem.AddResidualBlock(
            new ceres::AutoDiffCostFunction<DistanceCost, 1, 2, 2>(new DistanceCost{value, w}), nullptr, p,
            q);
    };
    distance(pb, pc, 4.03, 2.0);
    distance(pa, pd, 3.98, 1.0);
    distance(pc, pd, 6.02, 1.0);
    distance(pa, pc, 7.19, 0.5);
    distance(pb, pd, 7.23, 0.5);
    distance(pd, pm, 2.97, 1.0);
    problem.AddResidualBlock(
        new ceres::AutoDiffCostFunction<PointLineCost, 1, 2, 2, 2>(new PointLineCost{4.01, sign, 3.0}),
        nullptr, pm, pa, pb);
    // The sketch names the vertices D, M, C along the line; this functor wants both ends first and
    // the middle one last.
    problem.AddResidualBlock(new ceres::AutoDiffCostFunction<AlignCost, 1, 2, 2, 2>(new AlignCost{1.5}),
                             nullptr, pd, pc, pm);
    // A and B are held in the sketch too. Ceres accepts this only for blocks that are already in
    // the problem.
    problem.SetParameterBlockConstant(pa);
    problem.SetParameterBlockConstant(pb);
    ceres::Solver::Options options;
    options.linear_solver_type = ceres::DENSE_QR;
    options.function_tolerance = options.gradient_tolerance = options.parameter_tolerance = 1e-15;
    options.max_num_iterations = 200;
    ceres::Solver::Summary summary;
    ceres::Solve(options, &problem, &summary);
    ASSERT_TRUE(summary.IsSolutionUsable()) << summary.BriefReport();

    for (auto [v, p] : {std::pair{c, pc}, std::pair{d, pd}, std::pair{m, pm}}) {
        EXPECT_NEAR(v->m_x, p[0], 1e-6);
        EXPECT_NEAR(v->m_y, p[1], 1e-6);
    }
    // Over-determined: the walls do not all hold exactly.
    EXPECT_GT(std::fabs(Length(c, d) - 6.02) + std::fabs(Length(a, d) - 3.98), 1e-4);
}

} // namespace
