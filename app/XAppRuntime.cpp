#include "app/XAppRuntime.h"
#include "app/XOpeningHold.h"

#include "app/CFichierModifierDialog.h"
#include "app/CFichierSwitchDlg.h"
#include "app/CKestApp.h"
#include "app/XRuleBookCommandsPart.h"
#include "app/XToolHooks.h"
#include "app/XWindowHooks.h"
#include "building/ui/CBrindelDialog.h"
#include "building/ui/CDialogContrainteSymboleAssocie.h"
#include "building/ui/CDialogContrainteValeur.h"
#include "building/ui/CMetresView.h"
#include "building/ui/CTantiemeView.h"
#include "cad/dgnview/CDgnViewer.h"
#include "cad/dwgview/CDwgViewer.h"
#include "cad/ui/XDgnViewWidget.h"
#include "cad/ui/XDwgViewWidget.h"
#include "checker/ui/CVerifView.h"
#include "checker/ui/RuleBookWindows.h"
#include "codification/ui/CCodeView.h"
#include "codification/ui/CDialogCodeSaisieParametres.h"
#include "codification/ui/CFileOpenCodifDialog.h"
#include "codification/ui/CInsererCodeDialog.h"
#include "codification/ui/XAssistantAjoutCode.h"
#include "codification/ui/XAssistantSaisieCode.h"
#include "compute/CStationVavo.h"
#include "compute/ui/CCalculPointsAssistant.h"
#include "compute/ui/CCalculView.h"
#include "compute/ui/CStationView.h"
#include "document/CKestDoc.h"
#include "document/StarterCodification.h"
#include "document/XEntityClipboard.h"
#include "document/ui/CCreationDialogs.h"
#include "document/ui/CDialogCreerPointConnu.h"
#include "document/ui/CDialogDupliquerCode.h"
#include "document/ui/CDialogGlobalVar.h"
#include "document/ui/CDialogScale.h"
#include "document/ui/SelectionDialogs.h"
#include "entities/ui/XRasterWindows.h"
#include "fieldbook/ui/CCarnetView.h"
#include "fieldbook/ui/ObservationDialogs.h"
#include "fieldwork/CStationSetup.h"
#include "fieldwork/ui/CFieldWorkPart.h"
#include "frame/CDialogBarImplantationDeportPane.h"
#include "frame/CMainFrame.h"
#include "frame/XDocTemplate.h"
#include "frame/XMDIChildWnd.h"
#include "platform/gui/FileDialog.h"
#include "platform/text/Text.h"
#include "reports/ui/CPadView.h"
#include "settings/SettingsStore.h"
#include "settings/Texts.h"
#include "surfaces/ui/CGenererDessinDialog.h"
#include "surfaces/ui/CInsertAttributsDialog.h"
#include "surfaces/ui/CNumeroSommetDialog.h"
#include "surfaces/ui/ProfilDialogs.h"
#include "tools/CArcTool.h"
#include "tools/CCaseTool.h"
#include "tools/CChaiseTool.h"
#include "tools/CCircleTool.h"
#include "tools/CCmdTool.h"
#include "tools/CCodeTool.h"
#include "tools/CContrainteTool.h"
#include "tools/CInsertTool.h"
#include "tools/CLineTool.h"
#include "tools/CMultimediaTool.h"
#include "tools/CPointTool.h"
#include "tools/CPolyTool.h"
#include "tools/CProfilTool.h"
#include "tools/CRasterTool.h"
#include "tools/CRefTool.h"
#include "tools/CSelectTool.h"
#include "tools/CSommetTool.h"
#include "tools/CStationTool.h"
#include "tools/CTextTool.h"
#include "tools/CViseeTool.h"
#include "tools/CZoomTool.h"
#include "tools/XRibbonContext.h"
#include "tools/ui/CDialogCodeSaisieOperateur.h"
#include "tools/ui/CDialogSaisieDonnee.h"
#include "tools/ui/CLiaisonsDialog.h"
#include "tools/ui/CTexteDialog.h"
#include "tools/ui/CViseeToolDialogs.h"
#include "ui/DialogScaling.h"
#include "ui/XMessageBox.h"
#include "ui/controls/BitmapRegistry.h"
#include "ui/services/CFileNewDialog.h"
#include "ui/services/CFileOpenDialog.h"
#include "ui/services/XPaneDialog.h"
#include "view/CCadView.h"
#include "view/CDrawTool.h"
#include "view/CFacadeViewPart.h"
#include "view/CLocalTool.h"
#include "view/CProjectionSearchPart.h"
#include "view/CSelectionCommandsPart.h"
#include "view/CStationCommandsPart.h"
#include "view/ui/CAttributExportPart.h"
#include "view/ui/CCadastreCommandsPart.h"
#include "view/ui/CDialogNouvelleStation.h"
#include "view/ui/CDialogRabattementSelection.h"
#include "view/ui/CDialogVueFacade.h"
#include "view/ui/CDrawingCommandsPart.h"
#include "view/ui/CDrawingFilesPart.h"
#include "view/ui/CFoldingPlanePart.h"
#include "view/ui/CGisExportPart.h"
#include "view/ui/LocalToolMenu.h"
#include "view/ui/SelectionDialogs.h"
#include "view/ui/XCadViewWidget.h"

#include <QApplication>
#include <QDockWidget>
#include <QFileDialog>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTimer>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <vector>

