/*
 * Checks a table that divides a base, such as 1000, into whole shares between units by weighted
 * area. ComputeShares totals each run of neighbouring rows with the same lot, puts subtotal and
 * share on the run's last row, and hands out what rounding leaves missing. AddElement places a row
 * and brings the shares up to date, while the text export writes the values as they stand.
 */
#include "building/shares/CTantieme.h"

#include "SketchFixture.h"
#include "platform/archive/Archive.h"
#include "settings/Texts.h"
#include "tests/common/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

using kst::test::MessageLog;

// The weighted area is not computed here; it stays 0 until the table or the row works it out, and
// the export test relies on this.
std::unique_ptr<CElement> Row(std::string lot, double area, double coeff = 1.0,
                              std::string designation = {}) {
    auto row = std::make_unique<CElement>();
    row->m_strLot = std::move(lot);
    row->m_dSurfBrute = area;
    row->m_dCoeff = coeff;
    row->m_strDesignation = std::move(designation);
    return row;
}

std::vector<int> Shares(const CTantieme& table) {
    std::vector<int> shares;
    for (const auto& row : table.m_arrElements)
        shares.push_back(row->m_nTantieme);
    return shares;
}

TEST(SharesTable, SharesAddUpToTheBaseTheLargestRemaindersFromTheEndFirst) {
    // Shares are rounded down first: 10 of 30 on a base of 1000 gives 333.33 for each unit, 999 in
    // all, and with equal remainders the missing one goes to the last. A total area of zero gives
    // zero shares and no message.
    struct Case {
        std::int32_t base;
        std::vector<std::pair<std::string, double>> rows;
        std::vector<int> shares;
        bool message;
    } cases[] = {
        {1000, {{"A", 10}, {"B", 10}, {"C", 10}}, {333, 333, 334}, false},
        {1000, {{"A", 17.3}}, {1000}, false},
        {1, {{"A", 5}, {"B", 5}}, {0, 0}, true},
        // Two runs of one unit are two units.
        {100, {{"A", 10}, {"B", 10}, {"A", 20}}, {25, 25, 50}, false},
        // Only the last row of a unit carries its share.
        {1000, {{"A", 10}, {"A", 10}, {"B", 20}, {"C", 20}}, {0, 333, 333, 334}, false},
        // Negative weights: the smallest remainders give up first.
        {10, {{"A", 7}, {"B", 7}, {"C", -4}}, {7, 7, -4}, false},
        {1000, {{"A", 0}, {"B", 0}}, {0, 0}, false},
    };
    for (const Case& c : cases) {
        CTantieme table;
        table.m_nBase = c.base;
        for (auto& [lot, area] : c.rows)
            table.m_arrElements.push_back(Row(lot, area));
        MessageLog log;
        table.ComputeShares();
        EXPECT_EQ(Shares(table), c.shares) << c.base << " " << c.rows.size();
        EXPECT_EQ(log.texts.size(), c.message ? 1u : 0u) << c.base;
        // A failed EXPECT does not end the test, so the log may still be empty here.
        if (c.message && !log.texts.empty()) {
            EXPECT_EQ(log.texts[0], "Erreur sur la somme des tantièmes");
        }
    }
}

TEST(SharesTable, SubtotalsLiveOnTheLastRowOfEachUnit) {
    CTantieme table;
    table.m_arrElements.push_back(Row("A", 10, 1.0));
    table.m_arrElements.push_back(Row("A", 20, 0.5));
    table.m_arrElements.push_back(Row("B", 30, 2.0));
    // A's weighted areas are 10 * 1.0 and 20 * 0.5, together 20 of 80, which makes 250 of 1000.
    table.ComputeShares();
    const auto& r = table.m_arrElements;
    EXPECT_EQ(r[0]->m_dSTotalSurfB, 0);
    EXPECT_EQ(r[1]->m_dSTotalSurfB, 30);
    EXPECT_EQ(r[1]->m_dSTotalSurfP, 20);
    EXPECT_EQ(r[2]->m_dSurfPond, 60);
    EXPECT_EQ(table.m_dTotalSurfBrute, 60);
    EXPECT_EQ(table.m_dTotalSurfPond, 80);
    EXPECT_EQ(r[1]->m_nTantieme + r[2]->m_nTantieme, 1000);
    EXPECT_EQ(r[1]->m_nTantieme, 250);
}

