#include "entities/CPlane.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

namespace {

using Points = std::vector<std::array<float, 3>>;

void Fill(CPlane& plane, const Points& points) {
    for (const auto& p : points) {
        auto point = std::make_unique<CPlanePoint>();
        point->m_x = p[0], point->m_y = p[1], point->m_z = p[2];
        plane.AddPoint(std::move(point));
    }
}

} // namespace

TEST(CPlane, FitsThePlaneOfThePoints) {
    struct Case {
        const char* name;
        Points points;
        std::array<float, 4> expected;
    };
    const Case cases[] = {
        {"one height", {{0, 0, 12.5f}, {10, 0, 12.5f}, {0, 10, 12.5f}, {7, 3, 12.5f}}, {0, 0, 1, -12.5f}},
        {"one x", {{5, 0, 0}, {5, 8, 1}, {5, 2, 6}, {5, 4, 3}}, {1, 0, 0, -5}},
        {"one y, listed in another order", {{3, -2, 0}, {0, -2, 4}, {6, -2, 1}}, {0, 1, 0, 2}},
        {"tilted", {{0, 0, 0}, {10, 0, 10}, {0, 10, 0}, {10, 10, 10}}, {-0.70710677f, 0, 0.70710677f, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CPlane plane;
        Fill(plane, c.points);
        ASSERT_TRUE(plane.Fit());
        EXPECT_NEAR(plane.m_a, c.expected[0], 1e-6);
        EXPECT_NEAR(plane.m_b, c.expected[1], 1e-6);
        EXPECT_NEAR(plane.m_c, c.expected[2], 1e-6);
        EXPECT_NEAR(plane.m_d, c.expected[3], 1e-5);
        for (const auto& p : plane.Points()) {
            EXPECT_NEAR(p->m_distance, 0, 1e-5);
            EXPECT_NEAR(p->m_px, p->m_x, 1e-5);
            EXPECT_NEAR(p->m_pz, p->m_z, 1e-5);
        }
    }
}

TEST(CPlane, APointAboveThePlaneOfTheOthers) {
    CPlane plane;
    Fill(plane, {{0, 0, 0}, {10, 0, 0}, {0, 10, 0}, {3, 3, 1}});
    ASSERT_TRUE(plane.Fit());
    const auto& points = plane.Points();
    ASSERT_EQ(points.size(), 4u);
    double sum = 0;
    for (const auto& p : points) {
        sum += p->m_distance;
        // Each foot lies on the plane, one distance away along the normal.
        EXPECT_NEAR(plane.m_a * p->m_px + plane.m_b * p->m_py + plane.m_c * p->m_pz + plane.m_d, 0, 1e-5);
        EXPECT_NEAR(p->m_z - p->m_pz, p->m_distance * plane.m_c, 1e-5);
    }
    EXPECT_NEAR(sum, 0, 1e-5);
    // The plane lies between the fourth point and the others, the normal upwards.
    EXPECT_GT(plane.m_c, 0.9f);
    EXPECT_GT(points[3]->m_distance, 0);
    EXPECT_LT(points[3]->m_distance, 1);
    EXPECT_LT(points[0]->m_distance, 0);
}

TEST(CPlane, PointsThatSpanNoPlaneAreRefused) {
    const Points cases[] = {
        {},
        {{1, 2, 3}},
        {{1, 2, 3}, {4, 5, 6}},            // no third point
        {{1, 2, 3}, {1, 2, 3}, {1, 2, 3}}, // all on the first
        {{0, 0, 0}, {1, 1, 1}, {2, 2, 2}, {5, 5, 5}},
    };
    for (const Points& points : cases) {
        CPlane plane(0.5f, 0.5f, 0.5f, 7);
        Fill(plane, points);
        EXPECT_FALSE(plane.Fit()) << points.size();
        EXPECT_EQ(plane.m_a, 0.5f);
        EXPECT_EQ(plane.m_d, 7);
        for (const auto& p : plane.Points())
            EXPECT_EQ(p->m_distance, 0);
    }
}

// Points within a centimetre leave the normal equations below the solver's
// threshold: the plane is that of the three chosen points, still through them.
TEST(CPlane, PointsTooCloseForTheNormalEquationsGiveThePlaneOfThreeOfThem) {
    CPlane plane;
    Fill(plane, {{100, 200, 50}, {100.01f, 200, 50}, {100, 200.01f, 50.005f}});
    ASSERT_TRUE(plane.Fit());
    const double length = std::sqrt(plane.m_a * plane.m_a + plane.m_b * plane.m_b + plane.m_c * plane.m_c);
    EXPECT_NEAR(length, 1, 1e-6);
    EXPECT_NEAR(std::fabs(plane.m_c), 2 / std::sqrt(5.0), 1e-3);
    for (const auto& p : plane.Points())
        EXPECT_NEAR(p->m_distance, 0, 1e-3);
}

// Grid coordinates, whole in single precision, give the distances of the same
// points near the origin: the constant of the plane does not round them.
TEST(CPlane, DistancesAtGridCoordinatesAreThoseNearTheOrigin) {
    const Points local = {{0, 0, 0}, {8, 0, 4}, {0, 8, 0}, {8, 8, 4}, {4, 4, 3}};
    Points grid;
    for (const auto& p : local)
        grid.push_back({p[0] + 600000, p[1] + 6862000, p[2] + 100});
    CPlane near, far;
    Fill(near, local);
    Fill(far, grid);
    ASSERT_TRUE(near.Fit());
    ASSERT_TRUE(far.Fit());
    EXPECT_NEAR(far.m_a, near.m_a, 1e-6);
    EXPECT_NEAR(far.m_c, near.m_c, 1e-6);
    for (std::size_t i = 0; i < local.size(); ++i)
        EXPECT_NEAR(far.Points()[i]->m_distance, near.Points()[i]->m_distance, 1e-4) << i;
    EXPECT_GT(near.Points()[4]->m_distance, 0.5);
}
