/*
 * Takes documents in DGN mode through creating, opening, updating, importing and saving a drawing,
 * and checks the result both in memory and in the "-fdp.dgn" companion beside the site file.
 * Source drawings are built directly in a DgnDatabase, then either written to disk as a companion
 * or import file, or edited inside the document. RunDrawingUpdate turns the database's levels,
 * text styles and fonts into layers and styles. Reopening calls OpenSiteFile before
 * LoadDrawingAtOpening, on a new document, so only the files carry data over. The fixture switches
 * the shared display settings to DGN and restores them afterwards.
 */
#include "document/CKestDoc.h"

#include "FakeAppServices.h"
#include "entities/XDisplaySettings.h"
#include "entities/XLine.h"
#include "entities/XPoint.h"
#include "platform/drawing/DgnDatabase.h"
#include "platform/drawing/DgnReader.h"
#include "platform/drawing/DgnWriter.h"
#include "tests/common/TempDir.h"
#include "tests/platform/DgnTestSupport.h"
#include "tests/platform/DrawingTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>

using namespace platform::drawing;

namespace {

// A document of a program started in DGN mode.
class DgnDrawingTest : public ::testing::Test {
protected:
    // Both switches are turned off, as either one alone would leave the settings and the
    // application disagreeing about the mode. The whole settings object is saved because it
    // outlives the test.
    void SetUp() override {
        m_saved = XDisplaySettings::Current();
        XDisplaySettings::Current().dwgBackEnd = false;
        app.dwgMode = false;
    }
    void TearDown() override {
        XDisplaySettings::Current() = m_saved;
        XEntityDocument::SetCurrent(nullptr);
    }
    // Opened in binary so that no byte is translated and two files can be compared exactly. A file
    // that cannot be opened gives an empty string.
    static std::string Bytes(const std::filesystem::path& p) {
        std::ifstream in(p, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // Matches the exact type, so an entity of a class derived from T is not counted, as it would
    // be with dynamic_cast. Empty slots are skipped first, since typeid on a null pointer's target
    // throws.
    template <class T> static int Count(const CKestDoc& doc) {
        int n = 0;
        for (std::ptrdiff_t i = 0; i < doc.m_lstEntities.GetCount(); ++i)
            if (doc.m_lstEntities[i] && typeid(*doc.m_lstEntities[i]) == typeid(T)) ++n;
        return n;
    }

    kst::test::IsolatedUserFolders folders;
    kst::test::TempDir dir;
    FakeAppServices app;
    XDisplaySettings m_saved;
};

} // namespace

TEST_F(DgnDrawingTest, NewSiteLeavesItsCompanionAndReadsItBack) {
    const auto site = dir / "Rue.kst";
    const auto companion = dir / "Rue-fdp.dgn";
    {
        CKestDoc doc;
        XEntityDocument::SetCurrent(&doc);
        doc.OnNewDocument();
        doc.LoadDrawingAtOpening();
        ASSERT_NE(doc.GetCurrentLayer(), nullptr);
        EXPECT_EQ(doc.GetCurrentLayer()->m_strName, "1");
        auto line = std::make_unique<XLine>(XEntityExtents{0, 0, 10, 0, 7, 5}, 0);
        // Two different heights, so that a lost one or a swap of the two ends would show below.
        line->m_z1 = 5, line->m_z2 = 7;
        XLine* kept = line.get();
        doc.AddEntity(std::move(line));
        auto point = std::make_unique<XPoint>(XEntityExtents{3, 4, 3, 4, 1, 1});
        doc.AddEntity(std::move(point));
        ASSERT_FALSE(kept->DgnId().IsNull());
        {
            auto element = kept->DgnId().Open<DgLine>();
            EXPECT_EQ(element->StartPoint().z(), 0); // a 2D document writes no heights
        }
        // The element's heights are zero, and reading it back must not flatten the entity: 5 and 7
        // stay in the entity although the drawing does not hold them.
        kept->ReadDgn(kept->DgnId());
        EXPECT_EQ(kept->m_z1, 5);
        EXPECT_EQ(kept->m_z2, 7);
        doc.SetPathName(site.string());
        ASSERT_TRUE(doc.OnSaveDocument(site.string()));
        EXPECT_TRUE(doc.SaveModified());
    }
    ASSERT_TRUE(std::filesystem::exists(companion));
    if (kst::test::HasOgrinfo()) {
        const auto listing = kst::test::RunCommand("/usr/bin/ogrinfo -ro -al '" + companion.string() + "'");
        EXPECT_NE(listing.output.find("LINESTRING (0 0,10 0)"), std::string::npos) << listing.output;
        // The point is written as a line of zero length with both ends at (3, 4). The reopening
        // below has to tell it from a real line and make an XPoint of it.
        EXPECT_NE(listing.output.find("LINESTRING (3 4,3 4)"), std::string::npos) << listing.output;
        // Both entities were added while layer "1" was current, so no element may be reported on
        // level 2.
        EXPECT_EQ(listing.output.find("Level (Integer) = 2"), std::string::npos);
    }
    {
        CKestDoc doc;
        XEntityDocument::SetCurrent(&doc);
        ASSERT_TRUE(doc.OpenSiteFile(site.string()));
        ASSERT_TRUE(doc.LoadDrawingAtOpening());
        EXPECT_EQ(Count<XLine>(doc), 1);
        EXPECT_EQ(Count<XPoint>(doc), 1);
        // Saved again, both stay, and the previous file is kept as ".bak".
        doc.SetBackgroundMapModified(0);
        EXPECT_TRUE(doc.SaveModifiedMaps(false));
        EXPECT_TRUE(std::filesystem::exists(dir / "Rue-fdp.bak"));
    }
    // Read without a document, to see the file itself: still two elements, so the second save
    // neither dropped nor doubled one.
    auto back = DgnReader::Read(companion);
    EXPECT_EQ(back->ModelElements(back->DefaultModelId()).size(), 2u);
}

TEST_F(DgnDrawingTest, LevelsBecomeLayersNamedByTheirNumber) {
    CKestDoc doc;
    XEntityDocument::SetCurrent(&doc);
    doc.OnNewDocument();
    doc.AddLayer("7abc");
    // A database put in place by hand, without the opening steps, so the layers checked below come
    // from RunDrawingUpdate alone.
    doc.m_pDgnDatabase = std::make_shared<DgnDatabase>();
    {
        // The block ends the write access before the update reads the level.
        auto level = doc.m_pDgnDatabase->AddLevel(12, "Bâti").Open<DgLevelTableRecord>(DgOpenMode::ForWrite);
        level->m_color = 3;
        level->m_style = 2;
    }
    const DgElementId seven = doc.m_pDgnDatabase->AddLevel(7, "Clôture");
    doc.m_pDgnDatabase->AddLevel(0, "Zéro");
    doc.RunDrawingUpdate();
    XLayer* bati = doc.FindLayer("12");
    ASSERT_NE(bati, nullptr);
    EXPECT_EQ(bati->m_strNameDgn, "Bâti");
    EXPECT_EQ(bati->m_nColor, 3);
    EXPECT_EQ(bati->m_strLineType, "2");
    XLayer* bound = doc.FindLayer("7");
    // Layer "7abc" is matched to level 7 by the number its name starts with. It is bound to the
    // level and renamed, so no second layer is made for it.
    ASSERT_NE(bound, nullptr);
    EXPECT_EQ(bound->m_idDgnLevel, seven);
    EXPECT_EQ(doc.FindLayer("7abc"), nullptr); // took the level's number as its name
    // Layer "0" bound to no level: level 0 made a layer of its own.
    XLayer* zero = doc.FindLayer("0");
    ASSERT_NE(zero, nullptr);
    EXPECT_EQ(zero->m_strNameDgn, "Zéro");
    EXPECT_EQ(doc.GetCurrentLayer()->m_strName, "1");
    // No level here was given style 7, so the update adds the numbered line types whether or not a
    // level uses them.
    ASSERT_NE(doc.FindLineType("7"), nullptr);
    EXPECT_EQ(doc.FindLineType("7")->m_strDescription, "DGN");
}

TEST_F(DgnDrawingTest, UnreadableCompanionIsShownAndKeptAsideAtTheSave) {
    const auto site = dir / "Rue.kst";
    {
        // The site file has to exist before it can be reopened. This document is destroyed before
        // the companion is replaced with damaged bytes.
        CKestDoc doc;
        doc.OnNewDocument();
        doc.SetPathName(site.string());
        ASSERT_TRUE(doc.OnSaveDocument(site.string()));
    }
    const auto companion = dir / "Rue-fdp.dgn";
    DgnDatabase db;
    db.AddElement(db.DefaultModelId(), [] {
        auto l = std::make_unique<DgLine2d>();
        return l;
    }());
    std::string bytes = DgnWriter::WriteToString(db);
    bytes.resize(bytes.size() - 10); // cut inside the line
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before any document reads it.
    std::ofstream(companion, std::ios::binary) << bytes;
    CKestDoc doc;
    XEntityDocument::SetCurrent(&doc);
    ASSERT_TRUE(doc.OpenSiteFile(site.string()));
    // Drops whatever opening the site file showed, so that the single message expected below is
    // the drawing's.
    app.messages.clear();
    EXPECT_FALSE(doc.LoadDrawingAtOpening());
    ASSERT_EQ(app.messages.size(), 1u);
    EXPECT_NE(app.messages[0].find("Impossible de lire le fichier"), std::string::npos);
    EXPECT_NE(app.messages[0].find("DGN, octet"), std::string::npos);
    // Work goes on after the failed load: a new line is drawn, which gives the save something of
    // its own to write under the companion's name.
    doc.AddEntity(std::make_unique<XLine>(XEntityExtents{0, 0, 1, 1, 0, 0}, 0));
    doc.SetBackgroundMapModified(0);
    // Saved with the site, the damaged file is kept aside, never written over.
    EXPECT_TRUE(doc.SaveModifiedMaps(false));
    // The damaged bytes must survive unchanged under the "-illisible" name, while the companion's
    // own name now holds a different file.
    EXPECT_EQ(Bytes(dir / "Rue-fdp-illisible.dgn"), bytes);
    EXPECT_NE(Bytes(companion), bytes);
}

TEST_F(DgnDrawingTest, ASecondDrawingIsMergedIntoTheFirst) {
    DgnDatabase other;
    for (int i = 0; i < 3; ++i) {
        auto l = std::make_unique<DgLine2d>();
        // The setters need a write-open element and this one is in no database yet, so the count
        // is raised by hand and lowered again before the element is filed.
        l->m_writeOpens = 1;
        l->SetEndPoint({1.0 + i, 1, 0});
        l->SetLevelId(other.LevelByNumber(1));
        l->m_writeOpens = 0;
        other.AddElement(other.DefaultModelId(), std::move(l));
    }
    const auto file = dir / "other.dgn";
    DgnWriter::Write(other, file);
    CKestDoc doc;
    XEntityDocument::SetCurrent(&doc);
    doc.OnNewDocument();
    doc.LoadDrawingAtOpening();
    ASSERT_TRUE(doc.ImportDgnDrawing(file.string()));
    EXPECT_EQ(Count<XLine>(doc), 3);
    // Merging does not look for duplicates: the same three lines imported again make six.
    ASSERT_TRUE(doc.ImportDgnDrawing(file.string()));
    EXPECT_EQ(Count<XLine>(doc), 6);
    EXPECT_FALSE(doc.ImportDgnDrawing((dir / "missing.dgn").string()));
}

TEST_F(DgnDrawingTest, TextStylesAndFontsOfTheDrawingBecomeStylesOnce) {
    CKestDoc doc;
    XEntityDocument::SetCurrent(&doc);
    doc.OnNewDocument();
    doc.LoadDrawingAtOpening();
    DgnDatabase& db = *doc.m_pDgnDatabase;
    // A style of the program not yet bound, named as a style of the drawing.
    XStyle* cartouche = doc.m_arrStyles.Add(std::make_unique<XStyle>("Cartouche"));
    // Same name as the unbound style above, so the update should bind that style instead of adding
    // another. "Titre" has no counterpart and has to be added.
    const DgElementId bound = db.AddTextStyle("Cartouche", 2500, 2000, 3);
    const DgElementId fresh = db.AddTextStyle("Titre", 5000, 4000, 1);
    db.AddFont(1, "ENGINEERING");
    db.AddFont(43, "WORKING");
    db.AddFont(101, "HORS"); // in the table, beyond the numbers asked
    // Counted after "Cartouche" was added and before the update, so the difference is what the
    // update itself adds.
    const auto before = doc.m_arrStyles.GetCount();
    doc.RunDrawingUpdate();

    EXPECT_EQ(doc.FindStyleByDgnId(bound), cartouche);
    EXPECT_EQ(cartouche->m_idDgn, bound);
    // The drawing's record gives sizes in thousandths of the style's unit: 2500 becomes 2.5 and
    // 2000 becomes 2.0.
    EXPECT_DOUBLE_EQ(cartouche->m_dHauteur, 2.5);
    EXPECT_DOUBLE_EQ(cartouche->m_dLargeur, 2.0);
    EXPECT_EQ(cartouche->m_nFontNumber, 3);
    XStyle* titre = doc.FindStyleByDgnId(fresh);
    ASSERT_NE(titre, nullptr);
    EXPECT_EQ(titre->m_strName, "Titre");
    for (const char* name : {"ENGINEERING", "WORKING", "HORS"}) {
        SCOPED_TRACE(name);
        XStyle* font = doc.FindStyle(name);
        ASSERT_NE(font, nullptr);
        // A style made from a font carries the font's number as text in m_strPolice, while its
        // name is the font's name.
        EXPECT_EQ(font->m_strPolice, std::to_string(font->m_nFontNumber));
        EXPECT_EQ(font->m_strDisplayFace, "Courier New");
    }
    // Four more: "Titre" and the three fonts. "Cartouche" was only bound, so it does not count.
    EXPECT_EQ(doc.m_arrStyles.GetCount(), before + 4);

    // Again: every record is known, nothing added.
    doc.RunDrawingUpdate();
    EXPECT_EQ(doc.m_arrStyles.GetCount(), before + 4);

    // No style, or an id that is no text style.
    EXPECT_EQ(doc.FindStyleByDgnId({}), nullptr);
    EXPECT_EQ(doc.FindStyleByDgnId(db.ActiveLevelId()), nullptr);
}

TEST_F(DgnDrawingTest, LevelNamesAreCopiedByLevelNumber) {
    DgnDatabase source, destination;
    source.AddLevel(12, "Bâti");
    source.AddLevel(13, "Voirie");
    const DgElementId twelve = destination.AddLevel(12, "12");
    const DgElementId forty = destination.AddLevel(40, "Reste");
    // The destination's level 12, named "12", takes the name of the source's level 12. The match
    // is by number, so the destination's old name plays no part.
    EXPECT_TRUE(CKestDoc::CopyDgnLevelNames(source, destination));
    EXPECT_EQ(twelve.Open<DgLevelTableRecord>()->m_name, "Bâti");
    EXPECT_EQ(forty.Open<DgLevelTableRecord>()->m_name, "Reste"); // no level 40 in the source
    // Neither database was given level 1 here; a new database already has it.
    EXPECT_EQ(destination.LevelByNumber(1).Open<DgLevelTableRecord>()->m_name, "Default");
    EXPECT_TRUE(destination.LevelByNumber(13).IsNull()); // names only, no new level
}

namespace {

// A cell of one line, in the model or in another cell.
DgElementId AddCell(DgnDatabase& db, DgElementId owner, const std::string& name, const Point3d& at,
                    bool component) {
    // The flag has to agree with the owner: false when the cell goes straight into a model, true
    // when it is a part of another cell.
    const DgElementId cell = kst::test::AddDg(
        db, owner, 1,
        [&] {
            auto c = std::make_unique<DgCellHeader2d>();
            c->m_writeOpens = 1;
            c->SetName(name);
            c->SetOrigin(at);
            c->m_writeOpens = 0;
            return c;
        },
        component);
    // The line is added once the cell is filed, because it needs the cell's id as its owner. It
    // runs from the cell's origin to a point 2 further in x and 1 in y.
    kst::test::AddDg(
        db, cell, 1, [&] { return kst::test::MakeLine(at, at + Point3d(2, 1, 0)); }, true);
    return cell;
}

// Counts the graphic elements directly in the default model. Parts inside cells and records that
// are not graphics are left out, so the count can be compared before and after a save.
std::size_t TopGraphics(const DgnDatabase& db) {
    std::size_t n = 0;
    for (DgElementId id : db.ModelElements(db.DefaultModelId()))
        if (dynamic_cast<const DgGraphicsElement*>(db.Lookup(id.GetNumber()))) ++n;
    return n;
}

// The deepest nesting of cells under the element.
int CellDepth(const DgnDatabase& db, std::uint64_t number) {
    // Anything but a cell counts 0, and a cell counts one more than its deepest part. For the
    // nested drawing below, "tronc" gives 1, "Arbre fruitier" 2 and "Haie vive" 3.
    const auto* cell = dynamic_cast<const DgCellHeader*>(db.Lookup(number));
    if (!cell) return 0;
    int deepest = 0;
    for (std::uint64_t part : cell->ComponentNumbers())
        deepest = std::max(deepest, CellDepth(db, part));
    return deepest + 1;
}

} // namespace

// A site whose drawing is a DGN file of another origin: it opens, saves and
// reopens with what the file held (cells nested in cells, heights of a 3D
// file, a line string longer than one complex element).
TEST_F(DgnDrawingTest, ASiteDrawingSavesBackWhatItHeld) {
    struct Drawing {
        const char* name;
        bool is3d;
        std::function<void(DgnDatabase&)> fill;
        int depth; // of the deepest cell
    };
    const Drawing drawings[] = {
        {"cells nested two deep", false,
         [](DgnDatabase& db) {
             // Each cell's id becomes the owner of the next one, so they must be added from the
             // outside in.
             const DgElementId outer =
                 AddCell(db, db.DefaultModelId(), "Haie vive", {652000, 6862000, 0}, false);
             const DgElementId middle = AddCell(db, outer, "Arbre fruitier", {652005, 6862000, 0}, true);
             AddCell(db, middle, "tronc", {652006, 6862001, 0}, true);
             kst::test::AddDg(db, db.DefaultModelId(), 2, [] {
                 return kst::test::MakeLine({652000, 6862010, 0}, {652010, 6862012, 0});
             });
         },
         3},
        {"3D lines", true,
         [](DgnDatabase& db) {
             for (int i = 0; i < 3; ++i)
                 kst::test::AddDg(db, db.DefaultModelId(), 1, [&] {
                     auto l = std::make_unique<DgLine3d>();
                     l->m_writeOpens = 1;
                     l->SetStartPoint({652000.0 + i, 6862000, 100.5 + i});
                     l->SetEndPoint({652010.0 + i, 6862004, 103.25 + i});
                     l->m_writeOpens = 0;
                     return l;
                 });
         },
         0},
        {"a line string of 16,379 vertices", false,
         [](DgnDatabase& db) {
             std::vector<Point3d> v;
             for (int i = 0; i < 16379; ++i)
                 v.emplace_back(652000 + 0.5 * i, 6862000 + (i % 7) * 0.3, 0);
             kst::test::AddDg(db, db.DefaultModelId(), 3,
                              [&] { return kst::test::MakeMulti<DgLineString2d>(v); });
         },
         0},
    };
    for (const Drawing& d : drawings) {
        SCOPED_TRACE(d.name);
        kst::test::TempDir here;
        const auto site = here / "Rue.kst";
        const auto companion = here / "Rue-fdp.dgn";
        {
            CKestDoc doc;
            XEntityDocument::SetCurrent(&doc);
            doc.OnNewDocument();
            doc.SetPathName(site.string());
            ASSERT_TRUE(doc.OnSaveDocument(site.string()));
        }
        // The drawing is written over the saved site's companion, so the site then opens on a file
        // that no document produced.
        DgnDatabase source(d.is3d);
        d.fill(source);
        DgnWriter::Write(source, companion);
        const auto given = DgnReader::Read(companion);
        // The reference count is taken from the file as read back, not from the source database,
        // so both sides of the comparison have been through the writer and the reader.
        const std::size_t held = TopGraphics(*given);
        // The second round opens what the first one saved. An element gained or lost at each cycle
        // would show there, because the expected count stays that of the given file.
        for (int round = 0; round < 2; ++round) {
            SCOPED_TRACE(round);
            CKestDoc doc;
            XEntityDocument::SetCurrent(&doc);
            app.messages.clear();
            ASSERT_TRUE(doc.OpenSiteFile(site.string()));
            ASSERT_TRUE(doc.LoadDrawingAtOpening());
            // The streamed text is evaluated only when the expectation fails, which is when the
            // list has a first message.
            EXPECT_TRUE(app.messages.empty()) << app.messages.front();
            ASSERT_TRUE(doc.m_pDgnDatabase);
            EXPECT_EQ(TopGraphics(*doc.m_pDgnDatabase), held);
            // Nothing was edited, so the map is marked as modified by hand before the save is
            // asked for.
            doc.SetBackgroundMapModified(0);
            EXPECT_TRUE(doc.SaveModifiedMaps(false));
            const auto back = DgnReader::Read(companion);
            EXPECT_EQ(back->Is3d(), d.is3d);
            EXPECT_EQ(TopGraphics(*back), held);
            int depth = 0;
            for (DgElementId id : back->ModelElements(back->DefaultModelId()))
                depth = std::max(depth, CellDepth(*back, id.GetNumber()));
            EXPECT_EQ(depth, d.depth);
            if (d.is3d) {
                // The front element must be the first line that was filled in, starting at height
                // 100.5 + 0. This checks that the order of the elements is kept along with their
                // heights.
                const auto* line = dynamic_cast<const DgLine*>(
                    back->Lookup(back->ModelElements(back->DefaultModelId()).front().GetNumber()));
                ASSERT_NE(line, nullptr);
                EXPECT_NEAR(line->StartPoint().z(), 100.5, 1e-4);
            }
        }
    }
}

// A 3D file imported into a new 2D site's drawing: the site's companion holds
// every element, with its heights.
TEST_F(DgnDrawingTest, AnImported3dDrawingKeepsItsElementsAndHeightsInTheCompanion) {
    DgnDatabase other(true);
    for (int i = 0; i < 3; ++i)
        kst::test::AddDg(other, other.DefaultModelId(), 1, [&] {
            auto l = std::make_unique<DgLine3d>();
            l->m_writeOpens = 1;
            l->SetStartPoint({652000.0 + i, 6862000, 100.5 + i});
            l->SetEndPoint({652010.0 + i, 6862004, 103.25});
            l->m_writeOpens = 0;
            return l;
        });
    const auto file = dir / "relief.dgn";
    DgnWriter::Write(other, file);
    const auto site = dir / "Rue.kst";
    {
        CKestDoc doc;
        XEntityDocument::SetCurrent(&doc);
        doc.OnNewDocument();
        doc.LoadDrawingAtOpening();
        ASSERT_TRUE(doc.ImportDgnDrawing(file.string()));
        doc.SetPathName(site.string());
        ASSERT_TRUE(doc.OnSaveDocument(site.string()));
    }
    const auto back = DgnReader::Read(dir / "Rue-fdp.dgn");
    // The site started as a 2D drawing, whose file would hold no heights, so the companion has to
    // be written as 3D after the import.
    ASSERT_TRUE(back->Is3d());
    std::vector<double> heights;
    for (DgElementId id : back->ModelElements(back->DefaultModelId()))
        if (const auto* l = dynamic_cast<const DgLine*>(back->Lookup(id.GetNumber())))
            heights.push_back(l->StartPoint().z());
    ASSERT_EQ(heights.size(), 3u);
    // Sorted so that the check does not depend on the order in the file. The start heights are
    // 100.5, 101.5 and 102.5, hence 102.5 at index 2.
    std::sort(heights.begin(), heights.end());
    EXPECT_NEAR(heights[0], 100.5, 1e-4);
    EXPECT_NEAR(heights[2], 102.5, 1e-4);
}
