/*
 * Runs the whole start-up and exit inside the test process, from an argument line or a scripted
 * start dialog to the open site, and looks at the windows, registered classes and stored settings
 * that result. A test makes a CKestApp, starts it, inspects it through m_pRuntime and calls
 * ExitInstance, which also writes the options. Settings outlive the application object within a
 * test, so a second CKestApp reads what the first one stored. Message boxes get the value m_answer
 * has at that moment, so it must be set before the step that asks.
 */
#include "app/CFichierSwitchDlg.h"
#include "app/CKestApp.h"
#include "app/XAppRuntime.h"
#include "app/XRecentFileList.h"
#include "codification/ui/CDialogCodesAssocies.h"
#include "document/CKestDoc.h"
#include "frame/CMainFrame.h"
#include "frame/XDocTemplate.h"
#include "platform/gui/Ribbon.h"
#include "settings/ProgramFolders.h"
#include "settings/SettingsStore.h"
#include "tests/app/StartupFixture.h"
#include "tests/common/ImagePlugins.h"
#include "ui/DialogScaling.h"
#include "ui/XMessageBox.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QKeyEvent>
#include <QListWidget>
#include <QScrollBar>
#include <QTimer>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

struct OpenCase {
    // Becomes part of the test's name, so it must be unique and made of letters, digits or
    // underscores.
    const char* name;
    // A function rather than a text, because the site's path is made by the fixture for each test
    // and is not known when the table is built.
    std::string (*line)(const std::string& site);
    bool dwg;
    bool opens;
};

// The fixture already derives from Test, so the parameter comes in through WithParamInterface;
// TestWithParam would bring a second Test base.
class StartupOpenTest : public StartupTest, public ::testing::WithParamInterface<OpenCase> {};

TEST_P(StartupOpenTest, BackEndAndSiteFromTheCommandLine) {
    const OpenCase& c = GetParam();
    CKestApp app;
    ASSERT_TRUE(Start(app, c.line(m_site)));
    EXPECT_EQ(app.IsDwgMode(), c.dwg);
    // Place 6 holds the drawing view, whose class follows the back end.
    EXPECT_EQ(app.m_pRuntime->Templates().at(6)->ViewClass(), c.dwg ? "CDwgViewer" : "CDgnViewer");
    // A site that cannot be opened does not fail the start. For "/dgn /dwg" the /dwg is taken,
    // "/dgn" is left as the file name, and Start still returns true with no document.
    if (c.opens) {
        ASSERT_NE(app.GetCurrentDocument(), nullptr);
        EXPECT_EQ(app.GetCurrentDocument()->GetPathName(), m_site);
        EXPECT_EQ(app.m_pRuntime->MainFrame()->windowTitle().toStdString(), "KESTRANE: " + m_site);
    } else {
        EXPECT_EQ(app.GetCurrentDocument(), nullptr);
    }
    // With a file given the start dialog never shows, even when it opened nothing.
    EXPECT_EQ(m_dialogs, 0);
    EXPECT_EQ(app.ExitInstance(), 0);
}

// The Quoted row has no switch and expects DWG, which is the mode taken with fresh settings.
INSTANTIATE_TEST_SUITE_P(
    Lines, StartupOpenTest,
    ::testing::Values(OpenCase{"DgnFirst", [](const std::string& s) { return "/dgn " + s; }, false, true},
                      OpenCase{"DwgLast", [](const std::string& s) { return s + " /dwg"; }, true, true},
                      OpenCase{"Quoted", [](const std::string& s) { return "\"" + s + "\""; }, true, true},
                      OpenCase{"BothSwitches", [](const std::string&) { return std::string("/dgn /dwg"); },
                               true, false}),
    [](const auto& info) { return std::string(info.param.name); });

