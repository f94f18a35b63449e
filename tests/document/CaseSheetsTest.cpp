// Map-sheet boxes in a DGN-mode site: the box list, the identification
// cells placed along the sheet and written with the records, the boxes
// rebuilt from the cells, and the per-sheet deliverables of "Découper...".
#include "document/CKestDoc.h"

#include "FakeAppServices.h"
#include "entities/XDisplaySettings.h"
#include "entities/XInsert.h"
#include "entities/XLine.h"
#include "entities/XRef.h"
#include "entities/XText.h"
#include "gis/sheets/XCase.h"
#include "platform/drawing/DgnDatabase.h"
#include "platform/drawing/DgnReader.h"
#include "platform/drawing/DgnWriter.h"
#include "settings/XMessageHook.h"
#include "tests/common/PeerCommand.h"
#include "tests/common/TempDir.h"
#include "tests/document/CaseCellLibrary.h"
#include "tests/platform/DrawingTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <numbers>

using namespace platform::drawing;
namespace fs = std::filesystem;

namespace {

using kst::test::CellLayout;
using kst::test::kCells;
using kst::test::WriteLibrary;

// Runs map-sheet boxes through a DGN-mode site, from the placing of their cells to the files cut
// out for each sheet. NewSite builds the document, its two levels and an imported cell library,
// and MakeBox then places and fills the cells of a box before the document takes it. Tests change
// the texts inside the cells and read them back, or hand the cells to the drawing and have the box
// rebuilt. Messages are caught by a handler that stores the text and returns the fixture's answer,
// so a test can reply to a question without a dialog.
class CaseSheets : public ::testing::Test {
protected:
    void SetUp() override {
        // The display settings are shared by the whole process. They are copied before the change
        // to DGN mode so that TearDown can give them back to whatever test runs next.
        m_saved = XDisplaySettings::Current();
        XDisplaySettings::Current().dwgBackEnd = false;
        app.dwgMode = false;
        // Setting a handler returns the one it replaces, which is kept for TearDown. The lambda
        // reads answer at each call, so a test can change its reply between two commands.
        m_handler = SetXMessageHandler([this](unsigned int, const std::string& text) {
            messages.push_back(text);
            return answer;
        });
        NewSite(std::vector<CellLayout>(std::begin(kCells), std::end(kCells)));
    }
    void TearDown() override {
        // The document goes first, while DGN mode and the message handler are still in place. The
        // handler has to be replaced before the fixture ends, because it holds a pointer to it.
        doc.reset();
        XEntityDocument::SetCurrent(nullptr);
        SetXMessageHandler(m_handler);
        XDisplaySettings::Current() = m_saved;
    }

    void NewSite(const std::vector<CellLayout>& cells, bool joinLevel = true) {
        doc.reset();
        doc = std::make_unique<CKestDoc>();
        XEntityDocument::SetCurrent(doc.get());
        doc->OnNewDocument();
        doc->LoadDrawingAtOpening();
        // The levels are added to the database before LoadLayersFromDatabase turns them into
        // layers; the tests find these under their numbers, "62" and "63". Leaving out the first
        // gives the site in which the join marks have nowhere to go.
        if (joinLevel) doc->GetDgnDatabase()->AddLevel(62, "Raccords");
        doc->GetDgnDatabase()->AddLevel(63, "Cartouche");
        doc->LoadLayersFromDatabase();
        const fs::path library = dir / "lorvex.cel";
        WriteLibrary(library, cells);
        ASSERT_TRUE(doc->ImportDwgDxf(library.string()));
        // The path sets the folder of the site, in which the per-sheet deliverables are then
        // looked for.
        doc->SetPathName((dir / "Rue.kst").string());
    }

