// The files of a codification: their names, cloning by themes with icons,
// side files and a prototype made apart from the drawing, renaming codes
// and layers everywhere, and merging another library.
#include "codification/CCodificationFile.h"
#include "document/CKestDoc.h"

#include "FakeAppServices.h"
#include "entities/XLine.h"
#include "platform/drawing/BlockTableRecord.h"
#include "platform/drawing/Database.h"
#include "platform/drawing/SymbolTable.h"
#include "settings/Texts.h"
#include "tests/codification/CodificationFileFixture.h"
#include "tests/common/FileHelpers.h"
#include "tests/common/TempDir.h"
#include "tests/platform/DrawingTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

constexpr auto& Slurp = kst::test::ReadFile;

// Creates the parent folders first, so a test can name a path in a folder that isn't there yet.
// The bytes go out in binary mode, unchanged, and replace any earlier content. The stream is a
// temporary, so the file is closed before the next statement reads it.
void Spit(const fs::path& p, const std::string& bytes) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << bytes;
}

// Answers the document's requests from plain fields a test can set at any moment. An empty chosen
// plays the cancelled dialog, and themes keeps the last list handed over.
struct LibraryApp : FakeAppServices {
    std::string folder;
    std::string chosen;
    std::vector<std::string> themes;
    std::string GetLibraryFolder() const override { return folder; }
    std::string ChooseCodification(const std::string&, const std::string&) override { return chosen; }
    void SetThemeList(const std::vector<std::string>& list) override { themes = list; }
};

class CodificationFilesTest : public ::testing::Test {
protected:
    // Prepares a library folder and a loaded codification of four codes, each of another kind,
    // spread over three themes. Every test starts from this state, and the order BORD, REGARD,
    // MAC, ARBRE matters to those that compare Names().
    void SetUp() override {
        app.dwgMode = false;
        app.folder = lib.string();
        doc.m_appendToPad = [this](const std::string& text) {
            report += text;
            return true;
        };
        fs::create_directories(lib);
        TestCodeDocument writer;
        RichCodification rich(&writer);
        // The 250 given here is the reference scale. It travels through the file into the
        // document, and a clone must hold it again.
        Spit(lib / "Voirie.cod", WriteCodification(rich.Source(250)));
        // Reading a full file fills the styles, directory, variables and rules. Only the codes are
        // then dropped and replaced by the four below, so clones can be checked for the parts that
        // don't depend on themes.
        ASSERT_TRUE(doc.ReadCodificationFile((lib / "Voirie.cod").string()));
        doc.DeleteCodes();
        // The side files, the icon folder and the prototype are all found from this path:
        // Voirie.ini, the folder Voirie and Voirie.dxf stand beside Voirie.cod.
        doc.m_strCodificationPath = (lib / "Voirie.cod").string();
        doc.m_nCodificationState = 1;
        // BORD names REGARD of another theme; the macro MAC names ARBRE.
        Add("BORD", CCode::kAlignment, "VOIRIE")->m_arrCodesAssocies.push_back(Associated("REGARD"));
        Add("REGARD", CCode::kPoint, "EAUX");
        Add("MAC", CCode::kMacro, "VOIRIE")->m_arrCodesAssocies.push_back(Associated("ARBRE"));
        Add("ARBRE", CCode::kSymbol, "VEGETATION");
        // The target is read when the question is asked, not now, so a test may set or change it
        // between two clones.
        doc.m_askCodificationPath = [this](const std::string&) { return target; };
    }

