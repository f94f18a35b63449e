// The start-up sequence, the idle work and the shut-down of the application.
#include "app/CDataDictionary.h"
#include "app/CKestApp.h"
#include "app/CUserLoginDialog.h"

#include "app/XAppRuntime.h"
#include "app/XCadApp.h"
#include "app/XCheckerHooks.h"
#include "app/XExchangeHooks.h"
#include "app/XGlobalTexts.h"
#include "app/XScriptProgress.h"
#include "app/XScrollBarStyle.h"
#include "app/XStartupCommandLine.h"
#include "app/XWindowHooks.h"
#include "building/ui/CMetresCritereDialog.h"
#include "building/ui/CMetresView.h"
#include "cad/dgnview/CDgnViewer.h"
#include "cad/dwgview/CDwgViewer.h"
#include "checker/ui/CResultVerifView.h"
#include "codification/objects/CodeVertexFormulaBinder.h"
#include "codification/ui/CCodeDeportDialog.h"
#include "codification/ui/CCodeLabelLineDialogs.h"
#include "codification/ui/CCodeView.h"
#include "codification/ui/CDialogCodesAssocies.h"
#include "codification/ui/CDialogValiditeCodesAssocies.h"
#include "codification/ui/CListeCodeDialog.h"
#include "codification/ui/CShapeDataDialog.h"
#include "compute/ui/CGeodesieDialog.h"
#include "compute/ui/CStationView.h"
#include "compute/ui/CalculatorCommands.h"
#include "document/CKestDoc.h"
#include "document/CKestDocDataSource.h"
#include "document/XAppServices.h"
#include "document/XCadDocCritere.h"
#include "document/XDrawingFormatHooks.h"
#include "document/XNameList.h"
#include "document/XUndoRecording.h"
#include "document/ui/CDrawingFormatDialogs.h"
#include "entities/XDisplaySettings.h"
#include "entities/ui/CBlockLookup.h"
#include "fieldbook/CVisee.h"
#include "fieldbook/ui/CCarnetView.h"
#include "fielddata/ReceivedLines.h"
#include "fielddata/ui/FieldBookCommands.h"
#include "frame/CDialogFiltreGenererObjets.h"
#include "frame/CMainFrame.h"
#include "frame/options/GnssOptionDialogs.h"
#include "frame/ribbon/CUserProfileDictionary.h"
#include "frame/ribbon/RibbonCategoryRules.h"
#include "geodesy/EpsgConversion.h"
#include "geodesy/GeodesyServices.h"
#include "gis/streets/XStreetDirectory.h"
#include "grids/ui/CDataSourceDialog.h"
#include "grids/ui/GridControls.h"
#include "grids/ui/XTextFormatControls.h"
#include "instruments/StatusMessages.h"
#include "instruments/XLinkHost.h"
#include "instruments/trimble/RecepThreadProcTrimbleSDK.h"
#include "instruments/trimble/ui/TrimbleDialogs.h"
#include "instruments/ui/LinkDialogs.h"
#include "media/ui/MediaWindows.h"
#include "platform/gui/Commands.h"
#include "platform/gui/FileDialog.h"
#include "platform/system/Folders.h"
#include "platform/system/Waits.h"
#include "platform/text/Text.h"
#include "properties/palette/PaletteFile.h"
#include "properties/ui/CEditerIniDialog.h"
#include "properties/ui/CLevelDialog.h"
#include "reports/engine/XReport.h"
#include "reports/ui/CPadView.h"
#include "reports/ui/ReportCommands.h"
#include "settings/DisplaySections.h"
#include "settings/DocumentTypeRegistration.h"
#include "settings/ProgramFolders.h"
#include "settings/Texts.h"
#include "settings/XColourNames.h"
#include "settings/XCommandRegistry.h"
#include "settings/XFormatStore.h"
#include "settings/XGeneralOptions.h"
#include "surfaces/entities/XPolyline.h"
#include "surfaces/terrain/InstallSurfaceOperations.h"
#include "surfaces/ui/CoordinateTableCommand.h"
#include "surfaces/ui/SurfaceCommands.h"
#include "ui/DialogScaling.h"
#include "ui/QtTranslations.h"
#include "ui/XMessageBox.h"
#include "ui/controls/BitmapRegistry.h"
#include "ui/controls/CustomControls.h"
#include "ui/controls/ThemeIcons.h"
#include "ui/controls/XBitmap.h"
#include "ui/services/RegFileImportCommand.h"
#include "ui/services/XDialogInfo.h"
#include "ui/services/XLinkProgress.h"
#include "view/CDrawTool.h"