    // A box made as the box tool makes it, with streets.
    XCase* MakeBox(double x, double y, int streets = 0) {
        auto box = std::make_unique<XCase>(x, y, doc.get());
        // The streets must be there before the cells are placed, since each street gets a cell of
        // its own.
        for (int i = 0; i < streets; ++i) {
            box->m_arrVoies.push_back(std::make_unique<CIDVOIE>());
            box->m_arrVoies.back()->m_strVoie = "Rue " + std::to_string(i + 1);
            box->m_arrVoies.back()->m_strCommune = "Brelac";
        }
        XCase* raw = box.get();
        // On failure the box is still held by the unique_ptr and is freed on return. It passes to
        // the document only further down, with its cells placed and filled.
        if (!raw->PlaceIdentificationCells()) return nullptr;
        raw->UpdateIdentificationCells();
        EXPECT_TRUE(doc->AddCase(box.release()));
        return raw;
    }

    static std::vector<XInsert*> Cells(const XCase& box, const std::string& name) {
        std::vector<XInsert*> found;
        for (const auto& member : box.Members())
            if (CaseCellName(*member) == name) found.push_back(dynamic_cast<XInsert*>(member.get()));
        return found;
    }
    static std::vector<XText*> Texts(const XCase& box) {
        // These are the texts held directly by the box, such as the sheet numbers beside the join
        // marks. The texts inside a cell belong to that cell and are not found here.
        std::vector<XText*> found;
        for (const auto& member : box.Members())
            if (auto* text = dynamic_cast<XText*>(member.get())) found.push_back(text);
        return found;
    }
    static void SetCellText(const XInsert& cell, int number, const std::string& value) {
        auto header = cell.DgnId().Open<DgCellHeader2d>();
        // Only the text children are counted, from 1, so the cell's frame does not shift the
        // numbering. ReadCellTexts counts from 0: text 8 here is at(7) there. A number beyond the
        // last text changes nothing.
        int n = 0;
        for (const DgElementId& child : header->Components())
            if (dynamic_cast<const DgText2d*>(child.GetDatabase()->Lookup(child.GetNumber())) &&
                ++n == number)
                child.Open<DgText2d>(DgOpenMode::ForWrite)->SetText(value);
    }

    kst::test::IsolatedUserFolders folders;
    kst::test::TempDir dir;
    FakeAppServices app;
    std::unique_ptr<CKestDoc> doc;
    std::vector<std::string> messages;
    int answer = kIdOk;
    XDisplaySettings m_saved;
    XMessageHandler m_handler;
};

} // namespace

TEST_F(CaseSheets, ABoxAtTheOriginOfAnotherIsRefused) {
    XCase* first = MakeBox(1400, 2000);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(doc->FindCase(1400, 2000), first);
    // A difference of 0.0001 makes another origin, while the box 0.000001 away is refused just
    // below, so the tolerance lies between the two.
    EXPECT_EQ(doc->FindCase(1400.0001, 2000), nullptr);

    auto close = std::make_unique<XCase>(1400.000001, 2000.000001, doc.get());
    // A refused box stays with the caller, which is why the plain pointer is passed here and
    // release() is used only where the box is expected to be taken.
    EXPECT_FALSE(doc->AddCase(close.get()));
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages.back(), "Le casé existe déjà");
    auto apart = std::make_unique<XCase>(1400.0001, 2000.0001, doc.get());
    EXPECT_TRUE(doc->AddCase(apart.release()));
    EXPECT_EQ(doc->m_arrCases.size(), 2u);
    // The entity list owns the boxes; one deleted leaves the list.
    delete doc->m_lstEntities.Remove(first).release();
    EXPECT_EQ(doc->m_arrCases.size(), 1u);
}

