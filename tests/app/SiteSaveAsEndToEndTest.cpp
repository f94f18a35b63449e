// "Enregistrer Sous" as the user reaches it, in DWG and DGN mode: the site is
// written under the name given in the program's naming dialog with its
// drawing and the files of its multimedia objects, the program goes on with
// it, the new site opens again with its drawing, and the site under the old
// name stays as it was.
#include "StartupFixture.h"

#include "app/XRecentFileList.h"
#include "cad/dgnview/CDgnViewer.h"
#include "cad/dwgview/CDwgViewer.h"
#include "entities/XLine.h"
#include "frame/CMainFrame.h"
#include "media/multimedia/XMultimedia.h"
#include "platform/drawing/BlockTableRecord.h"
#include "platform/drawing/Database.h"
#include "platform/drawing/DgnDatabase.h"
#include "platform/gui/Commands.h"
#include "platform/gui/Controls.h"
#include "platform/text/Text.h"
#include "tests/common/FileHelpers.h"
#include "ui/GModalDialog.h"
#include "ui/services/CFileNewDialog.h"

#include <QAction>
#include <QApplication>
#include <QMenu>

#include <algorithm>
#include <iterator>

namespace {

// Reads a whole file into memory, so that two states of a file are compared byte for byte.
constexpr auto& Bytes = kst::test::ReadFile;

// The parameter picks the drawing format: false runs a test in DWG mode, true in DGN mode.
class SiteSaveAsEndToEndTest : public StartupTest, public ::testing::WithParamInterface<bool> {
protected:
    SiteSaveAsEndToEndTest() {
        // The responder answers Cancel for a GModalDialog, so that one no test expects does not
        // wait for a user. It is static and would outlive the fixture, hence the reset in the
        // destructor.
        GModalDialog::SetResponder([](GModalDialog&) { return platform::kIdCancel; });
        m_answer = 7;
    }
    ~SiteSaveAsEndToEndTest() override { GModalDialog::SetResponder({}); }
    void SetUp() override { ResumeModalLoops(); }

    // The trailing space parts the switch from the site's path, which OpenSite appends directly.
    std::string Mode() const { return GetParam() ? "/dgn " : "/dwg "; }
    // The drawing sits beside the site under its stem: "Rue" gives "Rue-fdp.dxf" in DWG mode and
    // "Rue-fdp.dgn" in DGN mode.
    std::string Drawing(const std::string& stem) const {
        return stem + (GetParam() ? "-fdp.dgn" : "-fdp.dxf");
    }