    // The document owns the new code and the returned pointer only borrows it; DeleteCodes ends
    // its life. The description "desc " plus the name is what the merge report is later searched
    // for.
    CCode* Add(const std::string& name, std::int16_t kind, const std::string& theme) {
        auto code = std::make_unique<CCode>(name, kind, &doc);
        code->m_strTheme = theme;
        code->m_strDescription = "desc " + name;
        return doc.m_arrCodes.Add(std::move(code));
    }
    static std::unique_ptr<CCodeAssocieDesc> Associated(const std::string& name) {
        auto associated = std::make_unique<CCodeAssocieDesc>();
        associated->m_strCode = name;
        return associated;
    }
    // Keeps the order of the list, since several tests check where a code stands as well as
    // whether it is there.
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const CCode* c : doc.m_arrCodes.Items())
            names.push_back(c->m_strCode);
        return names;
    }
    // Reads a written file back through a fresh document, so nothing of the fixture's document can
    // hide a loss in the file. The contents are left in read for checks on more than the names.
    static std::vector<std::string> NamesIn(const fs::path& file, CCodificationContents& read) {
        TestCodeDocument reader;
        EXPECT_EQ(ReadCodification(Slurp(file), reader, read), CodificationReadResult::Read);
        std::vector<std::string> names;
        for (const auto& c : read.m_arrCodes)
            names.push_back(c->m_strCode);
        return names;
    }

    LibraryApp app;
    CKestDoc doc;
    kst::test::TempDir tmp;
    std::string report;
    // Declared after tmp because its initial value is built from it; members are initialised in
    // the order of their declaration.
    fs::path lib = tmp / "lib";
    std::optional<std::string> target;
};

TEST_F(CodificationFilesTest, TheNamesComeFromTheLoadedCodification) {
    // With no codification path there is nothing to derive from, so all three names are empty.
    CKestDoc none;
    EXPECT_EQ(none.GetCodificationPathBase(), "");
    EXPECT_EQ(none.ExtractCodeName("/lib/Voirie-Reseaux.exs"), "");
    EXPECT_EQ(none.GetPrototypePath(), "");

    doc.m_strCodificationPath = "/lib/Voirie.cod";
    // The base is the path with its extension replaced by a dash. A code name is what lies between
    // that base and the file's extension: "/lib/Voirie-Reseaux.exs" without "/lib/Voirie-" and
    // ".exs" leaves "Reseaux". A file that doesn't start with the base gives an empty name.
    EXPECT_EQ(doc.GetCodificationPathBase(), "/lib/Voirie-");
    EXPECT_EQ(doc.ExtractCodeName("/lib/Voirie-Reseaux.exs"), "Reseaux");
    EXPECT_EQ(doc.ExtractCodeName("/autre/Plan.exs"), "");
    app.dwgMode = true;
    EXPECT_EQ(doc.GetPrototypePath(), "/lib/Voirie.dxf") << "no Voirie.dwg there";
    app.dwgMode = false;
    EXPECT_EQ(doc.GetPrototypePath(), "/lib/Voirie.dgn");

    doc.m_strCodificationPath = (lib / "Voirie.cod").string();
    // An empty file is enough, as only its presence decides: in DWG mode an existing .dwg is taken
    // before the .dxf.
    Spit(lib / "Voirie.dwg", "");
    app.dwgMode = true;
    EXPECT_EQ(doc.GetPrototypePath(), (lib / "Voirie.dwg").string());
    // A dotted folder is no extension.
    doc.m_strCodificationPath = "/lib.v2/Voirie";
    EXPECT_EQ(doc.GetCodificationPathBase(), "");
}

TEST_F(CodificationFilesTest, CloningIsRefusedWithoutThemeOrUnderTheLoadedName) {
    int asked = 0;
    doc.m_askCodificationPath = [&](const std::string&) {
        ++asked;
        return target;
    };
    // The empty theme list is refused before any path is asked for, hence the count of 0 below.
    doc.CloneCodification({});
    ASSERT_EQ(app.messages.size(), 1u);
    EXPECT_EQ(app.messages[0], GetString(26090));
    EXPECT_EQ(asked, 0);

    // The loaded file itself as target would be overwritten by its own clone, so it is refused
    // with a message that names it.
    target = doc.m_strCodificationPath;
    doc.CloneCodification({"VOIRIE"});
    ASSERT_EQ(app.messages.size(), 2u);
    EXPECT_EQ(app.messages[1], FillText(GetString(26091), {*target}));
    EXPECT_EQ(fs::file_size(lib / "Voirie.cod"), Slurp(lib / "Voirie.cod").size());

    // A clone that cannot be created still gets the side files.
    for (const char* extension : {".ini", ".pat", ".cmt"})
        Spit(lib / (std::string("Voirie") + extension), extension);
    // A folder under the target's name makes the creation of the file fail.
    fs::create_directories(tmp / "Neuf.cod");
    target = (tmp / "Neuf.cod").string();
    doc.CloneCodification({"VOIRIE"});
    ASSERT_EQ(app.messages.size(), 3u);
    EXPECT_EQ(app.messages[2], FillText(GetString(53296), {*target}));
    EXPECT_EQ(app.types[2], 16u);
    // Each side file holds its own extension as text, so a copy that landed under the wrong
    // extension would show.
    for (const char* extension : {".ini", ".pat", ".cmt"})
        EXPECT_EQ(Slurp(tmp / (std::string("Neuf") + extension)), extension);
    EXPECT_FALSE(fs::exists(tmp / "Neuf" / "icon48"));
}