namespace {
constexpr unsigned kMbError = 16;
constexpr unsigned kMbInformation = 64;
constexpr unsigned kMbYesNoQuestion = 36;
constexpr int kIdYes = 6;
// The palette panes of the running program's main window act on the view.
void AttachPalettesOf(QWidget* widget, CCadView& view, CKestDoc* doc) {
    CKestApp* app = GetKestApp();
    if (CMainFrame* frame = app && app->m_pRuntime ? app->m_pRuntime->MainFrame() : nullptr)
        AttachPalettes(*frame, widget, view, doc);
    // The frame is looked up at each switch: it may go before the view.
    const auto mainFrame = [] {
        CKestApp* app = GetKestApp();
        return app && app->m_pRuntime ? app->m_pRuntime->MainFrame() : nullptr;
    };
    view.m_saveFrameLayout = [mainFrame, widget] {
        if (CMainFrame* frame = mainFrame()) frame->SaveStateForView(widget);
    };
    view.m_recalcFrameLayout = [mainFrame] {
        if (CMainFrame* frame = mainFrame()) {
            frame->updateGeometry();
            if (QWidget* menu = frame->menuWidget()) menu->update();
        }
    };
}
// The display settings both drawing windows take from the application.
template <class Settings> void FillDisplaySettings(Settings& settings, CKestApp& app) {
    settings.doubleBuffer = app.m_bDoubleBuffer != 0;
    settings.softwareHlr = app.m_bSoftwareHlr != 0;
    settings.discardBackFaces = app.m_bDiscardBackFaces != 0;
    settings.blocksCache = app.m_bBlocksCache != 0;
    settings.blackAndWhite = app.GetOptions().m_wAffichageCouleur != 0;
    settings.blackBackground = app.GetOptions().m_wFond != 0;
    // The named module is not loaded: the built-in device serves every name.
    settings.gsModule = app.GetRecentGsModule();
}
// The working folder, or none when it is not set or, with a message, when it
// does not exist.
std::string UsableWorkingFolder(bool report) {
    const std::string folder = XCadApp::GetWorkingPath();
    std::error_code ec;
    if (folder.empty() || std::filesystem::is_directory(folder, ec)) return folder;
    if (report)
        XMessageBox(kMbInformation, "Votre répertoire de travail %s n'est pas valide", folder.c_str());
    return {};
}

// The system's dialog behind the lists: a site file of the working folder.
void SetUpSiteDialog(QFileDialog& dialog, const std::string& folder, bool save) {
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setNameFilter("Kest (*.kst)");
    dialog.setDefaultSuffix("kst");
    if (!folder.empty()) dialog.setDirectory(QString::fromStdString(folder));
}

std::optional<std::string> Chosen(QFileDialog& dialog) {
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    return dialog.selectedFiles().first().toStdString();
}

} // namespace

std::optional<std::string> AskNewSitePath(QWidget* parent) {
    const std::string folder = UsableWorkingFolder(true);
    QFileDialog browse(parent);
    SetUpSiteDialog(browse, folder, true);
    if (folder.empty()) return Chosen(browse);
    // The naming dialog turns a "/" of the name into "-": only the folder
    // part names folders.
    CFileNewDialog dialog("Saisissez le nom du chantier que vous voulez créer", folder, "Job", ".kst",
                          &browse, parent);
    if (dialog.DoModal() != platform::kIdOk || dialog.GetPath().empty()) return std::nullopt;
    return dialog.GetPath();
}

std::optional<std::string> AskSiteSaveAsPath(QWidget* parent, const std::string& sitePath) {
    std::error_code ec;
    std::string folder = std::filesystem::path(sitePath).parent_path().string();
    if (sitePath.empty() || !std::filesystem::is_directory(folder, ec)) folder = UsableWorkingFolder(false);
    QFileDialog browse(parent);
    SetUpSiteDialog(browse, folder, true);
    if (folder.empty()) return Chosen(browse);
    std::string prefix = std::filesystem::path(sitePath).stem().string();
    if (prefix.empty()) prefix = "Job";
    CFileNewDialog dialog("Saisissez le nouveau nom du chantier", folder, prefix, ".kst", &browse, parent);
    if (dialog.DoModal() != platform::kIdOk || dialog.GetPath().empty()) return std::nullopt;
    return dialog.GetPath();
}

std::optional<std::string> AskSiteToOpen(QWidget* parent) {
    const std::string folder = UsableWorkingFolder(false);
    QFileDialog browse(parent);
    SetUpSiteDialog(browse, folder, false);
    if (folder.empty()) return Chosen(browse);
    CFileOpenDialog dialog("Sélectionnez le chantier en cliquant dans la liste", folder, "*.kst", &browse,
                           parent);
    if (dialog.DoModal() != platform::kIdOk || dialog.GetPath().empty()) return std::nullopt;
    return dialog.GetPath();
}

XAppRuntime::XAppRuntime() {
    m_startDialog = [this](std::string& path) {
        CFichierSwitchDlg dlg(&path, &m_recent, m_pMainFrame.get());
        return dlg.DoModal();
    };
    m_openFileDialog = [this] { return AskSiteToOpen(m_pMainFrame.get()); };
    m_newFileDialog = [this] { return AskNewSitePath(m_pMainFrame.get()); };
    m_saveAsFileDialog = [this](const std::string& sitePath) {
        return AskSiteSaveAsPath(m_pMainFrame.get(), sitePath);
    };
    m_siteInfoDialog = [this](CKestDoc& doc) { return EditSiteInformation(doc, m_pMainFrame.get()); };
}

namespace {
// The runtime whose frame the tools' hooks reach. The hooks outlive a
// runtime (they are the tools' statics), so they ask this rather than hold it.
XAppRuntime* g_hooksRuntime = nullptr;
} // namespace

