// A site opened in DGN mode through the program's start-up, its companion
// drawing read and the opening finished by the events it posts: cells
// nested in cells come with their blocks, and a drawing that cannot be read
// says why.
#include "app/CKestApp.h"
#include "app/XAppRuntime.h"
#include "cad/dgnview/CDgnViewer.h"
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
#include "tests/platform/DrawingTestSupport.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QImage>
#include <QPainter>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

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

// The features ogrinfo reads in a design file, one geometry a line.
std::vector<std::string> OgrGeometries(const fs::path& file) {
    const kst::test::PeerResult run =
        kst::test::RunCommand("/usr/bin/ogrinfo -ro -al -q '" + file.string() + "'");
    std::vector<std::string> out;
    std::istringstream lines(run.output);
    for (std::string line; std::getline(lines, line);)
        for (const char* kind : {"  POINT", "  LINESTRING", "  POLYGON"})
            if (line.rfind(kind, 0) == 0) out.push_back(line.substr(2));
    return out;
}

// A cell whose name starts with blanks, held by another cell: the file of
// the fault as it was found, a chain of such cells 16 deep, and a line in a
// cell whose blanks run inside its name. Each opens with no box, its blocks
// found by its references, its line drawn, and saves back whole.
TEST_F(DgnSiteOpeningTest, CellsNamedWithBlanksInsideCellsOpenWithoutABoxAndSaveBack) {
    const auto chain = [](int depth, const std::string& name) {
        DgnDatabase db(false);
        DgElementId owner = db.DefaultModelId();
        for (int level = 0; level < depth; ++level)
            owner = AddCell(db, owner, level == 0 ? "HAIE" : name + std::to_string(level),
                            {652000.0 + level, 6862000, 0}, level > 0);
        return DgnWriter::WriteToString(db);
    };
    std::ifstream found(fs::path(KST_TEST_DATA) / "dgn" / "nested-cell.dgn", std::ios::binary);
    const struct {
        const char* name;
        std::string bytes;
        int lines, references;
    } files[] = {
        // Its inner cell bears the outer one's name: one block serves both.
        {"the file of the fault", std::string(std::istreambuf_iterator<char>(found), {}), 1, 1},
        {"16 deep", chain(16, "  A"), 16, 16},
        {"blanks inside", chain(2, " B C"), 2, 2},
    };
    for (const auto& f : files) {
        SCOPED_TRACE(f.name);
        ASSERT_FALSE(f.bytes.empty());
        m_messages.clear();
        CKestApp app;
        CKestDoc* doc = Open(app, f.bytes);
        ASSERT_NE(doc, nullptr);
        EXPECT_TRUE(m_messages.empty()) << ::testing::PrintToString(m_messages);
        // Every reference, nested ones too, finds its block.
        int references = 0;
        std::string names;
        std::function<void(const std::vector<XEntity*>&)> walk = [&](const std::vector<XEntity*>& entities) {
            for (XEntity* e : entities)
                if (auto* insert = dynamic_cast<XInsert*>(e)) {
                    ++references;
                    names += "[" + insert->m_blockName + "]";
                    XBlock* block = doc->FindBlock(insert->m_blockName);
                    ASSERT_NE(block, nullptr) << "[" << insert->m_blockName << "]";
                    walk(block->GetEntities());
                }
        };
        walk(doc->m_lstEntities.Items());
        EXPECT_EQ(references, f.references) << names;

        ASSERT_TRUE(app.OpenViewOfClass(CDgnViewer::kClassName));
        for (int i = 0; i < 20; ++i)
            QCoreApplication::processEvents();
        CDgnViewer* view = doc->GetDgnViewer();
        ASSERT_NE(view, nullptr);
        view->OnSize(400, 300);
        view->OnCommand(6050);
        QImage image(400, 300, QImage::Format_RGB32);
        {
            QPainter painter(&image);
            view->OnPaint(painter);
        }
        int drawn = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                drawn += image.pixel(x, y) != image.pixel(0, 0);
        EXPECT_GT(drawn, 10) << "the line is not drawn";

        ASSERT_TRUE(app.m_pRuntime->OnFileSave(app));
        EXPECT_TRUE(m_messages.empty()) << ::testing::PrintToString(m_messages);
        const std::unique_ptr<DgnDatabase> saved = DgnReader::Read(m_dir / "x-fdp.dgn");
        int cells = 0;
        std::function<void(DgElementId)> count = [&](DgElementId id) {
            if (const auto* cell = dynamic_cast<const DgCellHeader*>(saved->Lookup(id.GetNumber()))) {
                ++cells;
                for (DgElementId part : cell->Components())
                    count(part);
            }
        };
        for (DgElementId id : saved->ModelElements(saved->DefaultModelId()))
            count(id);
        EXPECT_EQ(cells, f.lines == 1 ? 2 : f.lines) << "the cells are saved nested";
        if (kst::test::HasOgrinfo())
            EXPECT_EQ(OgrGeometries(m_dir / "x-fdp.dgn").size(), static_cast<std::size_t>(f.lines));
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
