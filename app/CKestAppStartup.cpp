// The start-up sequence, the idle work and the shut-down of the application.
#include "app/CDataDictionary.h"
#include "app/CKestApp.h"
#include "app/CUserLoginDialog.h"

#include "app/XAppRuntime.h"
#include "app/XCadApp.h"
#include "app/XGlobalTexts.h"
#include "app/XScrollBarStyle.h"
#include "app/XStartupCommandLine.h"
#include "app/install/Install.h"
#include "document/CKestDoc.h"
#include "document/CKestDocDataSource.h"
#include "document/XAppServices.h"
#include "entities/XDisplaySettings.h"
#include "entities/ui/CBlockLookup.h"
#include "frame/CMainFrame.h"
#include "frame/ribbon/CUserProfileDictionary.h"
#include "frame/ribbon/RibbonCategoryRules.h"
#include "grids/ui/GridControls.h"
#include "instruments/StatusMessages.h"
#include "platform/gui/ImageFiles.h"
#include "platform/system/Folders.h"
#include "platform/text/Text.h"
#include "reports/ui/CPadView.h"
#include "settings/DisplaySections.h"
#include "settings/DocumentTypeRegistration.h"
#include "settings/ProgramFolders.h"
#include "settings/Texts.h"
#include "settings/XColourNames.h"
#include "settings/XFormatStore.h"
#include "settings/XGeneralOptions.h"
#include "ui/DialogScaling.h"
#include "ui/QtTranslations.h"
#include "ui/XMessageBox.h"
#include "ui/controls/BitmapRegistry.h"
#include "ui/controls/CustomControls.h"
#include "ui/controls/ThemeIcons.h"
#include "ui/controls/XBitmap.h"
#include "ui/services/RegFileImportCommand.h"

#include <QAbstractEventDispatcher>
#include <QAction>
#include <QApplication>
#include <QScreen>
#include <QTimer>

#include <clocale>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

namespace fs = std::filesystem;

namespace {

constexpr unsigned kMbError = 16;
constexpr unsigned kMbInformation = 64;
constexpr unsigned kMbYesNoQuestion = 36;
constexpr int kIdNo = 7;
constexpr std::int32_t kLargeFontScrollSize = -420; // 28 pixels

// "Quorvane/Bitmaps" below base, made when missing; empty when it cannot be.
std::string IconFolderBelow(const fs::path& base) {
    if (base.empty()) return {};
    std::error_code ec;
    const fs::path folder = base / "Quorvane" / "Bitmaps";
    if (fs::is_directory(folder, ec)) return folder.string();
    fs::create_directories(base, ec);
    if (!fs::is_directory(base / "Quorvane", ec) && !fs::create_directory(base / "Quorvane", ec)) return {};
    if (!fs::create_directory(folder, ec)) return {};
    return folder.string();
}

const char* const kArrowFiles[6] = {"view/flimpdroite.bmp", "view/flimpgauche.bmp", "view/flimpbas.bmp",
                                    "view/flimphaut.bmp",   "view/flimpZbas.bmp",   "view/flimpZhaut.bmp"};

} // namespace

void CKestApp::LoadRecentFromProfile(std::string gsModule, std::string command) {
    m_strRecentGs = std::move(gsModule);
    m_strRecentCommand = std::move(command);
}

bool XAppRuntime::LoadArrowImages() {
    const std::string symb = GetModulePath() + "Symb/";
    for (size_t i = 0; i < m_arrows.size(); ++i) {
        m_arrows[i] = platform::ReadImageFile(QString::fromStdString(symb + kArrowFiles[i]));
        if (m_arrows[i].isNull()) {
            for (QImage& image : m_arrows)
                image = QImage();
            return false;
        }
    }
    m_bArrowsLoaded = true;
    return true;
}