TEST(SharesTable, ARowJoinsItsUnitAfterTheUnitsFirstRowWithItsColour) {
    CTantieme table;
    table.AddElement(Row("A", 1))->m_nCouleur = 3;
    table.AddElement(Row("A", 2));
    table.AddElement(Row("A", 3));
    table.AddElement(Row("B", 4));
    // New rows go in right behind the unit's first row, so A's areas now stand as 1, 5, 3, 2, with
    // B's 4 after them. The unit's share therefore sits on the row of area 2, at index 3.
    CElement* added = table.AddElement(Row("A", 5));
    ASSERT_EQ(table.m_arrElements.size(), 5u);
    EXPECT_EQ(table.m_arrElements[1].get(), added);
    EXPECT_EQ(added->m_nCouleur, 3);
    // Letter case makes another unit.
    CElement* other = table.AddElement(Row("a", 6));
    EXPECT_EQ(table.m_arrElements.back().get(), other);
    // A 11, B 4, a 6 of 21: 523.8, 190.5 and 285.7, the two missing to A and a.
    EXPECT_EQ(table.m_arrElements.back()->m_nTantieme, 286);
    EXPECT_EQ(table.m_arrElements[3]->m_nTantieme, 524);
}

TEST(SharesTable, TheExportLineHasEightTabbedFields) {
    auto row = Row("A", 25.456, 1.2, "Séjour");
    row->m_strBatiment = "B1";
    row->m_strEtage = "RDC";
    // 25.456 * 1.2 is 30.547, written as 30.55; areas get two decimals, the coefficient three.
    row->ComputeWeightedSurface();
    std::string text;
    row->AppendExportLine(text);
    EXPECT_EQ(text, "A\tSéjour\tB1\tRDC\t25.46\t1.200\t30.55\t0");

    kst::test::TempDir dir;
    const auto path = dir.Path() / "tantiemes.txt";
    { std::ofstream(path) << "ancien"; }
    CTantieme table;
    table.m_arrElements.push_back(std::move(row));
    table.m_arrElements.push_back(Row("B", 10));
    ASSERT_TRUE(table.ExportText(path));
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    // The file holds the accented letter as the single byte E9. The second row shows 0.00 because
    // the export does not compute weighted areas, and the last row has no line end after it.
    EXPECT_EQ(bytes.str(), "A\tS\xE9jour\tB1\tRDC\t25.46\t1.200\t30.55\t0\nB\t\t\t\t10.00\t1.000\t0.00\t0");
    EXPECT_FALSE(std::filesystem::exists(path.string() + ".tmp"));
    EXPECT_FALSE(table.ExportText(dir.Path() / "absent" / "t.txt"));
}

TEST(SharesTable, ATableComesBackFromTheArchiveWithBuildingAndFloorFromVersion17) {
    CTantieme table;
    table.m_strName = "Copropriété";
    table.m_nBase = 10000;
    auto row = Row("A", 12.5, 1.1, "Cuisine");
    row->m_strBatiment = "B";
    row->m_strEtage = "1er";
    table.AddElement(std::move(row));
    platform::Archive out;
    table.Serialize(out);
    platform::Archive in(out.Bytes());
    CTantieme back;
    back.Serialize(in);
    EXPECT_EQ(back.m_strName, "Copropriété");
    EXPECT_EQ(back.m_nBase, 10000);
    ASSERT_EQ(back.m_arrElements.size(), 1u);
    EXPECT_EQ(back.m_arrElements[0]->m_strEtage, "1er");
    EXPECT_EQ(back.m_arrElements[0]->m_nTantieme, 10000);
    EXPECT_DOUBLE_EQ(back.m_arrElements[0]->m_dSurfPond, 12.5 * 1.1);

    // Version 16: the row stops before building and floor.
    platform::Archive old;
    old.WriteString("T");
    old.WriteI32(1000);
    std::vector<std::unique_ptr<CElement>> rows;
    rows.push_back(Row("A", 1));
    rows[0]->m_strBatiment = "jamais lu";
    old.WriteObjectArray(rows);
    // The cut below takes a length byte and nine characters for the building, then one length byte
    // for the empty floor. It works only because these two texts close the row and the row closes
    // the archive.
    std::string bytes = old.Bytes();
    // A version-16 row ends before the building and floor texts.
    bytes.resize(bytes.size() - (1 + 9) - 1);
    platform::Archive in16(bytes);
    // The version has to be set before reading, since it decides whether the two texts are
    // expected in the row.
    in16.SetFileVersion(16);
    CTantieme back16;
    back16.Serialize(in16);
    ASSERT_EQ(back16.m_arrElements.size(), 1u);
    EXPECT_EQ(back16.m_arrElements[0]->m_strBatiment, "");
    EXPECT_EQ(in16.Remaining(), 0u);
}

} // namespace
