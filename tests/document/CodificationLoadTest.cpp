// Choosing and loading the site's codification: the single library, the
// mode of the library drawing, the reopening under another codification,
// the icons, themes and comments, and the library drawing itself.
#include "codification/CCodificationFile.h"
#include "document/CKestDoc.h"

#include "FakeAppServices.h"
#include "entities/XBlock.h"
#include "tests/codification/CodificationFileFixture.h"
#include "tests/common/FileHelpers.h"
#include "tests/common/TempDir.h"
#include "tests/platform/DrawingTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

// Runs CKestDoc's codification loading against a temporary folder that the fake application
// reports as its library. The fixture writes a codification and a drawing of the same name there;
// the tests then change files, answers or settings before they load. Results are read from two
// sides: the document's own state, path, codes and styles, and the calls the fake has recorded,
// such as theme lists, comment files and frame commands. The fake's folder has to be set before a
// load, and SetUp does so first.
struct LibraryApp : FakeAppServices {
    std::string folder;
    bool single = true;
    int chooserRuns = 0;
    // Returned as it is by the chooser. It stays empty unless a test sets it, and a load that
    // relies on the chooser then fails.
    std::string chosen;
    std::vector<int> frameCommands;
    std::vector<std::string> themes, commentLoads, commentSaves;

    std::string GetLibraryFolder() const override { return folder; }
    bool IsSingleLibrary() const override { return single; }
    std::string ChooseCodification(const std::string& prompt, const std::string&) override {
        ++chooserRuns;
        return chosen;
    }
    void SetThemeList(const std::vector<std::string>& list) override { themes = list; }
    void LoadComments(const std::string& path) override { commentLoads.push_back(path); }
    void SaveComments(const std::string& path) override { commentSaves.push_back(path); }
    void SendFrameCommand(int command) override { frameCommands.push_back(command); }
};

// A library drawing of a block ARB with the attribute DIAM, a layer and a
// text style, written by ezdxf.
const char* const kLibraryDrawing = R"PY(
import sys, ezdxf
doc = ezdxf.new("R2000", setup=True)
doc.layers.add("Arbres", color=3)
doc.styles.add("Cotes", font="arial.ttf")
arb = doc.blocks.new("ARB")
arb.add_circle((0, 0), 1)
arb.add_attdef("DIAM", (0, -1), dxfattribs={"height": 0.5, "layer": "Arbres"})
doc.saveas(sys.argv[1])
)PY";

constexpr auto& Slurp = kst::test::ReadFile;

constexpr auto& Spit = kst::test::WriteFile;

// The application and the folder are declared before the document, so they are built first and are
// still alive while the document is destroyed.
class CodificationLoadTest : public ::testing::Test {
protected:
    void SetUp() override {
        app.folder = tmp.Path().string();
        TestCodeDocument writer;
        RichCodification rich(&writer);
        // Ties the first code to block ARB, the one kLibraryDrawing defines, so that the attribute
        // DIAM can later be looked up through that code.
        rich.codes[0]->GetDeport(0)->m_strBlock = "ARB";
        Spit(tmp / "Voirie.cod", WriteCodification(rich.Source(250)));
        // An empty drawing is enough for the tests that only look at which files exist. The
        // drawing test writes a real one over it.
        Spit(tmp / "Voirie.dxf", "");
    }

    LibraryApp app;
    kst::test::TempDir tmp;
    CKestDoc doc;
};

TEST_F(CodificationLoadTest, TheSingleLibraryLoadsWithoutAsking) {
    fs::create_directory(tmp / "Voirie");
    // BOR has both formats, to show which one wins. ARB.svg shows that a matching file name is not
    // enough: code 0 still ends without an icon.
    for (const char* icon : {"BOR.svg", "BOR.bmp", "ARB.svg"})
        Spit(tmp / "Voirie" / icon, "x");
    ASSERT_TRUE(doc.LoadCodification(nullptr));
    EXPECT_EQ(app.chooserRuns, 0);
    EXPECT_EQ(doc.m_nCodificationState, 1);
    EXPECT_FALSE(doc.IsDgnCodification());
    EXPECT_EQ(doc.m_strCodificationPath, (tmp / "Voirie.cod").string());
    EXPECT_EQ(doc.m_nCodificationVersion, 37);
    EXPECT_EQ(doc.m_nEchelle, 250);
    ASSERT_EQ(doc.m_arrCodes.GetCount(), 2);
    EXPECT_EQ(doc.m_arrCodes[1]->m_nOrdre, 1);
    // Icons for point and alignment codes, the SVG first.
    EXPECT_EQ(doc.m_arrCodes[1]->m_strIcon, (tmp / "Voirie" / "BOR.svg").string());
    EXPECT_EQ(doc.m_arrCodes[0]->m_strIcon, "");
    EXPECT_EQ(app.themes, (std::vector<std::string>{"Voirie", "Réseaux"}));
    EXPECT_EQ(app.commentLoads, std::vector<std::string>{(tmp / "Voirie.cod").string()});
}