TEST_F(CaseSheets, CellsStandAlongTheSheetAndCarryTheRecords) {
    auto made = std::make_unique<XCase>(1400, 2000, doc.get());
    for (int i = 0; i < 3; ++i) {
        made->m_arrVoies.push_back(std::make_unique<CIDVOIE>());
        made->m_arrVoies.back()->m_strVoie = "Rue " + std::to_string(i + 1);
    }
    made->m_idLoc.m_strCentre = "Centre Nord";
    made->m_idFdp.m_dateMiseAJour.SetDate(2021, 3, 5);
    XCase& box = *made;
    ASSERT_TRUE(box.PlaceIdentificationCells());
    box.UpdateIdentificationCells();
    ASSERT_TRUE(doc->AddCase(made.release()));

    // The places follow from the cell widths at scale 2: the file cell takes 6.1 x 2 = 12.2, so
    // the localisation starts at 1412.2; that takes 9 x 2 = 18, so the base map starts at 1430.2.
    // The row stands on the top edge of the sheet, 100 above its origin. The north arrow's x is
    // 0.8 left of the base map cell.
    const struct {
        const char* name;
        double x, y;
    } places[] = {{"CADA1C", 1400, 2100},
                  {"IDFICH", 1400, 2100},
                  {"IDLOC", 1412.2, 2100},
                  {"FNORD", 1429.4, 2100.8},
                  {"IDFDP", 1430.2, 2100}};
    for (const auto& p : places) {
        const auto cells = Cells(box, p.name);
        ASSERT_EQ(cells.size(), 1u) << p.name;
        EXPECT_NEAR(cells[0]->m_insertion[0], p.x, 1e-9) << p.name;
        EXPECT_NEAR(cells[0]->m_insertion[1], p.y, 1e-9) << p.name;
        EXPECT_DOUBLE_EQ(cells[0]->m_scaleX, 2) << p.name;
        EXPECT_FALSE(cells[0]->DgnId().IsNull()) << p.name;
        EXPECT_EQ(cells[0]->m_pLayer->GetLayerName(), "63") << p.name;
    }
    // No network attached: no network cell.
    EXPECT_TRUE(Cells(box, "IDELE").empty());
    const auto streets = Cells(box, "IDVOIE");
    ASSERT_EQ(streets.size(), 3u);
    // The base map cell ends at 1430.2 + 20 x 2 = 1470.2, and the streets stand 1.2 beyond. Each
    // is 1.2 x 2 = 2.4 high, so the third starts at 2100 + 2 x 2.4 = 2104.8.
    EXPECT_NEAR(streets[2]->m_insertion[0], 1471.4, 1e-9);
    EXPECT_NEAR(streets[2]->m_insertion[1], 2104.8, 1e-9);
    EXPECT_EQ(ReadCellTexts(streets[1]->DgnId()).at(4), "Rue 2");

    // The records in the texts: localisation, base map and its date.
    const auto loc = ReadCellTexts(Cells(box, "IDLOC")[0]->DgnId());
    EXPECT_EQ(loc.at(2), "Centre Nord");
    EXPECT_EQ(loc.at(7), "200");
    EXPECT_EQ(loc.at(11), "LZ3");
    EXPECT_EQ(ReadCellTexts(Cells(box, "IDFDP")[0]->DgnId()).at(8), "05/03/2021");
    // The site's own drawing is no network file: its file cell keeps the library's texts.
    EXPECT_EQ(ReadCellTexts(Cells(box, "IDFICH")[0]->DgnId()).at(2), "T3");

    // Four join marks on level 62, each with the number of its neighbour.
    const auto marks = Cells(box, "RACSEC");
    ASSERT_EQ(marks.size(), 4u);
    // The sheet is 140 wide, so the second mark is at the middle of its lower side, turned by half
    // a circle. Marks keep scale 1 while the other cells are doubled.
    EXPECT_NEAR(marks[1]->m_insertion[0], 1470, 1e-9);
    EXPECT_NEAR(marks[1]->m_insertion[1], 2000, 1e-9);
    EXPECT_NEAR(marks[1]->m_rotation, std::numbers::pi, 1e-9);
    EXPECT_DOUBLE_EQ(marks[1]->m_scaleX, 1);
    EXPECT_EQ(marks[1]->m_pLayer->GetLayerName(), "62");
    const auto texts = Texts(box);
    ASSERT_EQ(texts.size(), 4u);
    std::string below;
    // The expected text is the number of the sheet one height further down, at y = 2000 - 100.
    XCase::FormatSheetNumber(box, below, 1400, 1900, 0);
    EXPECT_EQ(texts[1]->m_text, below);
    EXPECT_NEAR(texts[1]->m_height, 0.8, 1e-9);
    // Without the style "INTL_ENGINEERING" the side texts stay horizontal.
    EXPECT_DOUBLE_EQ(texts[2]->m_rotation, 0);
    EXPECT_DOUBLE_EQ(texts[3]->m_rotation, 0);
    // A mark and its text share one graphic group, each mark its own.
    auto group = [](const XEntity& e) { return e.DgnId().Open<DgGraphicsElement>()->GraphicGroup(); };
    EXPECT_EQ(group(*marks[0]), group(*texts[0]));
    EXPECT_NE(group(*marks[0]), group(*marks[1]));

    // A second placement adds only what went missing.
    const std::size_t members = box.Members().size();
    ASSERT_TRUE(box.PlaceIdentificationCells());
    EXPECT_EQ(box.Members().size(), members);
    // Replaced street cells follow the records.
    box.m_arrVoies.pop_back();
    ASSERT_TRUE(box.ReplaceVoieCells());
    EXPECT_EQ(Cells(box, "IDVOIE").size(), 2u);
}

