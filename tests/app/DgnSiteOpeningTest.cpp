// A site opened in DGN mode through the program's start-up, its companion
// drawing read and the opening finished by the events it posts: cells
// nested in cells come with their blocks, and a drawing that cannot be read
// says why.
#include "app/CKestApp.h"
#include "app/XAppRuntime.h"
#include "document/CKestDoc.h"
#include "entities/XBlock.h"
#include "entities/XInsert.h"
#include "frame/CMainFrame.h"
#include "platform/drawing/DgnDatabase.h"
#include "platform/drawing/DgnFormat.h"
#include "platform/drawing/DgnReader.h"
#include "platform/drawing/DgnWriter.h"
#include "tests/app/StartupFixture.h"
#include "tests/platform/DgnTestSupport.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QFileDialog>
#include <QLineEdit>

#include <filesystem>
#include <fstream>
#include <functional>

namespace fs = std::filesystem;
using namespace platform::drawing;

namespace {

// A cell of one line, in the model or in another cell.
DgElementId AddCell(DgnDatabase& db, DgElementId owner, const std::string& name, const Point3d& at,
                    bool component) {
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
    kst::test::AddDg(
        db, cell, 1, [&] { return kst::test::MakeLine(at, at + Point3d(2, 1, 0)); }, true);
    return cell;
}

bool Says(const std::vector<std::string>& messages, const std::string& part) {
    for (const std::string& m : messages)
        if (m.find(part) != std::string::npos) return true;
    return false;
}

class DgnSiteOpeningTest : public StartupTest {
protected:
    // The site's companion, then the site opened from the command line.
    CKestDoc* Open(CKestApp& app, const std::string& companion) {
        std::ofstream(m_dir / "x-fdp.dgn", std::ios::binary) << companion;
        if (!Start(app, "/dgn " + m_site)) return nullptr;
        // What the opening posts is run.
        if (CMainFrame* frame = app.m_pRuntime->MainFrame()) frame->show();
        for (int i = 0; i < 20; ++i)
            QCoreApplication::processEvents();
        return app.GetCurrentDocument();
    }
};

TEST_F(DgnSiteOpeningTest, CellsNestedInCellsOpenWithTheirBlocks) {
    const struct {
        const char* name;
        std::function<void(DgnDatabase&)> fill;
        std::vector<const char*> blocks;
    } drawings[] = {
        {"two deep",
         [](DgnDatabase& db) {
             const DgElementId outer = AddCell(db, db.DefaultModelId(), "HAIE", {652000, 6862000, 0}, false);
             const DgElementId middle = AddCell(db, outer, "ARBRE", {652005, 6862000, 0}, true);
             AddCell(db, middle, "TRONC", {652006, 6862001, 0}, true);
         },
         {"HAIE", "ARBRE", "TRONC"}},
        {"names of more than six letters, in any case",
         [](DgnDatabase& db) {
             const DgElementId outer =
                 AddCell(db, db.DefaultModelId(), "Haie vive", {652000, 6862000, 0}, false);
             const DgElementId middle = AddCell(db, outer, "Arbre fruitier", {652005, 6862000, 0}, true);
             AddCell(db, middle, "tronc", {652006, 6862001, 0}, true);
         },
         {"Haie vive", "Arbre fruitier", "tronc"}},
        {"names shorter than their six letters, one cell placed twice",
         [](DgnDatabase& db) {
             const DgElementId outer = AddCell(db, db.DefaultModelId(), "HA", {652000, 6862000, 0}, false);
             AddCell(db, outer, "AB", {652005, 6862000, 0}, true);
             AddCell(db, outer, "AB", {652008, 6862003, 0}, true);
         },
         {"HA", "AB"}},
    };
    for (const auto& d : drawings) {
        SCOPED_TRACE(d.name);
        m_messages.clear();
        DgnDatabase db(false);
        d.fill(db);
        CKestApp app;
        CKestDoc* doc = Open(app, DgnWriter::WriteToString(db));
        ASSERT_NE(doc, nullptr);
        EXPECT_FALSE(Says(m_messages, "Impossible de trouver le block")) << m_messages.front();
        for (const char* name : d.blocks)
            EXPECT_NE(doc->FindBlock(name), nullptr) << name;
        int references = 0;
        for (XEntity* e : doc->m_lstEntities.Items())
            if (auto* insert = dynamic_cast<XInsert*>(e)) {
                ++references;
                EXPECT_NE(doc->FindBlock(insert->m_blockName), nullptr) << insert->m_blockName;
            }
        EXPECT_EQ(references, 1);
        app.ExitInstance();
    }
}

TEST_F(DgnSiteOpeningTest, AGlobalOriginOutOfRangeIsRefusedWithItsReason) {
    std::string bytes = DgnWriter::WriteToString(DgnDatabase(false));
    dgn::PutVaxDouble(bytes, 1240, 1.0e30);
    CKestApp app;
    CKestDoc* doc = Open(app, bytes);
    ASSERT_NE(doc, nullptr);
    EXPECT_TRUE(Says(m_messages, "origine globale hors des limites")) << ::testing::PrintToString(m_messages);
    std::ifstream in(m_dir / "x-fdp.dgn", std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), bytes) << "the file is left as it was";
    app.ExitInstance();
}

