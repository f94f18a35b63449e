// The starter codification that the build writes into the program folder:
// whole, readable by the program, its prototype holding every layer, text
// style, line type and block that its codes name; and the site's loading,
// which takes it where the libraries folder offers nothing to choose.
#include "codification/CCodificationFile.h"
#include "codification/CDeport.h"
#include "document/CKestDoc.h"
#include "entities/XDisplaySettings.h"
#include "platform/drawing/Database.h"
#include "platform/drawing/DgnDatabase.h"
#include "platform/drawing/DxfReader.h"
#include "tests/codification/CodeFixture.h"
#include "tests/common/FileHelpers.h"
#include "tests/common/TempDir.h"
#include "tests/document/FakeAppServices.h"
#include "tests/platform/DrawingTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

const fs::path kStarter = fs::path(KST_STARTER_FOLDER) / "Topographie.cod";
const fs::path kPrototype = fs::path(KST_STARTER_FOLDER) / "Topographie.dxf";

constexpr auto& Slurp = kst::test::ReadFile;

const CCode* Find(const CCodificationContents& contents, const std::string& name) {
    for (const auto& code : contents.m_arrCodes)
        if (code->m_strCode == name) return code.get();
    return nullptr;
}

TEST(StarterCodificationTest, TheLibraryHoldsTheSurveyCodesAndItsPrototypeWhatTheyName) {
    TestCodeDocument owner;
    CCodificationContents contents;
    ASSERT_EQ(ReadCodification(Slurp(kStarter), owner, contents), CodificationReadResult::Read);
    EXPECT_EQ(contents.m_nVersion, XCodeDocument::kCodificationVersion);

    struct Expected {
        const char* code;
        std::int16_t kind;
        const char* description;
        const char* block;
    };
    const Expected expected[] = {
        {"ST", CCode::kSymbol, "Station", "STATION"},
        {"BORNE", CCode::kSymbol, "Borne", "BORNE"},
        {"ANGB", CCode::kAlignment, "Angle de bâtiment", ""},
        {"MUR", CCode::kAlignment, "Mur", ""},
        {"BORDURE", CCode::kAlignment, "Bordure", ""},
        {"TROTTOIR", CCode::kAlignment, "Trottoir", ""},
        {"FOSSE", CCode::kAlignment, "Fossé", ""},
        {"TALUSH", CCode::kAlignment, "Talus haut", ""},
        {"TALUSB", CCode::kAlignment, "Talus bas", ""},
        {"ARBRE", CCode::kSymbol, "Arbre", "ARBRE"},
        {"POTEAU", CCode::kSymbol, "Poteau EDF", "POTEAU_EDF"},
        {"POTTEL", CCode::kSymbol, "Poteau télécom", "POTEAU_TELECOM"},
        {"POTECL", CCode::kSymbol, "Poteau d'éclairage", "POTEAU_ECLAIRAGE"},
        {"REGARD", CCode::kSymbol, "Regard", "REGARD"},
        {"BAC", CCode::kSymbol, "Bouche à clé", "BOUCHE_A_CLE"},
        {"AVALOIR", CCode::kSymbol, "Avaloir", "AVALOIR"},
        {"GRILLE", CCode::kSymbol, "Grille", "GRILLE"},
        {"CLOTURE", CCode::kAlignment, "Clôture", ""},
        {"HAIE", CCode::kAlignment, "Haie", ""},
        {"AXE", CCode::kAlignment, "Axe de voie", ""},
    };
    for (const Expected& e : expected) {
        const CCode* code = Find(contents, e.code);
        ASSERT_NE(code, nullptr) << e.code;
        EXPECT_EQ(code->m_nType, e.kind) << e.code;
        EXPECT_EQ(code->m_strDescription, e.description) << e.code;
        if (*e.block) EXPECT_EQ(code->GetDeport(0)->m_strBlock, e.block) << e.code;
    }

    // Whatever a code names, the prototype has: a missing one stops the
    // drawing of that code with "n'est pas défini en bibliothèque".
    std::unique_ptr<platform::drawing::Database> db = platform::drawing::DxfReader::Read(kPrototype);
    ASSERT_TRUE(db);
    for (const auto& code : contents.m_arrCodes) {
        for (const std::string* layer :
             {&code->m_strPlanPoint, &code->m_strPlanNumero, &code->m_strPlanAlti,
              &code->m_strPlanCommentaire, &code->m_strPlanAttribut, &code->GetDeport(0)->m_strPlan})
            EXPECT_FALSE(db->LayerId(*layer).IsNull()) << code->m_strCode << " " << *layer;
        for (const std::string* style :
             {&code->m_strStyleNumero, &code->m_strStyleAlti, &code->m_strStyleCommentaire})
            EXPECT_FALSE(db->TextStyleId(*style).IsNull()) << code->m_strCode << " " << *style;
        for (int bit : {CCode::kDrawPoint, CCode::kDrawNumber, CCode::kDrawAltitude})
            EXPECT_TRUE(code->TestOption(bit)) << code->m_strCode << " " << bit;
        if (code->m_nType == CCode::kSymbol)
            EXPECT_FALSE(db->BlockId(code->GetDeport(0)->m_strBlock).IsNull()) << code->m_strCode;
    }
    EXPECT_EQ(Find(contents, "PT")->m_strPlanPoint, "PLANPOINT");
    EXPECT_EQ(Find(contents, "PT")->m_strStyleNumero, "STYLENUMERO");

    if (!kst::test::HasEzdxf()) GTEST_SKIP() << "python3-ezdxf is missing (tools/install-deps installs it)";
    const auto audit = kst::test::RunPython(
        kPrototype.parent_path(),
        "import sys, ezdxf\nprint('ERRORS', len(ezdxf.readfile(sys.argv[1]).audit().errors))\n",
        "'" + kPrototype.string() + "'");
    EXPECT_EQ(audit.status, 0) << audit.output;
    EXPECT_NE(audit.output.find("ERRORS 0"), std::string::npos) << audit.output;
}