TEST_F(CodificationFilesTest, ACloneHoldsTheThemesCodesWithTheirAssociatedCodes) {
    target = (tmp / "Neuf.cod").string();
    doc.CloneCodification({"VOIRIE"});
    EXPECT_TRUE(app.messages.empty());
    CCodificationContents read;
    // REGARD of another theme comes with BORD; ARBRE, named by the macro, does not.
    EXPECT_EQ(NamesIn(tmp / "Neuf.cod", read), (std::vector<std::string>{"BORD", "REGARD", "MAC"}));
    EXPECT_EQ(read.m_nEchelleReference, 250);
    EXPECT_EQ(Names(), (std::vector<std::string>{"BORD", "REGARD", "MAC", "ARBRE"}))
        << "the loaded one stays";
    EXPECT_EQ(doc.m_strCodificationPath, (lib / "Voirie.cod").string());

    // A theme no code carries: no code, everything else whole.
    target = (tmp / "Vide.cod").string();
    // The target can be any new name; only the theme decides here. The styles are compared with
    // the loaded ones, while the counts of 1 come from the codification read in SetUp.
    doc.CloneCodification({"AUCUN"});
    CCodificationContents empty;
    EXPECT_TRUE(NamesIn(tmp / "Vide.cod", empty).empty());
    EXPECT_EQ(empty.m_arrStyles.size(), doc.m_arrStylesAttribut.Items().size());
    EXPECT_EQ(empty.m_arrDirectory.size(), 1u);
    EXPECT_EQ(empty.m_arrVariables.size(), 1u);
    EXPECT_EQ(empty.m_arrRules.size(), 1u);
}

TEST_F(CodificationFilesTest, ASecondCloneReplacesTheIconsAndKeepsTheSideFiles) {
    Spit(lib / "Voirie" / "icon48" / "BORD.bmp", "bmp 1");
    Spit(lib / "Voirie" / "icon115x95" / "BORD.svg", "svg 1");
    Spit(lib / "Voirie" / "icon48" / "ARBRE.bmp", "not chosen");
    Spit(lib / "Voirie" / "icon48" / "Palette.svg", "palette");
    Spit(lib / "Voirie.ini", "ini 1");
    // The second hook lists further icon files that the palettes need. Palette.svg bears no code's
    // name, so it reaches the clone only through this list. The hooks are static and outlive the
    // document, which is why they are reset further down.
    CKestDoc::SetPaletteHooks(
        {{}, [](const std::string&) { return std::vector<std::string>{"Palette.svg"}; }});
    target = (tmp / "Neuf.cod").string();
    doc.CloneCodification({"VOIRIE"});
    EXPECT_EQ(Slurp(tmp / "Neuf" / "icon48" / "BORD.bmp"), "bmp 1");
    EXPECT_EQ(Slurp(tmp / "Neuf" / "icon115x95" / "BORD.svg"), "svg 1");
    EXPECT_EQ(Slurp(tmp / "Neuf" / "icon48" / "Palette.svg"), "palette");
    EXPECT_FALSE(fs::exists(tmp / "Neuf" / "icon48" / "ARBRE.bmp"));
    EXPECT_EQ(Slurp(tmp / "Neuf.ini"), "ini 1");

    // Both sources change before the second clone to the same target: the icon must follow to "bmp
    // 2", while the .ini already there stays at "ini 1".
    Spit(lib / "Voirie" / "icon48" / "BORD.bmp", "bmp 2");
    Spit(lib / "Voirie.ini", "ini 2");
    doc.CloneCodification({"VOIRIE"});
    EXPECT_EQ(Slurp(tmp / "Neuf" / "icon48" / "BORD.bmp"), "bmp 2");
    EXPECT_EQ(Slurp(tmp / "Neuf.ini"), "ini 1");
    CKestDoc::SetPaletteHooks({});

    // A code name that is no plain file name never reaches the folders.
    doc.m_arrCodes[0]->m_strCode = "../BORD";
    // Seen from icon48, "../BORD" leads to exactly this file. It exists, so its absence from the
    // clone comes from the refused name and not from a missing source.
    Spit(lib / "Voirie" / "BORD.bmp", "outside");
    doc.CloneCodification({"VOIRIE"});
    EXPECT_FALSE(fs::exists(tmp / "Neuf" / "BORD.bmp"));
}