XAppRuntime::~XAppRuntime() {
    if (g_hooksRuntime == this) g_hooksRuntime = nullptr;
    m_pMainFrame.reset();
    m_pDoc.reset();
}

namespace {
// The drawing views' caret picture, loaded once and held for the whole run.
void InstallCaretBitmap() {
    static QImage caret;
    if (caret.isNull())
        if (BitmapRegistry* registry = BitmapRegistry::getInstance())
            caret = registry->getResourceBitmap(34072, 0);
    CCadView::s_pCaretBitmap = caret.isNull() ? nullptr : &caret;
}

// The links panel of a drawing view: laid out over the view's window while
// the code tool edits a coded node, hidden otherwise.
void AttachLinksPanel(CCadView& view, QWidget* window) {
    auto* panel = new CLiaisonsDialog(window);
    panel->Create();
    // A pane inside the view, not a window of its own.
    panel->setWindowFlags(Qt::Widget);
    panel->hide();
    QPointer<CLiaisonsDialog> guard(panel);
    view.m_showLinksPanel = [guard, window](bool shown) {
        if (!guard) return;
        if (!shown) {
            guard->SetTarget(nullptr, nullptr);
            guard->hide();
            return;
        }
        guard->UpdateButtons({0, 0, window->width(), window->height()});
    };
}

CMainFrame* RunningFrame() {
    CKestApp* app = GetKestApp();
    return app && app->m_pRuntime ? app->m_pRuntime->MainFrame() : nullptr;
}

// The point-input tab a drawing view asks for while it waits for a point,
// shown as the tools show theirs: the profile's "Saisie" category holds
// its buttons' texts and pictures.
void ShowPointInputTab(const XRibbonContextDesc& tab) {
    CMainFrame* frame = RunningFrame();
    if (!frame) return;
    XRibbonContext context;
    context.profileId = context.categoryId = context.captionId = static_cast<std::int32_t>(tab.contextNameId);
    context.contextId = static_cast<std::uint32_t>(tab.categoryId);
    context.activate = true;
    for (const XRibbonPanelDesc& p : tab.panels) {
        XRibbonContext::Panel panel(static_cast<std::int32_t>(p.nameId));
        for (int command : p.commands)
            panel.buttons.emplace_back(static_cast<std::uint32_t>(command));
        context.panels.push_back(std::move(panel));
    }
    ShowToolRibbonContext(*frame, context);
}

void HidePointInputTab() {
    if (CMainFrame* frame = RunningFrame()) frame->HideContextCategories();
}

// What both drawing views tell the main window: the status line, the
// errors of the graphic system, the point-input tab.
template <class Viewer> void InstallViewerFrameHooks(Viewer& viewer) {
    viewer.m_showRibbon = [](const XRibbonContextDesc& tab, const std::string&) { ShowPointInputTab(tab); };
    viewer.m_hideRibbon = [] { HidePointInputTab(); };
}

// The field work of a drawing view, the same in both back-ends: the
// instrument links' messages, the measure bar, the stake-out and the station
// set-up with their dialogs, the stations made by hand.
void AttachFieldWork(CCadView& view, CKestDoc& doc, QWidget* widget) {
    auto part = std::make_unique<CFieldWorkPart>(doc, view, widget);
    // The stake-out's offsets and altitudes are typed on the keypad.
    part->Implantation().askValue = [widget](const std::string& title, double& value) {
        CDialogSaisieDonnee dialog(&value, title, widget, false);
        return dialog.DoModal() == platform::kIdOk;
    };
    // The ribbon's GNSS quality line, when the ribbon has it.
    part->Work().onGnssQuality = [](const std::string& text) {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* edit = top->findChild<QLineEdit*>(QStringLiteral("34207")))
                edit->setText(QString::fromStdString(text));
    };
    for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* pane = dynamic_cast<XPaneDialog*>(top->findChild<QDockWidget*>(QStringLiteral("pane7203"))))
            part->UseFramePane(pane);
    // The stake-out's offset panes show in the frame's docked windows.
    for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* frame = dynamic_cast<CMainFrame*>(top); frame && frame->DeportBar(false)) {
            frame->DeportBar(false)->Attach(part->Implantation().m_barDeport);
            frame->DeportBar(true)->Attach(part->Implantation().m_barDeportPK);
        }
    // A station set up or given up gives the view its category back.
    part->Setup().restoreRibbon = [] {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* frame = dynamic_cast<CMainFrame*>(top)) frame->RestoreViewCategory();
    };
    // A station made by hand becomes the field work's current station.
    auto stations = std::make_unique<CStationCommandsPart>(doc, view);
    stations->m_runStationDialog = [&doc, widget](CStationVavo& station) {
        CDialogNouvelleStation dialog(doc, station, widget);
        return dialog.Run() == platform::kIdOk;
    };
    stations->m_makeCurrentStation = [work = part.get()](CStationVavo* station) {
        work->Work().SetCurStation(station);
    };
    view.AttachPart(std::move(part));
    view.AttachPart(std::move(stations));
    // "Façade": the projection plane the measurements are folded onto.
    view.AttachPart(std::make_unique<CFoldingPlanePart>(doc, view, widget));
    view.m_isLargeFontLayout = [] { return IsLargeFontLayout(); };
    view.m_runConnectionFileDialog = [widget] {
        CFichierConnectionDlg dialog(widget);
        return dialog.DoModal();
    };
    // The stake-out list's chosen point for the command in progress.
    view.m_chooseObservationPoint = [&view](double point[3]) {
        CFieldWorkPart* work = CFieldWorkPart::Of(view);
        XCoord chosen(point[0], point[1], point[2]);
        if (!work || !work->Implantation().ImplanterPoint(nullptr, &chosen)) return false;
        point[0] = chosen.x, point[1] = chosen.y, point[2] = chosen.z;
        return true;
    };
}
// What the console puts shows in the main window's message pane: its last line.
void EchoInMessagePane(const std::string& text) {
    const std::size_t end = text.find_last_not_of("\r\n");
    if (end == std::string::npos) return;
    const std::size_t from = text.find_last_of("\r\n", end);
    const std::size_t start = from == std::string::npos ? 0 : from + 1;
    if (CMainFrame* frame = RunningFrame())
        frame->SetPaneText(CMainFrame::kMessagePane, text.substr(start, end + 1 - start));
}