// The path contains the characters /dwg while the line asks for /dgn. A search by characters would
// cut the path and choose the wrong mode.
TEST_F(StartupTest, ASitePathHoldingASwitchsLettersOpensWhole) {
    const fs::path folder = m_dir / "chantiers" / "dwgsites";
    fs::create_directories(folder);
    const std::string site = (folder / "a.kst").string();
    fs::copy_file(m_site, site);
    CKestApp app;
    ASSERT_TRUE(Start(app, "/dgn " + site));
    EXPECT_FALSE(app.IsDwgMode());
    ASSERT_NE(app.GetCurrentDocument(), nullptr);
    EXPECT_EQ(app.GetCurrentDocument()->GetPathName(), site);
    EXPECT_EQ(app.ExitInstance(), 0);
}

TEST_F(StartupTest, TheBackEndSwitchIsKeptWithTheOptionsForTheNextStarts) {
    // Each call is a complete run whose application object is gone on return, so the next run
    // knows just what was stored. EXPECT is used because ASSERT cannot return from a lambda that
    // yields a value.
    const auto startIsDwg = [this](const std::string& line) {
        CKestApp app;
        EXPECT_TRUE(Start(app, line));
        const bool dwg = app.IsDwgMode();
        EXPECT_EQ(app.ExitInstance(), 0);
        return dwg;
    };
    // DGN comes first because fresh settings already give DWG: the run without a switch that
    // follows would prove nothing the other way round.
    EXPECT_FALSE(startIsDwg("/dgn " + m_site));
    EXPECT_FALSE(startIsDwg(m_site)) << "the options written at exit keep the choice";
    EXPECT_TRUE(startIsDwg(m_site + " /dwg"));
    EXPECT_TRUE(startIsDwg(m_site));
}

TEST_F(StartupTest, NineTemplatesInTheirOrderAndTheBackEndStarted) {
    CKestApp app;
    ASSERT_TRUE(Start(app, m_site));
    std::vector<std::string> views;
    for (const auto& t : app.m_pRuntime->Templates())
        views.push_back(t->ViewClass());
    // The order counts, since templates are reached by their place. The seventh is the DWG viewer
    // because the line has no switch and the settings are fresh.
    EXPECT_EQ(views, (std::vector<std::string>{"CCarnetView", "CStationView", "CMetresView", "CVerifView",
                                               "CCalculView", "CCodeView", "CDwgViewer", "CTantiemeView",
                                               "CPadView"}));
    EXPECT_EQ(app.m_pRuntime->Templates()[0]->GetDocString(3), "Kestrane (*.kst)");
    EXPECT_EQ(app.m_pRuntime->Templates()[3]->GetDocString(3), "Osmerade (*.chg)");
    // Still used after ExitInstance: the exit empties the command table and unregisters the class,
    // but the runtime object stays as long as app holds it.
    XCadRuntime* cad = app.m_pRuntime->Cad();
    EXPECT_NE(cad->Commands().Lookup("SELECT"), nullptr);
    EXPECT_NE(cad->Commands().Lookup("VIEW"), nullptr);
    EXPECT_NE(cad->Commands().Lookup("PageSetup"), nullptr);
    EXPECT_TRUE(XCadRuntime::IsDatabaseClassRegistered("OdDbDatabaseDoc"));
    app.ExitInstance();
    EXPECT_FALSE(XCadRuntime::IsDatabaseClassRegistered("OdDbDatabaseDoc"));
    EXPECT_EQ(cad->Commands().Count(), 0u);
}

TEST_F(StartupTest, TheAssociatedCodeDialogGetsItsCodeList) {
    // The hook belongs to the class, not to one application, so an earlier start may have left it
    // set. It is cleared to make sure this start installs it.
    CDialogCodesAssocies::InstalledHooks().chooseCodes = nullptr;
    CKestApp app;
    ASSERT_TRUE(Start(app, m_site));
    EXPECT_TRUE(CDialogCodesAssocies::InstalledHooks().chooseCodes);
    app.ExitInstance();
}

