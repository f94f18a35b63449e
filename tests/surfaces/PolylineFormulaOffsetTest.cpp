// Parallels whose distance is a formula of each vertex's parameters, and
// their end cuts.
#include "settings/XFormuleContext.h"
#include "surfaces/entities/XPolyline.h"
#include "tests/surfaces/PolylineTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

namespace {

using Plan = std::vector<std::pair<double, double>>;

// (x, y, first parameter or none) rows along y = 0.
std::unique_ptr<XPolyline> Alignment(std::initializer_list<std::pair<double, int>> rows) {
    auto p = std::make_unique<XPolyline>();
    for (const auto& [x, parameter] : rows) {
        auto v = std::make_unique<XVertex>(x, 0, 0);
        if (parameter != -1) v->m_params[0] = parameter, v->m_paramCount = 1;
        p->AddVertex(std::move(v));
    }
    p->UpdateExtents();
    return p;
}

Plan PlanOf(const XPolyline& p) {
    return kst::test::RoundedPlan(p);
}

} // namespace

TEST(PolylineFormulaOffset, ParameterFormulaWidensTheLineOnEitherSide) {
    auto p = Alignment({{0, 2}, {10, 2}, {20, 4}});
    double first = 0;
    auto left = p->OffsetByFormula("$1", "", first, M_PI / 2, M_PI / 2, 1);
    ASSERT_TRUE(left);
    EXPECT_EQ(PlanOf(*left), (Plan{{0, 2}, {10, 2}, {20, 4}}));
    EXPECT_EQ(first, 2);
    auto right = p->OffsetByFormula("$1", "", first, M_PI / 2, M_PI / 2, -1);
    ASSERT_TRUE(right);
    EXPECT_EQ(PlanOf(*right), (Plan{{0, -2}, {10, -2}, {20, -4}}));
    EXPECT_EQ(first, -2);
    // The height formula raises every vertex.
    auto raised = p->OffsetByFormula("$1", "$1/2", first, M_PI / 2, M_PI / 2, 1);
    ASSERT_TRUE(raised);
    EXPECT_EQ(raised->FirstVertex()->m_z, 1);
    EXPECT_EQ(raised->LastVertex()->m_z, 2);
    EXPECT_FALSE(Alignment({{0, 2}})->OffsetByFormula("$1", "", first, 0, 0, 1));
}

TEST(PolylineFormulaOffset, FailedEvaluationsGiveZeroFirstThenTheLastGoodValue) {
    // No parameter at the first vertex: "$1" fails there; the last vertex
    // keeps the parameters of the one before.
    auto p = Alignment({{0, -1}, {10, 3}, {20, -1}});
    double first = 9;
    auto made = p->OffsetByFormula("$1", "", first, M_PI / 2, M_PI / 2, 1);
    ASSERT_TRUE(made);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(PlanOf(*made), (Plan{{0, 0}, {10, 3}, {20, 3}}));
    auto broken = p->OffsetByFormula("$1+", "", first, M_PI / 2, M_PI / 2, 1);
    ASSERT_TRUE(broken);
    EXPECT_EQ(PlanOf(*broken), (Plan{{0, 0}, {10, 0}, {20, 0}}));
}

TEST(PolylineFormulaOffset, EndsAreCutAtTheirAnglesOrLeftWhereNoCutMeetsThem) {
    auto widening = Alignment({{0, 2}, {10, 4}});
    double first;
    // At a quarter turn past square, the start is cut on the line y = x.
    auto cut = widening->OffsetByFormula("$1", "", first, M_PI / 4, M_PI / 2, 1);
    ASSERT_TRUE(cut);
    EXPECT_EQ(PlanOf(*cut), (Plan{{2.5, 2.5}, {10, 4}}));
    // A cut line along the alignment never meets a parallel: the ends stay.
    auto parallel = Alignment({{0, 2}, {10, 2}});
    auto kept = parallel->OffsetByFormula("$1", "", first, 0, 0, 1);
    ASSERT_TRUE(kept);
    EXPECT_EQ(PlanOf(*kept), (Plan{{0, 2}, {10, 2}}));
}

TEST(PolylineFormulaOffset, BinderSeesEveryVertexFirstOnceThenTheOthers) {
    std::vector<std::pair<double, bool>> seen;
    auto previous =
        XPolyline::SetVertexFormulaBinder([&](XFormuleContext&, const XPolyline&, const XVertex& v,
                                              bool first) { seen.emplace_back(v.m_x, first); });
    auto p = Alignment({{0, 2}, {10, 2}, {20, 2}});
    double offset;
    ASSERT_TRUE(p->OffsetByFormula("$1", "", offset, M_PI / 2, M_PI / 2, 1));
    XPolyline::SetVertexFormulaBinder(previous);
    EXPECT_EQ(seen, (std::vector<std::pair<double, bool>>{{0, true}, {10, false}, {20, false}}));
}
