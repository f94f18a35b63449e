// The street directory opened by the start-up from the option, through the
// driver of its setting: SQLite's here, over a database with the two tables.
#include "gis/streets/XStreetDirectory.h"
#include "platform/secret/Secret.h"
#include "settings/SectionValues.h"
#include "settings/SettingsStore.h"
#include "settings/XDico.h"
#include "tests/app/StartupFixture.h"
#include "tests/grids_data/OdbcFixture.h"

namespace {

// Checks that starting the application opens the street directory only when the stored option asks
// for it, and what a failed or successful opening leaves behind. The constructor selects the
// SQLite driver before any application object exists; a test then writes the option, optionally
// builds the database, and calls Start. Results are read from the messages collected by the
// fixture, the directory's own state and the variable dictionary.
class StreetDirectoryStartup : public StartupTest {
protected:
    StreetDirectoryStartup() {
        kst::test::OdbcConfigFolder();
        WriteKeyString(".\\Initialisation\\ODBC\\FantoirPilote", "SQLite3");
    }
    void MakeDatabase() {
        // The path the start-up looks in: an SQLite database despite its extension. Both path and
        // SQL go to the shell in single quotes, so neither may contain one.
        const fs::path db = m_program / "Symb" / "Fantoir.dll";
        const std::string sql =
            "CREATE TABLE Voies (VCodeDepartement TEXT, VCleRivoli TEXT, VLibelle TEXT, VCodeCommune TEXT, "
            "CodeNature TEXT, IdVoie TEXT);"
            "CREATE TABLE Communes (CCodeDepartement TEXT, CCleRivoli TEXT, CLibelle TEXT, CCodeCommune "
            "TEXT, "
            "ZIPCode TEXT);";
        ASSERT_EQ(std::system(("/usr/bin/sqlite3 '" + db.string() + "' '" + sql + "'").c_str()), 0);
    }
    // Counts messages, not occurrences, and is case-sensitive: "fantoir" matches "chargement du
    // fantoir" but not "Fantoir.dll".
    int Count(const std::string& text) const {
        int n = 0;
        for (const std::string& m : m_messages)
            n += m.find(text) != std::string::npos;
        return n;
    }
    static bool IsVariable(const char* category, const char* name) {
        // The walk ends at the first null entry, and names must match exactly, capitals included.
        for (int i = 0; const XDicoVariable* v = XDico::GetVariableAt(category, i); ++i)
            if (v->m_strName == name) return true;
        return false;
    }
};

TEST_F(StreetDirectoryStartup, NoOptionOpensNothing) {
    CKestApp app;
    ASSERT_TRUE(Start(app, m_site));
    EXPECT_FALSE(streets::Attempted());
    EXPECT_EQ(Count("fantoir"), 0);
    app.ExitInstance();
}

TEST_F(StreetDirectoryStartup, AMissingDatabaseIsShownAtEachStartAndTheOptionStays) {
    WriteKeyString(".\\Initialisation\\ODBC\\FANTOIR", "1");
    for (int start = 1; start <= 2; ++start) {
        CKestApp app;
        ASSERT_TRUE(Start(app, m_site));
        // Messages accumulate across both starts, so the total equals the start number: 1, then 2.
        EXPECT_EQ(Count("Erreur lors du chargement du fantoir"), start);
        EXPECT_TRUE(streets::Attempted());
        EXPECT_FALSE(streets::IsAvailable());
        EXPECT_FALSE(streets::IsUsable(app.GetOptions().m_nFantoir));
        EXPECT_EQ(app.GetOptions().m_nFantoir, 1);
        app.ExitInstance();
        // Read back from the settings after exit: a failed opening must not switch the saved
        // option off.
        EXPECT_EQ(settings::ReadSectionText(".\\Initialisation\\ODBC\\FANTOIR").value_or(""), "1");
    }
}

TEST_F(StreetDirectoryStartup, TheDatabaseGivesItsColumnsAsVariables) {
    MakeDatabase();
    WriteKeyString(".\\Initialisation\\ODBC\\FANTOIR", "1");
    CKestApp app;
    ASSERT_TRUE(Start(app, m_site));
    EXPECT_TRUE(streets::IsAvailable());
    EXPECT_EQ(Count("fantoir"), 0);
    // The table declares VLibelle, but the dictionary holds the column name in capitals.
    EXPECT_TRUE(IsVariable("VOIES", "VLIBELLE"));
    EXPECT_TRUE(IsVariable("FCOMMUNE", "ZIPCODE"));
    app.ExitInstance();
    // Exit also clears the record of the attempt.
    EXPECT_FALSE(streets::Attempted());
}

TEST_F(StreetDirectoryStartup, ThePasswordIsSealedAndOnlyTheConnectionTextCarriesIt) {
    CKestApp app;
    EXPECT_EQ(app.GetFantoirConnectString().find("PWD"), std::string::npos) << "no built-in password";
    ASSERT_TRUE(CKestApp::SetFantoirPassword("Abc;def"));
    const std::string stored =
        settings::ReadSectionText(".\\Initialisation\\ODBC\\FantoirMotDePasse").value_or("");
    EXPECT_TRUE(platform::secret::IsProtected(stored));
    EXPECT_EQ(stored.find("Abc"), std::string::npos);
    const std::string text = app.GetFantoirConnectString();
    // The braces keep the password's own semicolon from ending the PWD value.
    EXPECT_NE(text.find("PWD={Abc;def};"), std::string::npos) << text;
    // Searching backwards from position 0 can only match at the start, so this tests the prefix.
    EXPECT_EQ(text.rfind("DRIVER={SQLite3};DBQ=", 0), 0u) << text;
    EXPECT_NE(text.find("/Symb/Fantoir.dll;"), std::string::npos) << text;
}

} // namespace