TEST_F(CaseSheets, AMissingCellOrLevelPlacesNothing) {
    std::vector<CellLayout> lacking;
    // The library is complete but for one cell, so the refusal can only come from that one.
    for (const CellLayout& layout : kCells)
        if (std::string(layout.name) != "FNORD") lacking.push_back(layout);
    NewSite(lacking);
    {
        // A box goes before its site.
        XCase box(1400, 2000, doc.get());
        EXPECT_FALSE(box.PlaceIdentificationCells());
        ASSERT_FALSE(messages.empty());
        EXPECT_EQ(messages.back(), "Votre bibliothèque doit contenir la cellule FNORD");
        // No member may be left behind: the cells that are in the library must not be placed when
        // another is lacking.
        EXPECT_TRUE(box.Members().empty());
    }

    NewSite(std::vector<CellLayout>(std::begin(kCells), std::end(kCells)), false);
    // This box is a local of the test body, so it is destroyed before TearDown releases the
    // document it points to.
    XCase other(1400, 2000, doc.get());
    EXPECT_FALSE(other.PlaceIdentificationCells());
    EXPECT_EQ(messages.back(), "Votre fichier prototype doit contenir le niveau 62");
    EXPECT_TRUE(other.Members().empty());
}

TEST_F(CaseSheets, CellTextsReadBackIntoTheRecords) {
    XCase* box = MakeBox(1400, 2000, 1);
    ASSERT_NE(box, nullptr);
    XInsert* loc = Cells(*box, "IDLOC")[0];
    XInsert* fdp = Cells(*box, "IDFDP")[0];
    // Only a text that is 200 once its blanks are removed gives scale 2. "1/200" is not taken
    // apart and ends as 5, like "500".
    const struct {
        const char* text;
        int scale;
    } scales[] = {{" 200 ", 2}, {"1/200", 5}, {"500", 5}};
    for (const auto& c : scales) {
        SetCellText(*loc, 8, c.text);
        box->m_idLoc.m_nEchelle = 0;
        box->ReadLocCell(loc->DgnId());
        EXPECT_EQ(box->m_idLoc.m_nEchelle, c.scale) << c.text;
    }
    // Dates are read day first. Month 13 becomes 12, and day 32 becomes 1. Blanks around the
    // figures are ignored, empty parts are passed over, so "1//2/2022" is 1 February, and a text
    // with too few parts changes nothing.
    const struct {
        const char* text;
        int year, month, day; // 0: the date before stays
    } dates[] = {{"05/03/2021", 2021, 3, 5},     {"5/13/2021", 2021, 12, 5}, {"32/01/2021", 2021, 1, 1},
                 {" 7 / 8 / 2020 ", 2020, 8, 7}, {"2021", 0, 0, 0},          {"1//2/2022", 2022, 2, 1}};
    for (const auto& c : dates) {
        // A date found in none of the texts is set before each reading, so a text that was ignored
        // can be told from one that was read.
        box->m_idFdp.m_dateMiseAJour.SetDate(1999, 9, 9);
        SetCellText(*fdp, 9, c.text);
        box->ReadFdpCell(fdp->DgnId());
        int y = 0, m = 0, d = 0;
        ASSERT_TRUE(box->m_idFdp.m_dateMiseAJour.GetDate(y, m, d)) << c.text;
        if (c.year == 0) {
            EXPECT_EQ(y, 1999) << c.text;
            continue;
        }
        EXPECT_EQ(y, c.year) << c.text;
        EXPECT_EQ(m, c.month) << c.text;
        EXPECT_EQ(d, c.day) << c.text;
    }
    // Day 31 and month 2 are each within their range, so neither is corrected, but together they
    // make no date and the record ends up invalid.
    SetCellText(*fdp, 9, "31/02/2021");
    box->ReadFdpCell(fdp->DgnId());
    EXPECT_FALSE(box->m_idFdp.m_dateMiseAJour.IsValid());

    XInsert* voie = Cells(*box, "IDVOIE")[0];
    // Only the single letter O, in either case, marks the main street; a longer word beginning
    // with it does not.
    const struct {
        const char* text;
        int principal;
    } flags[] = {{"O", 1}, {"o", 1}, {"OUI", 0}, {"", 0}};
    for (const auto& c : flags) {
        SetCellText(*voie, 25, c.text);
        // The number of plans is taken from the leading digits: "12ab" gives 12.
        SetCellText(*voie, 23, "12ab");
        box->ReadVoieCell(0, voie->DgnId());
        EXPECT_EQ(box->m_arrVoies[0]->m_bPrincipale, c.principal) << c.text;
        EXPECT_EQ(box->m_arrVoies[0]->m_nNombrePlans, 12);
    }
    // An index outside the streets reads nothing.
    box->ReadVoieCell(5, voie->DgnId());

    // An empty sheet name becomes the number of the sheet.
    XInsert* fich = Cells(*box, "IDFICH")[0];
    // The scale was left at 5 by the loop above. It is set to 2 again and the extents are renewed
    // before the reading, because the sheet number expected here is that of the 1/200 sheet.
    box->m_idLoc.m_nEchelle = 2;
    box->UpdateExtents();
    SetCellText(*fich, 3, "  ");
    box->ReadFichCell(fich->DgnId());
    EXPECT_EQ(box->m_idFich[XCase::kFp2].m_strNom, "999-03-00000-00000-12-C-21");
}

