// Long and cross profiles drawn as lines and texts, checked with a scale
// rule: where each profile line, table rule and text lands.
#include "entities/XLine.h"
#include "entities/XText.h"
#include "surfaces/entities/XPolyline.h"
#include "surfaces/profiles/XProfilDrawing.h"
#include "tests/entities/EntityFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using Segment = std::array<double, 4>;

struct Drawn {
    XProfilDrawing drawing; // owns what the two lists show
    std::vector<Segment> lines;
    std::vector<const XText*> texts;
};

Drawn Split(XProfilDrawing drawing) {
    Drawn d;
    d.drawing = std::move(drawing);
    for (const auto& e : d.drawing.entities) {
        if (auto* line = dynamic_cast<const XLine*>(e.get())) {
            const auto a = line->GetVertex(1), b = line->GetVertex(2);
            d.lines.push_back({a[0], a[1], b[0], b[1]});
        } else if (auto* text = dynamic_cast<const XText*>(e.get())) {
            d.texts.push_back(text);
        }
    }
    return d;
}

bool HasLine(const Drawn& d, Segment s) {
    return std::any_of(d.lines.begin(), d.lines.end(), [&](const Segment& l) {
        return std::fabs(l[0] - s[0]) < 1e-9 && std::fabs(l[1] - s[1]) < 1e-9 &&
               std::fabs(l[2] - s[2]) < 1e-9 && std::fabs(l[3] - s[3]) < 1e-9;
    });
}

// The strings written with one style, in drawing order.
std::vector<std::string> TextsOf(const Drawn& d, const XEntityStyle* style) {
    std::vector<std::string> out;
    for (const XText* t : d.texts)
        if (t->m_style == style) out.push_back(t->m_text);
    return out;
}

const XText* FindText(const Drawn& d, const std::string& value) {
    for (const XText* t : d.texts)
        if (t->m_text == value) return t;
    return nullptr;
}

// Horizontal rules of the table: lines that start at the title column's left edge.
std::vector<double> Rules(const Drawn& d, double left) {
    std::vector<double> ys;
    for (const Segment& l : d.lines)
        if (std::fabs(l[0] - left) < 1e-9 && std::fabs(l[1] - l[3]) < 1e-12) ys.push_back(l[1]);
    return ys;
}

class ProfilDrawingTest : public ::testing::Test {
protected:
    ProfilDrawingTest() {
        // One style per kind, so that each row's texts can be told apart.
        const char* names[5] = {"CART", "DIST", "ALTI", "NUM", "PENTE"};
        for (int k = 0; k < 5; ++k)
            params.styles[k] = doc.AddStyle(names[k], 2.0 + k * 0.1);
    }
    std::unique_ptr<XPolyline> Axis(std::vector<std::array<double, 3>> vertices, bool closed = false) {
        auto axis = std::make_unique<XPolyline>();
        axis->m_pDoc = &doc;
        for (const auto& v : vertices)
            axis->AddVertex(std::make_unique<XVertex>(v[0], v[1], v[2]));
        axis->SetClosed(closed);
        axis->UpdateExtents();
        return axis;
    }
    kst::test::FakeDocument doc;
    XProfilDrawingParams params;
};

