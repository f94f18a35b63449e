// Saving the DGN drawing by themes: the theme file read line by line, the
// names the theme files take, and the command over a DGN site whose coded
// objects carry two themes (GDAL's DGN driver reads the files back).
#include "cad/dgnview/CDgnViewer.h"
#include "cad/exchange/CThemeAssoc.h"
#include "cad/exchange/XThemeFilter.h"
#include "codification/CCode.h"
#include "codification/objects/XCodePoint.h"
#include "document/CKestDoc.h"
#include "entities/XDisplaySettings.h"
#include "entities/XEntityDocument.h"
#include "entities/XLine.h"
#include "platform/drawing/DgnDatabase.h"
#include "platform/drawing/DgnReader.h"
#include "platform/drawing/DgnWriter.h"
#include "tests/common/PeerCommand.h"
#include "tests/common/TempDir.h"
#include "tests/document/FakeAppServices.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace platform::drawing;

namespace {

// Each association becomes one "name;extension;template" string, in the order read, so a case can
// state its whole expected result as plain text.
std::vector<std::string> Names(const XThemeFileReading& r) {
    std::vector<std::string> out;
    for (const CThemeAssoc& a : r.associations)
        out.push_back(a.m_strName + ";" + a.m_strExtension + ";" + a.m_strTemplate);
    return out;
}

} // namespace

// Every case uses the base "/lib/Std", and a template path is that base, a dot and the extension:
// "EAU;res" gives "/lib/Std.res". A refused line does not end the reading, so a good line after it
// is still kept.
TEST(ThemeFile, LinesAreTakenOrRefusedOneByOne) {
    // VOIRIE is missing here on purpose. Names are compared without trimming, so " EAU" with its
    // leading space is an unknown theme too.
    const std::vector<std::string> themes = {"EAU", "RESEAU", "BATI"};
    // Stands in for the disk: "/lib/Std.gaz" is the one missing template, which is why
    // "RESEAU;gaz" is refused although RESEAU is a known theme.
    auto exists = [](const std::string& path) { return path != "/lib/Std.gaz"; };
    // Both lists are compared in full and in order. An empty message list is therefore a check as
    // well: lines with one field or three, and blank lines, are dropped without a word.
    struct Case {
        const char* text;
        std::vector<std::string> kept;
        std::vector<std::string> messages;
    } cases[] = {
        {"VERSION=1.0\nEAU;res\nBATI;bat\n", {"EAU;res;/lib/Std.res", "BATI;bat;/lib/Std.bat"}, {}},
        {"VERSION=1.0\r\nEAU;res\r\n", {"EAU;res;/lib/Std.res"}, {}},
        // Only the exact first line opens the file.
        {"version=1.0\nEAU;res\n", {}, {}},
        {"VERSION=1.0 \nEAU;res\n", {}, {}},
        {"", {}, {}},
        // Two fields exactly, taken as they stand.
        {"VERSION=1.0\nEAU;res;x\nEAU\n\nBATI;bat\n", {"BATI;bat;/lib/Std.bat"}, {}},
        {"VERSION=1.0\nVOIRIE;voi\nEAU;res\n",
         {"EAU;res;/lib/Std.res"},
         {"Le thème VOIRIE défini dans le fichier /lib/Std.thm n'est pas un thème de la bibliothèque"}},
        {"VERSION=1.0\n EAU;res\n",
         {},
         {"Le thème  EAU défini dans le fichier /lib/Std.thm n'est pas un thème de la bibliothèque"}},
        {"VERSION=1.0\nRESEAU;gaz\nEAU;res\n",
         {"EAU;res;/lib/Std.res"},
         {"Le fichier /lib/Std.gaz n'existe pas, vous devez en fournir ce fichier en tant que fichier modèle "
          "pour l'enregistrement"}},
        // An extension that would lead elsewhere is refused by name.
        {"VERSION=1.0\nEAU;../x\nBATI;\nRESEAU;a/b\n",
         {},
         {"L'extension « ../x » du thème EAU n'est pas une extension de fichier : le thème est ignoré",
          "L'extension «  » du thème BATI n'est pas une extension de fichier : le thème est ignoré",
          "L'extension « a/b » du thème RESEAU n'est pas une extension de fichier : le thème est ignoré"}},
    };
    for (const Case& c : cases) {
        const XThemeFileReading r = ReadThemeFile(c.text, themes, "/lib/Std", "/lib/Std.thm", exists);
        EXPECT_EQ(Names(r), c.kept) << c.text;
        EXPECT_EQ(r.messages, c.messages) << c.text;
    }
}