TEST_F(CodificationLoadTest, TwoDrawingsOrADgnLibraryInDwgModeAreNotTaken) {
    // With Voirie.dxf this makes two drawings, the upper-case extension counting too, so no single
    // library stands out. The chooser runs once, returns an empty path, and the state stays 0.
    Spit(tmp / "Autre.DXF", "");
    EXPECT_FALSE(doc.LoadCodification(nullptr));
    EXPECT_EQ(app.chooserRuns, 1);
    EXPECT_EQ(doc.m_nCodificationState, 0);

    // The ".dgn" beside the codification is now enough to have it refused in DWG mode, even when
    // it is asked for by name.
    Spit(tmp / "Voirie.dgn", "");
    app.messages.clear();
    EXPECT_FALSE(doc.LoadCodification("Voirie"));
    ASSERT_EQ(app.messages.size(), 1u);
    // rfind with position 0 can only match at the start, so this tests the beginning of the
    // message and leaves its end free.
    EXPECT_EQ(app.messages[0].rfind("Pour utiliser des bibliothèques DGN", 0), 0u) << app.messages[0];
    EXPECT_EQ(doc.m_nCodificationState, 0);
    EXPECT_TRUE(doc.m_arrCodes.IsEmpty());

    // The extension is matched in any case.
    fs::rename(tmp / "Voirie.cod", tmp / "Voirie.Cod");
    app.messages.clear();
    app.chosen = (tmp / "Voirie.Cod").string();
    EXPECT_FALSE(doc.LoadCodification(nullptr));
    ASSERT_EQ(app.messages.size(), 1u);
    EXPECT_EQ(app.messages[0].rfind("Pour utiliser des bibliothèques DGN", 0), 0u) << app.messages[0];

    // In DGN mode a codification needs its ".dgn".
    fs::remove(tmp / "Voirie.dgn");
    // Same chosen file, opposite mode: with the ".dgn" gone, the refusal now points to the DWG or
    // DXF libraries instead.
    app.dwgMode = false;
    app.messages.clear();
    EXPECT_FALSE(doc.LoadCodification(nullptr));
    ASSERT_EQ(app.messages.size(), 1u);
    EXPECT_EQ(app.messages[0].rfind("Pour utiliser des bibliothèques DWG ou DXF", 0), 0u) << app.messages[0];
    EXPECT_EQ(doc.m_nCodificationState, 0);
}

TEST_F(CodificationLoadTest, AnotherCodificationReopensTheSite) {
    ASSERT_TRUE(doc.LoadCodification("Voirie"));
    const fs::path site = tmp / "Rue.kst";
    // The site needs a file of its own and a path name, because the change of codification is
    // checked below by opening that file again.
    ASSERT_TRUE(doc.OnSaveDocument(site.string()));
    doc.SetPathName(site.string());
    // A byte copy under another name, so whatever differs after the change comes from the name
    // alone.
    Spit(tmp / "Autre.cod", Slurp(tmp / "Voirie.cod"));

    app.answer = 7; // No
    app.messages.clear();
    EXPECT_FALSE(doc.LoadCodification("Autre"));
    EXPECT_EQ(app.messages.size(), 1u);
    EXPECT_EQ(app.messages[0].rfind("Charger une nouvelle codification", 0), 0u);
    EXPECT_EQ(doc.m_strCodificationPath, (tmp / "Voirie.cod").string());
    EXPECT_TRUE(app.frameCommands.empty());
    // Counts the saves so far, over both the site's save and the refused change: one, for the
    // codification still in use.
    EXPECT_EQ(app.commentSaves, std::vector<std::string>{(tmp / "Voirie.cod").string()});

    app.answer = 6; // Yes
    // Yes also returns false. The path already names the new file, but the call ends with a frame
    // command rather than with a codification loaded in this document.
    EXPECT_FALSE(doc.LoadCodification("Autre"));
    EXPECT_EQ(doc.m_strCodificationPath, (tmp / "Autre.cod").string());
    EXPECT_EQ(app.frameCommands, std::vector<int>{32915});
    // A second document reads the site from disk, which proves that the new name was written to
    // the file and not just kept in memory.
    CKestDoc reopened;
    ASSERT_TRUE(reopened.OpenSiteFile(site.string()));
    EXPECT_EQ(reopened.m_strCodificationBase, "Autre");
}

