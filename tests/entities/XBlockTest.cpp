/*
 * Checks how a block takes in, measures, names, stores and gives up its members, each test working
 * on a document of its own. Serialize serves both directions: it writes to an empty archive and
 * reads from one built on bytes, and the reading archive is given its document first, because
 * layers and format come from there. Ownership runs through many of the tests: an ordinary block
 * destroys its members, a group only lets go of them, and an entity taken out belongs to the
 * caller. The current document is state shared across the program, used for the name counter and
 * for the database that receives records.
 */
#include "entities/XBlock.h"

#include "BlockFixture.h"
#include "entities/XInsert.h"
#include "entities/XLine.h"
#include "entities/XPoint.h"
#include "platform/archive/Archive.h"
#include "platform/drawing/BlockTableRecord.h"
#include "platform/drawing/DbCircle.h"
#include "platform/drawing/DbLine.h"
#include "platform/drawing/DbPoint.h"
#include "platform/drawing/SymbolTable.h"

#include <gtest/gtest.h>

#include <bit>

using kst::test::BlockDocument;
using kst::test::DestroyCounter;

namespace {

XLine* Line(double x1, double y1, double x2, double y2, double z1 = 0, double z2 = 0) {
    // The box lists its upper z before its lower one, so z1 goes last. The test below shows it:
    // {1, 2, 3, 4, 5, 6} has a zmin of 6. The caller owns the line until a block takes it.
    return new XLine(XEntityExtents{x1, y1, x2, y2, z2, z1}, 1);
}

TEST(XBlock, NewBlockAndTheBoxOfItsMembers) {
    BlockDocument doc;
    XBlock* block = doc.NewBlock("B");
    EXPECT_TRUE(XBlock().m_name.empty());
    EXPECT_TRUE(block->GetEntities().empty());
    EXPECT_TRUE(block->m_blockRecordId.IsNull());
    block->m_extents = {1, 2, 3, 4, 5, 6};
    block->UpdateExtents(); // an empty block keeps its box
    EXPECT_EQ(block->m_extents.zmin, 6);

    block->AddEntity(Line(5, 8, 2, 1, 4, -1)); // ends reversed: the box is put in order
    block->AddEntity(Line(0, 3, 1, 9, 2, 7));
    block->UpdateExtents();
    // The first line gives ymin 1, xmax 5 and zmin -1, the second xmin 0, ymax 9 and zmax 7, so
    // neither box alone would pass.
    const XEntityExtents& e = block->m_extents;
    EXPECT_EQ(e.xmin, 0);
    EXPECT_EQ(e.ymin, 1);
    EXPECT_EQ(e.xmax, 5);
    EXPECT_EQ(e.ymax, 9);
    EXPECT_EQ(e.zmin, -1);
    EXPECT_EQ(e.zmax, 7);

    XEntityExtents box{-1, -1, -1, -1, -1, -1};
    block->ComputeExtentsWithoutAttDefs(box);
    EXPECT_EQ(box.xmax, 5);
    XBlock onlyDefinitions;
    auto* definition = Line(0, 0, 50, 50);
    // The kind alone marks a member as an attribute definition, so a plain line can stand in for
    // one. With nothing else in the block, the box passed in must keep its -1 and not grow to 50.
    definition->m_nKind = 9;
    // This block has no document to take a layer from, so one is passed in.
    onlyDefinitions.AddEntity(definition, doc.layers[0].get());
    XEntityExtents untouched{-1, -1, -1, -1, -1, -1};
    onlyDefinitions.ComputeExtentsWithoutAttDefs(untouched);
    EXPECT_EQ(untouched.xmax, -1);
}

TEST(XBlock, MembersTakeTheBlockItsDocumentAndALayer) {
    BlockDocument doc;
    XBlock* block = doc.NewBlock("B");
    XLine* onCurrent = Line(0, 0, 1, 1);
    block->AddEntity(onCurrent);
    EXPECT_EQ(onCurrent->GetOwnerBlock(), block);
    EXPECT_EQ(onCurrent->GetGroupBlock(), block);
    EXPECT_EQ(onCurrent->m_pDoc, &doc);
    EXPECT_EQ(onCurrent->m_pLayer, doc.layers[0].get()); // no current layer: the first
    // Once a current layer is set, a new member goes there and no longer to the first layer.
    doc.current = doc.layers[1].get();
    XLine* onBati = Line(0, 0, 1, 1);
    block->AddEntity(onBati);
    EXPECT_EQ(onBati->m_pLayer, doc.layers[1].get());

    // Without any layer the block still takes the entity over, and drops it.
    BlockDocument empty;
    empty.layers.clear();
    XBlock* other = empty.NewBlock("E");
    DestroyCounter destroyed;
    // The line is destroyed inside the call, so a caller must not use its pointer after adding to
    // a block that finds no layer.
    other->AddEntity(Line(0, 0, 1, 1));
    EXPECT_TRUE(other->GetEntities().empty());
    EXPECT_EQ(destroyed.count, 1);
}

TEST(XBlock, GroupsForgetTheirMembersOtherBlocksDestroyThem) {
    BlockDocument doc;
    XLine* kept = Line(0, 0, 1, 1);
    {
        XBlock group;
        group.m_document = &doc;
        // Besides giving a name, this sets m_sharedEntities, which sets this block apart from the
        // owner below.
        group.SetAnonymousName();
        group.AddEntity(kept);
        DestroyCounter destroyed;
        XBlock* owner = new XBlock;
        owner->m_document = &doc;
        owner->AddEntity(Line(0, 0, 2, 2));
        owner->AddEntity(Line(0, 0, 3, 3));
        delete owner;
        // Two for the two lines: the block itself is not counted, and the group's line is
        // untouched.
        EXPECT_EQ(destroyed.count, 2);
    }
    EXPECT_EQ(kept->GetGroupBlock(), nullptr); // alive, and no longer pointing at the group
    // The group never owned the line, so it is still the test's to destroy.
    delete kept;
}

TEST(XBlock, AnonymousNamesFollowTheDocumentCounterAndLoadedNames) {
    BlockDocument doc;
    // The counter is raised before it is used: 4 gives *X5, then *X6.
    doc.counter = 4;
    XBlock* a = doc.NewBlock("");
    XBlock* b = doc.NewBlock("");
    a->SetAnonymousName();
    b->SetAnonymousName();
    EXPECT_EQ(a->m_name, "*X5");
    EXPECT_EQ(b->m_name, "*X6");
    EXPECT_TRUE(a->m_sharedEntities);
    EXPECT_EQ(a->m_blockFlags, 65);

    // Loading uses two documents: the archive belongs to doc, but a loaded name raises the counter
    // of the current document.
    BlockDocument current;
    current.counter = 12;
    XEntityDocument::SetCurrent(&current);
    auto load = [&](const std::string& name) {
        XBlock stored;
        stored.m_name = name;
        platform::Archive out;
        stored.Serialize(out);
        platform::Archive in(out.Bytes());
        in.SetDocument(&doc);
        XBlock loaded;
        loaded.Serialize(in);
        return loaded.m_name;
    };
    EXPECT_EQ(load("*X40"), "*X40");
    // Raised from 12 to the number in the loaded name, so that the next new name, *X41, cannot
    // clash with it.
    EXPECT_EQ(current.counter, 40);
    EXPECT_EQ(load("*X3abc"), "*X3abc");
    // A name that begins with a smaller number does not bring the counter down.
    EXPECT_EQ(current.counter, 40);
    XBlock next;
    next.m_document = &current;
    next.SetAnonymousName();
    EXPECT_EQ(next.m_name, "*X41");
    // The pointer is cleared while the document it points to still exists, since that document is
    // local to this test.
    XEntityDocument::SetCurrent(nullptr);
}

TEST(XBlock, TakingTheLastMemberDropsTheEmptiedBlock) {
    BlockDocument doc;
    XBlock* a = doc.NewBlock("A");
    XBlock* b = doc.NewBlock("B");
    XLine* line = Line(0, 0, 1, 1);
    a->AddEntity(line);
    b->AddEntity(Line(5, 5, 6, 6));
    // A loses its only member here and is destroyed with its record in the document, so the
    // pointer a must not be used from now on.
    b->TakeEntity(line);
    EXPECT_EQ(doc.FindBlock("A"), nullptr); // taken out and destroyed
    EXPECT_EQ(line->GetGroupBlock(), b);
    ASSERT_EQ(b->GetEntities().size(), 2u);

    b->TakeEntity(line); // from B into B: B stays
    EXPECT_EQ(doc.FindBlock("B"), b);
    EXPECT_EQ(b->GetEntities().size(), 2u);
    // Removing does not destroy: the line has no owner afterwards and the test deletes it.
    b->RemoveEntity(line);
    EXPECT_EQ(line->GetOwnerBlock(), nullptr);
    EXPECT_EQ(b->GetEntities().size(), 1u);
    delete line;

    // An entity removed from the drawing leaves the blocks that hold it.
    XBlock* group = doc.NewBlock("");
    group->SetAnonymousName();
    XLine* grouped = doc.Add(Line(0, 0, 1, 1));
    group->TakeEntity(grouped);
    // Takes the entity out of both the group and the document's list but leaves it alive, hence
    // the delete below.
    grouped->RemoveFromDatabase();
    EXPECT_TRUE(group->GetEntities().empty());
    EXPECT_FALSE(doc.IsInEntityList(grouped));
    delete grouped;
    XEntity* member = b->GetEntities()[0];
    member->RemoveFromDatabase();
    // Emptied this way the block stays, whereas TakeEntity dropped A when it took the last member.
    EXPECT_TRUE(b->GetEntities().empty());
    delete member;
}

TEST(XBlock, NestedReferencesArePlacedAndCyclesGetAZeroBox) {
    BlockDocument doc;
    XBlock* inner = doc.NewBlock("INNER");
    inner->AddEntity(Line(0, 0, 2, 1));
    XBlock* outer = doc.NewBlock("OUTER");
    auto* placed = new XInsert;
    // The reference holds only a name, and the block is found through the document when the box is
    // computed.
    placed->m_blockName = "INNER";
    placed->m_insertion[0] = 10;
    placed->m_scaleX = 2;
    outer->AddEntity(placed);
    // Starts with a box that is not zero, so the zero found later must have been written by the
    // computation.
    auto* self = new XInsert(XEntityExtents{7, 7, 8, 8, 0, 0});
    self->m_blockName = "OUTER";
    outer->AddEntity(self);
    outer->ComputeExtents(outer->m_extents);
    EXPECT_EQ(inner->m_extents.xmax, 2); // computed first
    EXPECT_EQ(placed->GetExtents().xmin, 10);
    // INNER spans x 0 to 2. Scaled by 2 and moved by 10, that becomes 10 to 14.
    EXPECT_EQ(placed->GetExtents().xmax, 14);
    EXPECT_EQ(self->GetExtents().xmax, 0); // itself: zero box instead of recursing
    // The zero box of the self-reference still counts as a member's box: it pulls xmin down to 0,
    // where the placed block alone would give 10.
    EXPECT_EQ(outer->m_extents.xmin, 0);
    EXPECT_EQ(outer->m_extents.xmax, 14);

    // Two blocks placing each other end.
    auto* back = new XInsert;
    back->m_blockName = "OUTER";
    // The chain is now OUTER, INNER, OUTER. The computation stops at the second OUTER, which is
    // still being worked on, and gives this reference a zero box.
    inner->AddEntity(back);
    outer->ComputeExtents(outer->m_extents);
    EXPECT_EQ(back->GetExtents().xmax, 0);
}

TEST(XBlock, RecordRoundTripsWithItsMembers) {
    BlockDocument doc;
    XBlock* block = doc.NewBlock("BORNE");
    block->m_blockFlags = 3;
    block->m_layerIndex = 1;
    block->m_basePoint[0] = 1.5;
    block->m_useCount = 7;
    block->AddEntity(Line(0, 0, 4, 2), doc.layers[1].get());
    block->UpdateExtents();
    platform::Archive out;
    block->Serialize(out);
    platform::Archive in(out.Bytes());
    // Must come before Serialize, which needs the document for its format and layers.
    in.SetDocument(&doc);
    XBlock loaded;
    loaded.Serialize(in);
    // Records follow one another without gaps, so a byte too many or too few would shift whatever
    // is read next.
    EXPECT_EQ(in.Remaining(), 0u);
    EXPECT_EQ(loaded.m_document, &doc);
    EXPECT_EQ(loaded.m_name, "BORNE");
    EXPECT_EQ(loaded.m_blockFlags, 3);
    EXPECT_EQ(loaded.m_layerIndex, 1);
    EXPECT_EQ(loaded.m_basePoint[0], 1.5);
    EXPECT_EQ(loaded.m_useCount, 7u);
    // No key is set in this test; the block gets one through being stored and loaded.
    EXPECT_NE(loaded.m_archiveKey, 0u);
    EXPECT_EQ(loaded.m_extents.xmax, 4);
    ASSERT_EQ(loaded.GetEntities().size(), 1u);
    XEntity* member = loaded.GetEntities()[0];
    // The member belongs to the loaded block, not to the one that was written, and is destroyed
    // with it.
    EXPECT_EQ(member->GetOwnerBlock(), &loaded);
    EXPECT_EQ(member->GetGroupBlock(), &loaded);
    EXPECT_EQ(static_cast<XLine*>(member)->m_x2, 4);

    // Archives before version 10 hold the name in 20 bytes.
    doc.format = 9;
    platform::Archive old;
    for (double v : {0.0, 0.0, 1.0, 1.0})
        old.WriteF64(v);
    old.WriteI16(0);
    old.WriteFixedText("ANCIEN", 20);
    old.WriteU16(0);
    for (int i = 0; i < 3; ++i)
        old.WriteF64(0);
    old.WriteU32(0);
    old.WriteU32(0);
    old.WriteCount(0);
    platform::Archive oldIn(old.Bytes());
    oldIn.SetDocument(&doc);
    XBlock oldBlock;
    oldBlock.Serialize(oldIn);
    EXPECT_EQ(oldBlock.m_name, "ANCIEN");
    EXPECT_EQ(oldIn.Remaining(), 0u);
}

// A version-11 record in the long layout: the two heights before the layer.
void WriteLongRecord(platform::Archive& ar, const std::string& name, double zmin, double zmax) {
    for (double v : {0.0, 0.0, 1.0, 1.0})
        ar.WriteF64(v);
    // These 16 bytes are all that the long layout adds. A reader expecting the short one would
    // take the first two bytes of zmin for the layer index.
    ar.WriteF64(zmin);
    ar.WriteF64(zmax);
    ar.WriteI16(1);
    ar.WriteString(name);
    ar.WriteU16(0);
    for (int i = 0; i < 3; ++i)
        ar.WriteF64(0);
    ar.WriteU32(0);
    ar.WriteU32(0);
    ar.WriteCount(0);
}

TEST(XBlock, OldRecordsWithHeightsSwitchTheRestOfTheLoad) {
    BlockDocument doc;
    // 0.1 begins with bytes that cannot be a layer index of two layers;
    // 2.0 begins with two zero bytes, which would read as layer 0.
    ASSERT_LT(static_cast<std::int16_t>(std::bit_cast<std::uint64_t>(0.1) & 0xFFFF), 0);
    platform::Archive out;
    WriteLongRecord(out, "A", 0.1, 3.0);
    WriteLongRecord(out, "B", 2.0, 5.0);
    platform::Archive in(out.Bytes());
    in.SetDocument(&doc);
    XBlock a, b;
    // The order matters: A gives the long layout away, and B, whose first two bytes would pass for
    // layer 0, is read correctly only because A came before it in the same archive.
    a.Serialize(in);
    b.Serialize(in);
    EXPECT_EQ(in.Remaining(), 0u);
    EXPECT_EQ(a.m_extents.zmin, 0.1);
    EXPECT_EQ(a.m_extents.zmax, 3.0);
    EXPECT_EQ(a.m_layerIndex, 1);
    EXPECT_EQ(b.m_name, "B");
    EXPECT_EQ(b.m_extents.zmin, 2.0);
    EXPECT_EQ(b.m_layerIndex, 1);

    // The next load starts in the short layout again.
    XBlock shortOne;
    shortOne.m_name = "C";
    shortOne.m_layerIndex = 1;
    platform::Archive out2;
    shortOne.Serialize(out2);
    platform::Archive in2(out2.Bytes());
    // The document is the same and only the archive is new, so the switch must not outlast the
    // load that made it.
    in2.SetDocument(&doc);
    XBlock c;
    c.Serialize(in2);
    EXPECT_EQ(in2.Remaining(), 0u);
    EXPECT_EQ(c.m_name, "C");
    EXPECT_EQ(c.m_layerIndex, 1);
}

TEST(XBlock, DatabaseRecordsOfBlocksAndGroups) {
    // The argument gives the document a database, without which WriteDwg has nowhere to put a
    // record.
    BlockDocument doc(true);
    doc.counter = 4;
    XBlock* group = doc.NewBlock("");
    // The counter makes this *X5, and writing the record then replaces it with *X1.
    group->SetAnonymousName();
    EXPECT_TRUE(group->WriteDwg());
    EXPECT_FALSE(group->m_blockRecordId.IsNull());
    EXPECT_EQ(group->m_name, "*X1"); // the record's name, not the counter's
    const auto id = group->m_blockRecordId;
    EXPECT_TRUE(group->WriteDwg());
    EXPECT_EQ(group->m_blockRecordId, id); // nothing made the second time

    XBlock* named = doc.NewBlock("BORNE");
    named->AddEntity(Line(0, 0, 1, 1));
    ASSERT_TRUE(named->WriteDwg());
    {
        auto record = named->m_blockRecordId.Open<platform::drawing::BlockTableRecord>(
            platform::drawing::OpenMode::ForRead);
        EXPECT_EQ(record->Name(), "BORNE");
        EXPECT_EQ(record->EntityCount(), 1u);
    }
    named->AddEntity(Line(2, 2, 3, 3)); // a member added later joins the record at once
    auto record = named->m_blockRecordId.Open<platform::drawing::BlockTableRecord>(
        platform::drawing::OpenMode::ForRead);
    EXPECT_EQ(record->EntityCount(), 2u);

    BlockDocument noDatabase; // the current document's database receives the record
    XEntityDocument::SetCurrent(&noDatabase);
    // Neither the block's document nor the current one has a database, so the write reports
    // failure.
    EXPECT_FALSE(noDatabase.NewBlock("X")->WriteDwg());
}

TEST(XBlock, ReadFromADrawingBlockRecord) {
    using namespace platform::drawing;
    BlockDocument doc(true);
    ObjectId id;
    {
        auto table = doc.db->BlockTableId().Open<SymbolTable>(OpenMode::ForWrite);
        auto record = std::make_unique<BlockTableRecord>();
        record->SetName("BORNE");
        record->SetOrigin(Point3d(1, 2, 3));
        // The record joins the table first and is then opened again through its id to receive its
        // entities.
        id = table->Add(std::move(record));
    }
    {
        auto record = id.Open<BlockTableRecord>(OpenMode::ForWrite);
        record->AppendEntity(std::make_unique<DbLine>(Point3d(0, 0, 0), Point3d(4, 1, 0)));
        record->AppendEntity(std::make_unique<DbPoint>(Point3d(2, 2, 0)));
        record->AppendEntity(std::make_unique<DbCircle>(Point3d(0, 0, 0), 5));
    }
    XBlock* block = doc.NewBlock("");
    ASSERT_TRUE(block->ReadDwgBlockRecord(id));
    EXPECT_EQ(block->m_name, "BORNE");
    EXPECT_EQ(block->m_blockRecordId, id);
    // The record's origin (1, 2, 3) becomes the base point.
    EXPECT_EQ(block->m_basePoint[2], 3);
    ASSERT_EQ(block->GetEntities().size(), 3u);
    // Members keep the order of the record: line, point, circle.
    EXPECT_EQ(block->GetEntities()[2]->m_nKind, 5); // the circle
    EXPECT_EQ(static_cast<XLine*>(block->GetEntities()[0])->m_x2, 4);
    EXPECT_EQ(block->GetEntities()[1]->m_nKind, XPoint().m_nKind);
    EXPECT_EQ(block->GetEntities()[0]->GetOwnerBlock(), block);
    // The circle of radius 5 around the origin sets these limits; the line and the point only
    // reach from 0 to 4 in x and 0 to 2 in y.
    EXPECT_EQ(block->m_extents.xmin, -5); // the record's own box, circle included
    EXPECT_EQ(block->m_extents.ymax, 5);

    XBlock* layout = doc.NewBlock("");
    // Model space is a block record too, but it is refused and the block stays empty.
    EXPECT_FALSE(layout->ReadDwgBlockRecord(doc.db->ModelSpaceId()));
    EXPECT_TRUE(layout->GetEntities().empty());
}

} // namespace