TEST(ThemeFile, NamesOfTheLibraryAndOfTheThemeFiles) {
    // The extension is swapped for ".thm". In the next line the last dot belongs to the folder
    // "b.d", so there is no extension to swap and the result is empty.
    EXPECT_EQ(ThemeFilePath("/b/Standard.cod"), "/b/Standard.thm");
    EXPECT_EQ(ThemeFilePath("/b.d/Standard"), "");
    EXPECT_EQ(ThemeLibraryBase("/b/St.and.cod"), "/b/St.and");
    // An extension of up to four characters is cut, a longer one counts as part of the name:
    // "plan.abcd" gives "plan", "plan.abcde" stays whole. A lone final dot goes, and a dot in a
    // folder name is left alone.
    const std::pair<const char*, const char*> bases[] = {
        {"/t/plan", "/t/plan"},      {"/t/plan.dgn", "/t/plan"},
        {"/t/plan.abcd", "/t/plan"}, {"/t/plan.abcde", "/t/plan.abcde"},
        {"/t.x/plan", "/t.x/plan"},  {"/t/plan.", "/t/plan"},
    };
    for (const auto& [chosen, base] : bases)
        EXPECT_EQ(ThemeBaseName(chosen), base) << chosen;
    for (const char* bad : {"", ".", "..", "a..b", "a/b", "a\\b", "c:", "a\tb", "a\x7f"})
        EXPECT_FALSE(IsPlainThemeExtension(bad)) << bad;
    // One inner dot is accepted where two in a row are not. "é" lies outside ASCII, so a control
    // character test that compares signed chars with a space would wrongly refuse it.
    for (const char* good : {"res", "dgn", "fp2", "a.b", "é"})
        EXPECT_TRUE(IsPlainThemeExtension(good)) << good;
}

