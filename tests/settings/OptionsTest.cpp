/*
 * Checks how option records travel to and from the stored settings. The key tables pair a path
 * with a field of the record, and generic helpers walk them to fill, compare and restore fields
 * without naming each one. The remaining tests store raw text, read it into a record and write it
 * back, to pin defaults, clamps and number formats for the general keys and for the angle,
 * codification and detection sections. All of them run on the fixture's isolated folders, and a
 * translation table loaded by one test is unloaded afterwards.
 */
#include "settings/SettingsStore.h"
#include "settings/Texts.h"
#include "settings/XGeneralOptions.h"
#include "settings/XOptionKey.h"
#include "settings/XOptionSections.h"

#include "tests/common/TempDir.h"
#include "tests/settings/StoredText.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace {

using O = XGeneralOptions;

// The order is the same at each call, so a position in this list can serve both to seed a value
// and to find the field again.
std::vector<XOptionKey> AllKeys() {
    std::vector<XOptionKey> keys;
    for (auto table : {DrawingOptionKeys(), DisplayOptionKeys()})
        keys.insert(keys.end(), table.begin(), table.end());
    return keys;
}

std::string Describe(const XOptionKey& key) {
    return key.path;
}

// Whether a field holds the same value in both records.
bool Same(const O& a, const O& b, const XOptionField& field) {
    // The field is a variant of member pointers; the visit recovers the actual type, so the
    // comparison is made on the field's own type.
    return std::visit([&](auto member) { return a.*member == b.*member; }, field);
}

// A value of the field's kind that no default has, distinct per key.
void Poison(O& o, const XOptionField& field, int seed) {
    // One branch per kind of field: text, real, and an integer cast for the rest. With the seed 2,
    // for instance, a text becomes "poison2", a real 1002.25 and an integer 1002.
    std::visit(
        [&](auto member) {
            using T = std::decay_t<decltype(o.*member)>;
            if constexpr (std::is_same_v<T, std::string>)
                o.*member = "poison" + std::to_string(seed);
            else if constexpr (std::is_same_v<T, double>)
                o.*member = 1000.25 + seed;
            else
                o.*member = static_cast<T>(1000 + seed);
        },
        field);
}

std::string Stored(const std::string& path) {
    return kst::test::StoredOrMissing(path);
}

class OptionsTest : public ::testing::Test {
protected:
    // The table stays loaded beyond the test that loads it and redirects key paths, so leaving it
    // in place would disturb the tests that follow.
    void TearDown() override { UnloadTranslationTable(); }
    kst::test::IsolatedUserFolders folders;
};

} // namespace

// The record is filled with foreign values first, so a default can appear only if the read really
// wrote it. A key with the rule kKept must show the opposite: its foreign value survives.
TEST_F(OptionsTest, EmptyStoreGivesTheDefaults) {
    const O fresh;
    O o;
    const auto keys = AllKeys();
    for (size_t i = 0; i < keys.size(); ++i)
        Poison(o, keys[i].field, static_cast<int>(i));
    ReadKeyOptions(o);
    for (size_t i = 0; i < keys.size(); ++i) {
        const bool kept = keys[i].rule == XOptionRule::kKept;
        EXPECT_EQ(Same(o, fresh, keys[i].field), !kept) << Describe(keys[i]);
    }
    // Fields without a default keep what the record holds.
    O filter;
    ReadKeyOptions(filter);
    EXPECT_EQ(filter.m_wFiltreGPSActif, 0);
    EXPECT_EQ(filter.m_wFiltreGPSFiltres, 0);
    EXPECT_EQ(filter.m_wFiltreGPSType, 1);
    EXPECT_EQ(filter.m_wTempsAffichageInfo, 6);
    EXPECT_EQ(filter.m_strAutocadClipboard, "AutoCAD.r19");
}

// Two keys with one path would overwrite each other when written. Paths are compared after
// expansion, since two different spellings could lead to the same place.
TEST_F(OptionsTest, EveryKeyHasItsOwnPath) {
    std::set<std::string> paths;
    for (const XOptionKey& key : AllKeys())
        EXPECT_TRUE(paths.insert(*ExpandKeyPath(key.path)).second) << key.path;
}

TEST_F(OptionsTest, WriteThenReadRestoresEveryField) {
    O written;
    const auto keys = AllKeys();
    for (size_t i = 0; i < keys.size(); ++i)
        Poison(written, keys[i].field, static_cast<int>(i));
    // Values the reading rules leave as they are.
    written.m_bAfficheurActif = 1;
    written.m_bDrawPolygonalDiagram = 0;
    written.m_bBrouillon = 1;
    // A whole number, because reading drops the fraction.
    written.m_dMaxUpdateSize = 7.0;
    written.m_nApparence = 32819;
    // No more than four decimals, the precision with which this field is written.
    written.m_dFiltreGPSHpos = 0.1234;
    written.m_dFiltreGPSAge = 2.5;
    // An empty text must come back empty and not as the default "AutoCAD.r19": a stored empty
    // value is not a missing one.
    written.m_strAutocadClipboard = "";
    WriteKeyOptions(written);
    O read;
    ReadKeyOptions(read);
    for (const XOptionKey& key : keys)
        EXPECT_TRUE(Same(read, written, key.field)) << Describe(key);
}

