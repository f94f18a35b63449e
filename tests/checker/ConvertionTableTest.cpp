// The V3 to V2+ conversion tables: built-in base-map rules, the table
// files byte for byte, the lookup and the files that hold no table.
#include "checker/lorvex/CConvertionV3V2Table.h"
#include "platform/archive/ArchiveError.h"
#include "tests/common/FileHelpers.h"
#include "tests/common/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

// A reference to the function, so the short name can be called like the original.
constexpr auto& Bytes = kst::test::ReadFile;

} // namespace

TEST(ConvertionTable, WithoutItsFileTheBaseMapTableHoldsTheBuiltInRules) {
    kst::test::TempDir dir;
    CConvertionV3V2Table fdp(CConvertionV3V2Table::kFondDePlan, dir.Path());
    EXPECT_EQ(fdp.m_strPath, dir / "convertV3V2_fdp.tbl");
    ASSERT_EQ(fdp.m_arrRules.size(), 306u);
    EXPECT_EQ(*fdp.m_arrRules.front(), CConvertionV3V2Cell(0, "FPOPTT", "POTLAM", 0, 0, 0, 0));
    EXPECT_EQ(*fdp.m_arrRules.back(), CConvertionV3V2Cell(1, "2RVBOU", "", 2, 5, 0, 0));
    EXPECT_EQ(*fdp.m_arrRules[16], CConvertionV3V2Cell(3, "FACCE1", "ACCES", 5, 0, 0, 0));
    EXPECT_EQ(*fdp.m_arrRules[23], CConvertionV3V2Cell(1, "EFBSTR", "", 2, 5, 0, 0));
    EXPECT_EQ(*fdp.m_arrRules[32], CConvertionV3V2Cell(3, "VFTELE", "INJVDC", 0, 0, 0, 0));
    // A name met twice finds its first rule; the comparison keeps the case.
    EXPECT_EQ(fdp.Chercher("EFBSTR"), fdp.m_arrRules[23].get());
    EXPECT_EQ(fdp.Chercher("fpoptt"), nullptr);
    // The built-in rules belong to the base map alone; the other kinds start empty when their file
    // is missing.
    for (std::uint32_t kind : {1u, 2u, 3u}) {
        CConvertionV3V2Table other(kind, dir.Path());
        EXPECT_TRUE(other.m_arrRules.empty()) << kind;
    }
    EXPECT_EQ(CConvertionV3V2Table(2, dir.Path()).m_strPath, dir / "convertV3V2_gaz.tbl");
}

TEST(ConvertionTable, TheFileIsAnObjectArrayOfRulesThatReadsBackEqual) {
    kst::test::TempDir dir;
    CConvertionV3V2Table fdp(CConvertionV3V2Table::kFondDePlan, dir.Path());
    // A long name in the second rule forces the longer length form and leaves the first rule's
    // offsets unchanged.
    fdp.m_arrRules[1]->m_strV2 = std::string(300, 'N');
    fdp.Enregistrer();
    const std::string bytes = Bytes(fdp.m_strPath);
    // The count 0x0132 is 306, low byte first. Then come the new class mark, schema 1 and the name
    // length 0x13, or 19: 8 bytes and 19 letters make 27. The explicit length keeps the zero
    // bytes, and the split literal stops \x00 from taking the C as a hex digit.
    EXPECT_EQ(bytes.substr(0, 27), std::string("\x32\x01\xFF\xFF\x01\x00\x13\x00"
                                               "CConvertionV3V2Cell",
                                               27));
    // Version 1, kind 0, "FPOPTT", "POTLAM", then level, colour, style and weight.
    EXPECT_EQ(bytes.substr(27, 6), std::string("\x01\x00\x00\x00\x00\x00", 6));
    EXPECT_EQ(bytes.substr(33, 7), std::string("\x06"
                                               "FPOPTT"));
    // The first rule ends after the 27 header bytes, 6 for version and kind, two names of 1 + 6
    // bytes and 20 for the numbers: offset 67.
    const std::size_t second = 27 + 4 + 2 + 7 + 7 + 20;
    EXPECT_EQ(bytes.substr(second, 2), std::string("\x01\x80", 2)) << "a class already defined";
    // The 300-character name: 0xFF then a 2-byte length.
    const std::size_t longName = bytes.find(std::string(300, 'N'));
    ASSERT_NE(longName, std::string::npos);
    // 0x012C is 300, stored low byte first after the 0xFF mark.
    EXPECT_EQ(bytes.substr(longName - 3, 3), std::string("\xFF\x2C\x01", 3));

    CConvertionV3V2Table back(CConvertionV3V2Table::kFondDePlan, dir.Path());
    ASSERT_EQ(back.m_arrRules.size(), 306u);
    for (std::size_t i = 0; i < 306; ++i)
        EXPECT_EQ(*back.m_arrRules[i], *fdp.m_arrRules[i]) << i;

    // An emptied table is an empty file table, not the built-in one.
    back.Vider();
    // The saved file exists but holds no rule. Its presence, not the rule count, keeps the
    // built-in rules from coming back.
    back.Enregistrer();
    EXPECT_TRUE(CConvertionV3V2Table(CConvertionV3V2Table::kFondDePlan, dir.Path()).m_arrRules.empty());
}

TEST(ConvertionTable, AFileThatHoldsNoTableIsRefused) {
    kst::test::TempDir dir;
    CConvertionV3V2Table gas(CConvertionV3V2Table::kGaz, dir.Path());
    gas.m_arrRules.push_back(std::make_unique<CConvertionV3V2Cell>(1, "GFCOE", "", 2, 5, 0, 0));
    gas.Enregistrer();
    std::string good = Bytes(gas.m_strPath);
    const auto write = [&](const std::string& bytes) {
        std::ofstream(gas.m_strPath, std::ios::binary) << bytes;
    };
    std::string schema = good;
    // Byte 4 follows the 2-byte count and the 2-byte class mark, so this changes the schema
    // number; byte 8 below is the first letter of the class name.
    schema[4] = 2;
    std::string name = good;
    name[8] = 'X';
    // Too short to be a table, cut 3 bytes before the end, wrong schema, wrong class: each must
    // make the constructor throw rather than give a partial table.
    for (const std::string& bad : {std::string("abc"), good.substr(0, good.size() - 3), schema, name}) {
        write(bad);
        EXPECT_THROW(CConvertionV3V2Table(CConvertionV3V2Table::kGaz, dir.Path()), platform::ArchiveError);
    }
    // Reading the intact bytes again from the same path shows that the refusals came from the
    // content.
    write(good);
    EXPECT_EQ(CConvertionV3V2Table(CConvertionV3V2Table::kGaz, dir.Path()).m_arrRules.size(), 1u);
}
