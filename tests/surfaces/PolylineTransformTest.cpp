// Polylines moved, turned, raised, copied, exploded and measured.
#include "entities/XArc.h"
#include "entities/XEntityMesures.h"
#include "entities/XLine.h"
#include "geodesy/CHelmert.h"
#include "surfaces/entities/XContourPolyline.h"
#include "surfaces/entities/XPolyline.h"
#include "tests/entities/EntityFixture.h"
#include "tests/surfaces/PolylineTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <utility>
#include <vector>

namespace {

using V = kst::test::PolylineRow;
using Plan = std::vector<std::pair<double, double>>;

// Plan positions without rounding, for the cases where the arithmetic on whole numbers is exact.
Plan PlanOf(const XPolyline& p) {
    Plan out;
    for (const auto& v : p.GetVertexList())
        out.emplace_back(v->m_x, v->m_y);
    return out;
}

} // namespace

// A surface is a polyline with faces, and moving it must shift its faces exactly once together
// with the vertices. The corner (10, 0, 2) moved by (5, 5, 1) has to read x = 15 and z = 3 through
// the face as well.
TEST(PolylineTransform, SurfaceMovesItsFacesButNotItsReference) {
    auto p = kst::test::MakePolyline({{0, 0, 1}, {10, 0, 2}, {0, 10, 3}});
    // A triangle is passed as four corners with the third one repeated.
    const double corners[4][3] = {{0, 0, 1}, {10, 0, 2}, {0, 10, 3}, {0, 10, 3}};
    p->AddFace(corners);
    p->m_reference[0] = 7;
    const double from[3] = {0, 0, 0}, to[3] = {5, 5, 1};
    p->Move(from, to);
    EXPECT_EQ(PlanOf(*p), (Plan{{5, 5}, {15, 5}, {5, 15}}));
    const XMaille& face = *p->GetFaceList().front();
    EXPECT_EQ(face.m_p[1]->m_x, 15);
    EXPECT_EQ(face.m_p[1]->m_z, 3);
    EXPECT_EQ(p->m_reference[0], 7);
    // Raising a surface only raises it; a plain polyline becomes 3D.
    p->AddZ(1);
    EXPECT_FALSE(p->Is3DPolyline());
    // The first vertex started at 1, gained 1 from the move and 1 from AddZ.
    EXPECT_EQ(p->FirstVertex()->m_z, 3);
    auto plain = kst::test::MakePolyline({{0, 0}, {1, 0}});
    plain->AddZ(2);
    EXPECT_TRUE(plain->Is3DPolyline());
    for (const auto& v : plain->GetVertexList()) {
        EXPECT_EQ(v->m_flags, 32);
        EXPECT_EQ(v->m_z, 2);
    }
}

