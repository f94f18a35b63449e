// The codification file read and written whole: the current form round
// trips, older forms are upgraded, and whatever is damaged reads as nothing.
#include "codification/CCodificationFile.h"
#include "codification/CGmlDirectory.h"
#include "tests/codification/CodificationFileFixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <tuple>

namespace {

// Writes whole codifications to a string, reads them back and checks both the result code and the
// contents. Current files come from RichCodification and the program's own writer; older ones come
// from OldCodificationFile or are put together by hand on an archive when a case needs records
// that helper cannot write. Each read gets fresh contents. Three outcomes are told apart: a file
// that reads, a version that is not known, and a damaged file, after which no codes, styles or
// tables may remain.
CodificationReadResult Read(const std::string& bytes, TestCodeDocument& doc, CCodificationContents& out) {
    return ReadCodification(bytes, doc, out);
}

TEST(CodificationFile, WrittenFileStartsWithTheVersionAndScaleAndRoundTrips) {
    TestCodeDocument doc;
    RichCodification rich(&doc);
    const std::string bytes = WriteCodification(rich.Source(250));
    ASSERT_GE(bytes.size(), 4u);
    // The two numbers lie low byte first, so the file starts with 37, 0, 250, 0. The casts matter
    // where char is signed: the byte 250 would otherwise count as -6.
    EXPECT_EQ(static_cast<unsigned char>(bytes[0]) | static_cast<unsigned char>(bytes[1]) << 8, 37);
    EXPECT_EQ(static_cast<unsigned char>(bytes[2]) | static_cast<unsigned char>(bytes[3]) << 8, 250);

    CCodificationContents back;
    ASSERT_EQ(Read(bytes, doc, back), CodificationReadResult::Read);
    EXPECT_EQ(back.m_nVersion, 37);
    EXPECT_EQ(back.m_nEchelleReference, 250);
    // The sizes are asserted rather than expected, since the lines after them index into the
    // arrays.
    ASSERT_EQ(back.m_arrStyles.size(), 2u);
    EXPECT_EQ(back.m_arrStyles[1]->m_strName, "B");
    EXPECT_DOUBLE_EQ(back.m_arrStyles[1]->m_dHauteur, 2.5);
    ASSERT_EQ(back.m_arrCodes.size(), 2u);
    EXPECT_EQ(back.m_arrCodes[0]->m_strCode, "ARB");
    EXPECT_EQ(back.m_arrCodes[0]->GetDocument(), &doc);
    EXPECT_EQ(back.m_arrCodes[0]->m_arrChamps, (std::vector<std::string>{"DIAM:12", "ESSENCE:Chêne"}));
    EXPECT_EQ(back.m_arrCodes[1]->m_strTheme, "Voirie|Réseaux");
    ASSERT_EQ(back.m_arrDirectory.size(), 1u);
    ASSERT_EQ(back.m_arrDirectory[0]->m_arrAttributes.size(), 2u);
    const CShapeAttributeDesc& essence = *back.m_arrDirectory[0]->m_arrAttributes[1];
    EXPECT_EQ(essence.m_strName, "ESSENCE");
    EXPECT_EQ(essence.m_nFieldType, kShapeString);
    EXPECT_EQ(essence.m_strDescription, "Essence de l'arbre");
    EXPECT_EQ(essence.m_nWidth, 40);
    ASSERT_EQ(back.m_arrVariables.size(), 1u);
    EXPECT_EQ(back.m_arrVariables[0]->m_strName, "NUMERO");
    ASSERT_EQ(back.m_arrRules.size(), 1u);
    EXPECT_EQ(back.m_arrRules[0]->m_strCondition, "DIAM=12");
    EXPECT_EQ(back.m_arrRules[0]->m_strCode, "ARB");

    // What was read writes the same bytes again.
    CCodificationSource again;
    // The new source borrows the records from back, which must therefore live until the bytes are
    // written.
    again.m_nEchelleReference = back.m_nEchelleReference;
    for (const auto& x : back.m_arrStyles)
        again.m_arrStyles.push_back(x.get());
    for (const auto& x : back.m_arrCodes)
        again.m_arrCodes.push_back(x.get());
    for (const auto& x : back.m_arrDirectory)
        again.m_arrDirectory.push_back(x.get());
    for (const auto& x : back.m_arrVariables)
        again.m_arrVariables.push_back(x.get());
    for (const auto& x : back.m_arrRules)
        again.m_arrRules.push_back(x.get());
    // Comparing all the bytes also covers the fields that no check above looks at.
    EXPECT_EQ(WriteCodification(again), bytes);
}

TEST(CodificationFile, AnEmptyCodificationWritesEmptyArrays) {
    TestCodeDocument doc;
    const std::string bytes = WriteCodification(CCodificationSource{});
    // Four bytes hold the version and the scale, then five empty arrays take a two-byte count
    // each, 14 bytes in all. The current form has no sixth count for the GML directory.
    EXPECT_EQ(bytes.size(), 4u + 5u * 2u);
    CCodificationContents back;
    ASSERT_EQ(Read(bytes, doc, back), CodificationReadResult::Read);
    EXPECT_TRUE(back.m_arrCodes.empty());
    // Nobody set a scale, so this is the one a new source starts with.
    EXPECT_EQ(back.m_nEchelleReference, 200);
}

TEST(CodificationFile, OldFilesAreUpgraded) {
    TestCodeDocument doc;
    {
        SCOPED_TRACE("version 1 names its code by a number");
        std::vector<OldCode> codes{OldCode(1)};
        codes[0].oldName = 1234;
        std::vector<OldShapeTable> tables;
        CCodificationContents back;
        ASSERT_EQ(Read(OldCodificationFile(1, codes, tables), doc, back), CodificationReadResult::Read);
        ASSERT_EQ(back.m_arrCodes.size(), 1u);
        EXPECT_EQ(back.m_arrCodes[0]->m_strCode, "1234");
        EXPECT_EQ(back.m_nEchelleReference, 500);
        // Version 1 holds codes and nothing else, so the other four kinds must be reported as
        // absent.
        EXPECT_FALSE(back.HasStyles() || back.HasDirectory() || back.HasVariables() || back.HasRules());
    }
    // The same number can mean different types in different versions: 9 is unknown to version 29
    // and falls back to a string, but is a date in version 30. A 3 in version 29 becomes an
    // integer with the boolean subtype, while version 30 keeps the 3 and gives no subtype.
    for (auto [version, oldType, type, subType] : {std::tuple<int, std::uint32_t, std::int32_t, std::int32_t>{
                                                       29, 3u, kShapeInteger, kShapeSubtypeBoolean},
                                                   {29, 0u, kShapeString, 0},
                                                   {29, 4u, kShapeDate, 0},
                                                   {29, 9u, kShapeString, 0},
                                                   {30, 3u, 3, 0},
                                                   {30, 9u, kShapeDate, 0}}) {
        SCOPED_TRACE("field type " + std::to_string(oldType) + " of version " + std::to_string(version));
        std::vector<OldCode> codes;
        std::vector<OldShapeTable> tables(1);
        tables[0].name = "T";
        tables[0].fields.resize(1);
        tables[0].fields[0].type = oldType;
        tables[0].fields[0].name = "F";
        CCodificationContents back;
        ASSERT_EQ(Read(OldCodificationFile(version, codes, tables), doc, back), CodificationReadResult::Read);
        ASSERT_EQ(back.m_arrDirectory.size(), 1u);
        // Refers into back, so it is valid only within this pass of the loop.
        const CShapeAttributeDesc& field = *back.m_arrDirectory[0]->m_arrAttributes[0];
        EXPECT_EQ(field.m_strName, "F");
        EXPECT_EQ(field.m_nFieldType, type);
        EXPECT_EQ(field.m_nSubType, subType);
    }
}

TEST(CodificationFile, Version28ValuesTakeTheNamesOfTheirTableFields) {
    TestCodeDocument doc;
    std::vector<OldCode> codes{OldCode(28), OldCode(28), OldCode(28)};
    codes[0].name = "EU";
    codes[0].table = "RESEAU";
    // Values are matched to fields by position, giving DIAM:12 and MAT:PVC. The table has two
    // fields, so the third value has no name to take and is dropped.
    codes[0].champs = {"12", "PVC", "x"};
    codes[1].name = "NAMED";
    codes[1].table = "RESEAU";
    // One value that already has a name leaves the whole list alone, so "fonte" does not become
    // MAT:fonte.
    codes[1].champs = {"DIAM:30", "fonte"};
    codes[2].name = "ELSEWHERE";
    // No table of this name is in the file, so the values stay without names.
    codes[2].table = "AUTRE";
    codes[2].champs = {"1", "2"};
    std::vector<OldShapeTable> tables(1);
    tables[0].name = "RESEAU";
    tables[0].fields.resize(2);
    tables[0].fields[0].name = "DIAM";
    tables[0].fields[1].name = "MAT";
    CCodificationContents back;
    ASSERT_EQ(Read(OldCodificationFile(28, codes, tables), doc, back), CodificationReadResult::Read);
    ASSERT_EQ(back.m_arrCodes.size(), 3u);
    EXPECT_EQ(back.m_arrCodes[0]->m_arrChamps, (std::vector<std::string>{"DIAM:12", "MAT:PVC"}));
    EXPECT_EQ(back.m_arrCodes[1]->m_arrChamps, (std::vector<std::string>{"DIAM:30", "fonte"}));
    EXPECT_EQ(back.m_arrCodes[2]->m_arrChamps, (std::vector<std::string>{"1", "2"}));
}

TEST(CodificationFile, EveryVersionFromOneToTheCurrentReads) {
    TestCodeDocument doc;
    for (int v = 1; v <= 37; ++v) {
        SCOPED_TRACE("version " + std::to_string(v));
        // The version goes to the code as well as to the file, since the layout of both depends on
        // it.
        std::vector<OldCode> codes{OldCode(v)};
        std::vector<OldShapeTable> tables;
        CCodificationContents back;
        ASSERT_EQ(Read(OldCodificationFile(v, codes, tables), doc, back), CodificationReadResult::Read);
        EXPECT_EQ(back.m_nVersion, v);
        EXPECT_EQ(back.m_arrCodes.size(), 1u);
    }
}

TEST(CodificationFile, GmlDirectoryOfVersions27To33IsReadAndDropped) {
    TestCodeDocument doc;
    // Built by hand because OldCodificationFile can only write an empty GML directory, and the
    // point here is one that holds something.
    platform::Archive ar;
    ar.WriteU16(30);
    ar.WriteI16(200);
    ar.WriteCount(0); // styles
    ar.WriteCount(0); // codes
    ar.WriteCount(0); // directory
    CGmlFeatureCollectionDesc collection;
    // A member inside the collection makes the reader go through a nested record as well before it
    // reaches the variables.
    collection.m_arrMembers.push_back(std::make_unique<CGmlFeatureMemberDesc>());
    collection.m_strName = "Arbres";
    ar.WriteCount(1);
    ar.WriteObject(&collection);
    ar.WriteCount(1); // variables
    CVariableGlobale variable;
    variable.m_strName = "N";
    ar.WriteObject(&variable);
    CCodificationContents back;
    ASSERT_EQ(Read(ar.Bytes(), doc, back), CodificationReadResult::Read);
    // The variable follows the GML directory, so it is found only if the dropped records were read
    // to their very end.
    ASSERT_EQ(back.m_arrVariables.size(), 1u);
    EXPECT_EQ(back.m_arrVariables[0]->m_strName, "N");
}

TEST(CodificationFile, RulesLedByAnotherClassAreEmptied) {
    TestCodeDocument doc;
    platform::Archive ar;
    ar.WriteU16(37);
    ar.WriteI16(200);
    // These are the counts of styles, codes, tables and variables, all empty. Version 37 has no
    // GML directory between the last two.
    for (int i = 0; i < 4; ++i)
        ar.WriteCount(0);
    CStyleAttribut notARule;
    CShapeToObjectRule rule;
    // The first record is of a class that is not a rule, the second is a genuine rule. Both are
    // discarded, yet the file still counts as read and not as damaged.
    ar.WriteCount(2);
    ar.WriteObject(&notARule);
    ar.WriteObject(&rule);
    CCodificationContents back;
    ASSERT_EQ(Read(ar.Bytes(), doc, back), CodificationReadResult::Read);
    EXPECT_TRUE(back.m_arrRules.empty());
}

TEST(CodificationFile, UnknownVersionsAndEveryTruncationReadAsNothing) {
    TestCodeDocument doc;
    // One below the first version, one above the current one, and the largest value two bytes can
    // hold.
    for (std::uint16_t version : {0, 38, 0xFFFF}) {
        std::string bytes = WriteCodification(CCodificationSource{});
        // Only the two version bytes change, low byte first, in a file that would otherwise read.
        // The refusal can therefore come from the version alone.
        bytes[0] = static_cast<char>(version & 0xFF);
        bytes[1] = static_cast<char>(version >> 8);
        CCodificationContents back;
        EXPECT_EQ(Read(bytes, doc, back), CodificationReadResult::UnknownVersion) << version;
    }
    RichCodification rich(&doc);
    const std::string whole = WriteCodification(rich.Source());
    // Stops before the full length, so every pass lacks at least one byte. With 0 or 1 bytes even
    // the version is incomplete, and that too must count as damaged, not as an unknown version.
    for (std::size_t n = 0; n < whole.size(); ++n) {
        CCodificationContents back;
        ASSERT_EQ(Read(whole.substr(0, n), doc, back), CodificationReadResult::Damaged) << n;
        // A late cut falls after whole styles and codes have been read; these must not be left in
        // the contents.
        EXPECT_TRUE(back.m_arrCodes.empty() && back.m_arrStyles.empty() && back.m_arrDirectory.empty());
    }
}

} // namespace