namespace {

// A DGN site with the codes EAU (theme EAU), BAT (theme BATI) and SANS (no
// theme), one coded point of each drawn as a line, and its library
// "Std.cod" in the test's folder with the templates the test writes.
class ThemeSave : public ::testing::Test {
protected:
    void SetUp() override {
        // The display settings are shared by the whole process, so they are copied before the
        // first change and put back in TearDown.
        saved = XDisplaySettings::Current();
        XDisplaySettings::Current().dwgBackEnd = false;
        app.dwgMode = false;
        XEntityDocument::SetCurrent(&doc);
        doc.OnNewDocument();
        doc.LoadDrawingAtOpening();
        // Fixes the library base at "Std" in the test's folder; WriteThemes and WriteTemplate put
        // their files under that same base.
        doc.m_strCodificationPath = (dir / "Std.cod").string();
        doc.m_nCodificationState = 1;
        // The name proposed for the saved drawing is derived from this path: "site.kst" leads to
        // "site.dgn".
        doc.SetPathName((dir / "site.kst").string());
        // The three lines start at x 0, 100 and 200, so a line read back from a file tells by its
        // x which object it came from.
        water = AddCoded("EAU", "EAU", 0);
        building = AddCoded("BAT", "BATI", 100);
        plain = AddCoded("SANS", "", 200);
        // A theme no object of the site has.
        doc.m_arrCodes.Add(std::make_unique<CCode>("VIDE", 0, &doc));
        // The code just added is the last of the array. VIDE is thus a theme of the library, but
        // no point uses its code.
        doc.m_arrCodes.GetAt(doc.m_arrCodes.GetCount() - 1)->m_strTheme = "VIDE";
        // Takes the place of the file dialog. It records the proposed name, and an empty "chosen"
        // answers as a cancelled dialog would.
        doc.m_promptDrawingFile = [this](const std::string& proposed, int) {
            proposals.push_back(proposed);
            return chosen.empty() ? std::nullopt : std::optional(std::pair(chosen, 0));
        };
    }
    // Runs before the members are destroyed, so the current document pointer is cleared while doc
    // still exists.
    void TearDown() override {
        XDisplaySettings::Current() = saved;
        XEntityDocument::SetCurrent(nullptr);
    }
    XLine* AddCoded(const std::string& name, const std::string& theme, double x) {
        doc.m_arrCodes.Add(std::make_unique<CCode>(name, 0, &doc));
        doc.m_arrCodes.GetAt(doc.m_arrCodes.GetCount() - 1)->m_strTheme = theme;
        auto point = std::make_unique<XCodePoint>();
        point->m_strCodeName = name;
        // The raw pointer is taken first because the next line moves the point into the document.
        XCodePoint* p = point.get();
        doc.AddEntity(std::move(point));
        p->m_pDoc = static_cast<XEntityDocument*>(&doc);
        // The line receives its document, its layer and its coded point before it is added to the
        // database.
        auto* line = new XLine(XEntityExtents{x, 0, x + 10, 5, 0, 0}, 0);
        line->m_pDoc = static_cast<XEntityDocument*>(&doc);
        line->m_pLayer = doc.GetCurrentLayer();
        p->AddGraphic(line);
        line->AddToDatabase();
        return line;
    }
    // Binary mode keeps the line ends as written, and the temporary stream closes at the end of
    // the statement, so the file is complete when the command reads it.
    void WriteThemes(const std::string& text) { std::ofstream(dir / "Std.thm", std::ios::binary) << text; }
    // The template is a fresh database without any of the test's lines, so the lines found later
    // in a theme file were put there by the save.
    void WriteTemplate(const std::string& extension) {
        DgnDatabase db;
        DgnWriter::Write(db, dir / ("Std." + extension));
    }
    // The x of the lines a theme file holds.
    static std::vector<double> LinesIn(const std::filesystem::path& file) {
        // Takes the smaller x of each line's two ends, so its direction does not matter, and sorts
        // the values so that the storage order does not either. Elements of other types are
        // skipped.
        std::vector<double> xs;
        const std::unique_ptr<DgnDatabase> db = DgnReader::Read(file);
        for (DgElementId id : db->ModelElements(db->DefaultModelId()))
            if (const auto* line = dynamic_cast<const DgLine*>(db->Lookup(id.GetNumber())))
                xs.push_back(std::min(line->StartPoint().x(), line->EndPoint().x()));
        std::sort(xs.begin(), xs.end());
        return xs;
    }
    // An element id that is not null counts as shown. The line whose code has no theme is checked
    // too, although no theme file receives it.
    bool AllShown() const {
        return !water->DgnId().IsNull() && !building->DgnId().IsNull() && !plain->DgnId().IsNull();
    }

    // Members are destroyed in reverse order, so the folders declared first outlive the document
    // that has paths in them.
    kst::test::IsolatedUserFolders folders;
    kst::test::TempDir dir;
    FakeAppServices app;
    XDisplaySettings saved;
    CKestDoc doc;
    XLine *water = nullptr, *building = nullptr, *plain = nullptr;
    std::string chosen;
    std::vector<std::string> proposals;
};

} // namespace