// The survey's commands of a drawing view, the same in both back-ends: the
// cadastre, the rule book and the façade view.
void AttachSurveyCommands(CCadView& view, CKestDoc& doc, QWidget* widget) {
    view.AttachPart(std::make_unique<CCadastreCommandsPart>(doc, widget));
    view.AttachPart(std::make_unique<XRuleBookCommandsPart>(doc, view));
    auto facade = std::make_unique<CFacadeViewPart>(doc, view);
    facade->m_runFacadeDialog = [widget](CKestDoc& site, XFacadePoints& points) {
        CDialogVueFacade dialog(site, points, widget);
        return dialog.Run() == platform::kIdOk;
    };
    view.AttachPart(std::move(facade));
}
} // namespace

QWidget* XAppRuntime::CreateDwgView(CKestDoc* doc) {
    InstallCaretBitmap();
    XDwgDisplaySettings settings;
    if (CKestApp* app = GetKestApp()) {
        FillDisplaySettings(settings, *app);
        settings.background = static_cast<std::uint32_t>(app->m_nBackgroundColour) & 0xFFFFFF;
    }
    auto viewer = std::make_unique<CDwgViewer>(doc, settings);
    CDwgViewer* dwg = viewer.get();
    // The DWG window hands its clicks, keys and gestures to the viewer's own
    // handlers: point requests, picking, the long press and the wheel zoom.
    auto* widget = new XDwgViewWidget(std::move(viewer));
    dwg->m_postRedraw = [widget] { widget->update(); };
    InstallViewerFrameHooks(*dwg);
    dwg->m_echo = EchoInMessagePane;
    CCodeTool::InstallOperatorEntry(*dwg);
    AttachLinksPanel(*dwg, widget);
    if (doc) {
        AttachFieldWork(*dwg, *doc, widget);
        auto selections = std::make_unique<CSelectionCommandsPart>(*doc, *dwg);
        InstallSelectionDialogs(*selections, *doc, *dwg, widget);
        dwg->AttachPart(std::move(selections));
        dwg->AttachPart(std::make_unique<CAttributExportPart>(*doc, widget));
        dwg->AttachPart(std::make_unique<CGisExportPart>(*doc));
        dwg->AttachPart(std::make_unique<CDrawingFilesPart>(*doc, dwg, widget));
        dwg->AttachPart(std::make_unique<CDrawingCommandsPart>(*doc, *dwg, widget));
        // An observation point goes to the command in progress as a typed entry.
        dwg->m_typeEntry = [dwg](const std::string& text) {
            for (unsigned char c : text)
                dwg->OnChar(c, 1, 0);
        };
        AttachSurveyCommands(*dwg, *doc, widget);
        dwg->AttachPart(std::make_unique<CProjectionSearchPart>(*dwg));
    }
    // The results of a rule-book run show under the drawing.
    dwg->m_showVerificationResults = [widget, doc] { return ShowVerificationResultsUnder(widget, doc); };
    dwg->OnInitialUpdate();
    AttachPalettesOf(widget, *dwg, doc);
    if (CKestApp* app = GetKestApp()) {
        // The prompts of the commands go to the view's command line.
        app->m_promptSink = [](const std::string& text) {
            if (XCadView* view = CDrawTool::GetCurrentView()) view->CommandLine().SetPrompt(text);
        };
    }
    return widget;
}

