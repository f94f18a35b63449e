/*
 * Checks the table of ellipses, datum transformations, projections and coordinate systems through
 * its two sources: the built-in content, chosen by a set of regions, and the file Gps.cfg. Load
 * both writes and reads, depending on the mode passed. LoadCurrentTable takes the file if the
 * folder of the fixture has one, and otherwise builds the table from the Regions setting. The
 * remaining tests cover what the file does not store, records of an older schema, and damaged or
 * unreachable files, which must leave the table in memory as it was.
 */
#include "geodesy/CTableParametresProjection.h"
#include "platform/archive/Archive.h"
#include "settings/SettingsStore.h"
#include "tests/geodesy/GeodesyTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <numbers>

using namespace geotest;

namespace {
constexpr double kDeg = std::numbers::pi / 180.0;

// Gives each test its own folder and a capture of the messages shown. The Regions setting is
// cleared at the end so that a value written by one test does not choose the table of the next.
struct TableFixture : ::testing::Test {
    EtcFolder etc;
    MessageCapture messages;
    void TearDown() override { WriteKeyString(".\\GPS\\Regions", ""); }
};

std::vector<std::uint8_t> ReadAll(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
} // namespace

TEST_F(TableFixture, BuiltinTableByRegions) {
    struct Case {
        // A set of bits, one per region group: 1, 2 and 4 each choose one group, and 31 joins the
        // five lowest. With 0 there are still seven ellipses, which belong to no region, but no
        // projections or systems.
        unsigned regions;
        size_t ellipses, zones, constants, systems;
    } cases[] = {{1, 7, 3, 15, 24},
                 {0, 7, 0, 0, 0},
                 {2, 8, 3, 2, 6},
                 // The Antilles group lists eighteen systems.
                 {31, 11, 11, 17, 50}};
    for (const Case& c : cases) {
        CTableParametresProjection t;
        t.GenerateBuiltin(c.regions);
        SCOPED_TRACE(c.regions);
        EXPECT_EQ(t.m_nMarker, 1u);
        EXPECT_EQ(t.m_Ellipses.size(), c.ellipses);
        EXPECT_EQ(t.m_Transformations.size(), c.ellipses);
        EXPECT_EQ(t.m_ProjectionsFuseau.size(), c.zones);
        EXPECT_EQ(t.m_ProjectionsConstante.size(), c.constants);
        EXPECT_EQ(t.m_Systemes.size(), c.systems);
        // Ellipses and transformations are parallel lists: the entry at an index in one belongs to
        // the same index in the other, so both must keep their length and order.
        for (size_t i = 0; i < t.m_Ellipses.size(); ++i)
            EXPECT_EQ(t.m_Transformations[i].GetNom(), t.m_Ellipses[i].m_strNom);
    }
}

TEST_F(TableFixture, BuiltinTableWithoutGpsCfgFollowsTheRegionsSetting) {
    CTableParametresProjection t;
    // No Gps.cfg exists yet and the setting is not written, which gives the same 24 systems as
    // region value 1.
    ASSERT_TRUE(LoadCurrentTable(t));
    ASSERT_EQ(t.m_Systemes.size(), 24u);
    EXPECT_EQ(t.m_Systemes[0].m_strNom, "WGS84 - Mercator30");
    // The search gives an index, or -1 for an unknown name. The cast would turn -1 into a huge
    // index, so it is used only with names known to be in the table.
    const auto& l93 = t.m_Systemes[size_t(t.FindSysteme("RGF93 - Lambert 93"))];
    EXPECT_EQ(l93.m_strEPSG, "2154");
    EXPECT_EQ(l93.m_strGrilleTransformation, "Aucune");
    EXPECT_EQ(l93.m_strGrilleGeoide, "RAF18b.geo");
    EXPECT_EQ(l93.m_Ellipse.m_e, 0.08181919104);
    // Limits are held in radians; this one is -6 degrees.
    EXPECT_EQ(l93.m_LonMin, -0.1047197551);
    const auto& cc42 = t.m_ProjectionsConstante[size_t(t.FindProjectionConstante("Lambert CC42"))];
    EXPECT_NEAR(cc42.m_N, 0.6691500007, 1e-10);
    const auto* ed50 = t.FindTransformation("Hayford 1909 (ED50)");
    ASSERT_NE(ed50, nullptr);
    EXPECT_EQ(ed50->GetTx(), 84);
    EXPECT_EQ(t.FindEllipse("nope"), -1);
    EXPECT_EQ(t.FindProjectionFuseau("Lambert 93"), -1);

    WriteKeyString(".\\GPS\\Regions", "4");
    // Loading into a table already in use replaces its content: 18 systems, not 24 + 18.
    ASSERT_TRUE(LoadCurrentTable(t));
    EXPECT_EQ(t.m_Systemes.size(), 18u);
    const auto& rgaf = t.m_Systemes[size_t(t.FindSysteme("RGAF09 - Marie-Galante"))];
    EXPECT_FALSE(rgaf.m_bGeoideWGS84);
    EXPECT_TRUE(rgaf.m_bEditable);
    EXPECT_NEAR(rgaf.m_LatMin, 15.8 * kDeg, 1e-15);
}

TEST_F(TableFixture, WrittenAndReadBackKeepsEveryStoredField) {
    CTableParametresProjection t;
    t.GenerateBuiltin(31);
    // Changed by hand so that the comparison after reading also covers an ellipse marked editable.
    t.m_Ellipses[1].m_bEditable = true;
    const auto file = etc.Path() / "Gps.cfg";
    ASSERT_TRUE(t.Load(file, CTableParametresProjection::kModeStore));
    // Texts are Windows-1252 in the file: "é" is one byte 0xE9.
    const auto bytes = ReadAll(file);
    // The escape ends after E9 because "t" is not a hexadecimal digit.
    EXPECT_NE(std::string(bytes.begin(), bytes.end()).find("Lambert II \xE9tendu"), std::string::npos);

    CTableParametresProjection r(file, CTableParametresProjection::kModeLoad);
    EXPECT_EQ(r.m_nMarker, 1u);
    EXPECT_EQ(r.m_Ellipses, t.m_Ellipses);
    EXPECT_EQ(r.m_ProjectionsFuseau, t.m_ProjectionsFuseau);
    EXPECT_EQ(r.m_ProjectionsConstante, t.m_ProjectionsConstante);
    ASSERT_EQ(r.m_Transformations.size(), t.m_Transformations.size());
    for (size_t i = 0; i < t.m_Transformations.size(); ++i) {
        CTransformationGeodesique expected = t.m_Transformations[i];
        // The names of transformations are not in the file and come back empty, so the expected
        // copy loses its name before the comparison. The position in the list is what still ties
        // it to its ellipse.
        expected.SetNom("");
        EXPECT_EQ(r.m_Transformations[i], expected);
    }
    ASSERT_EQ(r.m_Systemes.size(), t.m_Systemes.size());
    for (size_t i = 0; i < t.m_Systemes.size(); ++i) {
        const auto& a = t.m_Systemes[i];
        const auto& b = r.m_Systemes[i];
        EXPECT_EQ(b.m_strNom, a.m_strNom);
        EXPECT_EQ(b.m_bEditable, a.m_bEditable);
        EXPECT_EQ(b.m_strEPSG, a.m_strEPSG);
        EXPECT_EQ(b.m_strGrilleTransformation, a.m_strGrilleTransformation);
        EXPECT_EQ(b.m_strGrilleGeoide, a.m_strGrilleGeoide);
        EXPECT_EQ(std::tie(b.m_LatMin, b.m_LatMax, b.m_LonMin, b.m_LonMax),
                  std::tie(a.m_LatMin, a.m_LatMax, a.m_LonMin, a.m_LonMax));
        EXPECT_EQ(b.m_Ellipse, a.m_Ellipse);
        EXPECT_EQ(b.m_Projection, a.m_Projection);
        // Not stored: the built-in system of the name gives it back.
        EXPECT_EQ(b.m_bGeoideWGS84, a.m_bGeoideWGS84) << a.m_strNom;
    }
    // The table the conversions use is now the file.
    WriteKeyString(".\\GPS\\Regions", "1");
    CTableParametresProjection current;
    ASSERT_TRUE(LoadCurrentTable(current));
    EXPECT_EQ(current.m_Systemes.size(), 50u);
}

TEST_F(TableFixture, OnlySystemsStillBuiltInTakeBackTheirGeoidFlag) {
    CTableParametresProjection t;
    t.GenerateBuiltin(kRegionAntilles);
    // Returns a reference so that a change made through it reaches the table itself.
    const auto at = [&t](const char* name) -> CAssociationEllipseProjection& {
        return t.m_Systemes[size_t(t.FindSysteme(name))];
    };
    // Renamed copies and an editable one given another grid are the user's.
    CAssociationEllipseProjection copy = at("RGAF09 - MARTINIQUE");
    copy.m_strNom = "Ma Martinique";
    copy.m_bEditable = true;
    t.m_Systemes.push_back(copy);
    at("RGAF09 - Marie-Galante").m_strGrilleGeoide = "autre.geo";
    const auto file = etc.Path() / "Gps.cfg";
    ASSERT_TRUE(t.Load(file, CTableParametresProjection::kModeStore));
    CTableParametresProjection r(file, CTableParametresProjection::kModeLoad);
    const auto flag = [&r](const char* name) {
        return r.m_Systemes[size_t(r.FindSysteme(name))].m_bGeoideWGS84;
    };
    // The flag is not stored, so it is taken from the built-in system only where the stored one
    // still matches it. The renamed copy and the system with another grid no longer match and get
    // the default, true, although both had false when written.
    EXPECT_FALSE(flag("RGAF09 - MARTINIQUE"));
    EXPECT_FALSE(flag("RGAF09 - Saint-Martin"));
    EXPECT_TRUE(flag("Ma Martinique"));
    EXPECT_TRUE(flag("RGAF09 - Marie-Galante"));
    EXPECT_TRUE(flag("RRAF - Saint-Martin"));
}

TEST_F(TableFixture, OlderSystemSchemaLoadsWithDefaults) {
    platform::Archive ar;
    ar.WriteU32(7);
    // Empty lists of ellipses, transformations and the two kinds of projection, which come before
    // the systems in the file.
    for (int i = 0; i < 4; ++i)
        ar.WriteCount(0);
    ar.WriteCount(1);
    const std::string cls = "CAssociationEllipseProjection";
    ar.WriteU16(0xFFFF); // new class, schema 1
    ar.WriteU16(1);
    ar.WriteU16(static_cast<std::uint16_t>(cls.size()));
    ar.WriteBytes(cls);
    // Schema 1 goes straight from the name and editable flag to the ellipse and projection. It has
    // no EPSG code, grids or limits, so those must read as empty texts and zeros.
    ar.WriteString("Ancien");
    ar.WriteU8(1);
    CEllipse e("GRS 80 (WGS84)", 6378137.0, 0.08181919106, false);
    e.Serialize(ar);
    CProjection p;
    p.InitFuseau("UTM NORD 31", 31, true, false);
    p.Serialize(ar);
    const auto file = etc.Path() / "old.cfg";
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(ar.Bytes().data()), std::streamsize(ar.Bytes().size()));

