// A site copied with its drawing into another folder, the first folder then
// renamed away, opened through the program's start-up: the copy opens the
// drawing beside it, in DWG and DGN mode.
#include "StartupFixture.h"

#include "cad/dgnview/CDgnViewer.h"
#include "cad/dwgview/CDwgViewer.h"
#include "entities/XLine.h"
#include "frame/CMainFrame.h"
#include "platform/drawing/BlockTableRecord.h"
#include "platform/drawing/Database.h"
#include "platform/drawing/DgnDatabase.h"
#include "platform/text/Text.h"
#include "ui/GModalDialog.h"

#include <QApplication>

#include <algorithm>

namespace {

class MovedSiteEndToEndTest : public StartupTest, public ::testing::WithParamInterface<bool> {
protected:
    // The drawing's regeneration question, and any other dialog, answered
    // Cancel; the message boxes No.
    MovedSiteEndToEndTest() {
        GModalDialog::SetResponder([](GModalDialog&) { return platform::kIdCancel; });
        m_answer = 7;
    }
    ~MovedSiteEndToEndTest() override { GModalDialog::SetResponder({}); }

    std::string Mode() const { return GetParam() ? "/dgn " : "/dwg "; }
    std::string Drawing() const { return GetParam() ? "Rue-fdp.dgn" : "Rue-fdp.dxf"; }