TEST(PolylineTransform, MirroringCoefficientsMirrorEveryArc) {
    auto p = kst::test::MakePolyline({{0, 0, 0, 0.5}, {10, 0, 0, -0.25}, {20, 5}});
    const double area = p->ComputeSurface();
    const double centre[2] = {0, 0};
    // The four numbers are the rows of a matrix: x' = x, y' = -y. Its determinant is -1, which
    // marks a mirror, so the bulges must change sign or the arcs would bulge to the wrong side of
    // their chords.
    p->Rotate(centre, 1, 0, 0, -1);
    EXPECT_EQ(PlanOf(*p), (Plan{{0, 0}, {10, 0}, {20, -5}}));
    EXPECT_EQ(p->VertexAt(0)->m_bulge, -0.5);
    EXPECT_EQ(p->VertexAt(1)->m_bulge, 0.25);
    EXPECT_NEAR(p->ComputeSurface(), area, 1e-9) << "a mirror keeps the area the arcs enclose";
    // A turn by coefficients keeps the sense.
    p->Rotate(centre, 0, -1, 1, 0);
    EXPECT_EQ(p->VertexAt(0)->m_bulge, -0.5);
    // A quarter turn about (10,0) carries the arc centre with it.
    auto arc = kst::test::MakePolyline({{1, 0, 0, 1}, {-1, 0}});
    const double about[2] = {10, 0};
    // Relative to (10, 0) the vertex (1, 0) is (-9, 0), which turns to (0, -9) and so lands on
    // (10, -9). The centre (0, 0) lands on (10, -10) in the same way.
    arc->Rotate2(about, M_PI / 2);
    EXPECT_NEAR(arc->FirstVertex()->m_x, 10, 1e-12);
    EXPECT_NEAR(arc->FirstVertex()->m_y, -9, 1e-12);
    EXPECT_NEAR(arc->FirstVertex()->m_arcCentre[0], 10, 1e-12);
    EXPECT_NEAR(arc->FirstVertex()->m_arcCentre[1], -10, 1e-12);
    EXPECT_EQ(arc->FirstVertex()->m_bulge, 1);
    // Scaling about the arc's own new centre shows the change of radius by itself, from 1 to 2.
    const double origin[3] = {10, -10, 0};
    arc->Scale(origin, 2);
    EXPECT_NEAR(arc->FirstVertex()->m_radius, 2, 1e-12);
}

TEST(PolylineTransform, CopyOfAClosedPolylineIsClosedOnItsLayerAndLast) {
    kst::test::FakeDocument doc;
    XPolyline* p = kst::test::AddPolyline(doc, {{0, 0, 0, 0}, {10, 0, 0, 0}, {10, 10, 0, 0}}, true);
    const double from[3] = {0, 0, 0}, to[3] = {1, 2, 0};
    auto* copy = static_cast<XPolyline*>(p->Copy(from, to));
    ASSERT_TRUE(copy);
    EXPECT_TRUE(copy->IsClosed());
    EXPECT_EQ(copy->m_pLayer, p->m_pLayer);
    // The copy goes to the end of the document's list.
    EXPECT_EQ(doc.entities.back().get(), copy);
    EXPECT_EQ(PlanOf(*copy), (Plan{{1, 2}, {11, 2}, {11, 12}}));
    // The source must not move with its copy.
    EXPECT_EQ(PlanOf(*p), (Plan{{0, 0}, {10, 0}, {10, 10}}));
}

TEST(PolylineTransform, ExplodedEdgesLieAtHeightZero) {
    kst::test::FakeDocument doc;
    XPolyline* p = kst::test::AddPolyline(doc, {{0, 0, 5, 0}, {10, 0, 6, 0}, {10, 10, 7, 0}}, true);
    p->ReleaseDependents();
    // The polyline itself stays at index 0, followed by three lines, one of them for the closing
    // edge.
    ASSERT_EQ(doc.entities.size(), 4u);
    for (std::size_t i = 1; i < 4; ++i) {
        auto* line = dynamic_cast<XLine*>(doc.entities[i].get());
        ASSERT_TRUE(line);
        // The vertices lie at 5, 6 and 7, yet the lines are flat at zero.
        EXPECT_EQ(line->m_z1, 0);
        EXPECT_EQ(line->m_z2, 0);
        EXPECT_EQ(line->m_pLayer, p->m_pLayer);
    }
    auto* closing = static_cast<XLine*>(doc.entities[3].get());
    // The closing line runs from the last vertex (10, 10) back to the first.
    EXPECT_EQ(closing->m_x1, 10);
    EXPECT_EQ(closing->m_y1, 10);
    EXPECT_EQ(closing->m_x2, 0);
    // A clockwise half circle becomes the counter-clockwise arc from its end.
    XPolyline* half = kst::test::AddPolyline(doc, {{-1, 0, 0, -1}, {1, 0, 0, 0}}, false);
    half->ReleaseDependents();
    auto* arc = dynamic_cast<XArc*>(doc.entities.back().get());
    ASSERT_TRUE(arc);
    EXPECT_NEAR(arc->m_radius, 1, 1e-12);
    // The remainder by a full turn accepts an angle that differs by whole turns, such as 2 pi for
    // 0.
    EXPECT_NEAR(std::remainder(arc->m_startAngle, 2 * M_PI), 0, 1e-12);
    EXPECT_NEAR(std::remainder(arc->m_endAngle - M_PI, 2 * M_PI), 0, 1e-12);
}

