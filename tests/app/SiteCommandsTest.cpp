// The application's site commands as the user reaches them: File New naming
// the site in the working folder, File Open listing it, Close, reading the
// site again from its file, and when each of them can be clicked.
#include "app/XCadApp.h"
#include "frame/CMainFrame.h"
#include "instruments/CLinkThread.h"
#include "platform/gui/Commands.h"
#include "platform/gui/Controls.h"
#include "platform/gui/FrameView.h"
#include "settings/SettingsStore.h"
#include "settings/XCommandRegistry.h"
#include "tests/app/StartupFixture.h"
#include "ui/DialogScaling.h"
#include "ui/GModalDialog.h"
#include "ui/services/CFileNewDialog.h"
#include "ui/services/CFileOpenDialog.h"

#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTimer>

#include <ctime>
#include <functional>

namespace {

// Starts the application with or without a site, sends command ids to the main frame, then checks
// the current document, the open views and the message boxes collected in m_messages. A dialog's
// handler has to be installed before the command is sent, since the command returns only once the
// dialog has closed. In the same way m_answer, the reply given to a message box, is set before the
// step that raises the question. Tests that end with a site still marked modified clear its two
// flags before ExitInstance.
constexpr int kIdCancel = 2;
constexpr int kIdYes = 6;
constexpr int kIdNo = 7;

// Goes straight to the dialog's OnCommand with a null control, so no mouse event takes part. The
// call is synchronous: whatever the click causes has happened when it returns.
void Click(platform::Dialog& dialog, int id) {
    dialog.OnCommand(platform::MakeCommand(id, platform::kNotifyClicked), nullptr);
}

// A view of its own that takes "Module linéaire" while it holds it.
class LinearModuleView : public QWidget, public platform::CommandTarget {
public:
    // Returning false is what lets the frame go on to its own handling of the command; returning
    // true ends it here.
    bool OnCommand(std::uint32_t wParam, QWidget*) override {
        if (!holds || platform::CommandId(wParam) != 34818) return false;
        ++taken;
        return true;
    }
    // Cleared by the test to let the command through while the view stays open and active.
    bool holds = true;
    // Counts only the commands kept: the refusal returns before the increment.
    int taken = 0;
};

class SiteCommandsTest : public StartupTest {
protected:
    void SetUp() override { ResumeModalLoops(); }
    // Needs a started application, as it reaches the frame through the runtime. The result says
    // whether the command was handled, not whether it changed something: a close cancelled by the
    // user still gives true.
    bool Send(CKestApp& app, std::uint32_t id) {
        return app.m_pRuntime->MainFrame()->OnCommand(platform::MakeCommand(id, platform::kNotifyClicked),
                                                      nullptr);
    }
    // Asks about a command without running it, so availability can be checked with no dialog
    // opening.
    bool Answered(CKestApp& app, std::uint32_t id) {
        return app.m_pRuntime->MainFrame()->IsCommandAnswered(id);
    }
    // Child windows whose widget is not a FrameView are skipped. Comparing the whole list
    // therefore checks the number of views and their order as well as their classes.
    std::vector<std::string> Views(CKestApp& app) {
        std::vector<std::string> views;
        for (QMdiSubWindow* child : app.m_pRuntime->MainFrame()->MdiArea()->subWindowList())
            if (const auto* view = dynamic_cast<const platform::FrameView*>(child->widget()))
                views.push_back(view->ViewClassName());
        return views;
    }
    // The local date, such as 2026-03-14: ten characters and the terminator, within the 16 bytes
    // of the buffer.
    std::string Today() {
        const std::time_t now = std::time(nullptr);
        char day[16];
        std::strftime(day, sizeof day, "%Y-%m-%d", std::localtime(&now));
        return day;
    }