#include <QAbstractEventDispatcher>
#include <QAction>
#include <QApplication>
#include <QColorDialog>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>
#include <QThread>
#include <QTimer>

#include <clocale>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

namespace fs = std::filesystem;

namespace {

// The names a criterion's pickers offer and the folders of the quantities
// commands, from the current document and the application's settings.
void InstallQuantitiesServices() {
    struct Names : XNameList {
        std::vector<std::string> names;
        bool IsListBox() const override { return true; }
        void AddName(const std::string& name) override { names.push_back(name); }
        int TextWidth(const std::string&) const override { return 0; }
        void SetDropDownWidth(int) override {}
    };
    auto current = [] { return dynamic_cast<CKestDoc*>(XEntityDocument::GetCurrent()); };
    CMetresCritereDialog::Pickers& pickers = CMetresCritereDialog::NamePickers();
    pickers.layers = [current] {
        Names list;
        if (CKestDoc* doc = current()) doc->FillLayerList(list);
        return list.names;
    };
    pickers.lineTypes = [current] {
        Names list;
        if (CKestDoc* doc = current()) doc->FillLineTypeList(list);
        return list.names;
    };
    pickers.block = [current](QWidget* parent) {
        CKestDoc* doc = current();
        return doc ? ChooseBlock(*doc, {}, parent) : std::string();
    };
    CMetresView::Services& services = CMetresView::CommandServices();
    services.modelFolder = [] { return XCadApp::GetModelesPath(); };
    services.configFolder = [] { return XCadApp::GetConfigPath(); };
    services.searchText = [] { return CCarnetView::SearchText(); };
    services.openLigneTypes = [](QWidget* parent, const std::string& folder) {
        platform::OpenFileRequest request;
        request.filter = "Métrés (*.lty)|*.lty||";
        request.folder = folder;
        request.defaultSuffix = "lty";
        return platform::AskOpenFile(parent, request).value_or(std::string());
    };
}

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

// The current site of the application object, when both exist.
CKestDoc* CurrentDocument() {
    CKestApp* app = GetKestApp();
    return app ? app->GetCurrentDocument() : nullptr;
}

// Runs the work at once on the user-interface thread; from another thread
// (conversions run on worker threads too) it is queued there, without
// waiting, since the interface thread may be waiting for that worker.
void OnUiThread(std::function<void()> work) {
    QCoreApplication* qt = QCoreApplication::instance();
    if (!qt || QThread::currentThread() == qt->thread())
        work();
    else
        QMetaObject::invokeMethod(qt, std::move(work), Qt::QueuedConnection);
}

// The geodesy engine's messages and reports reach the user through the
// program's own message box, its message pane and the current site's report.
void InstallGeodesyHooks() {
    SetGeodesyMessageHook([](const XGeodesyMessage& message) {
        OnUiThread([message] {
            if (message.style & kGeoStyleStatusBeep) {
                if (CKestApp* app = GetKestApp()) app->SetStatusText(message.text);
                XMessageBeep(0);
                return;
            }
            XMessageBox(message.style, "%s", message.text.c_str());
        });
    });
    // The report goes through the site's own writer, so one log holds one
    // encoding and one line ending whoever wrote into it.
    SetGeodesyReportHook([](const std::string& text) {
        OnUiThread([text] {
            CKestDoc* doc = CurrentDocument();
            if (doc && !doc->m_szReportFile.empty())
                doc->PrintReportText(0, text);
            else
                std::fputs(text.c_str(), stdout);
        });
    });
}

// What the instrument links show reaches the main frame and the current
// site's report from whichever thread the link runs on.
class AppLinkHost : public XLinkHost {
public:
    explicit AppLinkHost(XAppRuntime& runtime) : m_runtime(runtime) {}
    void PrintReport(const std::string& text) override {
        OnUiThread([text] {
            if (CKestDoc* doc = CurrentDocument())
                doc->PrintReportText(0, text);
            else
                std::fputs(text.c_str(), stderr);
        });
    }
    void PostStatusText(const std::string& text, bool popup) override {
        if (CMainFrame* frame = m_runtime.MainFrame())
            frame->PostStatusText(text, popup);
        else
            std::fprintf(stderr, "kestrane: %s\n", text.c_str());
    }
    void KeepStatusNotice(const std::string& text) override {
        if (CMainFrame* frame = m_runtime.MainFrame())
            frame->KeepStatusNotice(text);
        else if (!text.empty())
            std::fprintf(stderr, "kestrane: %s\n", text.c_str());
    }
    int ShowMessage(unsigned int style, const std::string& text) override {
        if (CMainFrame* frame = m_runtime.MainFrame()) return frame->SendMessageBox(text, style);
        std::fprintf(stderr, "kestrane: %s\n", text.c_str());
        return 1; // no window to ask yet: OK
    }
    void Beep(unsigned int) override {
        OnUiThread([] { XMessageBeep(0); });
    }
    bool IsSpeechOn() const override {
        XAppServices* app = GetAppServices();
        return app && app->GetOptions().m_nActiverVoix != 0;
    }
    void ReceiverState(const XReceiverState& state) override {
        if (CKestDoc* doc = CurrentDocument()) doc->StoreReceiverState(state);
    }
    void ScriptProgress(int percent, const std::string& text) override { m_script.Report(percent, text); }
    bool IsScriptCancelled() const override { return m_script.IsCancelled(); }
    void OpenLinkProgress(const std::string& title) override { m_linkProgress.Open(title); }
    void SetLinkProgress(int percent, const std::string& text) override {
        m_linkProgress.Progress(percent, text);
    }
    void SetLinkProgressMessage(const std::string& text) override { m_linkProgress.Message(text); }
    bool IsLinkProgressCancelled() const override { return m_linkProgress.IsCancelled(); }
    void CloseLinkProgress() override { m_linkProgress.Close(); }
    // The current site's cancel event, which the progress dialogs set.
    platform::Event* AbortEvent() override {
        CKestDoc* doc = CurrentDocument();
        return doc ? &doc->m_hCancelEvent : nullptr;
    }

private:
    XAppRuntime& m_runtime;
    XScriptProgress m_script{[this]() -> QWidget* { return m_runtime.MainFrame(); }};
    XLinkProgress m_linkProgress{[this]() -> QWidget* { return m_runtime.MainFrame(); }};
};

std::unique_ptr<AppLinkHost> g_linkHost;

// The coordinate table's insertion point, picked in the site's drawing
// window (the DWG one, else the DGN one); Escape or a typed text cancels it.
void InstallTablePointPicker() {
    XTablePointPicker picker;
    picker.pick = [](CKestDoc& doc, const std::string& prompt, double& x, double& y) {
        try {
            platform::drawing::Point3d p(0, 0, 0);
            if (CDwgViewer* dwg = doc.GetDwgViewer())
                p = dwg->GetPoint(prompt, 0, nullptr);
            else if (CDgnViewer* dgn = doc.GetDgnViewer())
                p = dgn->GetPoint(prompt, 0, nullptr);
            else
                return false;
            x = p.x(), y = p.y();
            return true;
        } catch (const std::exception&) {
            return false;
        }
    };
    picker.available = [](const CKestDoc& doc) { return doc.GetDwgViewer() || doc.GetDgnViewer(); };
    SetTablePointPicker(std::move(picker));
}

// The arcs of the site's drawing, routed by the application itself.
const XCommandTable kArcCommand("CKestApp", XCommandTable::kProgram, {6126}, {},
                                [](std::uint32_t) { return CurrentDocument() != nullptr; });

} // namespace