    CTableParametresProjection t(file, CTableParametresProjection::kModeLoad);
    // The marker comes from the file, 7 here, where a built-in table has 1.
    EXPECT_EQ(t.m_nMarker, 7u);
    ASSERT_EQ(t.m_Systemes.size(), 1u);
    const auto& s = t.m_Systemes[0];
    EXPECT_EQ(s.m_strNom, "Ancien");
    EXPECT_TRUE(s.m_bEditable);
    EXPECT_EQ(s.m_strEPSG, "");
    EXPECT_EQ(s.m_strGrilleGeoide, "");
    EXPECT_EQ(s.m_LatMax, 0.0);
    EXPECT_EQ(s.m_Ellipse, e);
    EXPECT_EQ(s.m_Projection, p);
}

TEST_F(TableFixture, DamagedFilesAreRefusedAndTheTableStays) {
    CTableParametresProjection full;
    full.GenerateBuiltin(1);
    const auto file = etc.Path() / "Gps.cfg";
    ASSERT_TRUE(full.Load(file, CTableParametresProjection::kModeStore));
    const auto bytes = ReadAll(file);

    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
    } cases[] = {
        {"cut in the systems", {bytes.begin(), bytes.begin() + std::ptrdiff_t(bytes.size() - 10)}},
        {"cut in the header", {bytes.begin(), bytes.begin() + 3}},
        {"count beyond the bytes",
         [&] {
             // Keeps the four bytes of the marker and adds a count of 0xFFFE, low byte first:
             // 65534 elements are announced and none follow.
             auto b = std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + 4);
             b.push_back(0xFE);
             b.push_back(0xFF);
             return b;
         }()},
        {"unknown class",
         [&] {
             auto b = bytes;
             // Skips the marker (4 bytes), the count (2) and the class tag with its schema and
             // name length (2 + 2 + 2), which leads to byte 12.
             b[4 + 2 + 6] = 'X'; // first letter of the first class name
             return b;
         }()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::ofstream(file, std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(c.bytes.data()), std::streamsize(c.bytes.size()));
        CTableParametresProjection t;
        // Starts from a different region than the file, with 6 systems against 24, so that even a
        // partly applied load would show in the checks below.
        t.GenerateBuiltin(2);
        // One capture serves all cases; without clearing it, the message of an earlier case would
        // satisfy the check for this one.
        messages.Clear();
        EXPECT_FALSE(t.Load(file, CTableParametresProjection::kModeLoad));
        EXPECT_TRUE(messages.HasId(54516));
        EXPECT_EQ(t.m_Systemes.size(), 6u);
        EXPECT_EQ(t.m_Systemes[0].m_strNom, "RGNC - Mercator57");
    }
}

TEST_F(TableFixture, StoreWithoutWritableFolderShowsItsMessage) {
    CTableParametresProjection t;
    t.GenerateBuiltin(1);
    EXPECT_FALSE(t.Load(etc.Path() / "missing" / "Gps.cfg", CTableParametresProjection::kModeStore));
    // Storing fails with the same message number as reading a damaged file.
    ASSERT_TRUE(messages.HasId(54516));
    EXPECT_EQ(messages.Messages().back().text, "Le fichier de paramètres de projections est inaccessible.");
    // A failed store must not create the missing folder on its way.
    EXPECT_FALSE(std::filesystem::exists(etc.Path() / "missing"));
}