TEST_F(CodificationFilesTest, InDwgModeTheClonesPrototypeIsMadeApartFromTheDrawing) {
    if (!kst::test::HasEzdxf()) GTEST_SKIP() << "python3-ezdxf is missing (tools/install-deps installs it)";
    app.dwgMode = true;
    // The drawing needs a current document. It is set before the drawing is opened and cleared at
    // the end of the test, because the fixture's document is destroyed right after.
    XEntityDocument::SetCurrent(&doc);
    doc.OnNewDocument();
    doc.LoadDrawingAtOpening();
    doc.AddLayer("Voirie");
    // The layer and line type named by the code's first deport are what the prototype's catalogues
    // must show as texts, "Voirie" and "CONTINU".
    doc.FindCode("BORD")->GetDeport(0)->m_strPlan = "Voirie";
    doc.FindCode("BORD")->GetDeport(0)->m_strTypeDeLigne = "CONTINU";
    // This line begins at x = 0. The script below accepts only lines that start at x = 60 or
    // beyond, so a copy of it in the prototype would fail the check.
    doc.AddEntityToLayer("Voirie", std::make_unique<XLine>(XEntityExtents{0, 0, 10, 5, 0, 0}, 0));
    const auto before = doc.m_lstEntities.GetCount();
    target = (tmp / "Neuf.cod").string();
    doc.CloneCodification({"VOIRIE"});
    // The first message is read only if the expectation fails, and then the list isn't empty.
    EXPECT_TRUE(app.messages.empty()) << app.messages.front();
    EXPECT_EQ(doc.m_lstEntities.GetCount(), before);
    // The database's model space is counted as well as the entity list: catalogue entities left
    // behind in either would change the user's drawing.
    EXPECT_EQ(doc.GetDwgDatabase()
                  ->Open<platform::drawing::BlockTableRecord>(doc.GetDwgDatabase()->ModelSpaceId())
                  ->Entities()
                  .size(),
              static_cast<std::size_t>(before));
    ASSERT_TRUE(fs::exists(tmp / "Neuf.dxf"));
    const auto audit = kst::test::RunPython(tmp.Path(), R"PY(
import sys, ezdxf
doc = ezdxf.readfile(sys.argv[1])
auditor = doc.audit()
assert not auditor.has_errors, auditor.errors
assert "Voirie" in doc.layers
msp = doc.modelspace()
# The catalogues of the theme, right of the drawing; none of its entities.
names = [t.dxf.text for t in msp.query("TEXT")]
assert "Voirie" in names and "CONTINU" in names, names
assert all(l.dxf.start.x >= 60 for l in msp.query("LINE")), [l.dxf.start for l in msp.query("LINE")]
)PY",
                                            "'" + (tmp / "Neuf.dxf").string() + "'");
    // A failed Python assertion ends the script with a status other than 0, and its output then
    // explains the failure here.
    EXPECT_EQ(audit.status, 0) << audit.output;
    XEntityDocument::SetCurrent(nullptr);
}

