// The drawing windows of a site, DWG or DGN, with what both hold: the
// field work, the survey commands, the selections, the links panel, the
// palette panes and what they tell the main window.
#include "app/install/Install.h"

#include "app/CFichierModifierDialog.h"
#include "app/CFichierSwitchDlg.h"
#include "app/CKestApp.h"
#include "app/XAppRuntime.h"
#include "app/XRuleBookCommandsPart.h"
#include "app/install/Running.h"
#include "cad/dgnview/CDgnViewer.h"
#include "cad/dwgview/CDwgViewer.h"
#include "cad/ui/XDgnViewWidget.h"
#include "cad/ui/XDwgViewWidget.h"
#include "checker/ui/RuleBookWindows.h"
#include "compute/CStationVavo.h"
#include "document/XDocFacets.h"
#include "document/XDocLinks.h"
#include "fieldwork/CStationSetup.h"
#include "fieldwork/ui/CFieldWorkPart.h"
#include "frame/CDialogBarImplantationDeportPane.h"
#include "frame/CMainFrame.h"
#include "geodesy/XCoord.h"
#include "tools/CCodeTool.h"
#include "tools/XRibbonContext.h"
#include "tools/ui/ToolAsks.h"
#include "ui/DialogScaling.h"
#include "ui/XMessageBox.h"
#include "ui/controls/BitmapRegistry.h"
#include "ui/services/XPaneDialog.h"
#include "view/CCadView.h"
#include "view/CDrawTool.h"
#include "view/CFacadeViewPart.h"
#include "view/CProjectionSearchPart.h"
#include "view/CSelectionCommandsPart.h"
#include "view/CStationCommandsPart.h"
#include "view/ui/CAttributExportPart.h"
#include "view/ui/CCadastreCommandsPart.h"
#include "view/ui/CDrawingCommandsPart.h"
#include "view/ui/CDrawingFilesPart.h"
#include "view/ui/CFoldingPlanePart.h"
#include "view/ui/CGisExportPart.h"
#include "view/ui/ViewAsks.h"
#include <QApplication>
#include <QDockWidget>
#include <QFileDialog>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <unistd.h>

#include <QApplication>
#include <QDockWidget>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>

#include <cstdio>
#include <memory>

namespace {
constexpr unsigned kMbError = 16;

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
    view.m_showLinksPanel = MakeLinksPanel(window);
}

using install::RunningFrame;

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
        return AskValueOnKeypad(title, value, widget);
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
        return RunNewStationDialog(doc, station, widget);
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
        return RunFacadeDialog(site, points, widget);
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
        dgn->m_instrumentData = [doc] { return LinksOf(doc)->m_bInstrumentData.load(); };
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
