/*
 * Checks how an XInsert and its DbBlockReference in the drawing database follow each other. Adding
 * a reference to the document creates the database object and stores its id in m_idDwg, provided
 * the block's own record has been written before. Move and EraseDwgObject then carry changes from
 * the reference to the database, and ReadDwg carries them back. The document's kFlag3D decides in
 * both directions whether the insertion height travels.
 */
#include "BlockFixture.h"
#include "entities/XInsert.h"
#include "entities/XLine.h"
#include "platform/drawing/DbBlockReference.h"

#include <gtest/gtest.h>

using kst::test::BlockDocument;
using namespace platform::drawing;

namespace {

struct MirroredBlock : ::testing::Test {
    MirroredBlock() {
        block = doc.NewBlock("B");
        block->AddEntity(new XLine(XEntityExtents{0, 0, 1, 1, 0, 0}, 1));
        block->UpdateExtents();
        // The record must exist before Place runs, since a reference to an unwritten block gets no
        // database object.
        block->WriteDwg();
    }
    XInsert* Place(double z, double sx, double sy, double sz) {
        auto* reference = new XInsert;
        reference->m_blockName = "B";
        reference->m_insertion[0] = 5;
        reference->m_insertion[2] = z;
        reference->m_scaleX = sx;
        reference->m_scaleY = sy;
        reference->m_scaleZ = sz;
        // Name, position and scales are set before Add, because the database object is built from
        // them during that call.
        return doc.Add(reference);
    }
    BlockDocument doc{true};
    XBlock* block;
};

TEST_F(MirroredBlock, TheMirrorPlacesTheBlockRecordWithUsableScales) {
    // A zero scale and one as small as 1e-6 are both replaced by 1, in the database object and in
    // the reference itself, while 2 is kept.
    XInsert* reference = Place(12.5, 0, 2, 1e-6);
    ASSERT_FALSE(reference->m_idDwg.IsNull());
    {
        // The braces end the life of the opened object before Move has to change the same record.
        auto object = reference->m_idDwg.Open<DbBlockReference>(OpenMode::ForRead);
        EXPECT_EQ(object->BlockTableRecord(), block->m_blockRecordId);
        EXPECT_EQ(object->ScaleFactors().x(), 1);
        EXPECT_EQ(object->ScaleFactors().y(), 2);
        EXPECT_EQ(object->ScaleFactors().z(), 1);
        EXPECT_EQ(object->Position().z(), 0); // a 2D document
    }
    EXPECT_EQ(reference->m_scaleX, 1);
    EXPECT_EQ(reference->m_scaleZ, 1);
    EXPECT_EQ(reference->m_insertion[2], 12.5);
    EXPECT_EQ(reference->GetOwnerBlock(), block);

    const double from[3] = {0, 0, 0}, to[3] = {1, 2, 0};
    reference->Move(from, to);
    {
        auto object = reference->m_idDwg.Open<DbBlockReference>(OpenMode::ForRead);
        // The insertion was (5, 0), so a move by (1, 2) gives (6, 2).
        EXPECT_EQ(object->Position().x(), 6);
        EXPECT_EQ(object->Position().y(), 2);
        EXPECT_FALSE(object->TransientReactors().empty()); // still follows the drawing
    }

    // The id is copied first because EraseDwgObject clears m_idDwg.
    const ObjectId id = reference->m_idDwg;
    reference->EraseDwgObject();
    EXPECT_TRUE(id.IsErased());
    EXPECT_TRUE(reference->m_idDwg.IsNull());
}

TEST_F(MirroredBlock, ThreeDimensionalDocumentsKeepTheHeight) {
    // The flag has to be set before Place, as the height is kept or dropped when the object is
    // written.
    doc.flags = XEntityDocument::kFlag3D;
    XInsert* reference = Place(12.5, 1, 1, 3);
    auto object = reference->m_idDwg.Open<DbBlockReference>(OpenMode::ForRead);
    EXPECT_EQ(object->Position().z(), 12.5);
    EXPECT_EQ(object->ScaleFactors().z(), 3);
}

TEST_F(MirroredBlock, NoMirrorWithoutTheBlockRecord) {
    // WriteDwg is not called for this block, so it is known to the document but has no record to
    // refer to.
    doc.NewBlock("UNWRITTEN");
    auto* reference = new XInsert;
    reference->m_blockName = "UNWRITTEN";
    doc.Add(reference);
    EXPECT_TRUE(reference->m_idDwg.IsNull());
    auto* missing = new XInsert;
    missing->m_blockName = "ABSENT";
    doc.Add(missing);
    EXPECT_TRUE(missing->m_idDwg.IsNull());
}

TEST_F(MirroredBlock, ReadingBackKeepsTheHeightsOfA2DDocument) {
    XInsert* reference = Place(12.5, 1, 1, 3);
    {
        auto object = reference->m_idDwg.Open<DbBlockReference>(OpenMode::ForWrite);
        object->SetPosition(Point3d(7, 8, 0));
        object->SetRotation(0.5);
        object->SetScaleFactors(Vector3d(2, 4, 1));
    }
    // Position, rotation and the X and Y scales are taken over, but in a 2D document the stored
    // height 0 and Z scale 1 do not overwrite 12.5 and 3.
    reference->ReadDwg(reference->m_idDwg);
    EXPECT_EQ(reference->m_insertion[0], 7);
    EXPECT_EQ(reference->m_insertion[1], 8);
    EXPECT_EQ(reference->m_insertion[2], 12.5);
    EXPECT_EQ(reference->m_rotation, 0.5);
    EXPECT_EQ(reference->m_scaleY, 4);
    EXPECT_EQ(reference->m_scaleZ, 3);
    EXPECT_EQ(reference->m_blockName, "B");

    doc.flags = XEntityDocument::kFlag3D;
    // The same record read under the 3D flag now does replace the height and the Z scale.
    reference->ReadDwg(reference->m_idDwg);
    EXPECT_EQ(reference->m_insertion[2], 0);
    EXPECT_EQ(reference->m_scaleZ, 1);
}

} // namespace