TEST_F(CodificationLoadTest, ASiteNamingAMissingCodificationAsks) {
    doc.m_strCodificationBase = "Absente";
    // Gives the style list something to lose: it must be empty after the failed opening, even
    // though the user answered No.
    doc.m_arrStylesAttribut.Add(std::make_unique<CStyleAttribut>());
    app.answer = 7; // No
    EXPECT_FALSE(doc.LoadCodificationAtOpening());
    ASSERT_EQ(app.messages.size(), 2u);
    EXPECT_EQ(app.messages[0], "Impossible d'ouvrir le fichier " + (tmp / "Absente.cod").string());
    EXPECT_EQ(app.messages[1], "La codification n'a pas été chargée voulez-vous en charger une autre?");
    EXPECT_TRUE(doc.m_arrStylesAttribut.IsEmpty());

    // Yes: the user's choice, until one loads.
    CKestDoc other;
    other.m_strCodificationBase = "Absente";
    app.answer = 6;
    // Without the single library the load goes through the chooser, whose path exists, so the
    // missing name no longer matters.
    app.single = false;
    app.chosen = (tmp / "Voirie.cod").string();
    EXPECT_TRUE(other.LoadCodificationAtOpening());
    EXPECT_EQ(other.m_nCodificationState, 1);
}

TEST_F(CodificationLoadTest, TheLibraryDrawingGivesItsBlocksAndTheirAttributes) {
    if (!kst::test::HasEzdxf()) GTEST_SKIP() << "python3-ezdxf is missing (tools/install-deps installs it)";
    // The script receives the quoted path as sys.argv[1] and saves over the fixture's empty
    // Voirie.dxf, so the load below finds a drawing with content.
    const auto made =
        kst::test::RunPython(tmp.Path(), kLibraryDrawing, "'" + (tmp / "Voirie.dxf").string() + "'");
    ASSERT_EQ(made.status, 0) << made.output;
    XEntityDocument::SetCurrent(&doc);
    doc.OnNewDocument();
    doc.LoadDrawingAtOpening();
    ASSERT_TRUE(doc.LoadCodification("Voirie"));
    EXPECT_NE(doc.FindBlock("ARB"), nullptr);
    EXPECT_NE(doc.FindLayer("Arbres"), nullptr);
    EXPECT_NE(doc.FindStyle("Cotes"), nullptr);
    const CCode* arb = doc.FindCode("ARB");
    ASSERT_NE(arb, nullptr);
    // Crosses both sources: the code comes from the codification, the attribute from the drawing's
    // block, and the block name set in SetUp joins them.
    EXPECT_NE(arb->FindAttributDefault("ARB", "DIAM"), nullptr);
    XEntityDocument::SetCurrent(nullptr);
}

} // namespace

// The label settings need the codification: a site without one loads it
// first (its scale with it), and gets nothing when none can be loaded.
TEST_F(CodificationLoadTest, TheLabelSettingsLoadTheCodificationFirst) {
    ASSERT_EQ(doc.m_nCodificationState, 0);
    EXPECT_EQ(doc.SetupCodificationLabels(false), 1);
    EXPECT_EQ(doc.m_nCodificationState, 1);
    EXPECT_EQ(doc.m_nEchelle, 250);
    EXPECT_EQ(doc.m_arrCodes.GetCount(), 2);

    // An empty folder offers no codification and the chooser returns an empty path, so this second
    // document has nothing to load.
    kst::test::TempDir empty;
    app.folder = empty.Path().string();
    CKestDoc bare;
    // A marker value: if the settings were applied without a codification, 7.0 could be
    // overwritten and the last check would show it.
    bare.m_labelOffsets[0] = 7.0;
    EXPECT_EQ(bare.SetupCodificationLabels(false), 0);
    EXPECT_EQ(bare.m_nCodificationState, 0);
    EXPECT_EQ(bare.m_labelOffsets[0], 7.0) << "nothing set without a codification";
}
