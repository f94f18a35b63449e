// What the start-up connects the services of the lower folders to: the
// document's opening and saving of a site, the main window's status bar, the
// progress dialogs' cancel event and the geodesy engine's messages.
#include "app/XCadApp.h"
#include "building/ui/CMetresCritereDialog.h"
#include "building/ui/CMetresView.h"
#include "document/CKestDoc.h"
#include "fieldbook/ui/CCarnetView.h"
#include "frame/CMainFrame.h"
#include "geodesy/GeodesyServices.h"
#include "platform/registry/Registry.h"
#include "platform/text/Text.h"
#include "settings/XGeneralOptions.h"
#include "tests/app/StartupFixture.h"
#include "tests/common/FileHelpers.h"
#include "ui/services/XDialogInfo.h"
#include "ui/services/XStatusBar.h"
#include "ui/services/XStatusBarProgress.h"

#include <QAction>
#include <QCoreApplication>
#include <QMdiArea>
#include <QMdiSubWindow>

#include <algorithm>
#include <memory>
#include <sstream>
#include <thread>

namespace {

constexpr auto& ReadAll = kst::test::ReadFile;

struct SiteCase {
    const char* name;
    // Writes the file; the application object exists meanwhile.
    void (*write)(const fs::path& file);
    bool opens;
    std::ptrdiff_t visees;
    std::ptrdiff_t stations;
    // A part of the one message shown, with the file's name; none when nothing is shown.
    const char* message;
};

class StartupSiteTest : public StartupTest, public ::testing::WithParamInterface<SiteCase> {};

TEST_P(StartupSiteTest, TheCommandLineSiteOpensThroughTheDocumentsOwnReading) {
    const SiteCase& c = GetParam();
    const fs::path file = m_dir / "Chantier.kst";
    CKestApp app;
    c.write(file);
    ASSERT_TRUE(Start(app, file.string()));
    CKestDoc* doc = app.GetCurrentDocument();
    if (c.message) {
        ASSERT_EQ(m_messages.size(), 1u);
        EXPECT_NE(m_messages[0].find(file.string()), std::string::npos) << m_messages[0];
        EXPECT_NE(m_messages[0].find(c.message), std::string::npos) << m_messages[0];
    } else {
        EXPECT_TRUE(m_messages.empty()) << m_messages.front();
    }
    CMainFrame* frame = app.m_pRuntime->MainFrame();
    if (!c.opens) {
        EXPECT_EQ(doc, nullptr);
        EXPECT_EQ(frame->MdiArea()->subWindowList().size(), 0);
        EXPECT_EQ(frame->windowTitle().toStdString(), "KESTRANE: ");
        app.ExitInstance();
        return;
    }
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(doc->GetPathName(), file.string());
    EXPECT_EQ(doc->m_szReportFile, (m_dir / "Chantier.log").string());
    EXPECT_EQ(doc->m_arrVisees.GetCount(), c.visees);
    EXPECT_EQ(doc->m_arrStations.GetCount(), c.stations);
    EXPECT_FALSE(doc->m_bDataModified) << "a site just opened has nothing to save";
    EXPECT_EQ(frame->windowTitle().toStdString(), "KESTRANE: " + file.string());
    // The field book, in a tab, with a row for each observation of the site.
    EXPECT_EQ(frame->MdiArea()->viewMode(), QMdiArea::TabbedView);
    ASSERT_EQ(frame->MdiArea()->subWindowList().size(), 1);
    auto* view = dynamic_cast<CCarnetView*>(frame->MdiArea()->subWindowList()[0]->widget());
    ASSERT_NE(view, nullptr);
    ASSERT_NE(view->GetArray(), nullptr);
    EXPECT_EQ(static_cast<std::ptrdiff_t>(view->GetArray()->GetCount()), c.visees);
    // Closing the window asks nothing of an unchanged site.
    m_messages.clear();
    EXPECT_TRUE(frame->close());
    EXPECT_TRUE(m_messages.empty());
    app.ExitInstance();
}

INSTANTIATE_TEST_SUITE_P(
    Files, StartupSiteTest,
    ::testing::Values(SiteCase{"SavedArchive", SaveSmallSite, true, 1, 1, nullptr},
                      SiteCase{"TextForm",
                               [](const fs::path& f) {
                                   std::ofstream(f)
                                       << "### VISEES 1\n@@@\n### STATIONS 1\n@@@\n### CALCULS 1\n@@@\n";
                               },
                               true, 0, 0, nullptr},
                      // Half a site is refused whole, and no empty site is left to be saved over it.
                      SiteCase{"DamagedArchive",
                               [](const fs::path& f) {
                                   SaveSmallSite(f);
                                   std::string bytes = ReadAll(f);
                                   std::ofstream(f, std::ios::binary) << bytes.substr(0, bytes.size() / 2);
                               },
                               false, 0, 0, "endommagé"},
                      SiteCase{"Missing", [](const fs::path&) {}, false, 0, 0,
                               "n'est pas présent sur le disque"},
                      // Present but unreadable: an empty site of that name stays open.
                      SiteCase{"Unreadable", [](const fs::path& f) { fs::create_directory(f); }, true, 0, 0,
                               "Impossible d'ouvrir le fichier"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(StartupReportFileTest, TheSitesExtensionBecomesLog) {
    const std::pair<const char*, const char*> cases[] = {
        {"/a/Rue.kst", "/a/Rue.log"},     // the usual site
        {"/a/b.c/Rue", "/a/b.c/Rue"},     // no '.' in the last five characters
        {"/a/Rue.d.kst", "/a/Rue.d.log"}, // only the last five characters count
        {"/a/R.d.e", "/a/R.log"},         // the first '.' among them
        {"/a.kst", "kest.log"},           // under 7 characters
        {"", "kest.log"},
    };
    for (const auto& [site, report] : cases)
        EXPECT_EQ(XAppRuntime::ReportFileName(site), report) << site;
}

TEST_F(StartupTest, QuantitiesCommandsReachTheCurrentSiteAndTheProgramsFolders) {
    CKestApp app;
    ASSERT_TRUE(Start(app, m_site));
    CKestDoc* doc = app.GetCurrentDocument();
    ASSERT_NE(doc, nullptr);
    doc->AddLayer("Murs");
    const CMetresCritereDialog::Pickers& pickers = CMetresCritereDialog::NamePickers();
    ASSERT_TRUE(pickers.layers);
    const std::vector<std::string> layers = pickers.layers();
    EXPECT_NE(std::find(layers.begin(), layers.end(), "Murs"), layers.end());
    EXPECT_TRUE(pickers.lineTypes && pickers.block);
    const CMetresView::Services& services = CMetresView::CommandServices();
    ASSERT_TRUE(services.modelFolder && services.configFolder && services.searchText);
    EXPECT_EQ(services.modelFolder(), XCadApp::GetModelesPath());
    EXPECT_EQ(services.configFolder(), XCadApp::GetConfigPath());
    // "Suivant" of the quantities window looks for what the field book searched.
    CCarnetView::SetSearchText("MUR");
    EXPECT_EQ(services.searchText(), "MUR");
    CCarnetView::SetSearchText("");
    app.ExitInstance();
}

TEST_F(StartupTest, ASiteWithoutPathIsSavedUnderTheNameFileNewAsks) {
    const fs::path chosen = m_dir / "Nommé.kst";
    CKestApp app;
    app.m_pRuntime = std::make_shared<XAppRuntime>();
    int asked = 0;
    app.m_pRuntime->m_newFileDialog = [&] {
        ++asked;
        return std::optional<std::string>(chosen.string());
    };
    ASSERT_TRUE(Start(app, m_site));
    CKestDoc* doc = app.GetCurrentDocument();
    ASSERT_NE(doc, nullptr);
    doc->SetPathName("");
    doc->MarkDataModified();
    m_answer = 6; // Yes, save it
    EXPECT_TRUE(app.m_pRuntime->MainFrame()->close());
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(fs::exists(chosen));
    app.ExitInstance();
}

TEST_F(StartupTest, MainWindowShowsTheProgramsStatusBarWithItsReadouts) {
    CKestApp app;
    ASSERT_TRUE(Start(app, m_site));
    CMainFrame* frame = app.m_pRuntime->MainFrame();
    XStatusBar* bar = frame->StatusBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(XStatusBar::Instance(), bar);
    frame->resize(900, 600);
    // Message pane at the left, then X, then Y at the right edge.
    const QRect message = bar->PaneRect(CMainFrame::kMessagePane);
    const QRect x = bar->PaneRect(CMainFrame::kPaneX);
    const QRect y = bar->PaneRect(CMainFrame::kPaneY);
    ASSERT_FALSE(message.isEmpty());
    ASSERT_FALSE(x.isEmpty());
    ASSERT_FALSE(y.isEmpty());
    EXPECT_LT(message.right(), x.left());
    EXPECT_LT(x.right(), y.left());
    EXPECT_GE(y.width(), bar->GetTextWidth("999999999.00"));
    EXPECT_GE(x.width(), bar->GetTextWidth(QString::fromUtf8("Espace Mémoire: ")));
    EXPECT_LE(y.right(), bar->width());
    // Along the bottom of the window, below the views.
    EXPECT_EQ(bar->geometry().bottom(), frame->rect().bottom());
    EXPECT_EQ(bar->width(), frame->width());
    const QRect mdi(frame->MdiArea()->mapTo(frame, QPoint(0, 0)), frame->MdiArea()->size());
    EXPECT_LE(mdi.bottom(), bar->geometry().top());

    app.SetStatusText("Prêt");
    EXPECT_EQ(frame->PaneText(CMainFrame::kMessagePane), "Prêt");
    {
        XStatusBarProgress progress("Calcul des points");
        ASSERT_NE(progress.PercentPane(), 0u);
        ASSERT_NE(progress.TextPane(), 0u);
        EXPECT_NE(progress.PercentPane(), CMainFrame::kPaneX);
        EXPECT_NE(progress.PercentPane(), CMainFrame::kPaneY);
        progress.SetProgress(40, "Point %d", 12);
        EXPECT_EQ(bar->FindPane(progress.PercentPane())->percent, 40);
        EXPECT_EQ(frame->PaneText(progress.TextPane()), "Point 12");
        // The progress panes sit left of the read-outs, clear of the message.
        EXPECT_LT(bar->PaneRect(progress.PercentPane()).right(), bar->PaneRect(CMainFrame::kPaneX).left());
    }
    EXPECT_NE(bar->FindPane(CMainFrame::kPaneX), nullptr);
    EXPECT_NE(bar->FindPane(CMainFrame::kPaneY), nullptr);
    EXPECT_EQ(bar->GetFreePaneId(), XStatusBar::kFirstFreeId);
    app.ExitInstance();
    EXPECT_EQ(XStatusBar::Instance(), nullptr);
}

TEST_F(StartupTest, ProgressDialogsUseTheCurrentSitesCancelEvent) {
    CKestApp app;
    ASSERT_TRUE(Start(app, m_site));
    CKestDoc* doc = app.GetCurrentDocument();
    ASSERT_NE(doc, nullptr);
    doc->m_hCancelEvent.Set(); // left from an earlier operation
    {
        XDialogInfo info(XDialogInfo::kTemplateId, app.m_pRuntime->MainFrame());
        EXPECT_FALSE(doc->m_hCancelEvent.IsSet()) << "the dialog resets the site's event when it opens";
        doc->m_hCancelEvent.Set();
        info.CloseInfo();
        EXPECT_FALSE(doc->m_hCancelEvent.IsSet());
    }
    // Without a site the dialog keeps its own flag only.
    ASSERT_TRUE(app.m_pRuntime->CloseDocument(app, false));
    { XDialogInfo info(XDialogInfo::kTemplateId, app.m_pRuntime->MainFrame()); }
    app.ExitInstance();
}

TEST_F(StartupTest, GeodesyMessagesAndReportsReachTheWindowsAndTheSite) {
    CKestApp app;
    ASSERT_TRUE(Start(app, m_site));
    ReportGeodesyMessage(54515, kGeoStyleWarning, "Système introuvable");
    ASSERT_EQ(m_messages.size(), 1u);
    EXPECT_EQ(m_messages[0], "Système introuvable");
    // A status text with its beep: no box.
    ReportGeodesyMessage(0, kGeoStyleStatusBeep, "Hors de la grille du géoïde");
    EXPECT_EQ(m_messages.size(), 1u);
    EXPECT_EQ(app.m_pRuntime->MainFrame()->PaneText(CMainFrame::kMessagePane), "Hors de la grille du géoïde");

    // From a worker thread the message waits for the interface thread.
    std::thread([] { ReportGeodesyMessage(54514, kGeoStyleStop, "Grille absente"); }).join();
    EXPECT_EQ(m_messages.size(), 1u);
    QCoreApplication::processEvents();
    ASSERT_EQ(m_messages.size(), 2u);
    EXPECT_EQ(m_messages[1], "Grille absente");

    const fs::path report = m_dir / "rapport.txt";
    app.GetCurrentDocument()->m_szReportFile = report.string();
    // The site's own reports and the engine's share one UTF-8 log, so the pad
    // reads both back with their accents.
    app.GetCurrentDocument()->PrintReportText(0, "Calcul numéro 1\n");
    WriteGeodesyReport("Transformation de HELMERT\n");
    std::thread([] { WriteGeodesyReport("    écart moyen: 0.002 m\n"); }).join();
    QCoreApplication::processEvents();
    EXPECT_EQ(ReadAll(report),
              "Calcul numéro 1\r\nTransformation de HELMERT\r\n    écart moyen: 0.002 m\r\n");

    app.ExitInstance();
    // After the exit nothing reaches the program's windows any more.
    ReportGeodesyMessage(54515, kGeoStyleWarning, "après");
    EXPECT_EQ(m_messages.size(), 2u);
}

TEST_F(StartupTest, FileMenuCreatesSavesAndOpensSites) {
    const fs::path created = m_dir / "Neuf.kst";
    CKestApp app;
    app.m_pRuntime = std::make_shared<XAppRuntime>();
    app.m_pRuntime->m_newFileDialog = [&] { return std::optional<std::string>(created.string()); };
    app.m_pRuntime->m_openFileDialog = [&] { return std::optional<std::string>(created.string()); };
    ASSERT_TRUE(Start(app, m_site));
    CMainFrame* frame = app.m_pRuntime->MainFrame();
    const auto run = [&](const char* id) {
        QAction* action = frame->findChild<QAction*>(id);
        ASSERT_NE(action, nullptr) << id;
        action->trigger();
    };
    EXPECT_FALSE(frame->findChild<QAction*>("ID_FILE_NEW")->text().isEmpty());

    run("ID_FILE_NEW");
    CKestDoc* doc = app.GetCurrentDocument();
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(doc->GetPathName(), created.string());
    EXPECT_FALSE(fs::exists(created));
    doc->InsertNewStation(0);
    doc->m_arrStations[0]->m_strNumSt = "S9";
    doc->MarkDataModified();
    run("ID_FILE_SAVE");
    EXPECT_TRUE(fs::exists(created));
    EXPECT_FALSE(doc->m_bDataModified);

    // Open it again, as the document reads it.
    run("ID_FILE_OPEN");
    doc = app.GetCurrentDocument();
    ASSERT_NE(doc, nullptr);
    ASSERT_EQ(doc->m_arrStations.GetCount(), 1);
    EXPECT_EQ(doc->m_arrStations[0]->m_strNumSt, "S9");
    EXPECT_EQ(frame->windowTitle().toStdString(), "KESTRANE: " + created.string());
    EXPECT_TRUE(m_messages.empty()) << m_messages.front();

    run("ID_APP_EXIT");
    EXPECT_EQ(app.GetCurrentDocument(), nullptr);
    app.ExitInstance();
}

// "Enregistrer dessin..." of the Dessin ribbon is the menu's save-as of the
// drawing: it asks for the file, and writes it there.
TEST_F(StartupTest, TheRibbonsSaveDrawingRunsTheMenusSaveAs) {
    CKestApp app;
    app.m_pRuntime = std::make_shared<XAppRuntime>();
    ASSERT_TRUE(Start(app, m_site));
    CMainFrame* frame = app.m_pRuntime->MainFrame();
    CKestDoc* doc = app.GetCurrentDocument();
    ASSERT_NE(doc, nullptr);
    if (!doc->HasSiteDrawing()) doc->LoadDrawingAtOpening();
    const fs::path plan = m_dir / "plan.dxf";
    int asked = 0;
    doc->m_promptDrawingFile = [&](const std::string&, int format) {
        ++asked;
        return std::optional(std::pair(plan.string(), format));
    };
    EXPECT_TRUE(frame->OnCommand(6063, nullptr));
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(fs::exists(plan));
    app.ExitInstance();
}

TEST_F(StartupTest, SettingsFileOfTheProgramFolderIsImportedAndTheRowSizeReset) {
    // As the registry editor writes it: UTF-16 LE with its byte-order mark.
    const std::string text =
        "Windows Registry Editor Version 5.00\r\n\r\n"
        "[HKEY_CURRENT_USER\\Software\\Quorvane\\Rizovovizad\\Initialisation\\Import]\r\n"
        "\"Essai\"=\"oui\"\r\n";
    {
        std::ofstream out(m_program / "default.reg", std::ios::binary);
        out << "\xFF\xFE";
        for (char c : text)
            out.put(c).put('\0');
    }
    CKestApp app;
    ASSERT_TRUE(Start(app, m_site));
    const auto value = platform::Registry::User().Query(
        1, "Software\\Quorvane\\Rizovovizad\\Initialisation\\Import", "Essai");
    ASSERT_TRUE(value.has_value());
    EXPECT_EQ(value->data, "oui");
    EXPECT_FALSE(fs::exists(m_program / "default.reg")) << "imported once, then deleted";
    // Outside the large-font layout the minimum row size is 0, and stays so.
    EXPECT_EQ(app.m_options.m_nTailleMiniLigne, 0);
    XGeneralOptions stored;
    ReadKeyOptions(stored);
    EXPECT_EQ(stored.m_nTailleMiniLigne, 0);
    app.ExitInstance();
}

} // namespace