TEST(PolylineTransform, MeasuresOfSlopesLengthsAndAreas) {
    auto open = kst::test::MakePolyline({{0, 0, 10}, {60, 80, 12}});
    XEntityMesures m;
    open->AccumulateMeasures(m);
    // The plan length is hypot(60, 80) = 100 and the rise 12 - 10 = 2, so the slope is 0.02 and
    // the length along the slope sqrt(100 * 100 + 2 * 2).
    EXPECT_NEAR(m.m_sums[XEntityMesures::kPente], 0.02, 1e-12);
    EXPECT_NEAR(m.m_sums[XEntityMesures::kLongueur], 100, 1e-12);
    EXPECT_NEAR(m.m_sums[XEntityMesures::kLongueurSp], std::sqrt(10004.0), 1e-12);
    // The flag turns the sign of the reported slope round; the vertices stay the same.
    open->m_bSlopeSign = 1;
    XEntityMesures n;
    open->AccumulateMeasures(n);
    EXPECT_NEAR(n.m_sums[XEntityMesures::kPente], -0.02, 1e-12);
    EXPECT_EQ(n.m_sums[XEntityMesures::kVertexCount], 2);

    // The unit square whose right side bulges out as a half circle.
    auto square = kst::test::MakePolyline({{0, 0}, {1, 0, 0, 1}, {1, 1}, {0, 1}}, true);
    XEntityMesures s;
    // Starts from a sum that is not zero, to show that measures are added to what is there and do
    // not replace it.
    s.m_sums[XEntityMesures::kSurface] = 1;
    square->AccumulateMeasures(s);
    // The 1 already there, the square's 1, and half a disc of radius 0.5, which is pi / 8.
    EXPECT_NEAR(s.m_sums[XEntityMesures::kSurface], 1 + 1 + M_PI / 8, 1e-9);
    // The curved side measures pi * 0.5; the three straight sides are summed apart from it.
    EXPECT_NEAR(s.m_sums[XEntityMesures::kLongCourbe], M_PI / 2, 1e-9);
    EXPECT_NEAR(s.m_sums[XEntityMesures::kLongDroite], 3, 1e-12);
    EXPECT_EQ(s.m_sums[XEntityMesures::kPente], 0);
}

TEST(PolylineTransform, CopiesOfOneVertexAreNone) {
    auto one = kst::test::MakePolyline({{1, 2, 3}});
    XPolyline target;
    // A failed copy returns null, and the same target is used again below for one that succeeds.
    EXPECT_EQ(one->CopyInto(target), nullptr);
    EXPECT_FALSE(one->CloneAsContourLine());
    EXPECT_EQ(one->Clone(), nullptr);
    EXPECT_EQ(XPolyline().Clone(), nullptr);
    // Nothing made of it either: a copy, a split, an offset.
    kst::test::FakeDocument doc;
    XPolyline* lone = kst::test::AddPolyline(doc, {{1, 2, 3, 0}}, false);
    const double from[3] = {0, 0, 0}, to[3] = {1, 1, 0};
    EXPECT_EQ(lone->Copy(from, to), nullptr);
    EXPECT_EQ(lone->OffsetPolyline(2), nullptr);
    // The refused copy and offset must leave no half-made entity in the document.
    EXPECT_EQ(doc.entities.size(), 1u);
    auto surface = kst::test::MakePolyline({{0, 0, 1}, {10, 0, 2}, {0, 10, 3}}, true);
    const double corners[4][3] = {{0, 0, 1}, {10, 0, 2}, {0, 10, 3}, {0, 10, 3}};
    surface->AddFace(corners);
    ASSERT_EQ(surface->CopyInto(target), &target);
    ASSERT_EQ(target.GetFaceList().size(), 1u);
    // The copied face must point at the target's own vertices. Pointing at the source's, it would
    // dangle once the source is gone and would not follow the target when it moves.
    EXPECT_EQ(target.GetFaceList().front()->m_p[1], target.VertexAt(1));
    EXPECT_TRUE(target.IsClosed());
    auto contour = surface->CloneAsContourLine();
    ASSERT_TRUE(contour);
    EXPECT_EQ(contour->GetVertexList().size(), 3u);
}