    // Describes each line by its extents to three decimals, as in "652000.000 6862000.000
    // 652010.000 6862005.000". The list is sorted, so two sites compare equal whatever the order
    // of their entities.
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
    // Counts what the drawing database itself holds, not the site's entities. A document with
    // neither database gives 0, which fails the callers' minimum of two.
    static std::size_t DrawnObjects(const CKestDoc& doc) {
        if (const platform::drawing::Database* db = doc.GetDwgDatabase())
            return db->ModelSpaceId().Open<platform::drawing::BlockTableRecord>()->Entities().size();
        if (const platform::drawing::DgnDatabase* db = doc.GetDgnDatabase())
            return db->ModelElements(db->DefaultModelId()).size();
        return 0;
    }
    static void Settle() {
        // Handling one event may post others, so a single pass could leave the window half built.
        for (int i = 0; i < 20; ++i)
            QApplication::processEvents();
    }
    // The site with its drawing view open, as a user works on it.
    CKestDoc* OpenSite(CKestApp& app, const fs::path& site) {
        if (!Start(app, Mode() + site.string())) return nullptr;
        app.m_pRuntime->MainFrame()->show();
        app.OpenViewOfClass(GetParam() ? CDgnViewer::kClassName : CDwgViewer::kClassName);
        Settle();
        return app.GetCurrentDocument();
    }
};

// Three stages, each with its own CKestApp: the first fills and saves "Rue", the second saves it
// as "Rue2", the last opens both again. The files are compared between the stages, once the
// program that wrote them is gone.
TEST_P(SiteSaveAsEndToEndTest, TheSiteGoesOnUnderTheNewNameAndTheOldOneStaysAsItWas) {
    const fs::path office = m_dir / "bureau";
    fs::create_directory(office);
    const fs::path first = office / "Rue.kst";
    fs::copy_file(m_site, first);
    std::vector<std::string> lines;
    {
        CKestApp app;
        CKestDoc* doc = OpenSite(app, first);
        ASSERT_NE(doc, nullptr);
        const std::string layer = doc->GetCurrentLayer()->m_strName;
        doc->AddEntityToLayer(
            layer, std::make_unique<XLine>(XEntityExtents{652000, 6862000, 652010, 6862005, 0, 0}, 0));
        doc->AddEntityToLayer(
            layer, std::make_unique<XLine>(XEntityExtents{652010, 6862005, 652020, 6862000, 0, 0}, 0));
        // The object's name matters: its files are looked for in a folder called after it,
        // "Rue/Borne1", which is made by hand below.
        auto media = std::make_unique<XMultimedia>(XEntityExtents{652005, 6862001, 652005, 6862001, 0, 0});
        media->m_x = 652005;
        media->m_y = 6862001;
        media->m_strName = "Borne1";
        doc->AddEntityToLayer(layer, std::move(media));
        ASSERT_TRUE(doc->OnSaveDocument(first.string()));
        // Taken while the document still exists; every later stage is compared with this list.
        lines = Lines(*doc);
        app.ExitInstance();
    }
    // Exactly the two lines added above, so the copied site brought none of its own.
    ASSERT_EQ(lines.size(), 2u);
    // The backup of that save is the user's; the save under another name
    // must make none.
    fs::remove(office / "Rue.sav");
    fs::create_directories(office / "Rue" / "Borne1");
    std::ofstream(office / "Rue" / "Borne1" / "photo.jpg", std::ios::binary) << "JPEG bytes";
    // The reference state of the old site, read after its last intended write. An empty drawing
    // would make the later comparison prove nothing.
    const std::string siteBefore = Bytes(first), drawingBefore = Bytes(office / Drawing("Rue"));
    ASSERT_FALSE(drawingBefore.empty());

    const fs::path second = office / "Rue2.kst";
    {
        CKestApp app;
        CKestDoc* doc = OpenSite(app, first);
        ASSERT_NE(doc, nullptr);
        const std::size_t drawn = DrawnObjects(*doc);
        ASSERT_GE(drawn, 2u);
        CMainFrame* frame = app.m_pRuntime->MainFrame();
        EXPECT_TRUE(frame->IsCommandAnswered(57604));
        // Reached from the application menu and the File menu, both enabled.
        frame->UpdateCommandStates();
        QAction* fromMenu = frame->findChild<QAction*>("57604");
        ASSERT_NE(fromMenu, nullptr);
        EXPECT_TRUE(fromMenu->isEnabled());
        QAction* fromFile = frame->findChild<QAction*>("ID_FILE_SAVE_AS");
        ASSERT_NE(fromFile, nullptr);

        bool seen = false;
        std::string proposed;
        // The answer has to be in place before the action is triggered, because trigger() returns
        // only after the modal dialog has closed.
        AnswerModal<CFileNewDialog>(
            [&](CFileNewDialog& dialog) {
                QWidget* name = dialog.GetDlgItem(CFileNewDialog::kNameId);
                // The proposed name is read before "Rue2" overwrites it. Only its start, "Rue-",
                // is checked later.
                proposed = platform::ControlText(name).toStdString();
                platform::SetControlText(name, "Rue2");
                dialog.OnCommand(platform::MakeCommand(platform::kIdOk, platform::kNotifyClicked), nullptr);
            },
            &seen);
        fromMenu->trigger();
        ASSERT_TRUE(seen);
        EXPECT_EQ(proposed.rfind("Rue-", 0), 0u) << proposed;
        // No message is expected during the save, so each one shown is reported as a failure with
        // its text.
        for (const std::string& m : m_messages)
            ADD_FAILURE() << m;

        // The same document object carries on under the new name; it is not closed and loaded
        // again.
        EXPECT_EQ(app.GetCurrentDocument(), doc);
        EXPECT_EQ(doc->GetPathName(), second.string());
        EXPECT_EQ(doc->m_szReportFile, (office / "Rue2.log").string());
        EXPECT_NE(frame->windowTitle().toStdString().find(second.string()), std::string::npos)
            << frame->windowTitle().toStdString();
        ASSERT_GE(app.m_pRuntime->RecentFiles().GetSize(), 1u);
        EXPECT_EQ(app.m_pRuntime->RecentFiles()[0], second.string());
        // The first background plan must follow the rename, or the site would go on using the old
        // site's drawing.
        EXPECT_EQ(doc->m_fondsDePlan.Find(0)->m_strPath, (office / Drawing("Rue2")).string());
        EXPECT_FALSE(doc->IsModified());
        EXPECT_EQ(Lines(*doc), lines);
        EXPECT_EQ(DrawnObjects(*doc), drawn);
        app.ExitInstance();
    }
    EXPECT_TRUE(fs::is_regular_file(office / Drawing("Rue2")));
    EXPECT_EQ(Bytes(office / "Rue2" / "Borne1" / "photo.jpg"), "JPEG bytes");
    EXPECT_EQ(Bytes(first), siteBefore) << "the old site is not written";
    EXPECT_EQ(Bytes(office / Drawing("Rue")), drawingBefore);
    // The multimedia files are copied, not moved: both folders hold the photo.
    EXPECT_EQ(Bytes(office / "Rue" / "Borne1" / "photo.jpg"), "JPEG bytes");
    EXPECT_FALSE(fs::exists(office / "Rue.sav")) << "a save under another name makes no backup";

    // Both sites open again, each with its own drawing.
    for (const fs::path& site : {second, first}) {
        // Messages from the previous opening would otherwise be checked against this site.
        m_messages.clear();
        CKestApp app;
        CKestDoc* doc = OpenSite(app, site);
        ASSERT_NE(doc, nullptr) << site;
        EXPECT_EQ(Lines(*doc), lines) << site;
        EXPECT_GE(DrawnObjects(*doc), 2u) << site;
        EXPECT_EQ(doc->m_fondsDePlan.Find(0)->ReadPath(), (office / Drawing(site.stem().string())).string());
        for (const std::string& m : m_messages)
            EXPECT_EQ(m.find("introuvable"), std::string::npos) << m;
        // Both flags are cleared so that the document does not count as modified when the program
        // exits.
        doc->SetModifiedFlag(false);
        doc->m_bDataModified = false;
        app.ExitInstance();
    }
}

TEST_P(SiteSaveAsEndToEndTest, CancellingTheNameSavesNothing) {
    CKestApp app;
    CKestDoc* doc = OpenSite(app, m_site);
    ASSERT_NE(doc, nullptr);
    const std::string before = Bytes(m_site);
    // Directory iteration has no defined order, so the names are sorted before lists are compared.
    // Subfolders are listed but not entered.
    const auto entries = [this] {
        std::vector<fs::path> names;
        for (const auto& e : fs::directory_iterator(m_dir.Path()))
            names.push_back(e.path().filename());
        std::sort(names.begin(), names.end());
        return names;
    };
    // Listed once the site is open, so files made by the opening itself are not blamed on the
    // cancelled save.
    const std::vector<fs::path> files = entries();
    bool seen = false;
    AnswerModal<CFileNewDialog>([](CFileNewDialog& dialog) { static_cast<QDialog&>(dialog).reject(); },
                                &seen);
    app.m_pRuntime->MainFrame()->findChild<QAction*>("ID_FILE_SAVE_AS")->trigger();
    // Without this, unchanged files could simply mean that the dialog never appeared.
    EXPECT_TRUE(seen);
    EXPECT_EQ(doc->GetPathName(), m_site);
    EXPECT_EQ(Bytes(m_site), before);
    EXPECT_EQ(entries(), files) << "no file is made";
    app.ExitInstance();
}

// The generator replaces the numeric suffix, so a test's name ends in "/Dwg" or "/Dgn" instead of
// "/0" or "/1".
INSTANTIATE_TEST_SUITE_P(BothModes, SiteSaveAsEndToEndTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "Dgn" : "Dwg";
                         });

} // namespace
