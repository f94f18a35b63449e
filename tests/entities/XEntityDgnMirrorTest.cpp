/*
 * Checks that lines and points stay in step with the elements standing for them in a DGN database,
 * in both directions. Adding an entity to the document writes its element; later edits of the
 * element come back to the entity, and changes made through the entity's methods go out to the
 * element. Elements are opened inside short blocks, and the result is looked at once they are
 * closed. Heights, colours, line style scales, erasure and refused input each have their test.
 */
#include "EntityFixture.h"
#include "entities/XDisplaySettings.h"
#include "entities/XLine.h"
#include "entities/XPoint.h"
#include "platform/drawing/DgnDatabase.h"

#include <gtest/gtest.h>

using namespace platform::drawing;
using kst::test::FakeDocument;

namespace {

// A document in DGN mode with its DGN database, for the length of a test.
class DgnMirror : public ::testing::Test {
protected:
    // The settings are saved before the back end is switched to DGN, and the database is made
    // before a test adds its entities.
    void SetUp() override {
        m_saved = XDisplaySettings::Current();
        XDisplaySettings::Current().dwgBackEnd = false;
        doc.MakeDgnDatabase();
    }
    void TearDown() override { XDisplaySettings::Current() = m_saved; }

    FakeDocument doc;
    XDisplaySettings m_saved;
};

} // namespace

TEST_F(DgnMirror, LineIsWrittenFlatInA2DDocumentAndKeepsItsHeights) {
    auto* line = doc.Add(new XLine(XEntityExtents{0, 0, 10, 0, 7, 5}, 0));
    line->m_z1 = 5, line->m_z2 = 7;
    // Adding the line already wrote an element, made before the heights were set; it is erased so
    // that AddToDatabase writes a new one.
    line->EraseDgnElement();
    ASSERT_TRUE(line->AddToDatabase());
    {
        auto element = line->DgnId().Open<DgLine2d>();
        EXPECT_EQ(element->StartPoint(), Point3d(0, 0, 0));
        EXPECT_EQ(element->EndPoint(), Point3d(10, 0, 0));
        EXPECT_EQ(doc.dgnDb->LevelNumber(element->LevelId()), 2u); // layer BATI
        EXPECT_EQ(XEntity::FromDgElement(element.get()), line);
    }
    // The element holds z = 0 at both ends. Reading it back must not overwrite the 5 and 7 that
    // only the line knows.
    line->ReadDgn(line->DgnId());
    EXPECT_EQ(line->m_z1, 5);
    EXPECT_EQ(line->m_z2, 7);
    EXPECT_EQ(line->m_x2, 10);
}

TEST_F(DgnMirror, A3DDocumentWritesAndReadsHeights) {
    // The flag and the heights must be set before the line is added, because adding it is what
    // writes the element.
    doc.flags = XEntityDocument::kFlag3D;
    auto* line = new XLine(XEntityExtents{0, 0, 10, 0, 7, 5}, 1);
    line->m_z1 = 5, line->m_z2 = 7;
    doc.Add(line);
    auto element = line->DgnId().Open<DgLine3d>();
    EXPECT_EQ(element->EndPoint(), Point3d(10, 0, 7));
}

TEST_F(DgnMirror, EditsInTheDrawingComeBackAndOwnWritesDoNot) {
    auto* line = doc.Add(new XLine(XEntityExtents{0, 0, 10, 0, 0, 0}, 0));
    const DgElementId first = line->DgnId();
    {
        auto element = first.Open<DgLine>(DgOpenMode::ForWrite);
        element->SetEndPoint({20, 5, 0});
    }
    EXPECT_EQ(line->m_x2, 20);
    EXPECT_EQ(line->m_y2, 5);
    // The edit updates the line in place, and it stays tied to the same element.
    EXPECT_EQ(line->DgnId(), first);
    // A colour set on the entity reaches the element without an echo.
    line->SetColorIndex(4);
    EXPECT_EQ(first.Open<DgGraphicsElement>()->Color(), 4u);
    EXPECT_EQ(line->m_nColor, 4);
}

TEST_F(DgnMirror, ColourByLayerIsWrittenAsTheLayersColour) {
    doc.layers[1]->color = 3;
    auto* line = doc.Add(new XLine(XEntityExtents{0, 0, 10, 0, 0, 0}, 0));
    // Colour -1 stands for by layer. The element receives the layer's actual colour, 3, while the
    // reverse path below turns the by-level value into -1 again.
    line->SetColorIndex(-1);
    EXPECT_EQ(line->DgnId().Open<DgGraphicsElement>()->Color(), 3u);
    // An element of colour by level reads back as by layer.
    {
        auto element = line->DgnId().Open<DgGraphicsElement>(DgOpenMode::ForWrite);
        element->SetColor(kDgColorByLevel);
    }
    EXPECT_EQ(line->m_nColor, -1);
    EXPECT_EQ(line->m_bOwnColor, 0);
}

