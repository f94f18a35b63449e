/*
 * Checks the street directory from its text helpers up to matching street names against a real
 * SQLite file. The first tests need nothing but the table of street types or the filter builders.
 * Those on the fixture queue rows, open the directory, then query it by postal code, commune or
 * street name. The opened directory is state shared by free functions, which is why the fixture
 * resets it after each test. Expected counts and orders follow from the rows a test inserts and
 * from the order it inserts them in.
 */
#include "gis/streets/CAdoFantoirCommuneSet.h"
#include "gis/streets/CAdoFantoirVoieSet.h"
#include "gis/streets/CFantoirNatureHandler.h"
#include "gis/streets/XStreetMatching.h"
#include "settings/XDico.h"
#include "tests/gis/streets/StreetDirectoryFixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>

using ::testing::ElementsAre;
using namespace streets;

namespace {

class StreetDirectory : public kst::test::StreetDirectoryFixture {};

TEST(StreetTypes, LabelsAndCodesBothWays) {
    CFantoirNatureHandler types;
    // The table fills itself on the first lookup: the count is 0 here and 182 once GetLabel has
    // been called.
    EXPECT_EQ(types.GetCount(), 0u);
    // CHE and CHEM share the label CHEMIN, so the way back has to settle on one code, CHE. Codes
    // are matched in their exact case (che finds nothing) while words are matched in either case.
    // TSSE and ENV are their own labels; an unknown code gives an empty one.
    const std::pair<const char*, const char*> labels[] = {
        {"CHE", "CHEMIN"}, {"CHEM", "CHEMIN"}, {"RUE", "RUE"}, {"TSSE", "TSSE"}, {"TRA", "TRAVERSE"},
        {"ENV", "ENV"},    {"che", ""},        {"XYZ", ""},    {"", ""}};
    for (const auto& [code, label] : labels)
        EXPECT_EQ(types.GetLabel(code), label) << code;
    EXPECT_EQ(types.GetCount(), 182u);
    const std::pair<const char*, const char*> codes[] = {
        {"chemin", "CHE"}, {"Chemin", "CHE"}, {"CHEMIN", "CHE"}, {"allee", "ALL"},
        {"rue", "RUE"},    {"des", ""},       {"", ""},          {"vc", "VC"}};
    for (const auto& [word, code] : codes)
        EXPECT_EQ(types.FindCode(word), code) << word;
    // Building a table that is already full must not add its entries a second time.
    types.Build();
    EXPECT_EQ(types.GetCount(), 182u);
}

TEST(StreetLabels, SplitIntoTypeCodesAndName) {
    CFantoirNatureHandler types;
    // Leading words are taken as types for as long as they have a code. In "Rue Chemin Haut" both
    // Rue and Chemin have one, giving "RUE CHE", and Haut begins the name. LES has none, so "LES
    // LILAS" stays whole. The name keeps its case and accents.
    struct Case {
        const char *label, *codes, *name;
    } cases[] = {{"IMPASSE DES LILAS", "IMP", "DES LILAS"},
                 {"Place du Marché", "PL", "du Marché"},
                 {"Rue Chemin Haut", "RUE CHE", "Haut"},
                 {"LES LILAS", "", "LES LILAS"},
                 {"", "", ""}};
    for (const Case& c : cases) {
        // Starting from junk values proves that both outputs are overwritten, even when the label
        // is empty or has no type.
        std::string codes = "x", name = "y";
        SplitStreetLabel(c.label, codes, name, types);
        EXPECT_EQ(codes, c.codes) << c.label;
        EXPECT_EQ(name, c.name) << c.label;
    }
    EXPECT_EQ(FindStreetTypeCode("Boulevard", types), "BD");
    // Folding is partial: é, ê and ë lose their accent and plain capitals become small, but É and
    // ç stay as they are. So "église" and "EGLISE" fold to the same word, and "ÉGLISE" does not.
    EXPECT_EQ(FoldAccents("ÉGLISE Allée Forêt Noël ça"), "Église allee foret noel ça");
}

TEST(StreetFilters, EveryValueIsOneQuotedLiteral) {
    // The value 0' becomes '0''': an opening quote, the 0, the doubled apostrophe and the closing
    // quote.
    EXPECT_EQ(CommuneFilter("0'", "1"), "CCodeDepartement='0''' AND CCodeCommune='1'");
    EXPECT_EQ(LieuxDitsFilter("75", "056"),
              "VCodeDepartement='75' AND VCodeCommune='056' AND IdVoie like 'B%'");
    // The department is the first two characters of the code; a shorter code comes back as it is.
    EXPECT_EQ(DepartmentOfPostalCode("2"), "2");
    EXPECT_EQ(DepartmentOfPostalCode("75001"), "75");
}

TEST_F(StreetDirectory, OpeningRegistersTheColumnsAsVariables) {
    Commune("75", "056", "PARIS", "75001");
    ASSERT_TRUE(OpenDirectory());
    EXPECT_TRUE(IsAvailable());
    EXPECT_TRUE(m_messages.empty());
    // Columns are registered under upper-case names, those of Voies in the list VOIES and those of
    // Communes in FCOMMUNE.
    for (const char* name : {"VCODEDEPARTEMENT", "VLIBELLE", "IDVOIE"}) {
        bool found = false;
        // GetVariableAt gives null past the last variable, which ends the loop.
        for (int i = 0; const XDicoVariable* v = XDico::GetVariableAt("VOIES", i); ++i)
            found = found || v->m_strName == name;
        EXPECT_TRUE(found) << name;
    }
    bool zip = false;
    for (int i = 0; const XDicoVariable* v = XDico::GetVariableAt("FCOMMUNE", i); ++i)
        zip = zip || v->m_strName == "ZIPCODE";
    EXPECT_TRUE(zip);
}

TEST_F(StreetDirectory, AMissingFileIsReportedOnceAndNotRetried) {
    int opened = 0;
    SetOpener([&] {
        ++opened;
        return Open(ConnectionText(m_db), m_db.string());
    });
    // Usable before the first attempt, because nothing has failed yet. The first EnsureOpen runs
    // the opener and fails; the second must answer from that failure, hence one call, one message,
    // and IsUsable false afterwards.
    EXPECT_TRUE(IsUsable(1));
    EXPECT_FALSE(EnsureOpen());
    EXPECT_FALSE(EnsureOpen());
    EXPECT_EQ(opened, 1);
    ASSERT_EQ(m_messages.size(), 1u);
    EXPECT_EQ(m_messages[0], "Erreur lors du chargement du fantoir\n");
    EXPECT_EQ(m_styles[0], kMbIconInformation);
    EXPECT_FALSE(IsUsable(1));
    // SQLite by default creates a file that is absent when it connects, so a failed opening must
    // be shown to leave nothing on disk.
    EXPECT_FALSE(std::filesystem::exists(m_db)) << "the driver made a database";
    // The opener holds references to the local counter and to the fixture, so it must not outlive
    // them.
    SetOpener(nullptr);
}

TEST_F(StreetDirectory, AFileTheDriverCannotReadIsSaidWithTheDriversReason) {
    // MDB Tools, the default driver (named by its library: the test's
    // driver list has SQLite's alone), on a file that is no Access database.
    const std::filesystem::path driver = "/usr/lib/x86_64-linux-gnu/odbc/libmdbodbc.so";
    if (!std::filesystem::exists(driver))
        GTEST_SKIP() << "MDB Tools' driver (package odbc-mdbtools) is missing";
    const std::filesystem::path file = m_db.parent_path() / "fantoir.mdb";
    std::ofstream(file, std::ios::binary) << std::string(4096, 'x');
    EXPECT_FALSE(Open("DRIVER=" + driver.string() + ";DBQ=" + file.string() + ";", file.string()));
    ASSERT_EQ(m_messages.size(), 1u);
    const std::string& text = m_messages[0];
    const std::string lead = "Erreur lors du chargement du fantoir\nLe pilote de la base répond : ";
    ASSERT_TRUE(text.starts_with(lead)) << text;
    // The wording of the reason belongs to the driver, so the test asks only that some text
    // follows the lead.
    EXPECT_GT(text.size(), lead.size()) << "the driver's reason is missing";
    EXPECT_FALSE(IsAvailable());
}

TEST_F(StreetDirectory, CorsicanPostalCodesSearchBothDepartments) {
    // A postal code beginning with 20 is looked up under 2A and then 2B. For 20200 that gives
    // AUTRE from 2A, then BASTIA and CORTE from 2B; FAUSSE, filed under department 20, must stay
    // out. The department returned is 2B here, and 2A for 20000, which 2A alone holds.
    Commune("2A", "004", "AJACCIO", "20000");
    Commune("2B", "033", "BASTIA", "20200");
    Commune("2A", "100", "AUTRE", "20200");
    Commune("2B", "050", "CORTE", "20200");
    Commune("20", "999", "FAUSSE", "20200");
    Commune("2B", "060", "DEUX", "20");
    ASSERT_TRUE(OpenDirectory());
    std::string department;
    auto communes = FindCommunesOfPostalCode("20200", department);
    ASSERT_EQ(communes.size(), 3u);
    EXPECT_EQ(communes[0].code, "100"); // "2A" first
    EXPECT_EQ(communes[1].code, "033");
    EXPECT_EQ(communes[2].code, "050"); // database order
    EXPECT_EQ(department, "2B");
    communes = FindCommunesOfPostalCode("20000", department);
    ASSERT_EQ(communes.size(), 1u);
    EXPECT_EQ(department, "2A");
    // The bare code 20 also goes to the two Corsican departments, and it is compared whole: it
    // finds DEUX and not the communes at 20000 or 20200.
    communes = FindCommunesOfPostalCode("20", department);
    ASSERT_EQ(communes.size(), 1u);
    EXPECT_EQ(communes[0].name, "DEUX");
    EXPECT_EQ(department, "2B");
}

TEST_F(StreetDirectory, QuotesInValuesAreMatchedLiterally) {
    // The postal code 0'1 has 0' as its first two characters, so the lookup by postal code derives
    // the very department this row is filed under.
    Commune("0'", "1", "QUOTE", "0'1");
    Commune("01", "001", "AMBERIEU", "01500");
    ASSERT_TRUE(OpenDirectory());
    CAdoFantoirCommuneSet set(Connection());
    set.m_strFilter = CommuneFilter("0'", "1");
    ASSERT_TRUE(set.Open(Connection(), streets::ConnectionText().c_str()));
    ASSERT_TRUE(set.MoveFirst());
    EXPECT_EQ(set.m_CLibelle, "QUOTE");
    EXPECT_FALSE(set.MoveNext());
    std::string department;
    EXPECT_TRUE(FindCommunesOfPostalCode("0'1", department).size() == 1);
    // Kept as one literal, this text equals no postal code. With its apostrophes left single it
    // would alter the condition instead of being compared.
    EXPECT_TRUE(FindCommunesOfPostalCode("' OR ''='", department).empty());
    // The streamed text is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(m_messages.empty()) << m_messages.front();
}

TEST_F(StreetDirectory, LieuxDitsAreTheIdentifiersBeginningWithCapitalB) {
    Commune("75", "056", "PARIS", "75001");
    // Of these six rows only B001 and B004 qualify. b002 has a small letter, which SQLite's LIKE
    // does not tell apart by default; 0B03 has its B in second place; B005 belongs to commune 057.
    Street("75", "056", "RUE", "DE RIVOLI", "1234");
    Street("75", "056", "", "LES CHAMPS", "B001");
    Street("75", "056", "", "le bas", "b002");
    Street("75", "056", "", "PRE B", "0B03");
    Street("75", "056", "", "AU BOUT", "B004");
    Street("75", "057", "", "AILLEURS", "B005");
    ASSERT_TRUE(OpenDirectory());
    std::vector<std::string> ids;
    for (const auto& s : FindStreetsOfCommune("75", "056", true))
        ids.push_back(s.id);
    EXPECT_THAT(ids, ElementsAre("B001", "B004"));
    const MatchLines lines = ListLieuxDits("75001");
    EXPECT_TRUE(lines.communeFound);
    EXPECT_THAT(lines.lines, ElementsAre("LIEUDIT LES CHAMPS", "LIEUDIT AU BOUT"));
    ids.clear();
    for (const auto& s : FindStreetsOfCommune("75", "056"))
        ids.push_back(s.id);
    // Without the third argument the whole commune is returned, in the order of insertion.
    EXPECT_THAT(ids, ElementsAre("1234", "B001", "b002", "0B03", "B004"));
}

TEST_F(StreetDirectory, MatchingScoresWordsAndTypes) {
    Commune("69", "001", "VILLE", "69100");
    Commune("69", "002", "AUTRE", "69100");
    Street("69", "001", "RUE", "DES LILAS", "0001");
    Street("69", "001", "CHE", "DES LILAS", "0002");
    Street("69", "001", "ALL", "DU MOULIN", "0003");
    Street("69", "001", "CHE", "DES ROSES", "0004");
    Street("69", "001", "RUE", "DE L'EGLISE", "0005");
    Street("69", "002", "RUE", "DE L'EGLISE", "0006");
    Street("69", "002", "IMP", "LILAS LILAS", "0007");
    Street("69", "002", "XX", "LILAS", "0008");
    ASSERT_TRUE(OpenDirectory());
    CFantoirNatureHandler types;
    // "CHE DES ROSES" shares the type and the word DES with this search and is still not listed,
    // so DES does not count as a shared word. The code XX has no label, which leaves the last line
    // with an empty type and its separating space.
    MatchLines m = MatchStreetName("Chemin des Lilas", "69100", types);
    EXPECT_TRUE(m.communeFound);
    // The doubled word in the street counts twice, like the type.
    EXPECT_THAT(m.lines, ElementsAre("CHEMIN DES LILAS", "IMPASSE LILAS LILAS", "RUE DES LILAS", " LILAS"));
    // In two communes of the postal code, one line.
    m = MatchStreetName("rue de l'église", "69100", types);
    EXPECT_THAT(m.lines, ElementsAre("RUE DE L'EGLISE"));
    m = MatchStreetName("Allée du Moulin", "69100", types);
    EXPECT_THAT(m.lines, ElementsAre("ALLEE DU MOULIN"));
    // A street sharing no word is not listed, even of the type searched.
    m = MatchStreetName("chemin saint", "69100", types);
    EXPECT_TRUE(m.lines.empty());
    // communeFound speaks for the postal code alone: an empty name lists nothing although the
    // communes exist, whereas 99999 has no commune at all.
    m = MatchStreetName("", "69100", types);
    EXPECT_TRUE(m.communeFound);
    EXPECT_TRUE(m.lines.empty());
    m = MatchStreetName("Chemin des Lilas", "99999", types);
    EXPECT_FALSE(m.communeFound);
}

TEST_F(StreetDirectory, AStreetNameOfTheDrawingFoundByPostalCodeAndLocality) {
    Commune("31", "001", "SAINT-JEAN", "31240");
    Commune("31", "002", "L'UNION", "31240");
    Commune("31", "003", "SEULE", "31999");
    Street("31", "001", "IMP", "DES LILAS", "0001");
    Street("31", "002", "IMP", "DES LILAS", "0002");
    Street("31", "003", "PL", "du Marché", "0003");
    Street("31", "001", "", "LE BOURG", "B004");
    ASSERT_TRUE(OpenDirectory());
    CFantoirNatureHandler types;
    FoundStreet found;
    // The label splits into IMP and DES LILAS, a street both communes have, so the locality
    // decides and gives 002. Toulouse names neither commune, and the search fails rather than pick
    // one.
    ASSERT_TRUE(FindStreetByName("IMPASSE DES LILAS", "31240", "L'UNION", found, types));
    EXPECT_EQ(found.commune, "L'UNION");
    EXPECT_EQ(found.inseeCode, "002");
    EXPECT_EQ(found.rivoliCode, "0002");
    EXPECT_FALSE(FindStreetByName("IMPASSE DES LILAS", "31240", "Toulouse", found, types));
    // A single commune holds this street, so an empty locality is enough. "LE BOURG" has no type
    // word and matches the row whose nature is empty.
    ASSERT_TRUE(FindStreetByName("Place du Marché", "31999", "", found, types));
    EXPECT_EQ(found.rivoliCode, "0003");
    ASSERT_TRUE(FindStreetByName("LE BOURG", "31240", "", found, types));
    EXPECT_EQ(found.rivoliCode, "B004");
    // The type has to agree as well: L'UNION has DES LILAS as IMP and not as RUE.
    EXPECT_FALSE(FindStreetByName("RUE DES LILAS", "31240", "L'UNION", found, types));
}

} // namespace