    // The lines of the site, by their ends, in a stable order.
    static std::vector<std::string> Lines(const CKestDoc& doc) {
        std::vector<std::string> out;
        for (const XEntity* e : doc.GetEntityList().Items())
            if (dynamic_cast<const XLine*>(e)) {
                const XEntityExtents& x = e->GetExtents();
                out.push_back(platform::text::Format("%.3f %.3f %.3f %.3f", x.xmin, x.ymin, x.xmax, x.ymax));
            }
        std::sort(out.begin(), out.end());
        return out;
    }
    // What the drawing view draws: the objects of the drawing's database.
    static std::size_t DrawnObjects(const CKestDoc& doc) {
        if (const platform::drawing::Database* db = doc.GetDwgDatabase())
            return db->ModelSpaceId().Open<platform::drawing::BlockTableRecord>()->Entities().size();
        if (const platform::drawing::DgnDatabase* db = doc.GetDgnDatabase())
            return db->ModelElements(db->DefaultModelId()).size();
        return 0;
    }
};

TEST_P(MovedSiteEndToEndTest, ASiteCopiedToAnotherFolderOpensItsOwnDrawing) {
    const fs::path office = m_dir / "bureau", field = m_dir / "terrain";
    fs::create_directory(office);
    const fs::path first = office / "Rue.kst";
    fs::copy_file(m_site, first);
    std::vector<std::string> saved;
    std::size_t savedObjects = 0;
    {
        CKestApp app;
        ASSERT_TRUE(Start(app, Mode() + first.string()));
        CKestDoc* doc = app.GetCurrentDocument();
        ASSERT_NE(doc, nullptr);
        const std::string layer = doc->GetCurrentLayer()->m_strName;
        doc->AddEntityToLayer(
            layer, std::make_unique<XLine>(XEntityExtents{652000, 6862000, 652010, 6862005, 0, 0}, 0));
        doc->AddEntityToLayer(
            layer, std::make_unique<XLine>(XEntityExtents{652010, 6862005, 652020, 6862000, 0, 0}, 0));
        ASSERT_TRUE(doc->OnSaveDocument(first.string()));
        saved = Lines(*doc);
        savedObjects = DrawnObjects(*doc);
        app.ExitInstance();
    }
    ASSERT_EQ(saved.size(), 2u);
    ASSERT_GE(savedObjects, 2u);
    ASSERT_TRUE(fs::exists(office / Drawing()));

    // The site and its drawing copied, the first folder renamed away: the
    // path the site file stores leads nowhere now.
    fs::create_directory(field);
    fs::copy_file(first, field / "Rue.kst");
    fs::copy_file(office / Drawing(), field / Drawing());
    fs::rename(office, m_dir / "bureau-ancien");

    CKestApp app;
    ASSERT_TRUE(Start(app, Mode() + (field / "Rue.kst").string()));
    CKestDoc* doc = app.GetCurrentDocument();
    ASSERT_NE(doc, nullptr);
    CMainFrame* frame = app.m_pRuntime->MainFrame();
    frame->show();
    ASSERT_TRUE(app.OpenViewOfClass(GetParam() ? CDgnViewer::kClassName : CDwgViewer::kClassName));
    for (int i = 0; i < 20; ++i)
        QApplication::processEvents();
    EXPECT_EQ(Lines(*doc), saved);
    EXPECT_EQ(DrawnObjects(*doc), savedObjects);
    EXPECT_EQ(doc->m_fondsDePlan.Find(0)->ReadPath(), (field / Drawing()).string());
    for (const std::string& m : m_messages)
        EXPECT_EQ(m.find("introuvable"), std::string::npos) << m;
    doc->SetModifiedFlag(false);
    doc->m_bDataModified = false;
    app.ExitInstance();
}

// The site made in one mode, copied with its drawing to another folder, the
// first one kept, and opened in the other mode: it reads only what lies
// beside it (a DWG site reads its own design file, converted; a DGN site
// without one starts a new one), never the drawing of the first folder.
TEST_P(MovedSiteEndToEndTest, ASiteOpenedInTheOtherModeReadsOnlyTheDrawingBesideIt) {
    const fs::path office = m_dir / "bureau", field = m_dir / "terrain";
    fs::create_directory(office);
    fs::create_directory(field);
    const fs::path first = office / "Rue.kst";
    fs::copy_file(m_site, first);
    std::vector<std::string> saved;
    {
        CKestApp app;
        ASSERT_TRUE(Start(app, Mode() + first.string()));
        CKestDoc* doc = app.GetCurrentDocument();
        ASSERT_NE(doc, nullptr);
        doc->AddEntityToLayer(
            doc->GetCurrentLayer()->m_strName,
            std::make_unique<XLine>(XEntityExtents{652000, 6862000, 652010, 6862005, 0, 0}, 0));
        ASSERT_TRUE(doc->OnSaveDocument(first.string()));
        saved = Lines(*doc);
        app.ExitInstance();
    }
    fs::copy_file(first, field / "Rue.kst");
    fs::copy_file(office / Drawing(), field / Drawing());
    const auto officeFiles = [&] {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(office))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    };
    const std::vector<std::string> before = officeFiles();

    CKestApp app;
    ASSERT_TRUE(Start(app, (GetParam() ? "/dwg " : "/dgn ") + (field / "Rue.kst").string()));
    CKestDoc* doc = app.GetCurrentDocument();
    ASSERT_NE(doc, nullptr);
    app.m_pRuntime->MainFrame()->show();
    for (int i = 0; i < 20; ++i)
        QApplication::processEvents();
    for (const std::string& m : m_messages)
        EXPECT_EQ(m.find("Impossible"), std::string::npos) << m;
    const std::string read = doc->m_fondsDePlan.Find(0)->ReadPath();
    EXPECT_EQ(fs::path(read).parent_path(), field) << read;
    // A DWG site takes its own design file's lines.
    if (GetParam()) EXPECT_EQ(Lines(*doc), saved);
    ASSERT_TRUE(doc->OnSaveDocument((field / "Rue.kst").string()));
    EXPECT_TRUE(fs::exists(field / (GetParam() ? "Rue-fdp.dxf" : "Rue-fdp.dgn")));
    EXPECT_EQ(officeFiles(), before) << "the first folder is left alone";
    app.ExitInstance();
}

INSTANTIATE_TEST_SUITE_P(BothModes, MovedSiteEndToEndTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "Dgn" : "Dwg";
                         });

} // namespace
