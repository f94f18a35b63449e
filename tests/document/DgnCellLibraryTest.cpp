// The cell library of a DGN-mode site: read from a ".cel" file, its cells
// made blocks, and references drawn as cells copied from it.
#include "document/CKestDoc.h"

#include "FakeAppServices.h"
#include "entities/XCircle.h"
#include "entities/XDisplaySettings.h"
#include "entities/XInsert.h"
#include "entities/XLine.h"
#include "platform/drawing/DgnDatabase.h"
#include "platform/drawing/DgnReader.h"
#include "platform/drawing/DgnWriter.h"
#include "tests/common/TempDir.h"
#include "tests/platform/DrawingTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <numbers>

using namespace platform::drawing;

namespace {

// Raises the write-open count by hand so that the setters can run on an element no database holds
// yet. Pair it with Closed before handing the element over.
template <class T> std::unique_ptr<T> Writable() {
    auto element = std::make_unique<T>();
    element->m_writeOpens = 1;
    return element;
}
// Takes the write-open count back to zero and clears the changed mark, so the database receives an
// element at rest. Ownership passes through to the caller.
template <class T> std::unique_ptr<T> Closed(std::unique_ptr<T> element) {
    element->m_writeOpens = 0;
    element->m_changed = false;
    return element;
}

// A V7 file of two cells, placed away from the origin as a library file
// holds them: "ARBRE" (a trunk line and a crown ellipse) and "PUITS".
void WriteLibrary(const std::filesystem::path& path) {
    DgnDatabase db;
    auto cell = Writable<DgCellHeader2d>();
    cell->SetName("ARBRE");
    cell->SetOrigin({100, 100, 0});
    // The id is kept because the parts are filed under it. Their coordinates are absolute: the
    // trunk runs from (100, 100) to (100, 101), which is (0, 0) to (0, 1) from the cell's origin.
    const DgElementId tree = db.AddElement(db.DefaultModelId(), Closed(std::move(cell)));
    auto trunk = Writable<DgLine2d>();
    trunk->SetStartPoint({100, 100, 0});
    trunk->SetEndPoint({100, 101, 0});
    db.AddComponent(tree, Closed(std::move(trunk)));
    auto crown = Writable<DgEllipse2d>();
    crown->SetOrigin({100, 102, 0});
    crown->SetAxes(1, 1);
    db.AddComponent(tree, Closed(std::move(crown)));
    auto other = Writable<DgCellHeader2d>();
    other->SetName("PUITS");
    other->SetOrigin({200, 0, 0});
    const DgElementId well = db.AddElement(db.DefaultModelId(), Closed(std::move(other)));
    auto ring = Writable<DgEllipse2d>();
    ring->SetOrigin({200, 0, 0});
    ring->SetAxes(0.5, 0.5);
    db.AddComponent(well, Closed(std::move(ring)));
    DgnWriter::Write(db, path);
}

class DgnCellLibrary : public ::testing::Test {
protected:
    // DGN mode takes two switches, the display settings and the application's flag. The settings
    // are shared by the whole process, so they are saved first and restored after each test.
    void SetUp() override {
        m_saved = XDisplaySettings::Current();
        XDisplaySettings::Current().dwgBackEnd = false;
        app.dwgMode = false;
    }
    void TearDown() override {
        XDisplaySettings::Current() = m_saved;
        // The tests make their documents as locals, already destroyed by now, so the current
        // document must not go on pointing at one.
        XEntityDocument::SetCurrent(nullptr);
    }

    kst::test::IsolatedUserFolders folders;
    kst::test::TempDir dir;
    FakeAppServices app;
    XDisplaySettings m_saved;
};

} // namespace