bool CKestApp::InitInstance(const std::string& commandLine) {
    if (!m_pRuntime) m_pRuntime = std::make_shared<XAppRuntime>();
    XAppRuntime& rt = *m_pRuntime;

    // 1. The Qt application, from the command line split at white space.
    if (!QApplication::instance()) {
        rt.m_args = SplitCommandLine(commandLine);
        rt.m_args.insert(rt.m_args.begin(), "kestrane");
        for (std::string& a : rt.m_args)
            rt.m_argv.push_back(a.data());
        rt.m_argv.push_back(nullptr);
        rt.m_argc = static_cast<int>(rt.m_args.size());
        // Nothing here draws with OpenGL, yet the X11 platform would load the
        // system's GL stack for every window (with a software renderer, some
        // 50 MB resident and the loader's time); a user's own choice stands.
        if (!qEnvironmentVariableIsSet("QT_XCB_GL_INTEGRATION")) qputenv("QT_XCB_GL_INTEGRATION", "none");
        rt.m_pQtApp = std::make_unique<QApplication>(rt.m_argc, rt.m_argv.data());
    }
    // Qt's own buttons and dialogs in French before the first of them shows.
    InstallQtFrenchTranslations();
    m_messageBox = [](const std::string& text, unsigned int type) {
        return XMessageBox(type, "%s", text.c_str());
    };
    InstallDialogKit();
    InstallGrids();
    InstallGeodesy();
    InstallChecker();
    InstallDrawingExchange();
    InstallSurfaces();
    InstallCompute();
    InstallFieldData();
    InstallInstruments(rt);
    InstallSiteCancel();

    // 2. The icon cache folder, else below the temporary folder.
    std::error_code ec;
    rt.m_strIconFolder = IconFolderBelow(platform::folders::UserCache());
    if (rt.m_strIconFolder.empty()) rt.m_strIconFolder = IconFolderBelow(fs::temp_directory_path(ec));
    if (rt.m_strIconFolder.empty()) {
        XMessageBox(kMbInformation, "%s",
                    "Répertoire local d'applications et répertoire temporaire introuvable, l'application ne "
                    "peut continuer.");
        return false;
    }
    BitmapRegistry::setCacheFolder(rt.m_strIconFolder);
    // The generic actions take the desktop theme's pictures where it is installed.
    theme_icons::Register();

    // 3 to 6. OLE and the socket library have no counterpart here. The
    // translation table first, so that the colour names and the word lists
    // are translated.
    rt.m_bBaseStarted = true;
    LoadTranslationTable(fs::path(GetModulePath()) / kTranslationFileName);
    LoadColourNames();
    LoadGlobalTexts();
    // The ribbon's profiles, before the settings and the frame that builds
    // the ribbon from them.
    GetUserProfiles().m_beep = [] { XMessageBeep(0); };
    GetUserProfiles().Load(CUserProfileDictionary::UserFolder(), GetConfigFolder());
    rt.m_bProfilesLoaded = true;
    SetUiThreadId(std::this_thread::get_id());

    // 7. Settings. The minimum row size belongs to the large-font layout
    // alone: without it the stored size goes back to 0.
    ReadSettings();
    rt.m_bSettingsRead = true;
    // The folders the program writes into, made at the first start on a fresh
    // machine: the geodesy data, the rolling backups, the drivers and the
    // default working folder (one the user chose is his to make).
    CreateMissingFolders(
        {GetEtcPath(), m_options.m_strBackupChemin, GetPilotePath(), GetDefaultWorkingPath()});
    if (!IsLargeFontLayout() && m_options.m_nTailleMiniLigne >= 1) {
        m_options.m_nTailleMiniLigne = 0;
        WriteKeyOptions(m_options);
    }
    // The touch layout starts with scroll bars of 28 pixels until a size has
    // been set; the size applies to the program's own scroll bars alone.
    std::int32_t scrollSize = 0;
    if (IsLargeFontLayout() && !ReadKeyScrollSize(scrollSize)) WriteKeyScrollSize(kLargeFontScrollSize);
    ApplyStoredScrollBarSize();

    // 8. Back-end: the switch of the command line overrides the setting.
    rt.m_strCommandLine = commandLine;
    TakeBackEndSwitch(rt.m_strCommandLine, m_options.m_bConfigurationDGN);
    m_bDwgMode = m_options.m_bConfigurationDGN == 0;
    // The entities mirror into the database of this back-end.
    XDisplaySettings::Current().dwgBackEnd = m_bDwgMode;

    // 9. Numbers in the C form, dates and times as the user has them.
    std::setlocale(LC_NUMERIC, "C");
    std::setlocale(LC_TIME, "");
    // GDAL is loaded, and given the program folder's GDAL and PROJ data, by
    // the first command that needs it, not here.

    // 10. The drawing back-end.
    rt.m_pCad = std::make_unique<XCadRuntime>(m_bDwgMode);
    try {
        rt.m_pCad->Start(*this);
    } catch (const XCadError& e) {
        XMessageBox(kMbError, "%s", e.what());
        return false;
    } catch (const std::exception& e) {
        XMessageBox(kMbError, "%s", e.what());
        return false;
    }
    rt.m_pCad->Progress().m_display = [this](const std::string& text, int percent) {
        if (m_pRuntime) m_pRuntime->ShowProgress(text, percent);
    };
    // The dock button follows the back-end's long operations.
    m_taskbarProgress.Init(false);
    rt.m_pCad->Progress().m_pTaskbar = &m_taskbarProgress;

    // 11. The stake-out arrows.
    if (!rt.LoadArrowImages()) {
        XMessageBoxId(kMbError, 25238);
        return false;
    }

    // 12, 13. Thread id for the progress meter; four recent sites; the
    // standard display formats that are missing.
    m_uiThreadId = std::this_thread::get_id();
    rt.m_recent.ReadList();
    CreateBuiltInFormats();
    ConnectFormatPictures();

    // 16, 17. Templates, custom controls.
    rt.RegisterTemplates(m_bDwgMode);
    RegisterCustomControls();
    RegisterGridControls();
    CBlockLookup::RegisterControlClass();
    CPadView::LoadSettings();

    // 18. Main frame.
    rt.m_pMainFrame = std::make_unique<CMainFrame>();
    rt.m_pMainFrame->DeferRibbonPanels();
    if (!rt.m_pMainFrame->LoadFrame()) return false;
    InstallMainFrame(*this);
    InstallFieldBook(*this);
    InstallDrawingFormat(*this);
    InstallReports(*this);

    // 20. The street directory, when the option asks for it; a failure is
    // shown and makes it unavailable for this run, the option staying for
    // the next start. An option switched on later opens it at first use.
    // The voice is espeak-ng's, when it is installed.
    InstallGis(*this);
    if (m_options.m_nActiverVoix != 0 && !IsSpeechVoiceAvailable()) {
        m_options.m_nActiverVoix = 0;
        std::fprintf(stderr, "kestrane: speech voice not available\n");
    }

    // 21. Data dictionary, "default.reg", the desktop's file types. The
    // curves turn into polylines through the polyline library, whose
    // surface operations are computed by the surface models.
    InstallPolylines(m_options);
    BuildDataDictionary();
    InstallSelectionCriteria();
    InstallBuilding();
    InstallCodification(*this);
    InstallMedia(rt);
    InstallEntryFields();
    ImportRegFile("", false);
    RegisterDocumentTypes(platform::folders::UserData(),
                          {"Kestrane", "kst", GetString(5017), platform::folders::StartedProgram()});

    // 22. Show the frame where the user left it; the first time over the
    // whole screen, even where no window manager maximises it.
    if (!rt.m_pMainFrame->ShowAtSavedPlacement()) {
        if (const QScreen* screen = QGuiApplication::primaryScreen())
            rt.m_pMainFrame->setGeometry(screen->availableGeometry());
        rt.m_pMainFrame->showMaximized();
    }

    // 23. The update check when its option is on: the updater started, the
    // program is on its way out.
    if (m_options.m_bMiseAJour != 0 && CheckForUpdate(false)) return false;

    // 24. Operator, in the login dialog unless the caller gave its own.
    if (!m_userLoginDialog)
        InstallUserLoginDialog(
            *this, [this]() -> QWidget* { return m_pRuntime ? m_pRuntime->MainFrame() : nullptr; });
    while (!SelectUser(nullptr))
        if (XMessageBoxId(kMbYesNoQuestion, 54115) == kIdNo) return false;

    // 25. Site: the command line's, else the start dialog. The ribbon's
    // panels are made once the dialog is answered, before any site opens.
    if (!rt.m_strCommandLine.empty()) {
        rt.m_pMainFrame->BuildDeferredRibbon();
        rt.OpenDocumentFile(*this, SitePathOf(rt.m_strCommandLine));
    } else if (m_options.m_bDialogueOuverture != 0) {
        rt.RunStartDialogLoop(*this);
    }
    rt.m_pMainFrame->BuildDeferredRibbon();

    // Idle work whenever the event queue runs dry.
    if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance()) {
        QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, rt.m_pMainFrame.get(), [this] {
            if (!m_pRuntime) return;
            XAppRuntime& r = *m_pRuntime;
            if (OnIdle(r.m_nIdleCount++))
                QTimer::singleShot(0, r.MainFrame(), [] {});
            else
                r.m_nIdleCount = 0;
        });
    }
    return true;
}