TEST_F(CodificationFilesTest, RenamingACodeFollowsItEverywhere) {
    CCode* regard = doc.FindCode("REGARD");
    // REGARD now names BORD in two fields. It still counts as one code in the status, which gives
    // 2 with BORD itself. The two icons are the one directly in the folder Voirie and the one in
    // icon48.
    regard->m_arrCodesAssocies.push_back(Associated("BORD"));
    regard->m_strCodeAssocie = "BORD";
    Spit(lib / "Voirie" / "BORD.bmp", "old place");
    Spit(lib / "Voirie" / "icon48" / "BORD.svg", "svg");
    doc.RenameCode("BORD", "BORDURE");
    ASSERT_FALSE(app.status.empty());
    EXPECT_EQ(app.status.back(), "2 code(s), 2 icône(s) renommée(s)");
    EXPECT_EQ(Names()[0], "BORDURE");
    EXPECT_EQ(regard->m_arrCodesAssocies[0]->m_strCode, "BORDURE");
    EXPECT_EQ(regard->m_strCodeAssocie, "BORDURE");
    EXPECT_EQ(Slurp(lib / "Voirie" / "BORDURE.bmp"), "old place");
    EXPECT_EQ(Slurp(lib / "Voirie" / "icon48" / "BORDURE.svg"), "svg");
    EXPECT_FALSE(fs::exists(lib / "Voirie" / "BORD.bmp"));
    EXPECT_TRUE(doc.m_bCodificationModified);
}

TEST_F(CodificationFilesTest, RenamingALayerChangesTheDrawingOnlyWithoutALayerOfTheNewName) {
    app.dwgMode = true;
    XEntityDocument::SetCurrent(&doc);
    doc.OnNewDocument();
    doc.LoadDrawingAtOpening();
    doc.AddLayer("Voirie");
    doc.AddLayer("Existant");
    CCode* bord = doc.FindCode("BORD");
    bord->m_strPlanNumero = "Voirie";
    bord->m_arrCodesAssocies[0]->m_strPlan = "Voirie";
    bord->GetDeport(0)->m_strPlan = "Voirie";
    // A deport nested in another, whose hatch layer must follow too: the renaming has to descend
    // into the sub-deports and cover more than the main layer field.
    bord->GetDeport(0)->m_lstSousDeports.push_back(std::make_unique<CDeport>());
    bord->GetDeport(0)->m_lstSousDeports[0]->m_strPlanHachure = "Voirie";

    // No layer is called Chaussee yet, so the codes and the drawing both change. The document's
    // layer list and the database are checked separately because both hold the layer.
    doc.RenameLayer("Voirie", "Chaussee");
    EXPECT_EQ(bord->m_strPlanNumero, "Chaussee");
    EXPECT_EQ(bord->m_arrCodesAssocies[0]->m_strPlan, "Chaussee");
    EXPECT_EQ(bord->GetDeport(0)->m_strPlan, "Chaussee");
    EXPECT_EQ(bord->GetDeport(0)->m_lstSousDeports[0]->m_strPlanHachure, "Chaussee");
    EXPECT_NE(doc.FindLayer("Chaussee"), nullptr);
    EXPECT_EQ(doc.FindLayer("Voirie"), nullptr);
    EXPECT_FALSE(doc.GetDwgDatabase()->LayerId("Chaussee").IsNull());
    EXPECT_TRUE(doc.GetDwgDatabase()->LayerId("Voirie").IsNull());

    // Existant is already a layer of the drawing. The codes move to it, but Chaussee stays in the
    // drawing, since renaming it would give two layers one name.
    doc.RenameLayer("Chaussee", "Existant");
    EXPECT_EQ(bord->m_strPlanNumero, "Existant");
    EXPECT_NE(doc.FindLayer("Chaussee"), nullptr) << "the drawing keeps its layers";
    EXPECT_FALSE(doc.GetDwgDatabase()->LayerId("Chaussee").IsNull());

    if (kst::test::HasEzdxf()) {
        // The written file shows the result of both calls: Chaussee survived the second renaming
        // and Voirie is gone since the first.
        ASSERT_TRUE(doc.WriteDrawingFile((tmp / "plan.dxf").string()));
        const auto layers = kst::test::RunPython(tmp.Path(), R"PY(
import sys, ezdxf
doc = ezdxf.readfile(sys.argv[1])
assert "Chaussee" in doc.layers and "Voirie" not in doc.layers
)PY",
                                                 "'" + (tmp / "plan.dxf").string() + "'");
        EXPECT_EQ(layers.status, 0) << layers.output;
    }
    XEntityDocument::SetCurrent(nullptr);
}

class MergeTest : public CodificationFilesTest {
protected:
    // Writes the four codes over the library file, so that the library and the loaded codification
    // hold the same codes when a merge begins.
    void SetUp() override {
        CodificationFilesTest::SetUp();
        ASSERT_TRUE(doc.WriteCodificationFile((lib / "Voirie.cod").string()));
    }
};