QWidget* XAppRuntime::CreateDgnView(CKestDoc* doc) {
    XDgnDisplaySettings settings;
    if (CKestApp* app = GetKestApp()) {
        FillDisplaySettings(settings, *app);
        settings.fills = app->GetOptions().m_bDgnRemplissage != 0;
        settings.snapMarker = app->GetOptions().m_wTailleAccrochage;
    }
    auto viewer = std::make_unique<CDgnViewer>(doc, settings);
    CDgnViewer* dgn = viewer.get();
    auto* widget = new XDgnViewWidget(std::move(viewer));
    // The frame of a window that gives up closes once it is made; the site
    // stays open in its other views.
    QPointer<QWidget> guard(widget);
    dgn->m_closeFrame = [guard] {
        QTimer::singleShot(0, [guard] {
            if (guard && guard->parentWidget()) guard->parentWidget()->close();
        });
    };
    dgn->m_postCommand = [guard, dgn](int command) {
        QTimer::singleShot(0, [guard, dgn, command] {
            if (guard) dgn->OnCommand(command);
        });
    };
    InstallViewerFrameHooks(*dgn);
    // The application's idle work runs between the messages of a request.
    CDgnViewer::s_idle = [](int count) {
        CKestApp* app = GetKestApp();
        return app && app->OnIdle(count);
    };
    dgn->m_statusText = [](const std::string& text) {
        if (CMainFrame* frame = RunningFrame()) frame->SetPaneText(CMainFrame::kMessagePane, text);
    };
    dgn->m_echo = EchoInMessagePane;
    dgn->m_errorBox = [](const std::string& text, const std::string& caption) {
        std::fprintf(stderr, "kestrane: %s: %s\n", caption.c_str(), text.c_str());
        XMessageBox(kMbError, "%s", text.c_str());
    };
    // "Zoom étendu" on an empty drawing beeps.
    dgn->m_beep = [] { XMessageBeep(0); };
    // The drawing's background is the program's from then on.
    dgn->m_applicationBackground = [](std::uint32_t rgb) {
        if (CKestApp* app = GetKestApp()) app->m_nBackgroundColour = static_cast<std::int32_t>(rgb);
    };
    if (doc) {
        // The code tool leaves the clicks alone once a data line came in
        // from an instrument since it was made current.
        dgn->m_instrumentData = [doc] { return doc->m_bInstrumentData.load(); };
        AttachFieldWork(*dgn, *doc, widget);
        // An observation point goes to the command in progress as a typed entry.
        dgn->m_typeEntry = [dgn](const std::string& text) {
            for (unsigned char c : text)
                dgn->OnChar(c, 1, 0);
        };
        auto selections = std::make_unique<CSelectionCommandsPart>(*doc, *dgn);
        InstallSelectionDialogs(*selections, *doc, *dgn, widget);
        dgn->AttachPart(std::move(selections));
        dgn->AttachPart(std::make_unique<CAttributExportPart>(*doc, widget));
        dgn->AttachPart(std::make_unique<CGisExportPart>(*doc));
        dgn->AttachPart(std::make_unique<CDrawingFilesPart>(*doc, dgn, widget));
        dgn->AttachPart(std::make_unique<CProjectionSearchPart>(*dgn));
        dgn->AttachPart(std::make_unique<CDrawingCommandsPart>(*doc, *dgn, widget));
        AttachSurveyCommands(*dgn, *doc, widget);
    }
    dgn->m_showVerificationResults = [widget, doc] { return ShowVerificationResultsUnder(widget, doc); };
    CCodeTool::InstallOperatorEntry(*dgn);
    AttachLinksPanel(*dgn, widget);
    InstallCaretBitmap();
    dgn->OnInitialUpdate();
    AttachPalettesOf(widget, *dgn, doc);
    return widget;
}

void XAppRuntime::RegisterTemplates(bool dwgMode) {
    // The snap managers of the drawing views ask this tool first.
    CLocalTool::RegisterInstance();
    InstallLocalToolMenu();
    CCadView::InstallSurveySnap();
    CCodeTool::RegisterInstance();
    CContrainteTool::RegisterInstance();
    CContrainteTool::s_askValue = [](XContrainte& constraint, int& exitCode) {
        CKestDoc* doc = CDrawTool::GetCurrentDocument();
        const bool degrees = doc && doc->GetContrainteLabels().degrees;
        CDialogContrainteValeur::s_exitCode = exitCode;
        CDialogContrainteValeur dialog(constraint, degrees, nullptr, doc);
        if (dialog.DoModal() != platform::kIdOk) return false;
        exitCode = CDialogContrainteValeur::s_exitCode;
        return true;
    };
    CContrainteTool::s_editSymbol = [](XSymboleAssocie& symbol) {
        CDialogContrainteSymboleAssocie dialog(symbol, CDrawTool::GetCurrentDocument());
        return dialog.DoModal() == platform::kIdOk;
    };
    CSommetTool::RegisterInstance();
    CSelectTool::RegisterInstance();
    CLineTool::RegisterInstance();
    CPolyTool::RegisterInstance();
    CProfilTool::RegisterInstance();
    CViseeTool::RegisterInstance();
    CStationTool::RegisterInstance();
    CPointTool::RegisterInstance();
    CRefTool::RegisterInstance();
    CCmdTool::RegisterInstance();
    CZoomTool::RegisterInstance();
    CCircleTool::RegisterInstance();
    CArcTool::RegisterInstance();
    CChaiseTool::RegisterInstance();
    CCaseTool::RegisterInstance();
    CMultimediaTool::RegisterInstance();
    CTextTool::RegisterInstance();
    CInsertTool::RegisterInstance();
    CRasterTool::RegisterInstance();
    InstallToolDialogs();
    InstallTextToolDialogs();
    InstallFoldingPlaneDialogs();
    // The drawing's clipboard format is known before anything is copied.
    XEntityClipboard::FormatId();
    CCodeTool::s_runOperatorKeypad = &CDialogCodeSaisieOperateur::Run;
    g_hooksRuntime = this;
    InstallCodeToolHooks([] { return g_hooksRuntime ? g_hooksRuntime->MainFrame() : nullptr; });
    InstallRuleBookWindows([] { return XCadApp::GetBibliothequesPath(); });
    // A run from the rule view brings the drawing forward with its results.
    CVerifView::CommandServices().showResults = [](CKestDoc& doc) {
        CKestApp* app = GetKestApp();
        if (!app || !app->OpenDrawingView()) return;
        for (XDocumentView* view : doc.GetViews())
            if (auto* drawing = dynamic_cast<CCadView*>(view)) {
                drawing->ShowVerificationResults();
                return;
            }
    };
    CCodeTool::s_enterViseeCode = &CCadView::EnterViseeCode;
    CCodeTool::s_addViseeCode = [](CKestDoc& doc, CVisee& visee, CCodeVertex& node, XCadView* view,
                                   bool unionKey, int joinOperator) {
        XAssistantAjoutCode assistant(visee, doc, QApplication::activeWindow(), node,
                                      dynamic_cast<CCadView*>(view), unionKey, joinOperator);
        return assistant.DoModal() == platform::kIdOk ? assistant.JoinOperator() : 0;
    };
    using Maker = QWidget* (*)(CKestDoc*);
    struct Entry {
        int resource;
        const char* view;
        Maker make;
    };
    const Maker drawing = dwgMode ? &XAppRuntime::CreateDwgView : &XAppRuntime::CreateDgnView;
    // The order is the menu order of the views; the first template makes new
    // documents. A view is offered once it has its window here.
    const Entry entries[] = {
        {1379, CCarnetView::kClassName, [](CKestDoc* doc) -> QWidget* { return new CCarnetView(doc); }},
        {1381, CStationView::kClassName, [](CKestDoc* doc) -> QWidget* { return new CStationView(doc); }},
        {142, CMetresView::kClassName, [](CKestDoc* doc) -> QWidget* { return new CMetresWindow(doc); }},
        {1246, CVerifView::kClassName, [](CKestDoc* doc) -> QWidget* { return new CVerifView(doc); }},
        {1383, "CCalculView", [](CKestDoc* doc) -> QWidget* { return new CCalculView(doc); }},
        {1394, CCodeView::kClassName, [](CKestDoc* doc) -> QWidget* { return new CCodeView(doc); }},
        {7007, dwgMode ? CDwgViewer::kClassName : CDgnViewer::kClassName, drawing},
        {7044, CTantiemeView::kClassName, [](CKestDoc* doc) -> QWidget* { return new CTantiemeView(doc); }},
        {1382, "CPadView", [](CKestDoc* doc) -> QWidget* { return new CPadView(doc); }},
    };
    m_templates.clear();
    for (const Entry& e : entries)
        m_templates.push_back(std::make_unique<XDocTemplate>(e.resource, e.view, e.make));
}