TEST_F(StartupTest, DgnModeRegistersNoDwgCommand) {
    CKestApp app;
    ASSERT_TRUE(Start(app, "/dgn " + m_site));
    EXPECT_EQ(app.m_pRuntime->Cad()->Commands().Count(), 0u);
    EXPECT_TRUE(XCadRuntime::IsDatabaseClassRegistered("OdDgDatabaseDoc"));
    EXPECT_FALSE(XCadRuntime::IsDatabaseClassRegistered("OdDbDatabaseDoc"));
    app.ExitInstance();
    EXPECT_FALSE(XCadRuntime::IsDatabaseClassRegistered("OdDgDatabaseDoc"));
    // The mode chosen on the command line is kept for the next start.
    std::string stored;
    // The default is empty, so a missing entry could not pass for the stored 1.
    ReadKeyString(".\\Initialisation\\DGN\\ConfigurationDGN", stored, 16, "");
    EXPECT_EQ(stored, "1");
}

// On a fresh machine the start-up makes the folders the program writes into:
// without them the first filed point could not be backed up.
TEST_F(StartupTest, AFirstStartMakesTheFoldersTheProgramWritesInto) {
    // Checked first, because a folder that was already there would make the checks below
    // meaningless.
    ASSERT_FALSE(fs::exists(m_program / "sauve"));
    CKestApp app;
    ASSERT_TRUE(Start(app, m_site));
    // The stored path ends with a slash.
    EXPECT_EQ(app.GetOptions().m_strBackupChemin, (m_program / "sauve").string() + "/");
    EXPECT_TRUE(fs::is_directory(m_program / "sauve"));
    EXPECT_TRUE(fs::is_directory(m_program / "etc"));
    EXPECT_TRUE(fs::is_directory(GetPilotePath()));
    EXPECT_EQ(app.ExitInstance(), 0);
}

TEST_F(StartupTest, MissingArrowEndsTheStartButTheSettingsReadAreWritten) {
    // One missing picture out of the six is enough to end the start.
    fs::remove(m_program / "Symb" / "view" / "flimpZhaut.bmp");
    CKestApp app;
    EXPECT_FALSE(Start(app, m_site));
    EXPECT_TRUE(Shown("Impossible d'initialiser le module d'implantation"));
    EXPECT_EQ(app.GetCurrentDocument(), nullptr);
    app.ExitInstance();
    std::string stored;
    // The return value tells whether the entry exists. It is there because this start failed after
    // the settings were read, so ExitInstance had them to write.
    EXPECT_TRUE(ReadKeyString(".\\Initialisation\\Dessin\\DialogueOuverture", stored, 16, ""));
    EXPECT_FALSE(XCadRuntime::IsDatabaseClassRegistered("OdDbDatabaseDoc"));
}

TEST_F(StartupTest, NoIconFolderEndsTheStartAndWritesNothing) {
    // Neither the cache folder nor the temporary folder can hold one.
    const fs::path blocker = m_dir / "not-a-folder";
    // A plain file: no folder can be made beneath it, whatever the user's rights.
    std::ofstream(blocker) << "x";
    const char* savedTmp = std::getenv("TMPDIR");
    // Copied before setenv, which may invalidate the text getenv returned; afterwards savedTmp
    // serves just to tell whether the variable was set.
    const std::string tmp = savedTmp ? savedTmp : "";
    setenv("XDG_CACHE_HOME", (blocker / "cache").c_str(), 1);
    setenv("TMPDIR", (blocker / "tmp").c_str(), 1);
    CKestApp app;
    const bool started = Start(app, m_site);
    // The variable holds for the whole process, so it is put back for later tests, and removed
    // again if it was absent, which is not the same as empty.
    if (savedTmp)
        setenv("TMPDIR", tmp.c_str(), 1);
    else
        unsetenv("TMPDIR");
    EXPECT_FALSE(started);
    EXPECT_TRUE(
        Shown("Répertoire local d'applications et répertoire temporaire introuvable, l'application ne "
              "peut continuer."));
    app.ExitInstance();
    std::string stored;
    // Here the start ended before the settings were read, so the exit has none to write, unlike
    // the missing arrow above.
    EXPECT_FALSE(ReadKeyString(".\\Initialisation\\Dessin\\DialogueOuverture", stored, 16, ""));
}