TEST_F(OptionsTest, ReadingRulesAndClamps) {
    struct Case {
        const char* path;
        const char* stored;
        // Returns a double so that fields of different types fit in one table; the integers used
        // here are exact in it.
        std::function<double(const O&)> field;
        double read;
        const char* written;
    };
    // The 16-bit fields wrap: 70000 - 65536 = 4464, and 65535 becomes -1. The others are bounded
    // or normalised: a button size of 20 rises to 32, a Brouillon of 4 becomes 1, and -1e9 stops
    // at -32768. Text is read up to the first character that is not part of the number, so "
    // 120px" is 120 and "abc" is 0.
    const Case cases[] = {
        {".\\Initialisation\\Dessin\\TempsAffichageInfo", "70000",
         [](const O& o) { return o.m_wTempsAffichageInfo; }, 4464, "4464"},
        {".\\Initialisation\\Dessin\\TempsAffichageInfo", "-2",
         [](const O& o) { return o.m_wTempsAffichageInfo; }, -2, "-2"},
        {".\\Initialisation\\Dessin\\Accrochage", "abc", [](const O& o) { return o.m_wTailleAccrochage; }, 0,
         "0"},
        {".\\Initialisation\\Dessin\\Afficheur\\Actif", "5", [](const O& o) { return o.m_bAfficheurActif; },
         1, "1"},
        {".\\Initialisation\\Dessin\\FiltreGPS\\HPOS", "0.123456",
         [](const O& o) { return o.m_dFiltreGPSHpos; }, 0.123456, "0.1235"},
        {".\\Initialisation\\Affichage\\zoomButtonSize", "20", [](const O& o) { return o.m_wZoomButtonSize; },
         32, "32"},
        {".\\Initialisation\\Affichage\\zoomButtonSize", "33", [](const O& o) { return o.m_wZoomButtonSize; },
         33, "33"},
        {".\\Initialisation\\Affichage\\Brouillon", "-3", [](const O& o) { return o.m_bBrouillon; }, 0, "0"},
        {".\\Initialisation\\Affichage\\Brouillon", "4", [](const O& o) { return o.m_bBrouillon; }, 1, "1"},
        {".\\Initialisation\\Affichage\\MaxUpdateSize", "7.9", [](const O& o) { return o.m_dMaxUpdateSize; },
         7.0, "7.00"},
        {".\\Initialisation\\Affichage\\MaxUpdateSize", "-1e9", [](const O& o) { return o.m_dMaxUpdateSize; },
         -32768.0, "-32768.00"},
        {".\\Initialisation\\Apparence", "12", [](const O& o) { return o.m_nApparence; }, 32819, "32819"},
        {".\\Initialisation\\Affichage\\ActiverVoix", "65537", [](const O& o) { return o.m_nActiverVoix; }, 1,
         "1"},
        {".\\Initialisation\\Affichage\\ActiverVoix", "65535", [](const O& o) { return o.m_nActiverVoix; },
         -1, "-1"},
        {".\\Initialisation\\Couleur\\Connaissance", "16777215",
         [](const O& o) { return o.m_crConnaissance; }, 16777215, "16777215"},
        {".\\MesureDialog\\wndMesureScale", " 120px", [](const O& o) { return o.m_wMesureScale; }, 120,
         "120"},
    };
    for (const Case& c : cases) {
        // The raw text goes straight to the store, so values that the write functions would not
        // produce can be tried.
        ASSERT_TRUE(WriteKeyString(c.path, c.stored));
        O o;
        ReadKeyOptions(o);
        EXPECT_DOUBLE_EQ(c.field(o), c.read) << c.path << " = " << c.stored;
        WriteKeyOptions(o);
        // Writing back shows the corrected value replacing the original text. HPOS also loses
        // digits here: the record holds 0.123456 but 0.1235 is stored.
        EXPECT_EQ(Stored(c.path), c.written) << c.path << " = " << c.stored;
    }
}

TEST_F(OptionsTest, PathsFollowTheTranslatedTable) {
    kst::test::TempDir dir;
    {
        // The inner block closes the file, which flushes it to disk before the table is loaded.
        std::ofstream out(dir / kTranslationFileName);
        // A line holds a number, a tab and the path with its backslashes doubled. The loaded path
        // has single ones, as the check below shows.
        out << "53680\t.\\\\Autre\\\\Accrochage\n";
    }
    ASSERT_TRUE(LoadTranslationTable(dir / kTranslationFileName));
    O o;
    o.m_wTailleAccrochage = 9;
    WriteKeyOptions(o);
    EXPECT_EQ(Stored(".\\Autre\\Accrochage"), "9");
    // The translated path replaces the built-in one; the value is not written to both.
    EXPECT_EQ(Stored(".\\Initialisation\\Dessin\\Accrochage"), "<missing>");
}