struct LibraryApp : FakeAppServices {
    std::string folder;
    int chooserRuns = 0;
    std::string GetLibraryFolder() const override { return folder; }
    std::string ChooseCodification(const std::string&, const std::string&) override {
        ++chooserRuns;
        return {};
    }
};

// A program folder holding the starter, and a libraries folder of the user's.
class StarterLoadingTest : public ::testing::Test {
protected:
    StarterLoadingTest() {
        fs::create_directories(program / "Symb");
        for (const fs::path& file : {kStarter, kPrototype})
            fs::copy_file(file, program / "Symb" / file.filename());
        fs::create_directories(libraries);
        app.folder = libraries.string();
        setenv("KESTRANE_DATA_DIR", program.c_str(), 1);
    }
    ~StarterLoadingTest() override { unsetenv("KESTRANE_DATA_DIR"); }

    kst::test::TempDir tmp;
    fs::path program = tmp / "program";
    fs::path libraries = tmp / "biblio";
    LibraryApp app;
};

TEST_F(StarterLoadingTest, AnEmptyLibrariesFolderGivesTheStarterInsteadOfAnEmptyChooser) {
    CKestDoc doc;
    XEntityDocument::SetCurrent(&doc);
    doc.OnNewDocument();
    ASSERT_TRUE(doc.LoadCodification(nullptr));
    EXPECT_EQ(app.chooserRuns, 0);
    EXPECT_EQ(doc.m_strCodificationPath, (program / "Symb" / "Topographie.cod").string());
    EXPECT_NE(doc.FindBlock("ARBRE"), nullptr);
    EXPECT_NE(doc.FindLayer("PLANNUMERO"), nullptr);
    XEntityDocument::SetCurrent(nullptr);

    // A site saved with it names it, and finds it again at its opening.
    CKestDoc reopened;
    reopened.m_strCodificationBase = "Topographie";
    EXPECT_TRUE(reopened.LoadCodificationAtOpening());
    EXPECT_EQ(reopened.m_strCodificationPath, (program / "Symb" / "Topographie.cod").string());
    EXPECT_TRUE(app.messages.empty()) << app.messages.front();
}