TEST_F(CaseSheets, ABoxComesBackFromItsCellsOnceAfterReopening) {
    XCase* box = MakeBox(1400, 2000, 3);
    ASSERT_NE(box, nullptr);
    box->m_idLoc.m_strAgence = "Agence Est";
    box->UpdateIdentificationCells();
    // The text is changed in the cell alone, after the last update from the records. Finding it in
    // the reopened box shows that the records are read from the cells.
    SetCellText(*Cells(*box, "IDFICH")[0], 3, "FEUILLE-A");
    const fs::path site = dir / "Rue.kst";
    ASSERT_TRUE(doc->OnSaveDocument(site.string()));

    doc = std::make_unique<CKestDoc>();
    XEntityDocument::SetCurrent(doc.get());
    ASSERT_TRUE(doc->OpenSiteFile(site.string()));
    // The site file is opened first and its drawing loaded second; the box is looked for only
    // after both.
    ASSERT_TRUE(doc->LoadDrawingAtOpening());
    ASSERT_EQ(doc->m_arrCases.size(), 1u);
    int boxes = 0;
    for (XEntity* e : doc->m_lstEntities.Items()) {
        // The box is counted in the entity list as well as in m_arrCases, as a rebuild that ran
        // twice could leave one more in the drawing.
        if (e->m_nKind == XCase::kKind) ++boxes;
        // The cells are the box's, not the drawing's.
        if (auto* cell = dynamic_cast<XInsert*>(e)) {
            EXPECT_NE(cell->m_blockName, "IDLOC");
        }
    }
    EXPECT_EQ(boxes, 1);
    const XCase& read = *doc->m_arrCases[0];
    EXPECT_DOUBLE_EQ(read.m_origin[0], 1400);
    EXPECT_DOUBLE_EQ(read.m_origin[1], 2000);
    EXPECT_EQ(read.m_idFich[XCase::kFp2].m_strNom, "FEUILLE-A");
    EXPECT_EQ(read.m_idLoc.m_strAgence, "Agence Est");
    EXPECT_EQ(read.m_idLoc.m_nEchelle, 2);
    ASSERT_EQ(read.m_arrVoies.size(), 3u);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(read.m_arrVoies[i]->m_strVoie, "Rue " + std::to_string(i + 1));
    EXPECT_EQ(read.m_arrVoies[0]->m_strCommune, "Brelac");
    // A second rebuild finds the box there and adds nothing.
    const std::size_t members = read.Members().size();
    doc->RebuildCasesFromCells();
    EXPECT_EQ(doc->m_arrCases.size(), 1u);
    EXPECT_EQ(read.Members().size(), members);
}

