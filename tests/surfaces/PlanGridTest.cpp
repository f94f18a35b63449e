// The plan grid against a plain scan: a query must hand back every id over the
// cells it meets, newest first within a cell, however often the table grew.
#include "surfaces/terrain/PlanGrid.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <limits>
#include <random>
#include <set>
#include <vector>

namespace {

struct Item {
    double xmin, ymin, xmax, ymax;
};

std::int64_t Cell(double v, double cell) {
    return static_cast<std::int64_t>(std::floor(v / cell));
}

// Ids over a cell the box meets, by the cells' own indices (what the grid
// must find, leaving aside items too wide for it).
std::set<std::uint32_t> Expected(const std::vector<Item>& items, double cell, const Item& q) {
    std::set<std::uint32_t> ids;
    for (std::uint32_t id = 0; id < items.size(); ++id) {
        const Item& b = items[id];
        if (Cell(b.xmax, cell) < Cell(q.xmin, cell) || Cell(b.xmin, cell) > Cell(q.xmax, cell)) continue;
        if (Cell(b.ymax, cell) < Cell(q.ymin, cell) || Cell(b.ymin, cell) > Cell(q.ymax, cell)) continue;
        ids.insert(id);
    }
    return ids;
}

TEST(PlanGridTest, QueriesFindEveryIdOfTheirCellsWhateverTheTableGrewFrom) {
    struct Case {
        const char* name;
        std::size_t expected; // the size announced to the grid
        int items;
        double spread;        // items fall in [0, spread) in x and y
        double cell;
        double boxSize;       // 0: points
    };
    const Case cases[] = {
        {"points, announced exactly", 5000, 5000, 1000, 0.01, 0},
        {"points, announced as none", 0, 5000, 1000, 0.01, 0},
        {"crowded cells", 10, 20000, 3, 0.5, 0},
        {"boxes over several cells", 7, 3000, 50, 1, 2.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::mt19937_64 random(71);
        std::uniform_real_distribution<double> at(0, c.spread), size(0, c.boxSize);
        std::vector<Item> items;
        PlanGrid grid(c.cell, c.expected);
        for (int i = 0; i < c.items; ++i) {
            const double x = at(random), y = at(random), w = size(random), h = size(random);
            items.push_back({x, y, x + w, y + h});
            grid.Insert(static_cast<std::uint32_t>(i), x, y, x + w, y + h);
        }
        for (int q = 0; q < 300; ++q) {
            const double x = at(random), y = at(random);
            const Item box{x, y, x + c.cell * 1.5, y + c.cell * 0.5};
            std::vector<std::uint32_t> found;
            ASSERT_TRUE(grid.ForEachIn(box.xmin, box.ymin, box.xmax, box.ymax,
                                       [&](std::uint32_t id) { found.push_back(id); }));
            const std::set<std::uint32_t> got(found.begin(), found.end());
            ASSERT_EQ(got, Expected(items, c.cell, box)) << "query " << q;
        }
        // Within one cell, the newest comes first.
        for (int q = 0; q < 300; ++q) {
            const double x = at(random), y = at(random);
            std::vector<std::uint32_t> found;
            grid.ForEachNear(x, y, 0, [&](std::uint32_t id) { found.push_back(id); });
            ASSERT_TRUE(std::is_sorted(found.rbegin(), found.rend())) << "query " << q;
            ASSERT_EQ(std::set<std::uint32_t>(found.begin(), found.end()), Expected(items, c.cell, {x, y, x, y}));
        }
    }
}

TEST(PlanGridTest, FarAndNonFinitePositionsAreStillFound) {
    PlanGrid grid(0.01, 0);
    const double inf = std::numeric_limits<double>::infinity();
    const double far[][2] = {{1e300, 5}, {-1e300, 5}, {5, inf}, {-inf, -inf}, {1e20, -1e20}};
    for (std::uint32_t id = 0; id < std::size(far); ++id)
        grid.Insert(id, far[id][0], far[id][1]);
    for (std::uint32_t id = 0; id < std::size(far); ++id) {
        bool found = false;
        grid.ForEachNear(far[id][0], far[id][1], 0.0001, [&](std::uint32_t k) { found = found || k == id; });
        EXPECT_TRUE(found) << id;
    }
    bool any = false;
    grid.ForEachNear(5, 5, 0.0001, [&](std::uint32_t) { any = true; });
    EXPECT_FALSE(any);
}

} // namespace