TEST_F(ProfilDrawingTest, TheTiltedPlaneProfileLiesWhereTheScalesPutIt) {
    const auto axis = Axis({{0, 0, 100}, {20, 0, 101}, {40, 0, 102}, {60, 0, 101.5}});
    params.echelleX = 500;
    params.echelleZ = 50;
    XProfilDrawing drawing = DrawProfilEnLong(ProfilPointsFromAxis(*axis), params);
    EXPECT_EQ(drawing.planComp, 97);
    const Drawn d = Split(std::move(drawing));
    EXPECT_TRUE(HasLine(d, {0, 30, 20, 40}));
    EXPECT_TRUE(HasLine(d, {20, 40, 40, 50}));
    EXPECT_TRUE(HasLine(d, {40, 50, 60, 45}));
    const double h = 1.2 / 100 * 500, W = 5.0 / 100 * 500;
    // Four rows under the profile: numbers, altitudes, distances, slopes.
    std::vector<double> rules = Rules(d, -W);
    std::sort(rules.begin(), rules.end());
    ASSERT_EQ(rules.size(), 5u);
    EXPECT_NEAR(rules[0], -4 * h, 1e-9);
    // The verticals leave the numbers row open.
    EXPECT_TRUE(HasLine(d, {20, 40, 20, 0}));
    EXPECT_TRUE(HasLine(d, {20, -h, 20, -4 * h}));
    EXPECT_TRUE(HasLine(d, {0, -4 * h, 0, 30}));

    const std::vector<std::string> altitudes = {"100.00", "0.00",  "101.00", "20.00",
                                                "102.00", "40.00", "101.50", "60.00"};
    EXPECT_EQ(TextsOf(d, params.styles[kProfilAltitude]), altitudes);
    const std::vector<std::string> distances = {"20.00", "20.00", "20.00", "97.00", "1/50", "1/500"};
    EXPECT_EQ(TextsOf(d, params.styles[kProfilDistance]), distances);
    const std::vector<std::string> slopes = {"/ p=0.0500", "/ p=0.0500", "\\ p=-0.0250"};
    EXPECT_EQ(TextsOf(d, params.styles[kProfilPente]), slopes);
    const std::vector<std::string> titles = {"NUMEROS", "ALTITUDES", "DISTANCES", "PENTES"};
    EXPECT_EQ(TextsOf(d, params.styles[kProfilCartouche]), titles);
    // Altitudes and chainages stand upright; the heights are paper millimetres.
    const XText* first = FindText(d, "100.00");
    ASSERT_NE(first, nullptr);
    EXPECT_DOUBLE_EQ(first->m_rotation, M_PI / 2);
    EXPECT_DOUBLE_EQ(first->m_height, 1.2 / 1000 * 500);
    EXPECT_DOUBLE_EQ(FindText(d, "PENTES")->m_rotation, 0);
    // The scale mark: 1 cm on paper each way, half a column left of the table.
    const double xm = -W / 2, ym = 2 * h;
    EXPECT_TRUE(HasLine(d, {xm - 2.5, ym, xm + 2.5, ym}));
    EXPECT_TRUE(HasLine(d, {xm - 2.5, ym, xm - 2.5, ym + 5}));
}

TEST_F(ProfilDrawingTest, TheComparisonLevelAndTheTableFollowTheChoices) {
    // Left at -1: below the lowest point by a twentieth of the vertical scale, truncated.
    std::vector<XProfilPoint> points = {{"A", 0, 0, 125}, {"B", 10, 0, 123.40}};
    EXPECT_EQ(DrawProfilEnLong(points, params).planComp, 120);
    params.planComp = 110.5;
    EXPECT_EQ(DrawProfilEnLong(points, params).planComp, 110.5);
    params.planComp = -1;

    // A segment shorter than 1 mm gets no slope; a level one the backslash.
    points = {{"A", 0, 0, 10}, {"B", 0.0005, 0, 11}, {"C", 10.0005, 0, 11}};
    const double h = 1.2 / 100 * 50, W = 5.0 / 100 * 50;
    Drawn d = Split(DrawProfilEnLong(points, params));
    EXPECT_EQ(TextsOf(d, params.styles[kProfilPente]), std::vector<std::string>{"\\ p=0.0000"});
    EXPECT_EQ(TextsOf(d, params.styles[kProfilNumero]), (std::vector<std::string>{"A", "B", "C"}));

    // Without numbers: three rows, the titles one row higher, full verticals.
    params.numeros = false;
    d = Split(DrawProfilEnLong(points, params));
    EXPECT_TRUE(TextsOf(d, params.styles[kProfilNumero]).empty());
    EXPECT_EQ(Rules(d, -W).size(), 4u);
    const XText* altitudes = FindText(d, "ALTITUDES");
    ASSERT_NE(altitudes, nullptr);
    EXPECT_GT(altitudes->m_position[1], -h);
    EXPECT_LT(altitudes->m_position[1], 0);
    EXPECT_TRUE(HasLine(d, {10.0005, -3 * h, 10.0005, (11 - 7) * 1.0}));

    // Neither numbers nor slopes: two rows; no chainages either.
    params.pentes = false;
    params.cumulees = false;
    d = Split(DrawProfilEnLong(points, params));
    EXPECT_EQ(Rules(d, -W).size(), 3u);
    EXPECT_EQ(TextsOf(d, params.styles[kProfilAltitude]),
              (std::vector<std::string>{"10.00", "11.00", "11.00"}));
    EXPECT_EQ(TextsOf(d, params.styles[kProfilCartouche]),
              (std::vector<std::string>{"ALTITUDES", "DISTANCES"}));
}