TEST_F(CaseSheets, CellsInPlaceInADrawingMakeABoxWithItsStreetsInEntityOrder) {
    XCase* box = MakeBox(1400, 2000, 3);
    ASSERT_NE(box, nullptr);
    box->m_idLoc.m_strCentre = "Centre Sud";
    box->UpdateIdentificationCells();
    // The cells are listed before any is taken, because TakeMember changes the member list that
    // the loop above walks through.
    std::vector<XEntity*> cells;
    for (const auto& member : box->Members())
        if (member->m_nKind == XInsert::kKind) cells.push_back(member.get());
    for (XEntity* cell : cells) {
        doc->m_lstEntities.Add(box->TakeMember(cell));
    }
    // The box is deleted only once its cells belong to the entity list; those still inside would
    // go with it, and the rebuild would lack them.
    delete doc->m_lstEntities.Remove(box).release();
    doc->RebuildCasesFromCells();
    ASSERT_EQ(doc->m_arrCases.size(), 1u);
    const XCase& read = *doc->m_arrCases[0];
    EXPECT_EQ(read.m_idLoc.m_strCentre, "Centre Sud");
    ASSERT_EQ(read.m_arrVoies.size(), 3u);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(read.m_arrVoies[i]->m_strVoie, "Rue " + std::to_string(i + 1));
    // The file cell kept the library's third text: that is the sheet's name.
    EXPECT_EQ(read.m_idFich[XCase::kFp2].m_strNom, "T3");
}

TEST_F(CaseSheets, CellsThatDoNotFitTogetherStayPlainReferences) {
    XCase* box = MakeBox(1400, 2000, 1);
    ASSERT_NE(box, nullptr);
    // The cells given back to the drawing as the reading of a drawing finds
    // them, the localisation moved by 0.001.
    std::vector<XEntity*> cells;
    for (const auto& member : box->Members())
        cells.push_back(member.get());
    for (XEntity* cell : cells) {
        if (CaseCellName(*cell) == "IDLOC") {
            // The shift of 0.001 is far more than rounding, so the localisation no longer stands
            // where the frame and the file cell expect it, and no box is made.
            const double from[3] = {0, 0, 0}, to[3] = {0.001, 0, 0};
            cell->Move(from, to);
        }
        doc->m_lstEntities.Add(box->TakeMember(cell));
    }
    delete doc->m_lstEntities.Remove(box).release();
    ASSERT_TRUE(doc->m_arrCases.empty());
    doc->RebuildCasesFromCells();
    EXPECT_TRUE(doc->m_arrCases.empty());
    int frames = 0;
    // The frame has to survive the failed rebuild exactly once, neither dropped nor copied.
    for (XEntity* e : doc->m_lstEntities.Items())
        if (CaseCellName(*e) == "CADA1C") ++frames;
    EXPECT_EQ(frames, 1);
}

