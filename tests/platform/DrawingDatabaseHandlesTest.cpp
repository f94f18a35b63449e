// Objects under the handles a file may give: dense runs, scattered ones,
// huge ones; each found under its handle, listed once, moved, dropped, and
// none of them making room for the handles between.
#include "platform/drawing/Database.h"
#include "platform/drawing/DbLine.h"
#include "platform/drawing/SymbolTable.h"

#include <gtest/gtest.h>

#include <malloc.h>

#include <algorithm>
#include <vector>

using namespace platform::drawing;

namespace {

ObjectId AddLine(Database& db, Handle handle) {
    return db.AddObject(std::make_unique<DbLine>(Point3d(double(handle), 0, 0), Point3d(0, 1, 0)), ObjectId(),
                        handle);
}

double LineX(Database& db, Handle handle) {
    return static_cast<DbLine*>(db.Lookup(handle))->StartPoint().x();
}

} // namespace

TEST(DrawingDatabaseHandles, ObjectsOfDenseScatteredAndHugeHandlesAreFoundListedMovedAndDropped) {
    Database db(false);
    std::vector<Handle> handles;
    for (Handle h = 1; h <= 10'000; ++h)
        handles.push_back(h);
    for (Handle h : {Handle(50'000), Handle(4096) * 1000 + 7, (Handle(1) << 32) - 1, Handle(1) << 32,
                     (Handle(1) << 40) + 3, Handle(1) << 62})
        handles.push_back(h);
    // Given out of order, as a merged file's may be.
    std::vector<Handle> given = handles;
    std::reverse(given.begin() + 5000, given.end());
    for (Handle h : given)
        AddLine(db, h);
    EXPECT_EQ(db.ObjectCount(), handles.size());
    EXPECT_EQ(db.Handles(), handles);
    for (Handle h : handles) {
        ASSERT_TRUE(db.HasObject(h)) << h;
        EXPECT_EQ(LineX(db, h), double(h));
    }
    EXPECT_FALSE(db.HasObject(10'001));
    EXPECT_FALSE(db.HasObject((Handle(1) << 40) + 4));
    // A handle taken is refused, paged or not.
    for (Handle h : {Handle(17), Handle(1) << 62}) {
        EXPECT_THROW(AddLine(db, h), DrawingError);
        EXPECT_EQ(LineX(db, h), double(h));
    }
    // New handles go on from the highest.
    EXPECT_EQ(db.AddObject(std::make_unique<DbLine>(), ObjectId()).GetHandle(), (Handle(1) << 62) + 1);
    db.DeleteObject((Handle(1) << 62) + 1);
    db.DeleteObject(10);
    db.DeleteObject(Handle(1) << 32);
    EXPECT_FALSE(db.HasObject(10));
    EXPECT_FALSE(db.HasObject(Handle(1) << 32));
    EXPECT_EQ(db.ObjectCount(), handles.size() - 2);
    // Dropped, a handle is free again.
    AddLine(db, 10);
    EXPECT_EQ(LineX(db, 10), 10.0);
}

TEST(DrawingDatabaseHandles, ATableMovesBetweenAPagedAndAHugeHandle) {
    Database db;
    const ObjectId layers = db.LayerTableId();
    const Handle from = layers.GetHandle();
    ASSERT_TRUE(db.ChangeHandle(from, Handle(1) << 50));
    EXPECT_FALSE(db.HasObject(from));
    EXPECT_EQ(db.LayerTableId().GetHandle(), Handle(1) << 50);
    EXPECT_NO_THROW(db.Open<SymbolTable>(db.LayerTableId())->GetAt("0"));
    ASSERT_TRUE(db.ChangeHandle(Handle(1) << 50, 9000));
    EXPECT_EQ(db.LayerTableId().GetHandle(), 9000u);
    EXPECT_FALSE(db.Open<SymbolTable>(db.LayerTableId())->GetAt("0").IsNull());
}

// A file may scatter a few objects over the whole range of handles: the
// database takes no more room than for as many handles in a row.
TEST(DrawingDatabaseHandles, ScatteredHandlesTakeNoRoomForTheHandlesBetween) {
    const std::size_t before = mallinfo2().uordblks + mallinfo2().hblkhd;
    {
        Database db(false);
        for (Handle i = 1; i <= 20'000; ++i)
            AddLine(db, i * 4096 + 1);
        const std::size_t used = mallinfo2().uordblks + mallinfo2().hblkhd - before;
        // Each line and its entry take a few hundred bytes; a page of
        // slots for each would take 32 KB apiece, 640 MB in all.
        EXPECT_LT(used, std::size_t(40) << 20);
        EXPECT_EQ(db.ObjectCount(), 20'000u);
        EXPECT_TRUE(db.HasObject(20'000 * 4096 + 1));
    }
}