TEST_F(StartupTest, NoUsersFileNoOperatorQuestion) {
    CKestApp app;
    bool asked = false;
    // Would count as declining, but without a users.ini in the program folder it must not be
    // called.
    app.m_userLoginDialog = [&](const std::vector<std::string>&, const std::string&) {
        asked = true;
        return std::optional<std::string>();
    };
    ASSERT_TRUE(Start(app, m_site));
    EXPECT_FALSE(asked);
    EXPECT_TRUE(m_messages.empty());
    app.ExitInstance();
}

TEST_F(StartupTest, DecliningTheOperatorAsksAndNoEndsTheStart) {
    // Carriage returns must be stripped from the names, and the final line end must not add an
    // empty one.
    std::ofstream(m_program / "users.ini") << "Dupont\r\nMartin\r\n";
    CKestApp app;
    int logins = 0;
    app.m_userLoginDialog = [&](const std::vector<std::string>& names, const std::string&) {
        ++logins;
        EXPECT_EQ(names, (std::vector<std::string>{"Dupont", "Martin"}));
        return std::optional<std::string>();
    };
    m_answer = 7; // No
    EXPECT_FALSE(Start(app, m_site));
    // Declining brings the question box, and No ends the start there without a second login.
    EXPECT_EQ(logins, 1);
    EXPECT_TRUE(Shown("Vous devez obligatoirement sélectionner un utilisateur, Voulez-vous continuer?"));
    EXPECT_EQ(app.GetCurrentDocument(), nullptr);
    app.ExitInstance();
}

TEST_F(StartupTest, YesAsksForTheOperatorAgain) {
    std::ofstream(m_program / "users.ini") << "Dupont\n";
    CKestApp app;
    int logins = 0;
    app.m_userLoginDialog = [&](const std::vector<std::string>&, const std::string&) {
        // Declines the first time and picks a name the second. The Yes in between leads back to
        // the login dialog, hence two logins.
        return ++logins == 1 ? std::optional<std::string>() : std::optional<std::string>("Dupont");
    };
    m_answer = 6; // Yes
    ASSERT_TRUE(Start(app, m_site));
    EXPECT_EQ(logins, 2);
    EXPECT_EQ(app.GetOperatorNames(), "Dupont");
    ASSERT_NE(app.GetCurrentDocument(), nullptr);
    app.ExitInstance();
}

TEST_F(StartupTest, VanishedRecentSiteBringsTheDialogBackAndQuitEnds) {
    m_script = {{CFichierSwitchDlg::kIdRecent, (m_dir / "gone.kst").string()}};
    CKestApp app;
    // Quitting from the dialog is not a failed start: InitInstance returns true and
    // m_bQuitRequested carries the wish to leave.
    ASSERT_TRUE(Start(app, ""));
    EXPECT_EQ(m_dialogs, 2); // the recent site, then QUITTER
    EXPECT_TRUE(app.m_pRuntime->m_bQuitRequested);
    EXPECT_EQ(app.GetCurrentDocument(), nullptr);
    app.ExitInstance();
}

TEST_F(StartupTest, RecentSitePickedOpensIt) {
    m_script = {{CFichierSwitchDlg::kIdRecent, m_site}};
    CKestApp app;
    ASSERT_TRUE(Start(app, ""));
    EXPECT_EQ(m_dialogs, 1);
    ASSERT_NE(app.GetCurrentDocument(), nullptr);
    EXPECT_EQ(app.GetCurrentDocument()->GetPathName(), m_site);
    EXPECT_FALSE(app.m_pRuntime->m_bQuitRequested);
    app.ExitInstance();
    // The site is the first recent one at the next start.
    XRecentFileList recent;
    // Read into a new list after the exit, so the site must come from the stored settings and not
    // from the application's memory.
    recent.ReadList();
    ASSERT_EQ(recent.GetSize(), 1u);
    EXPECT_EQ(recent[0], m_site);
}