TEST_F(ProfilDrawingTest, AClosedAxisEndsAtItsLengthWithTheFirstAltitude) {
    const auto axis = Axis({{0, 0, 10}, {30, 0, 11}, {30, 40, 12}, {0, 40, 13}}, true);
    const std::vector<XProfilPoint> points = ProfilPointsFromAxis(*axis);
    ASSERT_EQ(points.size(), 5u);
    const double chainages[5] = {0, 30, 70, 100, 140};
    for (int k = 0; k < 5; ++k) {
        EXPECT_DOUBLE_EQ(points[k].x, chainages[k]);
        EXPECT_EQ(points[k].y, 0);
    }
    EXPECT_EQ(points.back().z, 10);
    // The first chainage given in the dialog carries on along the table.
    params.pk = 1000;
    const Drawn d = Split(DrawProfilEnLong(points, params));
    EXPECT_NE(FindText(d, "1000.00"), nullptr);
    EXPECT_NE(FindText(d, "1140.00"), nullptr);
}

TEST_F(ProfilDrawingTest, CrossProfilesRunAlongThePlaneFromTheTablesLeftEnd) {
    // The prism's points already in the plane: X along it, Y height.
    std::vector<XProfilPoint> points = {
        {"1", 0, 10, 10}, {"2", 5, 13, 13}, {"3", 12, 13, 13}, {"4", 25, 13, 13}, {"5", 30, 10, 10}};
    params.heights[kProfilAltitude] = 2.3;
    XProfilDrawing drawing = DrawProfilEnTravers(points, params);
    EXPECT_EQ(drawing.planComp, 10);
    Drawn d = Split(std::move(drawing));
    const double xs[5] = {0, 5, 12, 25, 30}, ys[5] = {0, 3, 3, 3, 0};
    for (int k = 1; k < 5; ++k)
        EXPECT_TRUE(HasLine(d, {xs[k - 1], ys[k - 1], xs[k], ys[k]})) << k;
    const std::vector<std::string> distances = {"5.00", "7.00", "13.00", "5.00", "10.00", "1/50", "1/50"};
    EXPECT_EQ(TextsOf(d, params.styles[kProfilDistance]), distances);
    const double S = params.styles[kProfilAltitude]->GetScaledHeight();
    const XText* first = FindText(d, "10.00");
    EXPECT_DOUBLE_EQ(first->m_position[0], 1.25 * S);
    EXPECT_DOUBLE_EQ(first->m_height, 2.3 / 1000 * 50);

    // Listed from B to A: drawn right to left, the first text still at the left end.
    std::reverse(points.begin(), points.end());
    for (XProfilPoint& q : points)
        q.z += 0.5; // tell the first altitude from the level
    d = Split(DrawProfilEnTravers(points, params));
    EXPECT_TRUE(HasLine(d, {30, 0, 25, 3}));
    EXPECT_DOUBLE_EQ(FindText(d, "10.50")->m_position[0], 1.25 * S);

    // A single point: its vertical and altitude, no distance, a frame of no length.
    points = {{"1", 4, 98.7, 98.7}};
    drawing = DrawProfilEnTravers(points, params);
    EXPECT_EQ(drawing.planComp, 98);
    d = Split(std::move(drawing));
    const double h = 1.2 / 100 * 50, W = 5.0 / 100 * 50;
    EXPECT_TRUE(HasLine(d, {0, 0.7, 0, -2 * h}));
    EXPECT_TRUE(HasLine(d, {-W, 0, 0, 0}));
    EXPECT_EQ(TextsOf(d, params.styles[kProfilDistance]),
              (std::vector<std::string>{"98.00", "1/50", "1/50"}));
    EXPECT_EQ(TextsOf(d, params.styles[kProfilAltitude]), std::vector<std::string>{"98.70"});
}

TEST_F(ProfilDrawingTest, ATextHeightOfNothingTakesItsStylesHeight) {
    params.heights[kProfilAltitude] = 0.000001;
    const Drawn d = Split(DrawProfilEnLong({{"A", 0, 0, 10}}, params));
    EXPECT_DOUBLE_EQ(FindText(d, "10.00")->m_height, params.styles[kProfilAltitude]->GetScaledHeight());
    // One point: the table's rules have no length beyond the title column.
    EXPECT_TRUE(HasLine(d, {-2.5, 0, 0, 0}));
}

} // namespace