TEST_F(StarterLoadingTest, TheUsersOwnLibrariesComeFirst) {
    // A library of the user's in the folder: the user chooses.
    fs::copy_file(kStarter, libraries / "Voirie.cod");
    CKestDoc doc;
    EXPECT_FALSE(doc.LoadCodification(nullptr));
    EXPECT_EQ(app.chooserRuns, 1);
    EXPECT_EQ(doc.m_nCodificationState, 0);

    // One of the starter's name in the folder is the one a site names.
    fs::copy_file(kStarter, libraries / "Topographie.cod");
    CKestDoc named;
    ASSERT_TRUE(named.LoadCodification("Topographie"));
    EXPECT_EQ(named.m_strCodificationPath, (libraries / "Topographie.cod").string());

    // In DGN mode a program folder without the DGN starter offers none.
    fs::remove(libraries / "Voirie.cod");
    fs::remove(libraries / "Topographie.cod");
    app.dwgMode = false;
    CKestDoc dgn;
    EXPECT_FALSE(dgn.LoadCodification(nullptr));
    EXPECT_EQ(app.chooserRuns, 2);
}

// The DGN starter, loaded into a site whose design file is there already:
// its prototype's levels join the site by name (the codes name them by
// number, as a DGN site knows its layers), its cells become the symbols'
// blocks, and the text styles its codes name, which a DGN file cannot hold,
// are made.
TEST_F(StarterLoadingTest, TheDgnStarterBringsItsLevelsCellsAndStylesIntoTheSite) {
    fs::create_directories(program / "Symb" / "DGN");
    for (const char* file : {"Topographie.cod", "Topographie.dgn", "Topographie.cel"})
        fs::copy_file(fs::path(KST_STARTER_FOLDER) / "DGN" / file, program / "Symb" / "DGN" / file);
    app.dwgMode = false;
    const XDisplaySettings saved = XDisplaySettings::Current();
    XDisplaySettings::Current().dwgBackEnd = false;
    CKestDoc doc;
    XEntityDocument::SetCurrent(&doc);
    doc.OnNewDocument();
    doc.m_pDgnDatabase = std::make_shared<platform::drawing::DgnDatabase>();
    ASSERT_TRUE(doc.LoadCodification(nullptr));
    EXPECT_EQ(app.chooserRuns, 0);
    EXPECT_EQ(doc.m_nCodificationState, 2);
    EXPECT_EQ(doc.m_strCodificationPath, (program / "Symb" / "DGN" / "Topographie.cod").string());
    const platform::drawing::DgnDatabase& db = *doc.m_pDgnDatabase;
    const CCode* mur = doc.FindCode("MUR");
    ASSERT_NE(mur, nullptr);
    const std::vector<std::string> layers{mur->m_strPlanPoint, mur->m_strPlanNumero, mur->m_strPlanAlti,
                                          mur->m_strPlanCommentaire, mur->GetDeport(0)->m_strPlan};
    for (const std::string& layer : layers) {
        EXPECT_NE(doc.FindLayer(layer), nullptr) << layer;
        EXPECT_FALSE(db.LevelByNumber(static_cast<std::uint32_t>(std::stoul(layer))).IsNull()) << layer;
    }
    EXPECT_FALSE(db.LevelByName("PLANNUMERO").IsNull());
    EXPECT_EQ(std::to_string(db.LevelNumber(db.LevelByName("MUR"))), mur->GetDeport(0)->m_strPlan);
    for (const char* block : {"ARBRE", "POTEAU_EDF", "STATION"})
        EXPECT_NE(doc.FindBlock(block), nullptr) << block;
    for (const char* style : {"STYLENUMERO", "STYLEALTI", "STYLECOMMENTAIRE"})
        EXPECT_NE(doc.FindStyle(style), nullptr) << style;
    EXPECT_TRUE(app.messages.empty()) << app.messages.front();
    XEntityDocument::SetCurrent(nullptr);
    XDisplaySettings::Current() = saved;
}

} // namespace