    // Only a path: the folder does not exist until a test creates it.
    fs::path m_work = m_dir / "travail";
};

TEST_F(SiteCommandsTest, NewNamesTheSiteInTheWorkingFolderAndRecordsItsOperators) {
    fs::create_directories(m_work);
    // The slash is added on purpose; the next check shows the setting comes back without it.
    ASSERT_TRUE(XCadApp::SetWorkingPath(m_work.string() + "/"));
    EXPECT_EQ(XCadApp::GetWorkingPath(), m_work.string()) << "the setting loses its final /";
    // Stands in advance under the name that "a/b" will turn into, so that accepting the name
    // raises the replace question.
    std::ofstream(m_work / "a-b.kst") << "old";
    CKestApp app;
    // Expected again below as the user of the new site's statistics record, in one piece and not
    // split at the slash.
    app.m_strOperateurs = "Dupont/Martin";
    ASSERT_TRUE(Start(app, m_site));
    CKestDoc* old = app.GetCurrentDocument();
    ASSERT_NE(old, nullptr);

    bool seen = false;
    std::string proposed;
    // Runs when the command below opens the dialog; seen tells whether it ever did.
    AnswerModal<CFileNewDialog>(
        [&](CFileNewDialog& dialog) {
            QWidget* name = dialog.GetDlgItem(CFileNewDialog::kNameId);
            proposed = platform::ControlText(name).toStdString();
            // The empty name is refused with the first message and the dialog stays open, which is
            // why the same handler can go on to type a second name.
            platform::SetControlText(name, "");
            Click(dialog, platform::kIdOk);
            // A slash would name a subfolder; it is turned into a dash, so "a/b" gives a-b.kst for
            // the site and a-b.log for its report.
            platform::SetControlText(name, "a/b");
            m_answer = kIdYes; // replace the file there
            Click(dialog, platform::kIdOk);
        },
        &seen);
    EXPECT_TRUE(Send(app, 57600));
    ASSERT_TRUE(seen);
    EXPECT_EQ(proposed, "Job-" + Today());
    // Exactly two, in the order of the two clicks: the refusal of the empty name, then the
    // question about the existing file.
    ASSERT_EQ(m_messages.size(), 2u);
    EXPECT_EQ(m_messages[0], "Vous devez saisir un nom");
    EXPECT_EQ(m_messages[1], "Le fichier existe déjà voulez-vous le remplacer?");

    CKestDoc* doc = app.GetCurrentDocument();
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(doc->GetPathName(), (m_work / "a-b.kst").string());
    EXPECT_EQ(doc->m_szReportFile, (m_work / "a-b.log").string());
    ASSERT_EQ(doc->m_arrStatistiques.GetCount(), 1);
    EXPECT_EQ(doc->m_pCurStatistique, doc->m_arrStatistiques[0]);
    EXPECT_EQ(doc->m_pCurStatistique->m_strUser, "Dupont/Martin");
    EXPECT_EQ(Views(app), std::vector<std::string>{"CDwgViewer"}) << "a new site opens on its drawing";
    EXPECT_FALSE(doc->IsModified()) << "no information was asked";
    app.ExitInstance();
}

TEST_F(SiteCommandsTest, AWorkingFolderThatIsMissingIsSaidAndTheSystemDialogAsks) {
    // Never created. The setting still accepts it, so it is the New command that finds the folder
    // missing.
    const fs::path missing = m_dir / "absent";
    ASSERT_TRUE(XCadApp::SetWorkingPath(missing.string()));
    CKestApp app;
    ASSERT_TRUE(Start(app, m_site));
    CKestDoc* old = app.GetCurrentDocument();
    bool seen = false;
    // After the message the command falls back on Qt's file dialog, which is rejected here to show
    // that giving up there keeps the open site.
    AnswerModal<QFileDialog>([](QFileDialog& dialog) { dialog.reject(); }, &seen);
    Send(app, 57600);
    EXPECT_TRUE(seen);
    ASSERT_EQ(m_messages.size(), 1u);
    EXPECT_EQ(m_messages[0], "Votre répertoire de travail " + missing.string() + " n'est pas valide");
    EXPECT_EQ(app.GetCurrentDocument(), old) << "cancelled: the site stays";
    EXPECT_EQ(Views(app).size(), 1u);
    app.ExitInstance();
}

TEST_F(SiteCommandsTest, OpenListsTheSitesOfTheWorkingFolder) {
    fs::create_directories(m_work);
    ASSERT_TRUE(XCadApp::SetWorkingPath(m_work.string()));
    fs::copy_file(m_site, m_work / "b.kst");
    // A file with another extension, which must stay out of the list: the count expected below is
    // 1, for b.kst alone.
    std::ofstream(m_work / "c.txt") << "not a site";
    CKestApp app;
    ASSERT_TRUE(Start(app, m_site));
    bool seen = false;
    std::string title;
    int listed = 0;
    AnswerModal<CFileOpenDialog>(
        [&](CFileOpenDialog& dialog) {
            title = platform::ControlText(dialog.GetDlgItem(CFileOpenDialog::kPromptId)).toStdString();
            listed = dialog.FileList()->count();
            // The handler ends with this choice and clicks no OK; row 0 can only be b.kst, and
            // that site is open once the command returns.
            dialog.FileList()->setCurrentRow(0);
        },
        &seen);
    Send(app, 57601);
    ASSERT_TRUE(seen);
    EXPECT_EQ(title, "Sélectionnez le chantier en cliquant dans la liste");
    EXPECT_EQ(listed, 1);
    ASSERT_NE(app.GetCurrentDocument(), nullptr);
    EXPECT_EQ(app.GetCurrentDocument()->GetPathName(), (m_work / "b.kst").string());
    // A site read from a file opens on this view in the normal layout, while a newly created one
    // opens on CDwgViewer.
    EXPECT_EQ(Views(app), std::vector<std::string>{"CCarnetView"});
    app.ExitInstance();
}

// The site information of a new site, only when the settings ask for it.
TEST_F(SiteCommandsTest, NewAsksTheSiteInformationWhenConfigured) {
    for (const char* configure : {"0", "1"}) {
        SCOPED_TRACE(configure);
        // Written before the application is built, so each pass starts with its own value.
        WriteKeyString(".\\Initialisation\\Dossier\\bConfigure", configure);
        CKestApp app;
        // Made here, before Start, so that both dialog hooks are already in place during start-up.
        app.m_pRuntime = std::make_shared<XAppRuntime>();
        const std::string created = (m_dir / "Neuf.kst").string();
        app.m_pRuntime->m_newFileDialog = [&] { return std::optional<std::string>(created); };
        int shown = 0;
        // Counts the call and answers OK, since the incremented count is above zero.
        app.m_pRuntime->m_siteInfoDialog = [&](CKestDoc&) { return ++shown > 0; };
        ASSERT_TRUE(Start(app, ""));
        app.m_pRuntime->OnFileNew(app);
        ASSERT_NE(app.GetCurrentDocument(), nullptr);
        EXPECT_EQ(shown, configure[0] == '1' ? 1 : 0);
        EXPECT_EQ(app.GetCurrentDocument()->IsModified(), shown == 1) << "OK marks the site modified";
        EXPECT_EQ(app.GetCurrentDocument()->m_bDataModified, shown == 1);
        // Both flags are cleared so that leaving the application finds no change to ask about.
        app.GetCurrentDocument()->SetModifiedFlag(false);
        app.GetCurrentDocument()->m_bDataModified = false;
        app.ExitInstance();
    }
}

TEST_F(SiteCommandsTest, CloseAsksForAModifiedSiteAndLeavesNothingToClose) {
    CKestApp app;
    ASSERT_TRUE(Start(app, m_site));
    CKestDoc* doc = app.GetCurrentDocument();
    ASSERT_NE(doc, nullptr);
    // Adds a view to the first one, so the cancelled close has several to keep and the real one
    // several to remove.
    ASSERT_TRUE(app.OpenCalculView());
    const std::vector<std::string> views = Views(app);
    doc->MarkDataModified();
    EXPECT_TRUE(Answered(app, 6081));
    // Cancel must leave the document, the same object, and its views as they were.
    m_answer = kIdCancel;
    EXPECT_TRUE(Send(app, 6081));
    EXPECT_EQ(m_messages.size(), 1u) << "the save question";
    EXPECT_EQ(app.GetCurrentDocument(), doc);
    EXPECT_EQ(Views(app), views);
    // No gives up the changes and lets the close go through, leaving no document and no view.
    m_answer = kIdNo;
    EXPECT_TRUE(Send(app, 6081));
    EXPECT_EQ(app.GetCurrentDocument(), nullptr);
    EXPECT_TRUE(Views(app).empty());
    EXPECT_EQ(app.m_pRuntime->MainFrame()->windowTitle().toStdString(), "KESTRANE: ");
    app.ExitInstance();
}

TEST_F(SiteCommandsTest, ReopeningReadsTheFileAgainUnlessTheSaveQuestionIsCancelled) {
    CKestApp app;
    ASSERT_TRUE(Start(app, m_site));
    ASSERT_NE(app.GetCurrentDocument(), nullptr);
    // Starting from no station, the count of 1 found below can only come from the file being read
    // again.
    ASSERT_EQ(app.GetCurrentDocument()->m_arrStations.GetCount(), 0);
    // The file changes on disk beneath the unmodified site.
    SaveSmallSite(m_site);
    EXPECT_TRUE(Send(app, 32915));
    // The pointer is fetched after the command, because the reading may have put another document
    // in place.
    CKestDoc* doc = app.GetCurrentDocument();
    ASSERT_NE(doc, nullptr);
    // The streamed text is evaluated only when the check fails, so front() is never called on an
    // empty list.
    EXPECT_TRUE(m_messages.empty()) << m_messages.front();
    ASSERT_EQ(doc->m_arrStations.GetCount(), 1);
    EXPECT_EQ(doc->m_arrStations[0]->m_strNumSt, "S1");

    // Modified and cancelled at the save question: the site and its views stay.
    ASSERT_TRUE(app.OpenCalculView());
    const std::vector<std::string> views = Views(app);
    // Exists in memory only: the site now has 2 stations against 1 in the file, so a reading that
    // took place despite Cancel would show in the count.
    doc->InsertNewStation(1);
    doc->MarkDataModified();
    m_answer = kIdCancel;
    EXPECT_TRUE(Send(app, 32915));
    EXPECT_EQ(m_messages.size(), 1u);
    EXPECT_EQ(app.GetCurrentDocument(), doc);
    EXPECT_EQ(doc->m_arrStations.GetCount(), 2);
    EXPECT_EQ(Views(app), views);
    doc->SetModifiedFlag(false);
    doc->m_bDataModified = false;
    app.ExitInstance();
}

TEST_F(SiteCommandsTest, SiteCommandsFollowTheSiteAndItsInstrumentLink) {
    {
        CKestApp app;
        m_script = {{kIdCancel, ""}}; // the start dialog closed: no site
        ASSERT_TRUE(Start(app, ""));
        ASSERT_EQ(app.GetCurrentDocument(), nullptr);
        for (std::uint32_t id : {6081u, 32915u, 57603u, 34818u})
            EXPECT_FALSE(Answered(app, id)) << id << " without a site";
        for (std::uint32_t id : {57600u, 57601u})
            EXPECT_TRUE(Answered(app, id)) << id << " without a site";
        app.ExitInstance();
    }

    CKestApp withSite;
    ASSERT_TRUE(Start(withSite, m_site));
    CKestDoc* doc = withSite.GetCurrentDocument();
    ASSERT_NE(doc, nullptr);
    for (std::uint32_t id : {6081u, 32915u, 57603u, 57600u, 57601u, 34818u})
        EXPECT_TRUE(Answered(withSite, id)) << id << " with a site";
    // "Module linéaire" opens over the site; Cancel leaves its header alone.
    std::vector<unsigned> opened;
    // Answers the modal dialogs in the user's place and notes which template was opened. It
    // captures locals by reference and is set for the whole class, so it is taken out again right
    // after the command.
    GModalDialog::SetResponder([&](GModalDialog& d) {
        opened.push_back(d.TemplateId());
        return int(platform::kIdCancel);
    });
    doc->m_header.m_dFacteurEchelle = 0.9999;
    EXPECT_TRUE(Send(withSite, 34818));
    GModalDialog::SetResponder({});
    EXPECT_EQ(opened, std::vector<unsigned>{8613});
    EXPECT_EQ(doc->m_header.m_dFacteurEchelle, 0.9999);
    // A link running on the site: no other site replaces it meanwhile.
    CRecepThreadInfo link;
    // The document holding a link is enough to withhold New and Open. The thread is released
    // further down, before the link information it was built from goes out of scope.
    doc->m_pThreadInstrument = std::make_unique<CLinkThread>(link);
    for (std::uint32_t id : {57600u, 57601u})
        EXPECT_FALSE(Answered(withSite, id)) << id << " while the link runs";
    // The File menu keeps to the same rule.
    int asked = 0;
    withSite.m_pRuntime->m_newFileDialog = [&] {
        ++asked;
        return std::optional<std::string>();
    };
    // trigger() does nothing on a disabled action, so the hook's count staying at zero shows the
    // menu entry is held back too.
    withSite.m_pRuntime->MainFrame()->findChild<QAction*>("ID_FILE_NEW")->trigger();
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(withSite.GetCurrentDocument(), doc);
    // Saving replaces no site, so it stays available while the link runs.
    EXPECT_TRUE(Answered(withSite, 57603u));
    doc->m_pThreadInstrument.reset();
    // A site without a path has nothing to read again or to save under.
    doc->SetPathName("");
    for (std::uint32_t id : {32915u, 57603u})
        EXPECT_FALSE(Answered(withSite, id)) << id << " without a path";
    // Closing needs only a site, with or without a path.
    EXPECT_TRUE(Answered(withSite, 6081u));
    withSite.ExitInstance();
}

} // namespace