bool XAppRuntime::HasTemplateFor(const std::string& viewClass) const {
    return std::any_of(m_templates.begin(), m_templates.end(),
                       [&](const auto& t) { return t->ViewClass() == viewClass; });
}

void XAppRuntime::ShowFirstView(CKestApp& app, CKestDoc* doc) {
    if (!m_pMainFrame || m_templates.empty()) return;
    // The touch layout works on the drawing.
    if (IsLargeFontLayout()) {
        app.OpenDrawingView();
    } else {
        XMDIChildWnd* frame = m_templates.front()->CreateFrame(m_pMainFrame->MdiArea(), doc);
        const std::string title = std::filesystem::path(doc->GetPathName()).filename().string();
        frame->setWindowTitle(QString::fromStdString(title));
        frame->showMaximized();
        m_pMainFrame->MdiArea()->setActiveSubWindow(frame);
    }
    m_pMainFrame->UpdateFrameTitle(doc);
    m_pMainFrame->RebuildRibbon();
}

std::unique_ptr<CKestDoc> XAppRuntime::NewDocument() {
    auto doc = std::make_unique<CKestDoc>();
    // A site without a usable path is saved under the name File New asks for.
    doc->m_askSavePath = [this] { return m_newFileDialog ? m_newFileDialog() : std::nullopt; };
    QWidget* parent = m_pMainFrame.get();
    CKestDoc* site = doc.get();
    doc->m_promptDrawingFile = [parent, site](const std::string& name, int format) {
        return platform::AskSaveFile(parent, CKestDoc::DrawingSaveFormats(site->IsDwgMode()), name, format);
    };
    // The codification is saved from the library folder, its export wherever asked.
    doc->m_askCodificationPath = [parent](const std::string& extension) {
        XAppServices* app = GetAppServices();
        const std::string folder = extension == "cod" && app ? app->GetLibraryFolder() : std::string();
        return AskCodificationSavePath(parent, folder, extension);
    };
    InstallDocumentWindowHooks(*doc, [this] { return m_pMainFrame.get(); });
    InstallCreationDialogs(*doc, parent);
    InstallDuplicateCodeDialog(*doc, parent);
    InstallSelectionDialogs(*doc, parent);
    InstallObservationDialogs(*doc, parent);
    InstallInsertAttributesDialog(*doc, parent);
    InstallReseauChoiceDialog(*doc, parent);
    InstallLabelSettingsDialog(*doc, parent);
    InstallGenererDessinDialog(*doc, parent);
    InstallGlobalVariableDialogs(*doc, parent);
    InstallKnownPointDialog(parent);
    InstallNumeroSommetDialog(parent);
    InstallProfilDialogs(parent);
    InstallRasterDialogs(parent);
    InstallCodeParameterDialog(parent);
    InstallCodeEditDialogs(parent);
    InstallCodeEntryDialogs(parent);
    InstallCalculPointsAssistant(parent);
    return doc;
}

bool XAppRuntime::CloseDocument(CKestApp& app, bool ask) {
    if (!m_pDoc) return true;
    if (ask && !m_pDoc->SaveModified()) return false;
    if (m_pMainFrame) {
        // The views go with their document: a view that keeps a pointer to it
        // (the text pad saves the site's log when it goes) must not outlive it.
        std::vector<QPointer<QMdiSubWindow>> children;
        for (QMdiSubWindow* child : m_pMainFrame->MdiArea()->subWindowList())
            children.emplace_back(child);
        m_pMainFrame->MdiArea()->closeAllSubWindows();
        for (const QPointer<QMdiSubWindow>& child : children)
            delete child.data();
        m_pMainFrame->UpdateFrameTitle({});
    }
    app.SetCurrentDocument(nullptr);
    m_pDoc.reset();
    if (m_pMainFrame) m_pMainFrame->UpdateRibbonCategories(nullptr, 0, true, 0);
    return true;
}