namespace {

// A network file as another program writes it: a line crossing the sheet's
// right edge, one outside, one touching the edge, one touching a corner
// only, a line inside and a point inside.
bool WriteNetwork(const fs::path& dir, const fs::path& file) {
    const fs::path csv = dir / (file.stem().string() + ".csv");
    // Each shape has its own colour index, 1 to 6, by which the tests recognise it after the cut.
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // the converter starts.
    std::ofstream(csv) << "WKT,Level,ColorIndex,Weight,Style,Text\n"
                       << "\"LINESTRING (1500 2050, 1600 2050)\",5,1,0,0,\n"
                       << "\"LINESTRING (2000 2000, 2100 2100)\",5,2,0,0,\n"
                       << "\"LINESTRING (1540 2010, 1560 2020)\",5,3,0,0,\n"
                       << "\"LINESTRING (1540 2100, 1560 2120)\",5,4,0,0,\n"
                       << "\"LINESTRING (1410 2010, 1420 2020)\",5,5,0,0,\n"
                       << "\"POINT (1450 2050)\",5,6,0,0,\n";
    const auto r = kst::test::RunCommand("/usr/bin/ogr2ogr -f DGN '" + file.string() + "' '" + csv.string() +
                                         "' -oo GEOM_POSSIBLE_NAMES=WKT -oo KEEP_GEOM_COLUMNS=NO");
    return r.status == 0;
}

std::vector<int> Colours(const fs::path& file) {
    std::vector<int> colours;
    const auto db = DgnReader::Read(file);
    // Colours are gathered in model order and serve as the identity of the elements; those that
    // are not graphic are passed over.
    for (const DgElementId& id : db->ModelElements(db->DefaultModelId()))
        if (const auto* g = dynamic_cast<const DgGraphicsElement*>(db->Lookup(id.GetNumber())))
            colours.push_back(static_cast<int>(g->Color()));
    return colours;
}

} // namespace

TEST_F(CaseSheets, ANetworkFilePerSheetHoldsWhatMeetsTheSheet) {
    // The test needs the external converter to make its input, so it is skipped, not failed, where
    // that is absent.
    if (!fs::exists("/usr/bin/ogr2ogr")) GTEST_SKIP() << "gdal-bin is not installed";
    ASSERT_TRUE(WriteNetwork(dir.Path(), dir / "PLAN.FP2"));
    ASSERT_TRUE(WriteNetwork(dir.Path(), dir / "gaz.gz2"));
    for (const char* name : {"PLAN.FP2", "gaz.gz2"}) {
        auto ref = std::make_unique<XRef>();
        XRef* raw = ref.get();
        ASSERT_TRUE(doc->AddEntityToLayer(doc->GetCurrentLayer()->m_strName, std::move(ref)));
        const std::string path = (dir / name).string();
        ASSERT_TRUE(raw->LoadReference(&path)) << (messages.empty() ? "" : messages.back());
    }
    XCase* box = MakeBox(1400, 2000);
    ASSERT_NE(box, nullptr);
    // The extension is matched without regard to case, for the search and for the file: "fp2"
    // finds PLAN.FP2 and "GZ2" finds gaz.gz2.
    ASSERT_NE(box->FindNetworkDatabase("fp2"), nullptr);
    EXPECT_EQ(box->FindNetworkDatabase("el2"), nullptr);
    const auto gas = box->FindNetworkDatabase("GZ2");
    ASSERT_NE(gas, nullptr);
    // The count is taken before the export, so that the end of the test can show that the cut was
    // made on a copy and not in the attached file.
    const std::size_t attached = gas->ModelElements(gas->DefaultModelId()).size();
    box->m_idFich[XCase::kFp2].m_strNom = "F1";
    messages.clear();
    box->ExportCaseFiles();

    const fs::path folder = dir / "F1";
    std::vector<std::string> files;
    for (const auto& entry : fs::directory_iterator(folder))
        files.push_back(entry.path().filename().string());
    // The order of a directory listing is not specified, so the names are sorted before they are
    // compared.
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, (std::vector<std::string>{"F1.fp2", "F1.gz2"}));
    // Crossing, touching an edge and inside stay whole; outside, a corner
    // only and the point go. The gas file has its identification cell,
    // placed in it at the top of the sheet.
    EXPECT_EQ(Colours(folder / "F1.fp2"), (std::vector<int>{1, 3, 5}));
    const std::vector<int> gasKept = Colours(folder / "F1.gz2");
    // Three lines meet the sheet, which runs from 1400 to 1540 and from 2000 to 2100, and the
    // identification cell makes the fourth element. It comes last, so the first three colours can
    // be compared alone.
    ASSERT_EQ(gasKept.size(), 4u);
    EXPECT_EQ(std::vector<int>(gasKept.begin(), gasKept.begin() + 3), (std::vector<int>{1, 3, 5}));
    ASSERT_FALSE(messages.empty());
    EXPECT_NE(messages.back().find("F1.fp2, F1.gz2"), std::string::npos) << messages.back();
    if (kst::test::HasOgrinfo()) {
        const auto listing =
            kst::test::RunCommand("/usr/bin/ogrinfo -ro -al '" + (folder / "F1.fp2").string() + "'");
        // The line still ends at 1600 although the sheet stops at 1540: elements are kept or
        // dropped, not trimmed.
        EXPECT_NE(listing.output.find("LINESTRING (1500 2050,1600 2050)"), std::string::npos)
            << listing.output;
        EXPECT_NE(listing.output.find("Feature Count: 3"), std::string::npos) << listing.output;
        EXPECT_EQ(listing.output.find("POINT"), std::string::npos) << listing.output;
        EXPECT_EQ(listing.output.find("2000 2000"), std::string::npos) << listing.output;
    }
    // The attached networks are left as they were.
    EXPECT_EQ(gas->ModelElements(gas->DefaultModelId()).size(), attached);

    // A second run overwrites.
    std::ofstream(folder / "F1.gz2", std::ios::trunc) << "ancien";
    box->ExportCaseFiles();
    EXPECT_EQ(Colours(folder / "F1.gz2"), gasKept);

    // Cancel keeps the deliverable at hand and ends the command.
    std::ofstream(folder / "F1.fp2", std::ios::trunc) << "ancien";
    // The first report of progress sets the cancel flag, so the command is stopped while it is
    // running and not before it begins.
    app.onProgress = [this] { app.cancelled = true; };
    box->ExportCaseFiles();
    // Both are put back, or the next export would be cancelled too and its message would hide the
    // refusal of the name.
    app.onProgress = nullptr;
    app.cancelled = false;
    std::ifstream kept(folder / "F1.fp2");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "ancien");
    EXPECT_NE(messages.back().find("interrompu"), std::string::npos) << messages.back();

    // A sheet name from a drawing that leaves the site's folder is refused.
    box->m_idFich[XCase::kFp2].m_strNom = "../x";
    messages.clear();
    box->ExportCaseFiles();
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages.back(),
              "Le nom de feuille \"../x\" n'est pas un nom de fichier : rien n'a été écrit.");
    EXPECT_FALSE(fs::exists(dir / "x"));
}