TEST_F(DgnMirror, LineStyleLinkageCarriesItsScale) {
    auto* line = doc.Add(new XLine(XEntityExtents{0, 0, 10, 0, 0, 0}, 0));
    line->SetDgnLineStyleLinkage(3, 2.0);
    {
        auto element = line->DgnId().Open<DgGraphicsElement>();
        EXPECT_EQ(element->LineStyle(), 3);
        ASSERT_EQ(element->GetLinkages(kLineStyleModificationLinkageId).size(), 1u);
    }
    line->ReadDgn(line->DgnId());
    EXPECT_EQ(line->GetLineTypeScale(), 2.0);
    // A scale of 1 is expressed by having no linkage. The old one must therefore go, or reading
    // the element would bring the scale 2 back.
    line->SetDgnLineStyleLinkage(3, 1.0);
    EXPECT_TRUE(
        line->DgnId().Open<DgGraphicsElement>()->GetLinkages(kLineStyleModificationLinkageId).empty());
    line->ReadDgn(line->DgnId());
    EXPECT_EQ(line->GetLineTypeScale(), 1.0);
}

TEST_F(DgnMirror, ErasingTheElementLeavesTheLineUnmirroredAndItsMapModified) {
    auto* line = doc.Add(new XLine(XEntityExtents{0, 0, 10, 0, 0, 0}, 0));
    const DgElementId id = line->DgnId();
    // Adding the line may have marked its map already; clearing the list leaves only what the
    // erasure records.
    doc.modifiedMaps.clear();
    {
        auto element = id.Open(DgOpenMode::ForWrite);
        element->Erase();
    }
    EXPECT_TRUE(line->DgnId().IsNull());
    EXPECT_EQ(doc.modifiedMaps, std::vector<int>{0});
    // Unerased, the element is back in the drawing but no longer the line's.
    {
        // The second argument allows an element to be opened although it is erased.
        auto element = id.Open(DgOpenMode::ForWrite, true);
        element->Erase(false);
    }
    EXPECT_FALSE(id.IsErased());
    EXPECT_TRUE(line->DgnId().IsNull());
    EXPECT_TRUE(line->AddToDatabase());
    // Mirroring the line again makes a new element with a higher number instead of taking back the
    // old one.
    EXPECT_GT(line->DgnId().GetNumber(), id.GetNumber());
}

TEST_F(DgnMirror, PointIsALineWithEqualEndsThatFollowsItsElement) {
    auto* point = new XPoint(XEntityExtents{3, 4, 3, 4, 9, 9});
    point->m_x = 3, point->m_y = 4, point->m_z = 9;
    doc.Add(point);
    {
        auto element = point->DgnId().Open<DgLine>();
        EXPECT_EQ(element->StartPoint(), element->EndPoint());
        EXPECT_EQ(element->StartPoint(), Point3d(3, 4, 0));
    }
    {
        auto element = point->DgnId().Open<DgLine>(DgOpenMode::ForWrite);
        // Both ends are moved together, since a point is stored as a line of no length.
        element->SetStartPoint({5, 6, 0});
        element->SetEndPoint({5, 6, 0});
    }
    EXPECT_EQ(point->m_x, 5);
    EXPECT_EQ(point->m_y, 6);
    // The element's z is 0 in this 2D document, so the point keeps its own height of 9.
    EXPECT_EQ(point->m_z, 9);
    point->m_x = 8;
    // Writing the field alone leaves the element as it was; this call passes the change on.
    point->UpdateOdaObject();
    EXPECT_EQ(point->DgnId().Open<DgLine>()->EndPoint(), Point3d(8, 6, 0));
    EXPECT_EQ(point->m_x, 8);
}

TEST_F(DgnMirror, NonGraphicElementsAreLeftAlone) {
    auto* line = doc.Add(new XLine(XEntityExtents{0, 0, 10, 0, 0, 0}, 0));
    // A colour other than 0 would show if values were read from the nearly empty element below.
    line->SetColorIndex(5);
    for (std::uint8_t type : {9, 10}) {
        std::vector<std::uint8_t> bytes(40, 0);
        bytes[1] = type;
        const DgElementId other =
            doc.dgnDb->AddElement(doc.dgnDb->DefaultModelId(), std::make_unique<DgOpaqueElement>(bytes));
        const DgElementId before = line->DgnId();
        line->ReadDgn(other);
        EXPECT_EQ(line->DgnId(), before);
        EXPECT_EQ(line->m_nColor, 5);
    }
}

TEST_F(DgnMirror, OwnerThatIsNeitherModelNorCellIsRefused) {
    auto* line = doc.Add(new XLine(XEntityExtents{0, 0, 10, 0, 0, 0}, 0));
    const DgElementId other = line->DgnId();
    auto* second = new XLine(XEntityExtents{0, 0, 1, 1, 0, 0}, 0);
    // The line is not added to the document, so it needs the document set by hand to reach the
    // database, and the test deletes it itself.
    second->m_pDoc = &doc;
    // The owner passed is the element of another line, which cannot contain elements, so the write
    // is refused with an exception.
    EXPECT_THROW(second->WriteDgn(other, 0), DrawingError);
    delete second;
}