std::string XAppRuntime::ReportFileName(const std::string& sitePath) {
    if (sitePath.size() < 7) return "kest.log";
    const size_t dot = sitePath.find('.', sitePath.size() - 5);
    return dot == std::string::npos ? sitePath : sitePath.substr(0, dot) + ".log";
}

bool XAppRuntime::CreateSiteDocument(CKestApp& app, std::string& path, bool skipExistenceCheck) {
    if (path.empty()) {
        std::optional<std::string> chosen = m_newFileDialog ? m_newFileDialog() : std::nullopt;
        if (!chosen) return false;
        path = *chosen;
    }
    if (!CloseDocument(app, true)) return false;
    std::error_code ec;
    if (!skipExistenceCheck && !std::filesystem::exists(path, ec)) {
        XMessageBox(kMbError, "Le fichier %s n'est pas présent sur le disque", path.c_str());
        return false;
    }
    auto doc = NewDocument();
    if (!doc->OnNewDocument()) {
        XMessageBox(kMbError, "%s", "Impossible de créer le document topographique");
        return false;
    }
    doc->SetPathName(path);
    doc->m_szReportFile = ReportFileName(path);
    m_pDoc = std::move(doc);
    app.SetCurrentDocument(m_pDoc.get());
    // The ribbon follows the site once it is there: the opening builds it at
    // its first view, a new site right away.
    if (m_pMainFrame) m_pMainFrame->UpdateFrameTitle(m_pDoc.get());
    return true;
}

namespace {

// Whether the file's bytes can be read (a folder or a file without read
// permission cannot).
bool CanRead(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    char byte;
    const ssize_t n = ::read(fd, &byte, 1);
    ::close(fd);
    return n >= 0;
}

// Every view of the main window paints again: a view's widgets paint
// themselves, the frame's own repaint leaves them be.
void RepaintViews(CMainFrame& frame) {
    for (QMdiSubWindow* child : frame.MdiArea()->subWindowList()) {
        if (!child->widget()) continue;
        child->widget()->update();
        for (QWidget* part : child->widget()->findChildren<QWidget*>())
            part->update();
    }
}

} // namespace

CKestDoc* XAppRuntime::OpenDocumentFile(CKestApp& app, const std::string& path) {
    std::string sitePath = path;
    if (!CreateSiteDocument(app, sitePath, false)) return nullptr;
    CKestDoc* doc = m_pDoc.get();
    if (!CanRead(sitePath)) {
        // The prepared empty site stays open under that name.
        XMessageBox(kMbError, "Impossible d'ouvrir le fichier %s", sitePath.c_str());
    } else {
        doc->DeleteContents();
        // A site that could not be read is not kept: saving it would replace
        // the file with an empty site. The document has told why.
        if (!doc->OpenSiteFile(sitePath)) {
            CloseDocument(app, false);
            return nullptr;
        }
        // The codification goes before the companion drawing, which then
        // joins the library's blocks rather than the reverse.
        if (!doc->LoadCodificationAtOpening()) {
            CloseDocument(app, false);
            return nullptr;
        }
        doc->m_szReportFile = ReportFileName(sitePath);
    }
    // In DGN mode the site's drawing comes from its companion file.
    doc->LoadDrawingAtOpening();
    // The site shows as soon as its drawing is in memory; what the open has
    // left to do follows that first picture, with the user's input held so
    // that nothing acts on a half-open site, and the callers still get the
    // site finished.
    m_recent.Add(sitePath);
    {
        XOpeningHold hold;
        ShowFirstView(app, doc);
        hold.PaintNow(m_pMainFrame.get());
        // The site keeps its coded objects without graphics: they are drawn
        // again from the library, the companion drawing holding their mirrors.
        doc->RegenerateCodeObjects(0);
        hold.Breathe();
        doc->WriteViseesToDrawing();
        doc->WriteStationsToDrawing();
        hold.Breathe();
        if (app.GetOptions().m_bDrawPolygonalDiagram) doc->RebuildPolygonalSegments();
        doc->ForgetOpeningChanges();
        // The drawing view measured its window before the mirrors and the
        // coded objects were there.
        if (CDwgViewer* dwg = doc->GetDwgViewer()) dwg->AimAtOpeningWindow();
        // What the rest changed shows before the hold lets go.
        if (m_pMainFrame) RepaintViews(*m_pMainFrame);
    }
    // Once its view shows, the drawing view finishes the opening: the coded
    // drawing by the regeneration settings, then the instrument connection.
    app.PostViewCommand(*doc, {CDwgViewer::kClassName, CDgnViewer::kClassName}, CCadView::kCmdAfterOpening);
    // The blocks no reference of the drawing found are said once the opening
    // is over, in the message pane, where nothing of the opening covers them.
    if (!doc->m_missingBlocks.empty()) {
        std::string names;
        for (const std::string& name : doc->m_missingBlocks)
            names += (names.empty() ? "" : ", ") + name;
        const std::string text = FillText(GetString(54176), {names});
        QTimer::singleShot(0, m_pMainFrame.get(), [this, text] {
            if (m_pMainFrame) m_pMainFrame->SetPaneText(CMainFrame::kMessagePane, text);
        });
    }
    return doc;
}

