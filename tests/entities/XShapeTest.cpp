// The GIS object: its record made from a table, and its site record, whose
// values wait for their table when read.
#include "EntityFixture.h"

#include "entities/XLine.h"
#include "entities/XShape.h"
#include "platform/archive/Archive.h"
#include "platform/archive/ArchiveError.h"

#include <gtest/gtest.h>

using kst::test::FakeDocument;

namespace {

CShapeRecordDesc Table() {
    CShapeRecordDesc table("RESEAU");
    table.m_arrAttributes.push_back(std::make_unique<CShapeAttributeDesc>("NOM", kShapeString));
    table.m_arrAttributes.push_back(std::make_unique<CShapeAttributeDesc>("DIAM", kShapeReal));
    table.m_arrAttributes[0]->m_strDefault = "SANS";
    return table;
}

std::string Written(XShape& shape) {
    platform::Archive out;
    shape.Serialize(out);
    return out.Bytes();
}

// The common entity record as sites before 57 wrote it: 32-bit identities.
std::string OldCommonPart() {
    platform::Archive out;
    XShape shape;
    shape.XEntity::Serialize(out);
    const std::string now = out.Bytes();
    const std::size_t tail = 8 + 8 + 2; // identity, parent identity, drawing order
    return now.substr(0, now.size() - tail) + std::string(8, '\0') + now.substr(now.size() - 2);
}

std::size_t CommonPartSize() {
    platform::Archive out;
    XShape shape;
    shape.XEntity::Serialize(out);
    return out.Bytes().size();
}

std::unique_ptr<XShape> Read(const std::string& bytes, FakeDocument& doc) {
    platform::Archive in(bytes);
    in.SetDocument(&doc);
    auto shape = std::make_unique<XShape>();
    shape->Serialize(in);
    EXPECT_EQ(in.Remaining(), 0u);
    return shape;
}

TEST(XShape, ARecordStartsFromThePlainDefaultsAndIsAttachedAgainAsItStands) {
    const CShapeRecordDesc table = Table();
    XShape shape;
    EXPECT_EQ(shape.m_nKind, 27);
    CShapeRecord& record = shape.CreateRecord(table);
    EXPECT_EQ(record.m_strTable, "RESEAU");
    EXPECT_EQ(shape.GetFieldTexts(), (std::vector<std::string>{"NOM:SANS", "DIAM:"}));
    CShapeRecord::SetValueFromText(record.m_arrFields[1], "200");
    // The same table again: the values stay.
    shape.CreateRecord(table);
    EXPECT_EQ(shape.GetFieldTexts(), (std::vector<std::string>{"NOM:SANS", "DIAM:200"}));
    // Another table: a new record.
    CShapeRecordDesc other("ARBRES");
    other.m_arrAttributes.push_back(std::make_unique<CShapeAttributeDesc>("ESSENCE", kShapeString));
    shape.CreateRecord(other);
    EXPECT_EQ(shape.GetFieldTexts(), (std::vector<std::string>{"ESSENCE:"}));
}

TEST(XShape, TheSiteRecordKeepsTheValuesUntilTheTableIsKnown) {
    FakeDocument doc;
    const CShapeRecordDesc table = Table();
    XShape shape;
    shape.m_nGeometryType = 3002;
    shape.CreateRecord(table);
    CShapeRecord::SetValueFromText(shape.GetRecord()->m_arrFields[0], "A:1");
    CShapeRecord::SetValueFromText(shape.GetRecord()->m_arrFields[1], "12.5");
    const std::string bytes = Written(shape);

    auto back = Read(bytes, doc);
    EXPECT_EQ(back->m_nGeometryType, 3002);
    EXPECT_FALSE(back->HasRecord());
    EXPECT_EQ(back->GetPendingTable(), "RESEAU");
    // Written again before its table came: nothing lost. (The common part
    // differs: the shape written first had no layer.)
    const std::size_t own = CommonPartSize();
    EXPECT_EQ(Written(*back).substr(own), bytes.substr(own));
    // The value after "NOM:" keeps its own colon; the defaults give way.
    back->CreateRecord(table);
    EXPECT_EQ(back->GetFieldTexts(), (std::vector<std::string>{"NOM:A:1", "DIAM:12.5"}));
    EXPECT_DOUBLE_EQ(back->GetRecord()->m_arrFields[1].m_dValue, 12.5);
    EXPECT_TRUE(back->GetPendingTexts().empty());
    EXPECT_EQ(Written(*back).substr(own), bytes.substr(own));
}

TEST(XShape, OldSitesKeepShapeTypesAndBareValuesInFieldOrder) {
    FakeDocument doc;
    doc.header = 50;
    platform::Archive out;
    out.WriteBytes(OldCommonPart());
    out.WriteU32(13); // an arc with Z in the shapefile numbering
    out.WriteString("RESEAU");
    out.WriteCount(2);
    out.WriteString("A1");
    out.WriteString("200");
    out.WriteCount(0);
    auto shape = Read(out.Bytes(), doc);
    EXPECT_EQ(shape->m_nGeometryType, 3002);
    shape->CreateRecord(Table());
    EXPECT_EQ(shape->GetFieldTexts(), (std::vector<std::string>{"NOM:A1", "DIAM:200"}));

    // A count that no longer matches the table says nothing: defaults.
    platform::Archive shorter;
    shorter.WriteBytes(OldCommonPart());
    shorter.WriteU32(1);
    shorter.WriteString("RESEAU");
    shorter.WriteCount(1);
    shorter.WriteString("A1");
    shorter.WriteCount(0);
    auto other = Read(shorter.Bytes(), doc);
    other->CreateRecord(Table());
    EXPECT_EQ(other->GetFieldTexts(), (std::vector<std::string>{"NOM:SANS", "DIAM:"}));
}

TEST(XShape, MembersComeBackWithTheShapeAsParentAndATruncationRefuses) {
    FakeDocument doc;
    platform::Archive out;
    XShape written;
    written.XEntity::Serialize(out);
    out.WriteU32(2);
    out.WriteString("");
    out.WriteCount(0);
    out.WriteCount(1);
    XLine line;
    out.WriteObject(&line);
    auto shape = Read(out.Bytes(), doc);
    ASSERT_EQ(shape->GetChildList()->size(), 1u);
    EXPECT_EQ(shape->GetChildList()->front()->m_pParent, shape.get());

    const std::string bytes = out.Bytes();
    for (std::size_t cut : {bytes.size() - 1, bytes.size() / 2}) {
        platform::Archive in(bytes.substr(0, cut));
        in.SetDocument(&doc);
        XShape broken;
        EXPECT_THROW(broken.Serialize(in), platform::ArchiveError) << cut;
    }
}

} // namespace
