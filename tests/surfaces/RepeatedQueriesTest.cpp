// Many rays cast at the same polylines, and many points asked at growing
// distances, answer exactly as one question at a time does: a wavy strip
// with rungs across it, as slope hatching builds, and a closed outline.
#include "surfaces/entities/PointsAlong.h"
#include "surfaces/entities/XPolyline.h"
#include "surfaces/entities/XVertex.h"
#include "surfaces/entities/terrain/RayCrossings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

namespace {

std::unique_ptr<XPolyline> Wave(double offset, int n, bool closed = false) {
    auto p = std::make_unique<XPolyline>();
    for (int i = 0; i < n; ++i)
        p->AddVertex(std::make_unique<XVertex>(i * 1.0, offset + 5.0 * std::sin(i / 7.0), 0.1 * i));
    if (closed) p->SetClosed(true);
    return p;
}

// One question at a time: each polyline walked whole.
bool Plain(const std::vector<XPolyline*>& set, double x, double y, double bearing, double hit[3],
           const XPolyline** on) {
    bool found = false;
    double best = 0;
    const double origin[2] = {x + 0.0001 * std::cos(bearing), y + 0.0001 * std::sin(bearing)};
    for (XPolyline* p : set) {
        double r[3];
        if (!p->IntersectRayNearest(origin, bearing, r)) continue;
        const double d = std::hypot(r[0] - x, r[1] - y);
        if (!found || d < best) found = true, best = d, hit[0] = r[0], hit[1] = r[1], hit[2] = r[2], *on = p;
    }
    return found;
}

TEST(RepeatedQueries, RaysMeetTheSameCrossingsAsAPlainWalk) {
    std::vector<std::unique_ptr<XPolyline>> owned;
    owned.push_back(Wave(0, 300));
    owned.push_back(Wave(-4, 300));
    // Rungs from one line to the other at every tenth vertex.
    for (int i = 0; i < 300; i += 10) {
        auto rung = std::make_unique<XPolyline>();
        rung->AddVertex(std::make_unique<XVertex>(i * 1.0, 5.0 * std::sin(i / 7.0), 0));
        rung->AddVertex(std::make_unique<XVertex>(i * 1.0, -4 + 5.0 * std::sin(i / 7.0), 0));
        owned.push_back(std::move(rung));
    }
    std::vector<XPolyline*> set;
    for (const auto& p : owned) set.push_back(p.get());
    RayCrossings crossings(set);
    int hits = 0, misses = 0;
    // From points on the first line, across, along, backwards and from far outside;
    // some start on a vertex or on a rung, where crossings tie.
    for (int i = 0; i <= 600; ++i) {
        const double x = i * 0.5 - 2, y = i % 50 == 0 ? 40.0 : 5.0 * std::sin(x / 7.0);
        for (double bearing : {-std::numbers::pi / 2, std::numbers::pi / 2, 0.0, std::numbers::pi, 0.3, 2.0}) {
            double expected[3] = {0, 0, 0}, got[3] = {0, 0, 0};
            const XPolyline *expectedOn = nullptr, *gotOn = nullptr;
            const bool a = Plain(set, x, y, bearing, expected, &expectedOn);
            const bool b = crossings.Nearest(x, y, bearing, got, &gotOn);
            ASSERT_EQ(a, b) << x << " " << y << " " << bearing;
            (a ? hits : misses)++;
            if (!a) continue;
            EXPECT_EQ(expected[0], got[0]) << x << " " << y << " " << bearing;
            EXPECT_EQ(expected[1], got[1]) << x << " " << y << " " << bearing;
            EXPECT_EQ(expectedOn, gotOn) << x << " " << y << " " << bearing;
        }
    }
    EXPECT_GT(hits, 1000);
    EXPECT_GT(misses, 0);
}

TEST(RepeatedQueries, PointsAtGrowingDistancesAreThoseAskedOneByOne) {
    for (bool closed : {false, true}) {
        auto line = Wave(0, 120, closed);
        PointsAlong along(*line);
        // Growing, standing still, going back, negative and past the end.
        for (double s : {-1.0, 0.0, 0.0, 0.25, 7.5, 7.5, 3.0, 50.0, 119.0, 130.0, 200.0, 1e9, 60.0}) {
            double p1[3] = {0, 0, 0}, p2[3] = {0, 0, 0}, t1 = 0, t2 = 0, z1 = 0, z2 = 0;
            const int a = line->GetPointAtDistance(s, p1, t1, z1);
            const int b = along.At(s, p2, t2, z2);
            ASSERT_EQ(a, b) << s << (closed ? " closed" : " open");
            if (!a) continue;
            EXPECT_EQ(p1[0], p2[0]) << s;
            EXPECT_EQ(p1[1], p2[1]) << s;
            EXPECT_EQ(t1, t2) << s;
            EXPECT_EQ(z1, z2) << s;
        }
    }
}

} // namespace