void XAppRuntime::OnFileNew(CKestApp& app) {
    std::string path;
    if (!CreateSiteDocument(app, path, true)) return;
    if (m_pMainFrame) m_pMainFrame->RebuildRibbon();
    CKestDoc* doc = m_pDoc.get();
    const bool informed = ReadKeyDouble(".\\Initialisation\\Dossier\\bConfigure") != 0 && m_siteInfoDialog &&
                          m_siteInfoDialog(*doc);
    if (m_pMainFrame) m_pMainFrame->RebuildRibbon();
    doc->LoadTolerances();
    // A new site draws with the starter library when the libraries folder
    // holds none of the user's own; otherwise the user picks one when the
    // site first needs it. Before the drawing, as at an opening.
    if (!FolderHasCodification(app.GetLibraryFolder()) && !StarterCodificationPath(doc->IsDwgMode()).empty())
        doc->LoadCodification(kStarterCodificationName);
    doc->LoadDrawingAtOpening();
    // After the drawing, whose loading leaves the site as it found it.
    if (informed) doc->MarkDataModified();
    m_recent.Add(path);
    app.OpenDrawingView();
    if (m_pMainFrame) m_pMainFrame->UpdateFrameTitle(doc);
    // On the touch layout the new site listens to the instrument at once,
    // unless the drawing view connects by itself.
    if (IsLargeFontLayout() && app.GetOptions().m_bConnexionAuto == 0)
        app.PostViewCommand(*doc, {CDwgViewer::kClassName, CDgnViewer::kClassName}, 6183);
    // The new site's first usage record, made now, in the operators' name.
    doc->m_pCurStatistique = doc->m_arrStatistiques.Add(std::make_unique<CStatistiqueUser>());
    doc->m_pCurStatistique->m_strUser = app.GetOperatorNames();
}

void XAppRuntime::OnFileOpen(CKestApp& app) {
    std::optional<std::string> path = m_openFileDialog ? m_openFileDialog() : std::nullopt;
    if (path) OpenDocumentFile(app, *path);
}

bool XAppRuntime::OnFileSave(CKestApp& app) {
    CKestDoc* doc = app.GetCurrentDocument();
    if (!doc) return false;
    std::string path = doc->GetPathName();
    if (path.empty()) {
        std::optional<std::string> chosen = m_newFileDialog ? m_newFileDialog() : std::nullopt;
        if (!chosen) return false;
        path = *chosen;
    }
    if (!doc->OnSaveDocument(path)) return false;
    m_recent.Add(path);
    if (m_pMainFrame) {
        m_pMainFrame->UpdateFrameTitle(doc);
        m_pMainFrame->RebuildRibbon();
    }
    return true;
}

bool XAppRuntime::OnFileSaveAs(CKestApp& app) {
    CKestDoc* doc = app.GetCurrentDocument();
    if (!doc) return false;
    std::optional<std::string> chosen =
        m_saveAsFileDialog ? m_saveAsFileDialog(doc->GetPathName()) : std::nullopt;
    if (!chosen || chosen->empty()) return false;
    const auto fileTitle = [](const std::string& path) {
        return QString::fromStdString(std::filesystem::path(path).filename().string());
    };
    const QString oldTitle = fileTitle(doc->GetPathName());
    if (!doc->OnSaveDocument(*chosen)) return false;
    // The site goes on under its new name: its report follows it.
    doc->m_szReportFile = ReportFileName(doc->GetPathName());
    m_recent.Add(doc->GetPathName());
    if (m_pMainFrame) {
        // The window that shows the site under its file's name.
        if (!oldTitle.isEmpty())
            for (QMdiSubWindow* child : m_pMainFrame->MdiArea()->subWindowList())
                if (child->windowTitle() == oldTitle) child->setWindowTitle(fileTitle(doc->GetPathName()));
        m_pMainFrame->UpdateFrameTitle(doc);
        m_pMainFrame->RebuildRibbon();
    }
    return true;
}

void XAppRuntime::RunStartDialogLoop(CKestApp& app) {
    for (;;) {
        std::string path;
        int result = m_startDialog(path);
        switch (result) {
        case CFichierSwitchDlg::kIdRecent:
            // A recent site that no longer opens brings the dialog back.
            if (!OpenDocumentFile(app, path)) result = CFichierSwitchDlg::kIdOpen;
            break;
        case CFichierSwitchDlg::kIdCreate:
            OnFileNew(app);
            break;
        case CFichierSwitchDlg::kIdOpen:
            OnFileOpen(app);
            break;
        case CFichierSwitchDlg::kIdQuit:
            m_bQuitRequested = true;
            if (m_pMainFrame) QMetaObject::invokeMethod(m_pMainFrame.get(), "close", Qt::QueuedConnection);
            break;
        default:
            break;
        }
        CKestDoc* doc = app.GetCurrentDocument();
        if ((doc && !doc->GetPathName().empty()) || result == CFichierSwitchDlg::kIdQuit || result == 2 ||
            result < 0)
            return;
    }
}

void XAppRuntime::ShowProgress(const std::string& text, int percent) {
    if (!m_pMainFrame) return;
    m_pMainFrame->SetPaneText(CMainFrame::kMessagePane,
                              platform::text::Format("%s %d", text.c_str(), percent));
    // The dock button shows the pause while the question waits.
    CKestApp* app = GetKestApp();
    platform::TaskbarProgress* taskbar = app ? &app->m_taskbarProgress : nullptr;
    while (m_pMainFrame->TakeEscapeRelease()) {
        if (taskbar) taskbar->SetState(m_pMainFrame.get(), platform::TaskbarProgress::kPaused);
        const int answer =
            XMessageBox(kMbYesNoQuestion, "Voulez-vous vraiment interrompre\n%s ?", text.c_str());
        if (answer == kIdYes) {
            if (taskbar) taskbar->SetState(m_pMainFrame.get(), platform::TaskbarProgress::kNoProgress);
            throw XUserBreak();
        }
        if (taskbar) taskbar->SetState(m_pMainFrame.get(), platform::TaskbarProgress::kNormal);
    }
}
