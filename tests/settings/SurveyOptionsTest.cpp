/*
 * Checks that the survey options are filled from the settings store, shaped on the way in, and
 * written back without loss. A table of keys pairs each store path with a pointer to a member of
 * the options record, held in a variant because the members differ in type; visiting it lets one
 * loop spoil or compare them all. Reading an empty store has to give the same values as a newly
 * built record.
 */
#include "settings/SettingsStore.h"
#include "settings/XGeneralOptions.h"
#include "settings/XGeneralOptionsSurvey.h"
#include "settings/XOptionKey.h"

#include "tests/common/TempDir.h"
#include "tests/settings/StoredText.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <type_traits>
#include <variant>

namespace {

class SurveyOptionsTest : public ::testing::Test {
protected:
    // The variable is set before the test body because the default backup folder is built from it.
    // The folder object already exists here, since members are constructed before the constructor
    // body.
    SurveyOptionsTest() { setenv("KESTRANE_DATA_DIR", data.Path().c_str(), 1); }
    // The environment belongs to the whole process, so the variable must be removed before the
    // next test. This also happens before the folder object is destroyed.
    ~SurveyOptionsTest() override { unsetenv("KESTRANE_DATA_DIR"); }
    kst::test::IsolatedUserFolders folders;
    kst::test::TempDir data;
};

// A missing value comes back as "<missing>", so a failed comparison shows that nothing was stored.
std::string Stored(const std::string& path) {
    return kst::test::StoredOrMissing(path);
}

} // namespace

TEST_F(SurveyOptionsTest, EmptyStoreGivesTheDefaults) {
    XGeneralOptions o;
    // Each of these starts with something other than its default, so the expected value can only
    // come from reading.
    o.m_nGpsRegion = 0;
    o.m_szSeparateurFormule = ";";
    o.m_szExtensionPlan = "xyz";
    o.m_nBackupNbVisees = 99;
    o.m_strColonneNumero = "N";
    ReadKeyOptions(o);
    EXPECT_EQ(o.m_nGpsRegion, 1) << "the second region, not the first";
    EXPECT_EQ(o.m_szSeparateurFormule, "!");
    EXPECT_EQ(o.m_szExtensionPlan, "dwg");
    EXPECT_EQ(o.m_nBackupNbVisees, 10);
    EXPECT_EQ(o.m_strColonneNumero, "NUMERO");
    EXPECT_EQ(o.m_strBackupChemin, data.Path().string() + "/sauve/");
    EXPECT_DOUBLE_EQ(o.m_dModificateurImplantation, 0.33);
}

TEST_F(SurveyOptionsTest, EveryTableKeyTakesTheRecordsDefault) {
    // A newly built record serves as the reference, so a default changed there but not in the key
    // table makes this test fail.
    const XGeneralOptions fresh;
    XGeneralOptions o;
    int seed = 0;
    for (const XOptionKey& key : SurveyOptionKeys())
        std::visit(
            [&](auto m) {
                using T = std::decay_t<decltype(o.*m)>;
                // The choice must be made at compile time, because the numeric cast does not
                // compile for a string member. The counter gives successive numeric keys different
                // inputs: 1001, 1002 and so on.
                if constexpr (std::is_same_v<T, std::string>)
                    o.*m = "poison";
                else
                    o.*m = static_cast<T>(1000 + ++seed);
            },
            key.field);
    ReadKeyOptions(o);
    for (const XOptionKey& key : SurveyOptionKeys())
        EXPECT_TRUE(std::visit([&](auto m) { return o.*m == fresh.*m; }, key.field)) << key.path;
}