namespace {

// "Module linéaire" comes after the active view, which keeps what it takes;
// passed on, it opens over the site, and its OK marks the site's data.
TEST_F(SiteCommandsTest, TheLinearModuleIsAskedAfterTheActiveView) {
    CKestApp app;
    ASSERT_TRUE(Start(app, m_site));
    CKestDoc* doc = app.GetCurrentDocument();
    ASSERT_NE(doc, nullptr);
    CMainFrame& frame = *app.m_pRuntime->MainFrame();
    // Not deleted here: the MDI child takes ownership of the widget put into it.
    auto* view = new LinearModuleView;
    QMdiSubWindow* child = frame.MdiArea()->addSubWindow(view);
    child->show();
    frame.MdiArea()->setActiveSubWindow(child);
    // Lets the activation be carried out; the check that follows is a precondition, as another
    // active view would make the rest meaningless.
    QCoreApplication::processEvents();
    ASSERT_EQ(frame.MdiArea()->currentSubWindow(), child);
    std::vector<unsigned> opened;
    GModalDialog::SetResponder([&](GModalDialog& d) {
        opened.push_back(d.TemplateId());
        return int(platform::kIdOk);
    });
    EXPECT_TRUE(Send(app, 34818));
    // Handled by the view: the frame reports success, yet no dialog opens and the site's data
    // stays unmarked.
    EXPECT_EQ(view->taken, 1);
    EXPECT_TRUE(opened.empty());
    EXPECT_FALSE(doc->m_bDataModified);
    // The same view stays active but now refuses, so the second command reaches the frame and
    // taken stays at 1.
    view->holds = false;
    EXPECT_TRUE(Send(app, 34818));
    GModalDialog::SetResponder({});
    EXPECT_EQ(view->taken, 1);
    EXPECT_EQ(opened, std::vector<unsigned>{8613});
    EXPECT_TRUE(doc->m_bDataModified);
    doc->SetModifiedFlag(false);
    doc->m_bDataModified = false;
    child->close();
    app.ExitInstance();
}

TEST_F(SiteCommandsTest, TheLargeFontLayoutOpensTheSiteOnItsDrawing) {
    SetLargeFontLayout(true);
    CKestApp app;
    const bool started = Start(app, m_site);
    // The layout is shared by all the tests, so it is put back before the assertion, whose failure
    // would leave the test at once.
    SetLargeFontLayout(false);
    ASSERT_TRUE(started);
    ASSERT_NE(app.GetCurrentDocument(), nullptr);
    EXPECT_EQ(Views(app), std::vector<std::string>{"CDwgViewer"});
    app.ExitInstance();
}

} // namespace

// "Enregistrer" says in the status bar that the site and its drawing were
// written; a save that fails leaves the bar to its box.
TEST_F(SiteCommandsTest, SaveSaysTheSiteAndItsDrawingWereWritten) {
    CKestApp app;
    ASSERT_TRUE(Start(app, m_site));
    CKestDoc* doc = app.GetCurrentDocument();
    ASSERT_NE(doc, nullptr);
    CMainFrame& frame = *app.m_pRuntime->MainFrame();
    doc->MarkDataModified();
    // Emptied first, so the text read afterwards can only come from this save.
    frame.SetPaneText(CMainFrame::kMessagePane, "");
    ASSERT_TRUE(Answered(app, 57603));
    EXPECT_TRUE(Send(app, 57603));
    EXPECT_FALSE(doc->IsModified());
    EXPECT_EQ(frame.PaneText(CMainFrame::kMessagePane), "Chantier x.kst et son dessin enregistrés");
    app.ExitInstance();
}