TEST_F(StartupTest, CreateAndOpenButtonsRunFileNewAndFileOpen) {
    const std::string created = (m_dir / "Neuf.kst").string();
    {
        m_script = {{CFichierSwitchDlg::kIdCreate, ""}};
        CKestApp app;
        // Made here so that the file dialog can be scripted before the start. Start keeps an
        // existing runtime and replaces just its start dialog.
        app.m_pRuntime = std::make_shared<XAppRuntime>();
        app.m_pRuntime->m_newFileDialog = [&] { return std::optional<std::string>(created); };
        app.m_strOperateurs = "Dupont";
        ASSERT_TRUE(Start(app, ""));
        EXPECT_EQ(m_dialogs, 1);
        ASSERT_NE(app.GetCurrentDocument(), nullptr);
        EXPECT_EQ(app.GetCurrentDocument()->GetPathName(), created);
        ASSERT_NE(app.GetCurrentDocument()->m_pCurStatistique, nullptr);
        // The operator set on the application before the start is recorded as the user in the new
        // site's statistics.
        EXPECT_EQ(app.GetCurrentDocument()->m_pCurStatistique->m_strUser, "Dupont");
        app.ExitInstance();
    }
    // Open: the file dialog's Cancel brings the start dialog back.
    m_dialogs = 0;
    m_script = {{CFichierSwitchDlg::kIdOpen, ""}, {CFichierSwitchDlg::kIdOpen, ""}};
    CKestApp app;
    app.m_pRuntime = std::make_shared<XAppRuntime>();
    int asked = 0;
    app.m_pRuntime->m_openFileDialog = [&] {
        // The first call stands for Cancel and uses up the first Open answer; the start dialog
        // returns, and the second Open gets the site. That makes two start dialogs.
        return ++asked == 1 ? std::optional<std::string>() : std::optional<std::string>(m_site);
    };
    ASSERT_TRUE(Start(app, ""));
    EXPECT_EQ(m_dialogs, 2);
    ASSERT_NE(app.GetCurrentDocument(), nullptr);
    EXPECT_EQ(app.GetCurrentDocument()->GetPathName(), m_site);
    app.ExitInstance();
}

// Qt loads every image plugin it has (TIFF, WebP, JPEG... and their
// libraries) to read one PNG or BMP of its own unless told the format: the
// first window's pictures, its menu bar's and its tool bars' included, need
// none of them.
TEST_F(StartupTest, TheFirstWindowLoadsNoImagePlugin) {
    // A plugin loaded by an earlier test would still count as loaded, and this start could not be
    // told apart from that one.
    if (kst::test::ImagePluginsLoaded()) GTEST_SKIP() << "image plugins loaded before this test";
    CKestApp app;
    ASSERT_TRUE(Start(app, ""));
    EXPECT_EQ(m_dialogs, 1);
    EXPECT_FALSE(kst::test::ImagePluginsLoaded());
    app.ExitInstance();
}

// What each category of the ribbon holds: its name and its buttons' commands.
std::vector<std::pair<std::string, std::vector<std::uint32_t>>> RibbonContents(const platform::Ribbon& ribbon) {
    std::vector<std::pair<std::string, std::vector<std::uint32_t>>> contents;
    for (int i = 0; i < ribbon.CategoryCount(); ++i) {
        std::vector<std::uint32_t> commands;
        // Buttons are gathered across the panels in order. A category whose panels are not filled
        // yet gives an empty list, which the test below relies on, while a button that merely
        // changes panel without changing order does not show.
        for (const platform::RibbonPanel* panel : ribbon.Category(i)->Panels())
            for (const platform::RibbonButton* b : panel->Buttons())
                commands.push_back(b->CommandId());
        contents.emplace_back(ribbon.Category(i)->Name().toStdString(), std::move(commands));
    }
    return contents;
}