TEST_F(CaseSheets, WithoutABaseMapTheSitesOwnDrawingIsCut) {
    XCase* box = MakeBox(1400, 2000);
    ASSERT_NE(box, nullptr);
    auto inside = std::make_unique<XLine>(XEntityExtents{1410, 2010, 1420, 2020, 0, 0}, 0);
    auto outside = std::make_unique<XLine>(XEntityExtents{3000, 3000, 3010, 3010, 0, 0}, 0);
    XLine* kept = inside.get();
    XLine* gone = outside.get();
    doc->AddEntity(std::move(inside));
    doc->AddEntity(std::move(outside));
    // An empty name takes the number of the sheet before the folder is made.
    box->m_idFich[XCase::kFp2].m_strNom.clear();
    // With No as the answer the question is asked and nothing is cut: the line outside the sheet
    // must still be there.
    answer = kIdNo;
    box->AskAndExportCaseFiles();
    EXPECT_EQ(messages.back(), "Voulez-vous découper le casé ?");
    EXPECT_TRUE(doc->IsInEntityList(gone));
    answer = kIdYes;
    box->AskAndExportCaseFiles();
    EXPECT_TRUE(doc->IsInEntityList(kept));
    EXPECT_FALSE(doc->IsInEntityList(gone));
    // Origin and scale are those of the box in the cell reading test, so the same number is
    // expected.
    const std::string number = "999-03-00000-00000-12-C-21";
    EXPECT_EQ(box->m_idFich[XCase::kFp2].m_strNom, number);
    ASSERT_TRUE(fs::is_directory(dir / number));
    // With no network attached there is no file to write: the cut is made in the open drawing, and
    // the folder stays empty.
    EXPECT_TRUE(fs::is_empty(dir / number));
    // The box and its cells stay.
    EXPECT_TRUE(doc->IsInEntityList(box));
    EXPECT_EQ(Cells(*box, "IDLOC").size(), 1u);
}