TEST_F(MergeTest, ALibraryMergedIntoItselfReplacesEachCodeAfterTheLastOfItsKind) {
    app.answer = 6;
    // The bare name is looked up in the library folder with .cod added. With the answer 6 each
    // code that exists is replaced; with 7, further down, each is kept and the final message
    // counts 0.
    EXPECT_EQ(doc.OpenCodificationWithPreview("Voirie"), 1);
    int asked = 0;
    // Other messages land in the same list, so only the questions about an existing code are
    // counted: one for each of the four.
    for (const std::string& m : app.messages)
        if (m.find("existe déjà") != std::string::npos) ++asked;
    EXPECT_EQ(asked, 4);
    // Each kind has a single code here, so a replaced code comes back to its old place and the
    // order is unchanged.
    EXPECT_EQ(Names(), (std::vector<std::string>{"BORD", "REGARD", "MAC", "ARBRE"}));
    EXPECT_EQ(app.messages.back(), FillText(GetString(25269), {"4"}));
    EXPECT_NE(report.find("Ajout du code ARBRE:desc ARBRE"), std::string::npos) << report;
    EXPECT_TRUE(doc.m_bCodificationModified);

    app.messages.clear();
    app.answer = 7;
    EXPECT_EQ(doc.OpenCodificationWithPreview("Voirie"), 1);
    EXPECT_EQ(app.messages.back(), FillText(GetString(25269), {"0"}));
    EXPECT_EQ(Names(), (std::vector<std::string>{"BORD", "REGARD", "MAC", "ARBRE"}));
}

TEST_F(MergeTest, ANewCodeLandsAfterTheLastOfItsKindAndIconsAreNeverOverwritten) {
    // The loaded one: a symbol followed by an alignment.
    doc.DeleteCodes();
    Add("SYM1", CCode::kSymbol, "A");
    Add("ALI1", CCode::kAlignment, "A");
    doc.m_strCodificationPath = (tmp / "Site.cod").string();
    Spit(tmp / "Site" / "icon48" / "SYM2.bmp", "mine");
    // Both sides have an icon SYM2.bmp with different content; NEW.svg and loose.bmp exist only in
    // the library. The first must stay "mine" and the other two must arrive.
    Spit(lib / "Voirie" / "icon48" / "SYM2.bmp", "theirs");
    Spit(lib / "Voirie" / "icon48" / "NEW.svg", "new");
    Spit(lib / "Voirie" / "loose.bmp", "loose");
    // The other: a symbol and a macro, which the loaded one has no kind of.
    CKestDoc other;
    other.m_arrCodes.Add(std::make_unique<CCode>("SYM2", CCode::kSymbol, &other));
    other.m_arrCodes.Add(std::make_unique<CCode>("MAC2", CCode::kMacro, &other));
    // Replaces the library file written in SetUp, so the merge meets only SYM2 and MAC2, and no
    // question about an existing code arises.
    ASSERT_TRUE(other.WriteCodificationFile((lib / "Voirie.cod").string()));
    std::vector<std::pair<std::string, std::string>> palettes;
    // The first hook receives the library's path and then the loaded one's. Recording the pairs
    // shows that it runs once per merge, and in which direction.
    CKestDoc::SetPaletteHooks(
        {[&](const std::string& from, const std::string& into) { palettes.emplace_back(from, into); }, {}});
    app.dwgMode = true;

    app.chosen = (lib / "Voirie.cod").string();
    // An empty name makes the document ask for a file, and the answer is app.chosen.
    EXPECT_EQ(doc.OpenCodificationWithPreview(""), 1);
    CKestDoc::SetPaletteHooks({});
    // SYM2 goes in behind SYM1, the last symbol, and so before ALI1. MAC2 finds no macro and goes
    // to the end.
    EXPECT_EQ(Names(), (std::vector<std::string>{"SYM1", "SYM2", "ALI1", "MAC2"}));
    // The prototypes are missing: said so, and the codes merged all the same.
    ASSERT_GE(app.messages.size(), 2u);
    EXPECT_EQ(app.messages[0],
              FillText(GetString(26093), {(tmp / "Site.dxf").string(), (lib / "Voirie.dxf").string()}));
    EXPECT_EQ(Slurp(tmp / "Site" / "icon48" / "SYM2.bmp"), "mine");
    EXPECT_EQ(Slurp(tmp / "Site" / "icon48" / "NEW.svg"), "new");
    EXPECT_EQ(Slurp(tmp / "Site" / "loose.bmp"), "loose");
    ASSERT_EQ(palettes.size(), 1u);
    EXPECT_EQ(palettes[0].first, (lib / "Voirie.cod").string());
    EXPECT_EQ(palettes[0].second, (tmp / "Site.cod").string());
    // After the merge the application receives the document's own theme list.
    EXPECT_EQ(app.themes, doc.GetThemeList());

    // Cancelled, or a library that cannot be read: nothing merged.
    app.chosen.clear();
    EXPECT_EQ(doc.OpenCodificationWithPreview(""), 0);
    EXPECT_EQ(doc.OpenCodificationWithPreview("Absente"), 0);
    EXPECT_EQ(app.messages.back(), FillText(GetString(53295), {(lib / "Absente.cod").string()}));
    EXPECT_EQ(Names().size(), 4u);
}