TEST(PolylineTransform, TriangleExplodedAtItsOnlyArc) {
    kst::test::FakeDocument doc;
    XPolyline* p = kst::test::AddPolyline(doc, {{0, 0, 0, 0}, {10, 0, 0, 0.5}, {10, 10, 0, 0}}, true);
    // The chain is cut at both ends of the arc, and the pieces are appended in the order of the
    // edges: the run before, the arc, the run after. The source stays at index 0, so it can still
    // be compared.
    p->ExplodeArcs();
    ASSERT_EQ(doc.entities.size(), 4u);
    auto* first = dynamic_cast<XPolyline*>(doc.entities[1].get());
    auto* arc = dynamic_cast<XArc*>(doc.entities[2].get());
    auto* last = dynamic_cast<XPolyline*>(doc.entities[3].get());
    ASSERT_TRUE(first && arc && last);
    EXPECT_EQ(PlanOf(*first), (Plan{{0, 0}, {10, 0}}));
    // The last run carries the closing edge as an ordinary one, with the first vertex repeated at
    // its end; that is why it can be open.
    EXPECT_EQ(PlanOf(*last), (Plan{{10, 10}, {0, 0}}));
    EXPECT_FALSE(first->IsClosed());
    EXPECT_FALSE(last->IsClosed());
    // The arc's bulge must not be left on a run that is now straight.
    EXPECT_EQ(first->FirstVertex()->m_bulge, 0);
    EXPECT_NEAR(arc->m_radius, p->VertexAt(1)->m_radius, 1e-12);
    EXPECT_EQ(first->m_pLayer, p->m_pLayer);
}

TEST(PolylineTransform, HelmertFitCarriesArcsAboutTheirNewCentres) {
    // The three pairs describe (x, y) to (100 - y, x): (10, 0) goes to (100, 10) and (0, 10) to
    // (90, 0).
    CHelmert fit;
    // A quarter turn about the origin and a shift of (100, 0).
    fit.AddPoint(0, 0, 100, 0, false);
    fit.AddPoint(10, 0, 100, 10, false);
    fit.AddPoint(0, 10, 90, 0, true);
    auto p = kst::test::MakePolyline({{1, 0, 0, 1}, {-1, 0}});
    p->TransformByHelmert(fit, false);
    // By that rule (1, 0) goes to (100, 1), (-1, 0) to (100, -1), and the arc's centre from the
    // origin to (100, 0).
    EXPECT_NEAR(p->FirstVertex()->m_x, 100, 1e-9);
    EXPECT_NEAR(p->FirstVertex()->m_y, 1, 1e-9);
    EXPECT_NEAR(p->LastVertex()->m_y, -1, 1e-9);
    EXPECT_NEAR(p->FirstVertex()->m_arcCentre[0], 100, 1e-9);
    EXPECT_NEAR(p->FirstVertex()->m_bulge, 1, 1e-9);
    // With true the fit is applied backwards, so the first vertex returns to (1, 0).
    p->TransformByHelmert(fit, true);
    EXPECT_NEAR(p->FirstVertex()->m_x, 1, 1e-9);
    EXPECT_NEAR(p->FirstVertex()->m_y, 0, 1e-9);
}