TEST_F(OptionsTest, AngleSection) {
    O o;
    // Values that the defaults never give, so the checks below prove that the read filled all
    // three.
    double origin = -1;
    std::uint16_t flags = 0, dxf = 0;
    ReadKeyAngles(o, origin, flags, dxf);
    EXPECT_EQ(flags, 10);
    EXPECT_EQ(origin, 1.5707963267948966);
    EXPECT_EQ(dxf, 6);
    EXPECT_EQ(o.m_dDistanceCorde, 0.03);
    EXPECT_EQ(o.m_szCodeStation, "272");
    EXPECT_EQ(o.m_szCodeNomRue, "99");
    EXPECT_EQ(o.m_strCodePtImplante, "0");
    EXPECT_EQ(o.m_bTestInternetBeforeConnect, 1);
    EXPECT_EQ(o.m_bClipping, 1);

    // The reference code has no default: a missing value keeps the field.
    o.m_strCodeReference = "REF";
    ReadKeyAngles(o, origin, flags, dxf);
    EXPECT_EQ(o.m_strCodeReference, "REF");

    // The origin has two outcomes: a stored zero gives 0, and both -3 and 0.5 give a quarter turn,
    // not the number stored.
    for (auto [stored, expected] : std::vector<std::pair<const char*, double>>{
             {"0.00000000", 0.0}, {"-3", 1.5707963267948966}, {"0.5", 1.5707963267948966}}) {
        WriteKeyString(".\\Initialisation\\Angles\\Origine", stored);
        ReadKeyAngles(o, origin, flags, dxf);
        EXPECT_EQ(origin, expected) << stored;
    }
    // 59 characters is the longest code tried that still comes back; one more is refused at the
    // end of this test.
    o.m_szCodeStation = std::string(59, 'C');
    o.m_strCodeReference = "R1";
    o.m_bInvalideHP0 = 1;
    o.m_bHpPersistante = -2;
    o.m_dDistanceCorde = 0.12345678;
    // The origin is stored with eight decimals, yet it reads back as the exact quarter turn,
    // because the stored number is not used as it is.
    WriteKeyAngles(o, 1.5707963267948966, 13, 4);
    EXPECT_EQ(Stored(".\\Initialisation\\Angles\\Origine"), "1.57079633");
    O back;
    ReadKeyAngles(back, origin, flags, dxf);
    EXPECT_EQ(origin, 1.5707963267948966);
    EXPECT_EQ(flags, 13);
    EXPECT_EQ(dxf, 4);
    EXPECT_EQ(back.m_szCodeStation, o.m_szCodeStation);
    EXPECT_EQ(back.m_strCodeReference, "R1");
    EXPECT_EQ(back.m_bInvalideHP0, 1);
    // This flag comes back as -2: it is not reduced to 0 or 1.
    EXPECT_EQ(back.m_bHpPersistante, -2);
    EXPECT_EQ(back.m_dDistanceCorde, 0.12345678);

    // A code that does not fit the 60-character field is not read.
    WriteKeyString(".\\Initialisation\\Station\\Code", std::string(60, 'C'));
    ReadKeyAngles(back, origin, flags, dxf);
    // The result is the default code, neither a shortened text nor the 59 characters that the
    // record held before.
    EXPECT_EQ(back.m_szCodeStation, "272");
}

TEST_F(OptionsTest, CodificationAndDetection) {
    // Zero is stored as it is, but reading turns both numbers into 1. The variables start at 0 so
    // that this change is visible.
    WriteKeyCodification(0, 0);
    EXPECT_EQ(Stored(".\\Codification\\Répétitive"), "0.000000");
    std::uint16_t rep = 0, idx = 0;
    ReadKeyCodification(rep, idx);
    EXPECT_EQ(rep, 1);
    EXPECT_EQ(idx, 1);

    O o;
    ReadKeyDetection(o);
    EXPECT_EQ(o.m_bDetectionPositionAuto, 1);
    EXPECT_EQ(o.m_dSparOffsetX, 0.1);
    EXPECT_EQ(o.m_strDetectionCodePoint, "");
    // Unreadable text gives 0 and not the default 0.1, which applies when the value is missing.
    WriteKeyString(".\\Initialisation\\Detection\\SPAROffsetX", "abc");
    ReadKeyDetection(o);
    EXPECT_EQ(o.m_dSparOffsetX, 0.0);
    o.m_bDetectionPositionAuto = 0;
    o.m_dSparOffsetY = -0.25;
    // This text has no 60-character limit like the station code: all 300 characters must come
    // back.
    o.m_strDetectionCodeAlignement = std::string(300, 'A');
    WriteKeyDetection(o);
    O back;
    ReadKeyDetection(back);
    EXPECT_EQ(back.m_bDetectionPositionAuto, 0);
    EXPECT_EQ(back.m_dSparOffsetY, -0.25);
    EXPECT_EQ(back.m_strDetectionCodeAlignement, o.m_strDetectionCodeAlignement);
}