// While the start dialog is up the ribbon has all its tabs and only the
// panels it shows; once the dialog is answered it holds what a ribbon built
// at once holds.
TEST_F(StartupTest, TheRibbonsPanelsWaitForTheStartDialogAndAreThenThoseOfARibbonBuiltAtOnce) {
    CKestApp app;
    app.m_pRuntime = std::make_shared<XAppRuntime>();
    std::vector<std::pair<std::string, std::vector<std::uint32_t>>> asked;
    // InitInstance is called directly further down, because the fixture's Start would replace this
    // callback with its script.
    app.m_pRuntime->m_startDialog = [&](std::string& path) {
        // Taken inside the callback, the one moment when the dialog is up and the ribbon is still
        // partly filled.
        asked = RibbonContents(*app.m_pRuntime->MainFrame()->Ribbon());
        path = m_site;
        return CFichierSwitchDlg::kIdRecent;
    };
    ASSERT_TRUE(app.InitInstance(""));
    ASSERT_NE(app.GetCurrentDocument(), nullptr);
    platform::Ribbon& ribbon = *app.m_pRuntime->MainFrame()->Ribbon();
    const auto started = RibbonContents(ribbon);
    app.m_pRuntime->MainFrame()->RebuildRibbon();
    EXPECT_EQ(started, RibbonContents(ribbon));

    ASSERT_EQ(asked.size(), started.size());
    std::size_t waiting = 0;
    for (std::size_t i = 0; i < asked.size(); ++i) {
        EXPECT_EQ(asked[i].first, started[i].first);
        // A tab is either still empty or already complete; a half-filled one fails the comparison.
        // A tab that stays empty after the start is not counted as waiting.
        if (asked[i].second.empty() && !started[i].second.empty()) ++waiting;
        else EXPECT_EQ(asked[i].second, started[i].second) << asked[i].first;
    }
    // Without this the test would also pass if nothing were put off.
    EXPECT_GT(waiting, 5u);
    app.ExitInstance();
}

TEST_F(StartupTest, CancelLeavesNoSiteAndDialogOffShowsNothing) {
    // Answer 2 is Cancel. Unlike a site that cannot be opened, it does not bring the dialog back.
    m_script = {{2, ""}};
    {
        CKestApp app;
        ASSERT_TRUE(Start(app, ""));
        EXPECT_EQ(m_dialogs, 1);
        EXPECT_EQ(app.GetCurrentDocument(), nullptr);
        app.ExitInstance();
    }
    // Written after the first application has ended, since its exit writes this same entry and
    // would overwrite the 0.
    WriteKeyString(".\\Initialisation\\Dessin\\DialogueOuverture", "0");
    CKestApp app;
    ASSERT_TRUE(Start(app, ""));
    // Still the one dialog of the first half: the second start added none.
    EXPECT_EQ(m_dialogs, 1);
    app.ExitInstance();
}

TEST_F(StartupTest, ClosingTheWindowAsksForAModifiedSite) {
    CKestApp app;
    ASSERT_TRUE(Start(app, m_site));
    CKestDoc* doc = app.GetCurrentDocument();
    ASSERT_NE(doc, nullptr);
    // An unmodified site would close without a question.
    doc->MarkDataModified();
    m_answer = 2; // Cancel: the site and the window stay
    EXPECT_FALSE(app.m_pRuntime->MainFrame()->close());
    EXPECT_FALSE(m_messages.empty());
    EXPECT_EQ(app.GetCurrentDocument(), doc);
    m_answer = 7; // No: given up unsaved
    EXPECT_TRUE(app.m_pRuntime->MainFrame()->close());
    EXPECT_EQ(app.GetCurrentDocument(), nullptr);
    app.ExitInstance();
    // Closed while no loop ran: a loop started later (a dialog's) still
    // runs until it is ended, not at once.
    bool ran = false;
    QEventLoop loop;
    QTimer::singleShot(20, &loop, [&] {
        ran = true;
        loop.quit();
    });
    // Ends the loop after thirty seconds at the latest, so a failure shows as ran being false and
    // not as a hang. Both timers are tied to loop and die with it.
    QTimer::singleShot(30000, &loop, [&] { loop.quit(); });
    loop.exec();
    EXPECT_TRUE(ran);
}