// "Importer un dessin DGN..." in DGN mode, as a user reaches it from the
// file menu: a V7 file written by GDAL joins the site's design file, every
// element of it (a point, a line string, a shape and a text).
TEST_F(DgnSiteOpeningTest, ImportingADgnDrawingInDgnModeBringsEveryElement) {
    const fs::path csv = m_dir / "releve.csv", file = m_dir / "releve.dgn";
    std::ofstream(csv) << "WKT,OGR_STYLE\n"
                          "\"POINT (652001 6862001)\",\n"
                          "\"LINESTRING (652000 6862000,652010 6862005,652020 6862000)\",\n"
                          "\"POLYGON ((652030 6862000,652040 6862000,652040 6862010,652030 6862000))\",\n"
                          "\"POINT (652050 6862005)\",\"LABEL(t:\"\"Borne 12\"\",s:2g)\"\n";
    const std::string cmd =
        "/usr/bin/ogr2ogr -q -f DGN '" + file.string() + "' '" + csv.string() + "' 2>/dev/null";
    if (std::system(cmd.c_str()) != 0 && !fs::exists(file))
        GTEST_SKIP() << "ogr2ogr (gdal-bin) cannot write DGN here";
    const std::unique_ptr<DgnDatabase> written = DgnReader::Read(file);
    int elements = 0;
    for (DgElementId id : written->ModelElements(written->DefaultModelId()))
        if (dynamic_cast<const DgGraphicsElement*>(written->Lookup(id.GetNumber()))) ++elements;
    ASSERT_EQ(elements, 4);

    DgnDatabase companion(false);
    kst::test::AddDg(companion, companion.DefaultModelId(), 1, [] {
        return kst::test::MakeLine({652000, 6862100, 0}, {652010, 6862100, 0});
    });
    CKestApp app;
    CKestDoc* doc = Open(app, DgnWriter::WriteToString(companion));
    ASSERT_NE(doc, nullptr);
    ASSERT_TRUE(doc->m_pDgnDatabase);
    auto graphics = [&] {
        int n = 0;
        for (DgElementId id : doc->m_pDgnDatabase->ModelElements(doc->m_pDgnDatabase->DefaultModelId()))
            if (dynamic_cast<const DgGraphicsElement*>(doc->m_pDgnDatabase->Lookup(id.GetNumber()))) ++n;
        return n;
    };
    const int before = graphics();
    auto* import = app.m_pRuntime->MainFrame()->findChild<QAction*>("ID_IMPORT_DGN");
    ASSERT_NE(import, nullptr) << "the file menu offers the import in DGN mode";
    bool seen = false;
    AnswerModal<QFileDialog>(
        [&](QFileDialog& dialog) {
            // The name is typed whole in the name field: the dialog's own
            // selection of a file is left undone while that field has the
            // focus, and the dialog would then refuse to close.
            dialog.selectFile(QString::fromStdString(file.string()));
            if (auto* name = dialog.findChild<QLineEdit*>("fileNameEdit"))
                name->setText(QString::fromStdString(file.string()));
            static_cast<QDialog&>(dialog).accept();
            if (dialog.isVisible()) {
                ADD_FAILURE() << "the file dialog refused " << file;
                dialog.reject();
            }
        },
        &seen);
    import->trigger();
    EXPECT_TRUE(seen);
    EXPECT_EQ(graphics(), before + elements) << ::testing::PrintToString(m_messages);
    EXPECT_FALSE(Says(m_messages, "Impossible")) << ::testing::PrintToString(m_messages);
    app.ExitInstance();
}

} // namespace