bool CKestApp::OnIdle(int count) {
    // The list may grow while it is walked: its size is read at each step.
    for (size_t i = 0; i < m_appReactors.size(); ++i)
        m_appReactors[i]->OnIdle();
    XAppRuntime* rt = m_pRuntime.get();
    // What can be clicked follows the site, the links and the active view.
    if (count == 0 && rt && rt->MainFrame()) rt->MainFrame()->UpdateCommandStates();
    if (rt && rt->m_frameworkIdle && rt->m_frameworkIdle(count)) return true;
    return rt && rt->m_reportIdleStep ? rt->m_reportIdleStep() : false;
}

int CKestApp::ExitInstance() {
    if (!m_pRuntime) return 0;
    XAppRuntime& rt = *m_pRuntime;
    if (rt.m_bSettingsRead) {
        WriteSettings();
        CPadView::SaveSettings();
        rt.m_recent.WriteList();
    }
    if (rt.m_bSettingsRead && rt.m_pMainFrame && rt.m_pMainFrame->isVisible())
        rt.m_pMainFrame->SavePlacement();
    rt.m_arrows = {};
    rt.m_bArrowsLoaded = false;
    rt.CloseDocument(*this, false);
    // Drawing data still offered on the clipboard names files that go now.
    CKestDoc::DataSource::RemoveAllTemporaryFiles();
    if (rt.m_pCad) {
        const std::string error = rt.m_pCad->Stop();
        if (!error.empty()) XMessageBox(kMbError, "%s", error.c_str());
    }
    m_statusSink = nullptr;
    UninstallGis();
    // Back to the hooks' defaults: no window shows them any more.
    UninstallGeodesy();
    UninstallInstruments();
    UninstallSiteCancel();
    if (rt.m_pCad) rt.m_pCad->Progress().m_pTaskbar = nullptr;
    m_taskbarProgress.Release();
    rt.m_pMainFrame.reset();
    if (rt.m_bProfilesLoaded) GetUserProfiles().Save(CUserProfileDictionary::UserFolder());
    return 0;
}