TEST_F(SurveyOptionsTest, StoredValuesAreShapedOnReading) {
    // The separator keeps its first character, not its first byte, so the two-byte "§" survives
    // whole. A stored empty separator stays empty, while a missing one gives "!". Extensions are
    // cut to three characters: "dxfx" becomes "dxf".
    struct Case {
        const char* path;
        const char* stored;
        std::string XGeneralOptions::*field;
        const char* expected;
    } cases[] = {
        {".\\Initialisation\\Calcul\\Separateur", ";;", &XGeneralOptions::m_szSeparateurFormule, ";"},
        {".\\Initialisation\\Calcul\\Separateur", "", &XGeneralOptions::m_szSeparateurFormule, ""},
        {".\\Initialisation\\Calcul\\Separateur", "§x", &XGeneralOptions::m_szSeparateurFormule, "§"},
        {".\\Initialisation\\Extension\\Plan", "dxfx", &XGeneralOptions::m_szExtensionPlan, "dxf"},
        {".\\Initialisation\\Extension\\Rapport", "odt", &XGeneralOptions::m_szExtensionRapport, "odt"},
        {".\\Initialisation\\Backup\\Chemin", "/srv/sauve/", &XGeneralOptions::m_strBackupChemin,
         "/srv/sauve/"},
        {".\\Initialisation\\ODBC\\X", "EST", &XGeneralOptions::m_strColonneX, "EST"},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(WriteKeyString(c.path, c.stored));
        // A new record for each case, so nothing read earlier can hide a failure; the store itself
        // keeps the values of the previous cases.
        XGeneralOptions o;
        ReadKeyOptions(o);
        EXPECT_EQ(o.*c.field, c.expected) << c.path << " = " << c.stored;
    }
}

TEST_F(SurveyOptionsTest, SixteenBitCountsKeepTheirLowBits) {
    ASSERT_TRUE(WriteKeyString(".\\Initialisation\\Backup\\NbVisees", "70000"));
    ASSERT_TRUE(WriteKeyString(".\\Initialisation\\ODBC\\FANTOIR", "65535"));
    ASSERT_TRUE(WriteKeyString(".\\Initialisation\\Slatev\\TempsValidite", "70000"));
    XGeneralOptions o;
    ReadKeyOptions(o);
    // Only the low 16 bits remain, read as a signed number: 70000 - 65536 = 4464, and 65535
    // becomes -1.
    EXPECT_EQ(o.m_nBackupNbVisees, 4464);
    EXPECT_EQ(o.m_nFantoir, -1);
    EXPECT_EQ(o.m_nSlatevTempsValidite, 70000) << "a true 32-bit number";
}

TEST_F(SurveyOptionsTest, WrittenSectionReadsBackTheSame) {
    XGeneralOptions o;
    // Starts from the values an empty store gives, so the options not changed below also have
    // something definite to carry through the round trip.
    ReadKeyOptions(o);
    o.m_bMoyennage = 1;
    o.m_dFiltreHDOP = 12.25;
    // Four decimals, as many as the stored text keeps. The comparison after reading is exact even
    // for doubles, so a digit lost in writing would fail it.
    o.m_dPonderationPtDouble = 0.1234;
    o.m_szSeparateurFormule = "#";
    o.m_szExtensionAutre = "txt";
    o.m_strBackupChemin = "/var/sauve/";
    o.m_strDgnRsrc = "rsrc";
    o.m_nGpsRegion = 4;
    WriteKeyOptions(o);
    EXPECT_EQ(Stored(".\\Initialisation\\localisation\\filtreHDOP"), "12.25");
    EXPECT_EQ(Stored(".\\Initialisation\\Calcul\\CalculPonderationPtDouble"), "0.1234");
    EXPECT_EQ(Stored(".\\Initialisation\\Vérification\\Carnet"), "1");
    XGeneralOptions back;
    ReadKeyOptions(back);
    for (const XOptionKey& key : SurveyOptionKeys())
        EXPECT_TRUE(std::visit([&](auto m) { return back.*m == o.*m; }, key.field)) << key.path;
    EXPECT_EQ(back.m_szSeparateurFormule, "#");
    EXPECT_EQ(back.m_szExtensionAutre, "txt");
    EXPECT_EQ(back.m_strBackupChemin, "/var/sauve/");
}