// The first document imports, places and saves, then is destroyed before the second one opens the
// site. What the second finds can therefore come only from the files.
TEST_F(DgnCellLibrary, CellsOfALibraryBecomeBlocksThatReferencesCopy) {
    const auto library = dir / "symboles.cel";
    WriteLibrary(library);
    const auto site = dir / "Rue.kst";
    const auto companion = dir / "Rue-fdp.dgn";
    {
        CKestDoc doc;
        XEntityDocument::SetCurrent(&doc);
        doc.OnNewDocument();
        doc.LoadDrawingAtOpening();
        // The general import is given the ".cel" path, and the blocks looked up next show that it
        // took the file as a library. The second import further down calls ImportCellLibrary
        // directly.
        ASSERT_TRUE(doc.ImportDwgDxf(library.string()));
        XBlock* tree = doc.FindBlock("ARBRE");
        ASSERT_NE(tree, nullptr);
        ASSERT_NE(doc.FindBlock("PUITS"), nullptr);
        EXPECT_NE(tree->m_dgnCellId, 0u);
        // The cell in its own frame: the trunk from the base point up.
        ASSERT_EQ(tree->GetEntities().size(), 2u);
        auto* trunk = dynamic_cast<XLine*>(tree->GetEntities()[0]);
        ASSERT_NE(trunk, nullptr);
        // The trunk ends at y = 101 in the file and the cell's origin is at y = 100, so in the
        // block's frame it ends at 1.
        EXPECT_NEAR(trunk->m_y2, 1, 1e-4);
        // A second import of the library adds no block.
        const auto blocks = doc.m_lstBlocks.GetCount();
        ASSERT_TRUE(doc.ImportCellLibrary(library.string()));
        // The update runs again before counting, so that a block added only at that step would
        // show as well.
        doc.RunDrawingUpdate();
        EXPECT_EQ(doc.m_lstBlocks.GetCount(), blocks);

        auto reference = std::make_unique<XInsert>();
        reference->m_blockName = "ARBRE";
        reference->m_insertion[0] = 10;
        reference->m_insertion[1] = 20;
        reference->m_scaleX = reference->m_scaleY = 2;
        reference->m_rotation = std::numbers::pi / 2;
        XInsert* placed = reference.get();
        doc.AddEntity(std::move(reference));
        // Adding the entity has already written its DGN element, with no update or save in
        // between. The raw pointer stays usable because the document now owns the reference.
        ASSERT_FALSE(placed->DgnId().IsNull());
        auto cell = placed->DgnId().Open<DgCellHeader2d>();
        EXPECT_EQ(cell->Name(), "ARBRE");
        auto line = cell->Components().at(0).Open<DgLine>();
        // The trunk's end (0, 1) is scaled by 2 to (0, 2), turned a quarter turn to (-2, 0), then
        // moved by (10, 20), which gives (8, 20).
        EXPECT_NEAR(line->EndPoint().x(), 8, 1e-4);
        EXPECT_NEAR(line->EndPoint().y(), 20, 1e-4);
        // The part is closed before its cell, and both before the save, so that no element is
        // still open when the database is written.
        line.Close();
        cell.Close();
        doc.SetPathName(site.string());
        ASSERT_TRUE(doc.OnSaveDocument(site.string()));
    }
    // The companion holds the cell, and reopening reads it back as the reference.
    const std::unique_ptr<DgnDatabase> saved = DgnReader::Read(companion);
    int cells = 0;
    // Elements of the model itself are counted, not the parts inside cells. The placed reference
    // is the one expected; the library's own two cells must not have been written beside it.
    for (DgElementId id : saved->ModelElements(saved->DefaultModelId()))
        if (dynamic_cast<DgCellHeader2d*>(saved->Lookup(id.GetNumber()))) ++cells;
    EXPECT_EQ(cells, 1);
    if (kst::test::HasOgrinfo()) {
        const auto listing = kst::test::RunCommand("/usr/bin/ogrinfo -ro -al '" + companion.string() + "'");
        // The cell's trunk and crown are the drawing's features.
        EXPECT_NE(listing.output.find("LINESTRING (10 20,8 20)"), std::string::npos) << listing.output;
        EXPECT_NE(listing.output.find("Type (Integer) = 15"), std::string::npos) << listing.output;
    }
    {
        CKestDoc doc;
        XEntityDocument::SetCurrent(&doc);
        ASSERT_TRUE(doc.OpenSiteFile(site.string()));
        ASSERT_TRUE(doc.LoadDrawingAtOpening());
        int references = 0;
        for (std::ptrdiff_t i = 0; i < doc.m_lstEntities.GetCount(); ++i)
            if (auto* r = dynamic_cast<XInsert*>(doc.m_lstEntities[i])) {
                ++references;
                EXPECT_EQ(r->m_blockName, "ARBRE");
                // V7 files store coordinates as integers, so values come back rounded and are
                // compared within a tolerance.
                EXPECT_NEAR(r->m_rotation, std::numbers::pi / 2, 1e-4);
                EXPECT_NEAR(r->m_scaleX, 2, 1e-4);
            }
        EXPECT_EQ(references, 1);
        // This document never imported the library, so the block has to come back with the site.
        ASSERT_NE(doc.FindBlock("ARBRE"), nullptr);
    }
}

TEST_F(DgnCellLibrary, AnUnreadableLibraryIsNamedAndChangesNothing) {
    const auto bad = dir / "abime.cel";
    std::ofstream(bad, std::ios::binary) << "pas un fichier DGN";
    CKestDoc doc;
    XEntityDocument::SetCurrent(&doc);
    doc.OnNewDocument();
    doc.LoadDrawingAtOpening();
    EXPECT_FALSE(doc.ImportCellLibrary(bad.string()));
    // Stops the test here if nothing was shown, because back() on an empty list is undefined.
    ASSERT_FALSE(app.messages.empty());
    EXPECT_EQ(app.messages.back(), "Impossible d'ouvrir le fichier " + bad.string());
    // The failure leaves no half-made state: neither a library object nor a block from it remains
    // in the document.
    EXPECT_EQ(doc.GetCellLibrary(), nullptr);
    EXPECT_EQ(doc.m_lstBlocks.GetCount(), 0);
}