TEST_F(MergeTest, InDwgModeThePrototypesDefinitionsJoinWithoutTheSurveyDrawing) {
    if (!kst::test::HasEzdxf()) GTEST_SKIP() << "python3-ezdxf is missing (tools/install-deps installs it)";
    // The two prototypes have nothing in common beyond the defaults: Site has the layer MIEN,
    // Voirie the layer AUTRE, the block VANNE and a line in model space. What came from where can
    // thus be told afterwards.
    const auto made =
        kst::test::RunPython(tmp.Path(), R"PY(
import sys, ezdxf
mine = ezdxf.new("R2000")
mine.layers.add("MIEN")
mine.saveas(sys.argv[1])
other = ezdxf.new("R2000")
other.layers.add("AUTRE")
b = other.blocks.new("VANNE")
b.add_circle((0, 0), 1)
other.modelspace().add_line((0, 0), (5, 5))
other.saveas(sys.argv[2])
)PY",
                             "'" + (tmp / "Site.dxf").string() + "' '" + (lib / "Voirie.dxf").string() + "'");
    ASSERT_EQ(made.status, 0) << made.output;
    app.dwgMode = true;
    app.answer = 7;
    XEntityDocument::SetCurrent(&doc);
    doc.OnNewDocument();
    doc.LoadDrawingAtOpening();
    // A survey entity in the open drawing. It must neither vanish in the merge nor be written into
    // the prototype.
    doc.AddEntityToLayer("0", std::make_unique<XLine>(XEntityExtents{100, 100, 110, 105, 0, 0}, 0));
    // With no Site.dwg there, this path makes Site.dxf the prototype that the merge extends.
    doc.m_strCodificationPath = (tmp / "Site.cod").string();
    const auto entities = doc.m_lstEntities.GetCount();
    EXPECT_EQ(doc.OpenCodificationWithPreview("Voirie"), 1);
    // The definitions must reach the open drawing as well as the prototype file, so that the
    // merged codes can use them at once.
    EXPECT_NE(doc.FindBlock("VANNE"), nullptr);
    EXPECT_NE(doc.FindLayer("AUTRE"), nullptr);
    EXPECT_EQ(doc.m_lstEntities.GetCount(), entities) << "no entity of the other prototype";
    EXPECT_TRUE(fs::exists(tmp / "Site.bak"));
    // The rewritten prototype keeps its own layer and gains the other's definitions. Its model
    // space stays empty, which rules out both the library's line and the survey line.
    const auto check = kst::test::RunPython(tmp.Path(), R"PY(
import sys, ezdxf
doc = ezdxf.readfile(sys.argv[1])
assert not doc.audit().has_errors
assert "MIEN" in doc.layers and "AUTRE" in doc.layers and "VANNE" in doc.blocks
assert len(doc.modelspace()) == 0, [e.dxftype() for e in doc.modelspace()]
)PY",
                                            "'" + (tmp / "Site.dxf").string() + "'");
    EXPECT_EQ(check.status, 0) << check.output;
    XEntityDocument::SetCurrent(nullptr);
}

} // namespace