void CKestApp::LoadRecentFromProfile(std::string gsModule, std::string command) {
    m_strRecentGs = std::move(gsModule);
    m_strRecentCommand = std::move(command);
}

bool XAppRuntime::LoadArrowImages() {
    const std::string symb = GetModulePath() + "Symb/";
    for (size_t i = 0; i < m_arrows.size(); ++i) {
        if (!m_arrows[i].load(QString::fromStdString(symb + kArrowFiles[i]))) {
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
        rt.m_pQtApp = std::make_unique<QApplication>(rt.m_argc, rt.m_argv.data());
    }
    // Qt's own buttons and dialogs in French before the first of them shows.
    InstallQtFrenchTranslations();
    m_messageBox = [](const std::string& text, unsigned int type) {
        return XMessageBox(type, "%s", text.c_str());
    };
    InstallXMessageBox();
    InstallDataSourceDialog();
    InstallTextFormatFieldParser();
    InstallGeodesyHooks();
    InstallCheckerCommands();
    InstallExchangeHooks();
    InstallTablePointPicker();
    InstallFieldBookGeodesyDialogs();
    fielddata::InstallReceivedLineDecoders();
    InstallTrimbleLink();
    InstallTrimbleDialogs();
    CDrawTool::ReceiveDistoKeys();
    g_linkHost = std::make_unique<AppLinkHost>(rt);
    SetLinkHost(g_linkHost.get());
    InstallLinkDialogs();
    InstallGnssOptionDialogs();
    // Waits of the interface thread on a link keep the windows alive.
    platform::SetMessagePump(std::this_thread::get_id(), [] { QCoreApplication::processEvents(); });
    // Cancel in a progress dialog signals the operations of the current site.
    XDialogInfo::SetCancelEventSource([]() -> platform::Event* {
        CKestDoc* doc = CurrentDocument();
        return doc ? &doc->m_hCancelEvent : nullptr;
    });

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
    // GDAL and PROJ read their data from the program folder when it ships it.
    InitGeodesyGdal();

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
    if (!rt.m_pMainFrame->LoadFrame()) return false;
    m_statusSink = [this](const std::string& text) {
        if (m_pRuntime && m_pRuntime->MainFrame())
            m_pRuntime->MainFrame()->SetPaneText(CMainFrame::kMessagePane, text);
    };
    // The ribbon's field-work categories follow the site's link threads.
    rt.m_pMainFrame->m_linkState = [](CKestDoc* doc, XRibbonState& state) {
        state.linkRunning = doc->m_linkInstrument.m_bRunning;
        state.antennaRunning = doc->m_linkGpsAntenne.m_bRunning;
        state.detectorRunning = doc->m_linkDetecteur.m_bRunning;
    };
    rt.m_pMainFrame->m_onFileNew = [this] {
        if (m_pRuntime) m_pRuntime->OnFileNew(*this);
    };
    rt.m_pMainFrame->m_onFileOpen = [this] {
        if (m_pRuntime) m_pRuntime->OnFileOpen(*this);
    };
    rt.m_pMainFrame->m_onFileSave = [this] {
        if (m_pRuntime) m_pRuntime->OnFileSave(*this);
    };
    rt.m_pMainFrame->m_onFileSaveAs = [this] {
        if (m_pRuntime) m_pRuntime->OnFileSaveAs(*this);
    };
    // Cancelled, the operators stay those logged in.
    rt.m_pMainFrame->m_onSelectUser = [this] { SelectUser(nullptr); };
    rt.m_pMainFrame->m_recentFiles = [this] {
        std::vector<std::string> files;
        if (m_pRuntime)
            for (std::size_t i = 0; i < m_pRuntime->RecentFiles().GetSize(); ++i)
                files.push_back(m_pRuntime->RecentFiles()[i]);
        return files;
    };
    rt.m_pMainFrame->m_openRecentFile = [this](const std::string& path) {
        if (m_pRuntime) m_pRuntime->OpenDocumentFile(*this, path);
    };
    // The field book reads the ribbon's list chooser and search fields, and
    // has the chooser refilled after a stake-out list changed.
    CCarnetView::SetRibbonReader([this](std::uint32_t id) {
        CMainFrame* frame = m_pRuntime ? m_pRuntime->MainFrame() : nullptr;
        return frame ? frame->RibbonControlText(id) : std::string();
    });
    CStationView::SetRibbonReader([this](std::uint32_t id) {
        CMainFrame* frame = m_pRuntime ? m_pRuntime->MainFrame() : nullptr;
        return frame ? frame->RibbonControlText(id) : std::string();
    });
    CCarnetView::SetStakeOutListsChanged([this] {
        if (CMainFrame* frame = m_pRuntime ? m_pRuntime->MainFrame() : nullptr) frame->FillStationCombo();
    });
    // The field book's import entries run the program's import commands.
    CCarnetView::SetImportRunner([this](std::uint32_t id) {
        return RunFieldBookCommand(id, CurrentDocument(), m_pRuntime ? m_pRuntime->MainFrame() : nullptr);
    });
    // The code table reads the ribbon's "Code" search box.
    {
        CCodeViewHooks hooks = CCodeView::Hooks();
        hooks.ribbonText = [this](std::uint32_t id) {
            CMainFrame* frame = m_pRuntime ? m_pRuntime->MainFrame() : nullptr;
            return frame ? frame->RibbonControlText(id) : std::string();
        };
        hooks.editPalette = [](CKestDoc& doc, QWidget* parent) {
            CEditerIniDialog dialog(&doc, parent);
            dialog.DoModal();
        };
        hooks.chooseThemes = [](CKestDoc& doc, std::vector<std::string>& themes, QWidget* parent) {
            return ChooseGenerationThemes(doc, themes, parent);
        };
        hooks.editAttributeStyles = [](CKestDoc& doc, QWidget* parent) {
            CStyleAttributBlockDialog dialog(&doc, parent);
            return dialog.DoModal() == platform::kIdOk;
        };
        hooks.editComment = [](CCode& code, QWidget* parent) {
            CCodeCommentaireDeportDialog dialog(&code, parent);
            return dialog.DoModal() == platform::kIdOk;
        };
        CCodeView::SetHooks(std::move(hooks));
    }
    // The associated-code dialog hands a description to the codes chosen in
    // the codification's code list.
    CDialogCodesAssocies::InstalledHooks().chooseCodes = [](CKestDoc& doc, std::vector<CCode*>& codes,
                                                            QWidget* parent) {
        std::vector<std::uint32_t> records;
        CListeCodeDialog dialog(&doc, records, parent);
        if (dialog.DoModal() != platform::kIdOk) return false;
        for (std::uint32_t record : records)
            if (record < static_cast<std::uint32_t>(doc.m_arrCodes.GetCount()))
                codes.push_back(doc.m_arrCodes.GetAt(static_cast<std::ptrdiff_t>(record)));
        return true;
    };
    // The code dialogs' ">>" buttons choose among the drawing's blocks.
    CodeBlockLookup() = [](CKestDoc& doc, std::string& name, QWidget* parent) {
        CLookupBlockDialog dialog(doc, name, parent);
        return dialog.DoModal() == platform::kIdOk;
    };
    // The document's drawing format commands: the layer dialog, and the
    // background colour of the drawing views, which the DWG views take at
    // once (hint 41 paints them again).
    DrawingFormatHooks().layerDialog = [this](CKestDoc& doc) {
        CMainFrame* frame = m_pRuntime ? m_pRuntime->MainFrame() : nullptr;
        return CLevelDialog::RunModal(doc, frame);
    };
    DrawingFormatHooks().chooseColour = [this](std::uint32_t& colour) {
        CMainFrame* frame = m_pRuntime ? m_pRuntime->MainFrame() : nullptr;
        const QColor initial(int(colour & 0xFF), int((colour >> 8) & 0xFF), int((colour >> 16) & 0xFF));
        const QColor chosen = QColorDialog::getColor(initial, frame);
        if (!chosen.isValid()) return false;
        colour = std::uint32_t(chosen.red()) | std::uint32_t(chosen.green()) << 8 |
                 std::uint32_t(chosen.blue()) << 16;
        return true;
    };
    DrawingFormatHooks().backgroundColour = [this] {
        return static_cast<std::uint32_t>(m_nBackgroundColour) & 0xFFFFFF;
    };
    DrawingFormatHooks().setBackgroundColour = [this](std::uint32_t colour) {
        m_nBackgroundColour = static_cast<std::int32_t>(colour);
        if (CKestDoc* doc = CurrentDocument())
            for (XDocumentView* view : doc->GetViews())
                if (auto* dwg = dynamic_cast<CDwgViewer*>(view)) dwg->Settings().background = colour;
    };
    // The line types, line weights and multiline styles of the DWG drawing.
    DrawingFormatHooks().chooseLinetype = [this](platform::drawing::Database& db,
                                                 platform::drawing::ObjectId& linetype) {
        CLineTypeDialog dialog(db, linetype, m_pRuntime ? m_pRuntime->MainFrame() : nullptr);
        if (dialog.exec() != QDialog::Accepted || dialog.Chosen().IsNull()) return false;
        linetype = dialog.Chosen();
        return true;
    };
    DrawingFormatHooks().lineweightDialog = [this](XLineweightSettings& settings) {
        CLwSettingsDlg dialog(settings, m_pRuntime ? m_pRuntime->MainFrame() : nullptr);
        if (dialog.exec() != QDialog::Accepted) return false;
        settings = dialog.Settings();
        return true;
    };
    DrawingFormatHooks().defaultLineweight = [this] { return GetDefaultLineWeight(); };
    DrawingFormatHooks().lineweightScale = [this] { return m_lineweightScale; };
    DrawingFormatHooks().setLineweightScale = [this](double scale) { m_lineweightScale = scale; };
    DrawingFormatHooks().multilineStyleDialog = [this](platform::drawing::Database& db) {
        CMultiLineStyleDlg dialog(db, m_pRuntime ? m_pRuntime->MainFrame() : nullptr);
        return dialog.exec() == QDialog::Accepted;
    };
    // The active view answers its own commands first; then the
    // application's, which open the site's views.
    rt.m_pMainFrame->m_routeCommand = [this](std::uint32_t id) {
        CMainFrame* frame = m_pRuntime ? m_pRuntime->MainFrame() : nullptr;
        QMdiSubWindow* child = frame && frame->MdiArea() ? frame->MdiArea()->currentSubWindow() : nullptr;
        // The results pane under a drawing answers its own commands while it has the focus.
        if (QWidget* focus = child ? QApplication::focusWidget() : nullptr)
            for (QWidget* w = focus; w && w != child; w = w->parentWidget())
                if (auto* results = dynamic_cast<CResultVerifView*>(w)) {
                    if (results->OnCommand(id, nullptr)) return true;
                    break;
                }
        if (auto* view = child ? dynamic_cast<platform::CommandTarget*>(child->widget()) : nullptr)
            if (view->OnCommand(id, nullptr)) return true;
        if (const XCommandTake take = kArcCommand.Take(id); take != XCommandTake::kRun) {
            if (take == XCommandTake::kProbe) return true;
        } else {
            CurrentDocument()->OnModificationArcs();
            return true;
        }
        if (id == kPrintCahierDesChargesCommand) return OnPrintCahierDesCharges();
        if (RunReportCommand(id, CurrentDocument(), frame)) return true;
        if (RunFieldBookCommand(id, CurrentDocument(), frame)) return true;
        if (CKestDoc* doc = CurrentDocument()) {
            // The mesh and the volumes add their drawing as one undo step.
            const std::unique_ptr<XEntityEditStep> step = XEntityEditStep::WatchAdditions(*doc);
            if (RunSurfaceCommand(id, doc, frame)) return true;
            step->Cancel();
        }
        if (RunCalculatorCommand(id, CurrentDocument(), frame)) return true;
        return RunAppCommand(id);
    };
    // Printing: previews are children of the main window, queued reports
    // print while the program is idle, and closing asks about those waiting.
    InstallReportPrinting(rt.m_pMainFrame.get(), [this](XChildReportWnd* window) {
        CMainFrame* frame = m_pRuntime ? m_pRuntime->MainFrame() : nullptr;
        if (!frame || !frame->MdiArea()) return;
        QMdiSubWindow* child = frame->MdiArea()->addSubWindow(window);
        child->setAttribute(Qt::WA_DeleteOnClose);
        child->showMaximized();
    });
    rt.m_reportIdleStep = [] { return PrintNextQueued(); };
    rt.m_pMainFrame->m_isPrintQueueEmpty = [] { return IsQueueEmpty(); };
    rt.m_pMainFrame->m_discardQueuedReports = [] { DiscardQueued(); };
    rt.m_pMainFrame->m_updateCodes = [](CVisee& visee) { visee.UpdateCodes(); };
    // Closing the window gives up the site only after its save question.
    rt.m_pMainFrame->m_onClose = [this] {
        if (!m_pRuntime || !m_pRuntime->CloseDocument(*this, true)) return false;
        // Only a running loop has anything to end: a quit asked outside any
        // loop would make every later loop of the process, a modal dialog's
        // among them, end at once, until the application's own loop starts.
        if (QApplication* qt = qobject_cast<QApplication*>(QCoreApplication::instance());
            qt && QThread::currentThread()->loopLevel() > 0)
            qt->quit();
        return true;
    };

    // 20. The street directory, when the option asks for it; a failure is
    // shown and makes it unavailable for this run, the option staying for
    // the next start. An option switched on later opens it at first use.
    // The voice is espeak-ng's, when it is installed.
    streets::Reset();
    streets::SetOpener([this] { return OpenStreetDirectory(); });
    if (m_options.m_nFantoir != 0) OpenStreetDirectory();
    if (m_options.m_nActiverVoix != 0 && !IsSpeechVoiceAvailable()) {
        m_options.m_nActiverVoix = 0;
        std::fprintf(stderr, "kestrane: speech voice not available\n");
    }

    // 21. Data dictionary, "default.reg", the desktop's file types. The
    // curves turn into polylines through the polyline library, whose
    // surface operations are computed by the surface models.
    XDisplaySettings::Current().chordDistance = m_options.m_dDistanceCorde;
    InstallPolylineMaker();
    InstallSurfaceOperations();
    BuildDataDictionary();
    // Selection criteria select in the drawing of the current document.
    XCadDocCritere::InstallCurrent();
    InstallQuantitiesServices();
    InstallCodeVertexFormulaBinder();
    InstallShapeDataDialog();
    InstallCodificationPaletteHooks();
    InstallAssociatedCodesDialog();
    InstallMediaWindows([&rt]() -> QWidget* { return rt.MainFrame(); });
    // The hooks outlive this application object in the tests: they find the
    // running one.
    InstallWindowHooks([]() -> CMainFrame* {
        CKestApp* app = GetKestApp();
        return app && app->m_pRuntime ? app->m_pRuntime->MainFrame() : nullptr;
    });
    ImportRegFile("", false);
    RegisterDocumentTypes(platform::folders::UserData(),
                          {"Kestrane", "kst", GetString(5017), platform::folders::Executable()});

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

    // 25. Site: the command line's, else the start dialog.
    if (!rt.m_strCommandLine.empty()) {
        rt.OpenDocumentFile(*this, SitePathOf(rt.m_strCommandLine));
    } else if (m_options.m_bDialogueOuverture != 0) {
        rt.RunStartDialogLoop(*this);
    }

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
    streets::SetOpener(nullptr);
    streets::Reset();
    // Back to the hooks' defaults: no window shows them any more.
    SetGeodesyMessageHook({});
    SetGeodesyReportHook({});
    SetLinkHost(nullptr);
    g_linkHost.reset();
    platform::SetMessagePump({}, {});
    XDialogInfo::SetCancelEventSource({});
    if (rt.m_pCad) rt.m_pCad->Progress().m_pTaskbar = nullptr;
    m_taskbarProgress.Release();
    rt.m_pMainFrame.reset();
    if (rt.m_bProfilesLoaded) GetUserProfiles().Save(CUserProfileDictionary::UserFolder());
    return 0;
}