TEST_F(StartupTest, IdleWorkAsksTheReactorsThenTheFrameworkThenTheReports) {
    CKestApp app;
    ASSERT_TRUE(Start(app, m_site));
    struct Counting : XAppReactor {
        int calls = 0;
        CKestApp* app = nullptr;
        Counting* added = nullptr;
        void OnIdle() override {
            ++calls;
            // A reactor added during the walk hears of the same idle time.
            if (added) {
                app->AddAppReactor(added);
                // Cleared so that second is added once, not at each idle call.
                added = nullptr;
            }
        }
    } first, second;
    first.app = &app;
    first.added = &second;
    app.AddAppReactor(&first);
    int reports = 0;
    bool frameworkBusy = true;
    // True means that more idle time is wanted, and it holds the reports back.
    app.m_pRuntime->m_frameworkIdle = [&](int) { return frameworkBusy; };
    // Returns true on the first call and false on the second, which is why OnIdle(1) asks for more
    // time and OnIdle(2) does not.
    app.m_pRuntime->m_reportIdleStep = [&] { return ++reports < 2; };

    EXPECT_TRUE(app.OnIdle(0));
    EXPECT_EQ(first.calls, 1);
    EXPECT_EQ(second.calls, 1);
    EXPECT_EQ(reports, 0); // the framework still wants time: no report yet
    frameworkBusy = false;
    EXPECT_TRUE(app.OnIdle(1));
    EXPECT_FALSE(app.OnIdle(2));
    EXPECT_EQ(reports, 2);
    // The reactors are registered by address and, being declared after app, are destroyed before
    // it, so they must be taken off first.
    app.RemoveAppReactor(&first);
    app.RemoveAppReactor(&second);
    app.ExitInstance();
}

TEST_F(StartupTest, ProgressShowsTextAndPercentAndEscapeYesBreaks) {
    CKestApp app;
    ASSERT_TRUE(Start(app, m_site));
    XCadRuntime* cad = app.m_pRuntime->Cad();
    XProgressMeter* meter = cad->NewProgressMeter();
    ASSERT_NE(meter, nullptr);
    meter->Start("Chargement");
    // With four steps one step is 25 percent, and the count is shown before it is raised: the
    // first step shows 0 and the second 25.
    meter->SetLimit(4);
    meter->MeterProgress();
    EXPECT_EQ(app.m_pRuntime->MainFrame()->PaneText(0), "Chargement 0");

    CMainFrame* frame = app.m_pRuntime->MainFrame();
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier);
    // The key does not interrupt by itself; the question is put by the next MeterProgress, so
    // m_answer can still be set after the event is sent.
    QCoreApplication::sendEvent(frame, &release);
    m_answer = 7;
    meter->MeterProgress(); // No: goes on
    EXPECT_EQ(frame->PaneText(0), "Chargement 25");
    QCoreApplication::sendEvent(frame, &release);
    m_answer = 6;
    // A Yes leaves the step as an exception, so the work that reports the progress is unwound.
    EXPECT_THROW(meter->MeterProgress(), XUserBreak);
    EXPECT_TRUE(Shown("Voulez-vous vraiment interrompre\nChargement ?"));
    app.ExitInstance();
}

} // namespace

namespace {

// A command posted to a document's drawing view finds the view in its
// sub-window and runs there once the events turn.
TEST_F(StartupTest, ACommandPostedToTheDrawingViewReachesIt) {
    CKestApp app;
    ASSERT_TRUE(Start(app, m_site + " /dwg"));
    CKestDoc* doc = app.GetCurrentDocument();
    ASSERT_NE(doc, nullptr);
    EXPECT_FALSE(app.PostViewCommand(*doc, {"CDwgViewer"}, 6050)); // no drawing view yet
    ASSERT_TRUE(app.OpenViewOfClass("CDwgViewer"));
    // The view now open is the DWG one, so a list naming another class finds no target. In the
    // next call one matching name is enough.
    EXPECT_FALSE(app.PostViewCommand(*doc, {"CDgnViewer"}, 6050));
    EXPECT_TRUE(app.PostViewCommand(*doc, {"CDwgViewer", "CDgnViewer"}, 6050));
    // Posting just queues the command; the events are turned here, while the view still exists.
    QCoreApplication::processEvents();
    EXPECT_EQ(app.ExitInstance(), 0);
}

} // namespace

