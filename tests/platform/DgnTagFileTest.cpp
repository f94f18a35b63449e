// Tags in the DGN V7 file: written as the text they show, read back as tags.
#include "platform/drawing/DgnDatabase.h"
#include "platform/drawing/DgnReader.h"
#include "platform/drawing/DgnWriter.h"
#include "tests/common/TempDir.h"
#include "tests/platform/DrawingTestSupport.h"

#include <gtest/gtest.h>

using namespace platform::drawing;

// The tag is written as a component of a cell, since tags belong to an element, and the reader
// must rebuild both. The model then lists one element, the cell, and the tag is reached through
// its Components().
TEST(DgnTagFileTest, ACellsTagsComeBackAsTagsAndOtherReadersSeeTheirValues) {
    DgnDatabase db;
    auto cell = std::make_unique<DgCellHeader2d>();
    // The elements are built outside a database, so their write count is raised by hand around the
    // setters and put back to 0 before they are handed over.
    cell->m_writeOpens = 1;
    cell->SetName("PUITS");
    cell->m_writeOpens = 0;
    const DgElementId id = db.AddElement(db.DefaultModelId(), std::move(cell));
    auto tag = std::make_unique<DgTagElement>();
    tag->m_writeOpens = 1;
    tag->SetTagDefinition("Regard", "Profondeur é");
    tag->SetDataType(DgTagSet::kCharacter);
    tag->SetString("1.85 m");
    tag->SetOrigin({10, 20, 0});
    tag->SetOffset({0.5, 0, 0});
    tag->SetHeightMultiplier(2);
    tag->SetRotation2d(0.25);
    tag->SetJustification(7);
    tag->SetHidden(true);
    tag->m_writeOpens = 0;
    db.AddComponent(id, std::move(tag));

    kst::test::TempDir dir;
    const auto path = dir / "tags.dgn";
    DgnWriter::Write(db, path);
    const std::unique_ptr<DgnDatabase> back = DgnReader::Read(path);
    const auto elements = back->ModelElements(back->DefaultModelId());
    ASSERT_EQ(elements.size(), 1u);
    auto read = back->Open<DgCellHeader2d>(elements[0]);
    ASSERT_EQ(read->Components().size(), 1u);
    auto value = back->Open<DgTagElement>(read->Components()[0]);
    EXPECT_EQ(value->TagSetName(), "Regard");
    EXPECT_EQ(value->TagDefinitionName(), "Profondeur é");
    EXPECT_EQ(value->DataType(), DgTagSet::kCharacter);
    EXPECT_EQ(value->String(), "1.85 m");
    EXPECT_TRUE(value->IsHidden());
    // Origin and offset are compared as a sum, 10 + 0.5 = 10.5, so the test does not require the
    // file to keep the two apart.
    EXPECT_NEAR(value->Origin().x() + value->Offset().x(), 10.5, 1e-4);
    EXPECT_NEAR(value->HeightMultiplier(), 2, 1e-3);
    EXPECT_NEAR(value->Rotation2d(), 0.25, 1e-6);
    EXPECT_EQ(value->Justification(), 7u);
    // Our linkage does not stay among the element's own.
    EXPECT_TRUE(value->GetLinkages().empty());

    // This part needs the ogrinfo tool and is passed over where it is missing; the checks above do
    // not depend on it.
    if (kst::test::HasOgrinfo()) {
        const auto listing = kst::test::RunCommand("/usr/bin/ogrinfo -ro -al '" + path.string() + "'");
        EXPECT_NE(listing.output.find("Text (String) = 1.85 m"), std::string::npos) << listing.output;
    }
}
