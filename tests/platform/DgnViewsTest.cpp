// The views of a DGN drawing kept in the design file's control block, the
// drawing and snap points of its elements, and the grid that finds the
// objects near the cursor.
#include "platform/drawing/DgDraw.h"
#include "platform/drawing/DgViewGroup.h"
#include "platform/drawing/DgnReader.h"
#include "platform/drawing/DgnWriter.h"
#include "platform/drawing/SpatialIndex.h"
#include "tests/platform/DgnTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

using namespace platform::drawing;

namespace {

// Changes two of the eight views, writes the drawing to bytes and reads it into a second database,
// then finds the views there by their position in the group.
TEST(DgnViews, TheVisibleViewsAndTheirBoxSurviveTheFile) {
    DgnDatabase db;
    kst::test::AddDg(db, db.DefaultModelId(), 1, [] {
        return kst::test::MakeLine({652000, 6862000, 0}, {652100, 6862050, 0});
    });
    // A new database already has its view group, with eight views of which the first is visible
    // and the second is not.
    const DgElementId group = db.RecommendedViewGroupId();
    ASSERT_FALSE(group.IsNull());
    const auto views = db.Open<DgViewGroup>(group)->Views();
    ASSERT_EQ(views.size(), 8u);
    EXPECT_TRUE(db.Open<DgView>(views[0])->IsVisible());
    EXPECT_FALSE(db.Open<DgView>(views[1])->IsVisible());
    {
        // The block ends both write opens before the drawing is written. Visibility is turned
        // round, first view off and third on, so the defaults of a new database could not pass for
        // the values read.
        auto first = db.Open<DgView>(views[0], DgOpenMode::ForWrite);
        first->SetVisible(false);
        // The second argument is the size of the box, not its far corner: 50 comes back below as
        // Delta().y().
        first->SetBox({652000, 6862000, 0}, {100, 50, 0});
        auto third = db.Open<DgView>(views[2], DgOpenMode::ForWrite);
        third->SetVisible(true);
    }
    const auto read = DgnReader::ReadFromBytes(DgnWriter::WriteToString(db));
    const auto again = read->Open<DgViewGroup>(read->RecommendedViewGroupId())->Views();
    ASSERT_EQ(again.size(), 8u);
    EXPECT_FALSE(read->Open<DgView>(again[0])->IsVisible());
    EXPECT_TRUE(read->Open<DgView>(again[2])->IsVisible());
    EXPECT_NEAR(read->Open<DgView>(again[0])->Origin().x(), 652000, 1e-3);
    EXPECT_NEAR(read->Open<DgView>(again[0])->Delta().y(), 50, 1e-3);
    // The active model is the default one after a read, and can be none.
    EXPECT_EQ(read->ActiveModelId(), read->DefaultModelId());
    // A null id is accepted and leaves no model active.
    read->SetActiveModelId(DgElementId());
    EXPECT_TRUE(read->ActiveModelId().IsNull());
}

TEST(DgnViews, ElementsSnapAndDrawAsDwgEntitiesDo) {
    DgnDatabase db;
    const DgElementId line = kst::test::AddDg(db, db.DefaultModelId(), 1, [] {
        return kst::test::MakeLine({0, 0, 0}, {10, 0, 0});
    });
    const DgElementId shape = kst::test::AddDg(db, db.DefaultModelId(), 1, [] {
        return kst::test::MakeMulti<DgShape2d>({{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 0, 0}});
    });
    // Expected points are compared exactly and in order, with the cursor at (3, 1, 0). The nearest
    // point of the line is therefore its foot, (3, 0, 0). The shape's closing vertex repeats the
    // first and is reported once, and a shape offers no centre.
    struct Case {
        DgElementId id;
        OsnapKind kind;
        std::vector<Point3d> expected;
    } cases[] = {
        {line, OsnapKind::kEnd, {{0, 0, 0}, {10, 0, 0}}},
        {line, OsnapKind::kMiddle, {{5, 0, 0}}},
        {line, OsnapKind::kNearest, {{3, 0, 0}}},
        {shape, OsnapKind::kEnd, {{0, 0, 0}, {4, 0, 0}, {4, 4, 0}}},
        {shape, OsnapKind::kCenter, {}},
    };
    for (const Case& c : cases) {
        std::vector<Point3d> points;
        GetDgOsnapPoints(*db.Lookup(c.id.GetNumber()), c.kind, {3, 1, 0}, nullptr, points);
        EXPECT_EQ(points, c.expected) << static_cast<int>(c.kind);
    }
    EXPECT_TRUE(IsDatabaseResident(*db.Lookup(line.GetNumber())));
    // The copy is not added to the database, so it does not count as resident although its source
    // does.
    const auto copy = db.Lookup(line.GetNumber())->CloneBare();
    EXPECT_FALSE(IsDatabaseResident(*copy));
    // The box joins both elements: 10 comes from the end of the line and 4 from the top of the
    // shape.
    const Extents3d box = ModelExtents(db, db.DefaultModelId());
    EXPECT_EQ(box.MaxPoint(), Point3d(10, 4, 0));
}

// Compares the index with a plain walk over the same items. The lists must agree in order too, so
// Query has to report keys in the order the items were given, whatever cells they fall in, and
// report an item once even if it spans many cells.
TEST(SpatialIndex, AQueryFindsWhatABruteForceWalkFindsInOrder) {
    // The fixed seed gives the same boxes and windows on each run, so a failing query number can
    // be run again.
    std::mt19937 random(7);
    std::uniform_real_distribution<double> at(-1000, 1000), size(0, 30);
    std::vector<SpatialIndex::Item> items;
    for (std::uint64_t k = 0; k < 3000; ++k) {
        const double x = at(random), y = at(random);
        items.push_back({k, {x, y, x + size(random), y + size(random)}});
    }
    items.push_back({9000, {-5000, -5000, 5000, 5000}}); // one that spans everything
    SpatialIndex index;
    index.Build(items);
    for (int q = 0; q < 50; ++q) {
        // The first window is a million wide, far beyond the items; the others are less than 30
        // wide.
        const double x = at(random), y = at(random), w = q == 0 ? 1e6 : size(random);
        std::vector<std::uint64_t> found, expected;
        index.Query(x, y, x + w, y + w, [&](std::uint64_t k) { found.push_back(k); });
        // The bounds are inclusive: a box that just touches the window counts as met.
        for (const auto& i : items)
            if (i.box[0] <= x + w && i.box[2] >= x && i.box[1] <= y + w && i.box[3] >= y)
                expected.push_back(i.key);
        EXPECT_EQ(found, expected) << q;
    }
    std::vector<std::uint64_t> none;
    // Comparisons with NaN are false, so this window meets nothing, not even the item that spans
    // the whole drawing.
    index.Query(std::nan(""), 0, 1, 1, [&](std::uint64_t k) { none.push_back(k); });
    EXPECT_TRUE(none.empty());
}

// Drawings laid out along a line, on one point, or far from the origin keep
// a grid of a few cells an item and answer as a walk does.
TEST(SpatialIndex, DegenerateLayoutsAnswerAsAWalkDoes) {
    struct Layout {
        const char* name;
        double x0, y0, dx, dy;
    } layouts[] = {{"line", 0, 5, 0.37, 0},
                   {"column", -3, 0, 0, 1e-7},
                   {"point", 2, 2, 0, 0},
                   {"far", 6.5e6, -1e9, 1e3, 7e2}};
    for (const Layout& l : layouts) {
        std::vector<SpatialIndex::Item> items;
        for (std::uint64_t k = 0; k < 2000; ++k) {
            // The remainders make items coincide: on the line, items 0, 700 and 1400 share one
            // point. In the "point" layout both steps are 0 and the 2000 items lie on (2, 2).
            const double x = l.x0 + l.dx * double(k % 700), y = l.y0 + l.dy * double(k % 900);
            items.push_back({k, {x, y, x, y}});
        }
        items.push_back({5000, {std::nan(""), 0, 0, 0}}); // never met
        SpatialIndex index;
        index.Build(items);
        for (const auto& q : {items[3], items[650], items[1999]}) {
            // The window reaches about three steps to each side, 1.11 for the line's step of 0.37.
            // The small constant keeps it from being empty in the "point" layout, where the steps
            // are 0.
            const double x = q.box[0], y = q.box[1], r = 3 * (l.dx + l.dy) + 1e-9;
            std::vector<std::uint64_t> found, expected;
            index.Query(x - r, y - r, x + r, y + r, [&](std::uint64_t k) { found.push_back(k); });
            for (const auto& i : items)
                if (i.box[0] <= x + r && i.box[2] >= x - r && i.box[1] <= y + r && i.box[3] >= y - r)
                    expected.push_back(i.key);
            EXPECT_EQ(found, expected) << l.name;
            // The window is centred on an item, so an empty answer is wrong; without this check
            // two empty lists would pass as equal.
            EXPECT_FALSE(found.empty()) << l.name;
        }
    }
}

} // namespace