namespace {

// One click on a recent site chooses it, as the dialog's caption says.
TEST_F(StartupTest, OneClickOnARecentSiteChoosesIt) {
    XRecentFileList recent;
    recent.Add((m_dir / "Ancien.kst").string());
    // The newest entry goes to the front, so the site becomes item 0 and Ancien.kst item 1, the
    // one clicked below.
    recent.Add(m_site);
    std::string chosen;
    CFichierSwitchDlg dialog(&chosen, &recent);
    ASSERT_TRUE(dialog.Create());
    auto* list = dynamic_cast<QListWidget*>(dialog.GetDlgItem(CFichierSwitchDlg::kIdRecent));
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->count(), 2);
    // A value the click cannot give, so the result checked afterwards must come from the click.
    dialog.setResult(-1);
    emit list->itemClicked(list->item(1));
    EXPECT_EQ(dialog.result(), CFichierSwitchDlg::kIdRecent);
    EXPECT_EQ(chosen, (m_dir / "Ancien.kst").string());
}

} // namespace

TEST_F(StartupTest, TheTouchLayoutSetsTheScrollBarsOnceAndTheStoredSizeSizesThem) {
    const std::string height = "Control Panel\\Desktop\\WindowMetrics\\ScrollHeight";
    const std::string width = "Control Panel\\Desktop\\WindowMetrics\\ScrollWidth";
    const std::string marker = ".\\Initialisation\\Desktop\\scrollSize";
    const auto startedThickness = [this] {
        CKestApp app;
        EXPECT_TRUE(Start(app, m_site));
        // Measured on a new scroll bar while the application is running, before ExitInstance.
        const int thickness = QScrollBar(Qt::Vertical).sizeHint().width();
        EXPECT_EQ(app.ExitInstance(), 0);
        return thickness;
    };
    const auto stored = [](const std::string& path) {
        std::string text;
        // The default text tells an entry never written from one stored empty.
        ReadKeyString(path, text, 256, "<missing>");
        return text;
    };

    const int own = startedThickness(); // the ordinary layout sets nothing
    EXPECT_EQ(stored(height), "<missing>");
    EXPECT_EQ(stored(marker), "<missing>");
    // The bar's own thickness depends on the style; were it 28 already, the checks below could not
    // show that the stored size was applied.
    EXPECT_NE(own, 28);

    // The layout flag outlives the test, so a destructor turns it off again on whatever path the
    // test is left.
    struct LargeFont {
        LargeFont() { SetLargeFontLayout(true); }
        ~LargeFont() { SetLargeFontLayout(false); }
    } largeFont;
    EXPECT_EQ(startedThickness(), 28);
    // The size is stored as minus fifteen times the pixels: 28 gives -420, and the -300 written
    // below gives 20.
    EXPECT_EQ(stored(height), "-420");
    EXPECT_EQ(stored(width), "-420");
    EXPECT_EQ(stored(marker), "1");

    // Once set, the size is the user's: a second start writes nothing.
    WriteKeyString(height, "-300");
    // The width entry still says -420, so the 20 shows that the thickness follows ScrollHeight.
    EXPECT_EQ(startedThickness(), 20);
    EXPECT_EQ(stored(height), "-300");
    EXPECT_EQ(stored(width), "-420");

    // A size the dialog could not have written is not applied.
    WriteKeyString(height, "-15000");
    // -15000 would be 1000 pixels. It is refused, and the bar returns to its own size, not to the
    // 28 of the width entry.
    EXPECT_EQ(startedThickness(), own);
}