TEST_F(ThemeSave, OneFilePerThemeWithItsOwnObjectsAndAllShownAfter) {
    // Four outcomes in one run: EAU and BATI have objects, RESEAU is no theme of this site, and
    // VIDE has a theme and a template but no objects.
    WriteThemes("VERSION=1.0\nEAU;res\nBATI;bat\nRESEAU;gaz\nVIDE;vid\n");
    WriteTemplate("res");
    WriteTemplate("bat");
    WriteTemplate("vid");
    chosen = (dir / "plan").string();
    CDgnViewer viewer(&doc);
    viewer.SaveByThemes();
    // One prompt serves all the themes; the theme files differ by extension alone.
    ASSERT_EQ(proposals.size(), 1u);
    EXPECT_EQ(proposals[0], (dir / "site.dgn").string());
    // The braces build a vector of one element, 0, not an empty one. Equality also shows that the
    // lines at 100 and 200 stayed out.
    EXPECT_EQ(LinesIn(dir / "plan.res"), std::vector<double>{0});
    EXPECT_EQ(LinesIn(dir / "plan.bat"), std::vector<double>{100});
    EXPECT_FALSE(std::filesystem::exists(dir / "plan.vid")) << "a theme without objects writes no file";
    EXPECT_TRUE(AllShown());
    // RESEAU is no theme of the library.
    ASSERT_EQ(app.messages.size(), 1u);
    EXPECT_NE(app.messages[0].find("RESEAU"), std::string::npos);

    // The same name with ".dgn" gives the same files.
    std::filesystem::remove(dir / "plan.res");
    // Both files are removed first, so finding them again proves that the second run wrote them.
    std::filesystem::remove(dir / "plan.bat");
    chosen = (dir / "plan.dgn").string();
    viewer.SaveByThemes();
    EXPECT_EQ(LinesIn(dir / "plan.res"), std::vector<double>{0});
    EXPECT_EQ(LinesIn(dir / "plan.bat"), std::vector<double>{100});
}

TEST_F(ThemeSave, AFailureStopsAfterShowingEverythingAgain) {
    WriteThemes("VERSION=1.0\nEAU;res\nBATI;bat\n");
    WriteTemplate("bat");
    // The template exists, so the theme file is accepted, and the failure comes when the template
    // is opened, with the command already under way.
    std::ofstream(dir / "Std.res") << "not a design file";
    chosen = (dir / "plan").string();
    CDgnViewer viewer(&doc);
    viewer.SaveByThemes();
    ASSERT_EQ(app.messages.size(), 1u);
    EXPECT_EQ(app.messages[0], "Impossible d'ouvrir le fichier modèle " + (dir / "Std.res").string());
    EXPECT_FALSE(std::filesystem::exists(dir / "plan.bat")) << "the command stopped at the first theme";
    EXPECT_TRUE(AllShown());
}

TEST_F(ThemeSave, WithoutUsableThemesTheLongExplanation) {
    // Two ways to end with no association: a wrong first line, and a line with three fields.
    for (const char* text : {"version=1.0\nEAU;res\n", "VERSION=1.0\nEAU;res;x\n"}) {
        WriteThemes(text);
        WriteTemplate("res");
        app.messages.clear();
        CDgnViewer viewer(&doc);
        viewer.SaveByThemes();
        ASSERT_EQ(app.messages.size(), 1u) << text;
        EXPECT_EQ(app.messages[0].rfind("L'enregistrement par thème nécessite", 0), 0u) << text;
        // The explanation comes before any file is asked for.
        EXPECT_TRUE(proposals.empty());
    }
}

TEST_F(ThemeSave, GdalReadsEachThemeFile) {
    const std::string ogrinfo = "/usr/bin/ogrinfo";
    if (!std::filesystem::exists(ogrinfo)) GTEST_SKIP() << "gdal-bin is not installed";
    WriteThemes("VERSION=1.0\nEAU;res\n");
    WriteTemplate("res");
    chosen = (dir / "plan").string();
    CDgnViewer viewer(&doc);
    viewer.SaveByThemes();
    const std::string out = kst::test::RunCommand(ogrinfo + " -al -q " + (dir / "plan.res").string()).output;
    // The expected text is the EAU line from AddCoded, (0, 0) to (10, 5). The building's line
    // would start at 100.
    EXPECT_NE(out.find("LINESTRING (0 0,10 5)"), std::string::npos) << out;
    EXPECT_EQ(out.find("LINESTRING (100"), std::string::npos) << out;
}
