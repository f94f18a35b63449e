// Points placed at round altitudes between successive surveyed points.
#include "surfaces/editing/AltitudeInterpolation.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// One pair of altitudes with the levels expected between them, highest first.
struct LevelCase {
    double za, zb, base, step;
    std::vector<double> levels;
};

TEST(AltitudeInterpolation, LevelsRunFromTheHigherDownAndStayBetweenTheAltitudes) {
    // A level is base plus a whole number of steps, both altitudes included: with base 0.9, 12.9
    // lies above 12.7, so the run starts at 11.9 and ends at 10.9. In the 0.1 to 0.3 case the
    // division 0.3 / 0.1 gives just under 3 in doubles, so plain rounding down would lose the
    // level 0.3.
    const std::vector<LevelCase> cases = {
        {10.0, 20.0, 0.0, 2.5, {20.0, 17.5, 15.0, 12.5, 10.0}},
        {12.3, 17.8, 0.0, 1.0, {17.0, 16.0, 15.0, 14.0, 13.0}},
        {17.8, 12.3, 0.0, 1.0, {17.0, 16.0, 15.0, 14.0, 13.0}},
        {10.2, 12.7, 0.5, 1.0, {12.5, 11.5, 10.5}},
        // No level above the higher point, whatever the base.
        {10.2, 12.7, 0.9, 1.0, {11.9, 10.9}},
        {-3.2, -0.4, 0.0, 1.0, {-1.0, -2.0, -3.0}},
        {-0.5, 0.5, 0.0, 1.0, {0.0}},
        {0.1, 0.3, 0.0, 0.1, {0.3, 0.2, 0.1}},
        {10.2, 10.8, 0.0, 1.0, {}},
        {15.0, 15.0, 0.0, 1.0, {}},
        // A step that is not positive would never end.
        {10.0, 20.0, 0.0, 0.0, {}},
        {10.0, 20.0, 0.0, -1.0, {}},
    };
    for (const LevelCase& c : cases) {
        const std::vector<double> got = InterpolationLevels(c.za, c.zb, c.base, c.step);
        // Fatal, because the loop below indexes the expected levels with the size of the result.
        ASSERT_EQ(got.size(), c.levels.size()) << c.za << " " << c.zb << " base " << c.base;
        for (std::size_t i = 0; i < got.size(); ++i)
            EXPECT_NEAR(got[i], c.levels[i], 1e-9) << c.za << " " << c.zb << " #" << i;
    }
}

TEST(AltitudeInterpolation, PointsLieOnTheSegmentWithTheirLabels) {
    XInterpolationOptions options;
    options.base = 0.0;
    options.step = 2.5;
    options.point3d = true;
    options.labelDx = 0.5;
    options.labelDy = -1.0;
    // The higher end comes first even though the walk starts at the lower one. Level 17.5 lies at
    // x = (17.5 - 10) / (20 - 10) * 10 = 7.5, and its label at 7.5 + 0.5 = 8.
    const auto got = InterpolateAltitudes({{0, 0, 10}, {10, 0, 20}}, options);
    const std::vector<double> xs = {10.0, 7.5, 5.0, 2.5, 0.0};
    const std::vector<std::string> labels = {"20.00", "17.50", "15.00", "12.50", "10.00"};
    ASSERT_EQ(got.size(), xs.size());
    for (std::size_t i = 0; i < xs.size(); ++i) {
        EXPECT_NEAR(got[i].position.x, xs[i], 1e-9);
        EXPECT_EQ(got[i].position.y, 0.0);
        EXPECT_NEAR(got[i].position.z, got[i].level, 1e-12);
        EXPECT_EQ(got[i].label, labels[i]);
        EXPECT_NEAR(got[i].labelX, xs[i] + 0.5, 1e-9);
        EXPECT_NEAR(got[i].labelY, -1.0, 1e-9);
    }
    // The ends are the surveyed points themselves.
    EXPECT_EQ(got.front().position.x, 10.0);
    EXPECT_EQ(got.back().position.x, 0.0);
}

TEST(AltitudeInterpolation, PlanPointsNegativeLabelsAndADiagonal) {
    XInterpolationOptions options;
    options.step = 1.0;
    const auto got = InterpolateAltitudes({{0, 0, -3.2}, {28, 28, -0.4}}, options);
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[0].label, "-1.00");
    EXPECT_EQ(got[2].label, "-3.00");
    for (const auto& p : got) {
        // point3d is left unset, and the height then stays out of the position; level and label
        // still carry it. Level -1 gives (-1 + 3.2) / 2.8 * 28 = 22 for x and y.
        EXPECT_EQ(p.position.z, 0.0);
        EXPECT_NEAR(p.position.x, p.position.y, 1e-9);
        EXPECT_NEAR(p.position.x, (p.level + 3.2) / 2.8 * 28.0, 1e-9);
    }
}

TEST(AltitudeInterpolation, EqualAltitudesSkipOnlyTheirPairAndNombreOneStopsAfterTheFirst) {
    const std::vector<XAltitudePoint3> walk = {
        {0, 0, 10.5}, {10, 0, 12.5}, {20, 0, 12.5}, {30, 0, 14.5}};
    XInterpolationOptions options;
    options.step = 1.0;
    const auto all = InterpolateAltitudes(walk, options);
    ASSERT_EQ(all.size(), 4u);
    EXPECT_EQ(all[0].pair, 0u);
    EXPECT_EQ(all[1].pair, 0u);
    // The pair number also counts the skipped pair of equal altitudes, so the third segment is 2
    // and not 1. Its level 14 lies at 20 + (14 - 12.5) / 2 * 10 = 27.5.
    EXPECT_EQ(all[2].pair, 2u);
    EXPECT_EQ(all[3].pair, 2u);
    EXPECT_NEAR(all[2].position.x, 27.5, 1e-9);
    EXPECT_NEAR(all[3].position.x, 22.5, 1e-9);

    // The limit counts pairs of points, not levels: the first pair still gives both its points, at
    // 12 and 11.
    options.nombre = 1;
    const auto first = InterpolateAltitudes(walk, options);
    ASSERT_EQ(first.size(), 2u);
    EXPECT_NEAR(first[0].position.x, 7.5, 1e-9);
    EXPECT_NEAR(first[1].position.x, 2.5, 1e-9);

    EXPECT_TRUE(InterpolateAltitudes({{0, 0, 10}}, options).empty());
    EXPECT_TRUE(InterpolateAltitudes({}, options).empty());
}

}  // namespace
