#include "frame/CMainFrame.h"

#include "document/XAppServices.h"
#include "document/XDocCodification.h"
#include "document/XDocDrawing.h"
#include "document/XDocFacets.h"
#include "document/XDocFieldBook.h"
#include "document/XDocLinks.h"
#include "document/XSiteCommands.h"
#include "fieldbook/CVisee.h"
#include "fielddata/ui/GasTrackerDock.h"
#include "frame/CDialogBarImplantationDeportPane.h"
#include "frame/CInfoDialog.h"
#include "frame/CMySensorEvents.h"
#include "frame/CommandUpdateTriggers.h"
#include "frame/KeyboardLocks.h"
#include "frame/XDockablePane.h"
#include "frame/XMDIChildWnd.h"
#include "frame/XPaneMesureDialog.h"
#include "frame/options/CPreferencesGPSDialog.h"
#include "frame/ribbon/RibbonCategoryRules.h"
#include "platform/gui/Commands.h"
#include "platform/gui/FrameView.h"
#include "platform/gui/Ribbon.h"
#include "properties/ui/CCommandBar.h"
#include "properties/ui/CPropertiesWnd.h"
#include "settings/Texts.h"
#include "settings/XCommandRegistry.h"
#include "settings/XGeneralOptions.h"
#include "tools/CCodeTool.h"
#include "ui/DialogScaling.h"
#include "ui/XMessageBox.h"
#include "ui/services/XStatusBar.h"

#include <QAction>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <filesystem>

namespace {

constexpr unsigned kMbYesNoQuestion = 0x24;
constexpr int kIdNo = 7;

// The options of the application, or defaults when none runs (tests of the
// window alone).
XGeneralOptions& FallbackOptions() {
    static XGeneralOptions options;
    return options;
}

QString Text(std::uint32_t id) {
    return QString::fromStdString(GetString(id));
}

CKestDoc* OpenSite() {
    XAppServices* app = GetAppServices();
    return app ? app->GetCurrentDocument() : nullptr;
}

// The window's own commands; the looks are 32817 to 32827. Saving the
// drawing needs a site, saving the site one with a path, saving it under
// another name a site; no other site replaces the current one while its
// instrument link runs.
const XCommandTable kFrameCommands("CMainFrame", XCommandTable::kProgram,
                                   {57600, 57601, 57603, 57604, 6539,  57665, 7254, 34305, 1376,  6803,
                                    33093, 33105, 34435, 34167, 34173, 34285, 6063, 6096,  32828, 34204},
                                   {{32817, 32827}}, [](std::uint32_t id) {
                                       const CKestDoc* doc = OpenSite();
                                       switch (id) {
                                       case 57600:
                                       case 57601:
                                           return !doc || !LinksOf(doc)->m_pThreadInstrument;
                                       case 57603:
                                           return doc && !DrawingOf(doc)->GetPathName().empty();
                                       case 57604:
                                       case 6063:
                                           return doc != nullptr;
                                       default:
                                           return true;
                                       }
                                   });

} // namespace

CMainFrame::CMainFrame() = default;

CMainFrame::~CMainFrame() {
    ReleaseSensors();
    if (auto* bar = m_pObjets ? dynamic_cast<CCommandBar*>(m_pObjets->widget()) : nullptr;
        bar && CCodeTool::s_pPalette == bar->List())
        CCodeTool::s_pPalette = nullptr;
    // The area reports its children going while the window is half gone.
    if (m_pMdi) m_pMdi->disconnect(this);
    platform::SetRibbonCategoryHandler({});
    platform::SetPaneTextHandler({});
    RemoveGasTrackerHandler();
}

XGeneralOptions& CMainFrame::Options() const {
    XAppServices* app = GetAppServices();
    return app ? app->GetOptions() : FallbackOptions();
}

CKestDoc* CMainFrame::CurrentDocument() const {
    XAppServices* app = GetAppServices();
    return app ? app->GetCurrentDocument() : nullptr;
}

QWidget* CMainFrame::ActiveView() const {
    QMdiSubWindow* child = m_pMdi ? m_pMdi->currentSubWindow() : nullptr;
    return child ? child->widget() : nullptr;
}

bool CMainFrame::LoadFrame() {
    if (GetString(kResourceId).empty()) return false;
    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    m_pMdi = new QMdiArea(central);
    layout->addWidget(m_pMdi);
    connect(m_pMdi, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* child) {
        // The window itself losing the focus reports no child: the child
        // that was active stays the one a later activation leaves.
        QMdiSubWindow* left = m_pLastChild;
        if (child == left) return;
        if (child) m_pLastChild = child;
        XMDIChildWnd::OnMDIActivate(*this, child, left);
    });
    setCentralWidget(central);
    OnApplicationLook(Options().m_nApparence);
    ApplyMDITabs();
    // In this order; the first that cannot be made fails the window.
    if (!CreateRibbonBar() || !CreateStatusBar()) return false;
    // The bar places itself over the bottom of the window: the MDI area keeps
    // that strip free.
    layout->setContentsMargins(0, 0, 0, m_pStatusBar->BarHeight());
    if (!CreatePanes()) return false;
    InstallCommandUpdateTriggers(*this);
    LockPanes(Options().m_bVerouiller != 0);
    InstallHelpKeys();
    UpdateFrameTitle({});
    resize(1024, 720);
    platform::SetPaneTextHandler(
        [this](std::uint32_t pane, const std::string& text) { SetPaneText(pane, text); });
    platform::SetRibbonCategoryHandler([this](int kind, bool hideContext, int mode) {
        UpdateRibbonCategories(CurrentDocument(), kind, hideContext, mode);
    });
    RebuildRibbon();
    CreateModifierCursors();
    StartSensors();
    return true;
}

bool CMainFrame::CreateStatusBar() {
    m_pStatusBar = new XStatusBar();
    if (!m_pStatusBar->Create(this)) return false;
    // Right-hand panes are placed leftwards as they are added: Y, then X.
    const int xWidth = std::max(m_pStatusBar->GetTextWidth(QString::fromUtf8("Net à Payer:")),
                                m_pStatusBar->GetTextWidth(QString::fromUtf8("Espace Mémoire: ")));
    m_pStatusBar->AddPane(kPaneY, -m_pStatusBar->GetTextWidth("999999999.00"), XStatusBar::kStyleRight);
    m_pStatusBar->AddPane(kPaneX, -xWidth, XStatusBar::kStyleRight);
    // Caps Lock, Num Lock and Scroll Lock, left to right, each as wide as its name.
    const XKeyboardLocks on{true, true, true};
    m_pStatusBar->AddPane(kPaneScrollLock, -m_pStatusBar->GetTextWidth(ScrollLockText(on)), 0);
    m_pStatusBar->AddPane(kPaneNumLock, -m_pStatusBar->GetTextWidth(NumLockText(on)), 0);
    m_pStatusBar->AddPane(kPaneCapsLock, -m_pStatusBar->GetTextWidth(CapsLockText(on)), 0);
    UpdateLockIndicators();
    // The lights change with keys pressed in any program: they are read
    // again a few times a second.
    auto* timer = new QTimer(this);
    connect(timer, &QTimer::timeout, this, [this] { UpdateLockIndicators(); });
    timer->start(300);
    return true;
}

void CMainFrame::UpdateLockIndicators() {
    if (!m_pStatusBar) return;
    const XKeyboardLocks locks = ReadKeyboardLocks();
    m_pStatusBar->SetPaneText(kPaneCapsLock, CapsLockText(locks));
    m_pStatusBar->SetPaneText(kPaneNumLock, NumLockText(locks));
    m_pStatusBar->SetPaneText(kPaneScrollLock, ScrollLockText(locks));
}

bool CMainFrame::CreatePanes() {
    const auto isLocked = [this] { return Options().m_bVerouiller != 0; };

    m_pMesure = new XPaneMesureDialog(this);
    m_pMesure->setWindowTitle(Text(33500));
    if (!m_pMesure->Create()) return false;
    m_paneOrder.push_back(kPaneMesure);

    // The gas detector's bar, docked on the right, never floated or closed.
    if (!CreateGasTrackerBar(this, m_pGasTracker, m_pGasTrackerBar)) return false;
    InstallGasTrackerHandler();
    m_paneOrder.push_back(kPaneGasTracker);

    // The popup keeps its template's size whatever the dialog scaling.
    const bool scaling = IsDialogScalingEnabled();
    SetDialogScalingEnabled(false);
    m_pInfo = new CInfoDialog(this);
    const bool popup = m_pInfo->Create();
    SetDialogScalingEnabled(scaling);
    if (!popup) return false;
    m_pInfo->hide();
    m_pInfo->SetDisplayTime(Options().m_wTempsAffichageInfo);

    const auto makePane = [&](int id, std::uint32_t caption, int width) {
        auto* pane = new XDockablePane(id, Text(caption), this);
        pane->m_isLocked = isLocked;
        auto* content = new QWidget(pane);
        content->resize(width, 600);
        pane->setWidget(content);
        pane->setMinimumWidth(width / 2);
        m_paneOrder.push_back(id);
        return pane;
    };
    m_pObjets = makePane(kPaneObjets, 33550, 300);
    m_pPile = makePane(kPanePile, 57798, 150);
    // The object palette and the stack of open codes; nothing is loaded
    // until a drawing view attaches to them.
    for (XDockablePane* pane : {m_pObjets, m_pPile}) {
        delete pane->widget();
        auto* bar = new CCommandBar(pane);
        if (pane == m_pPile) bar->List()->SetPaletteMode(CPaletteModel::kStackMode);
        // The code tool adds its objects' codes to the object palette.
        if (pane == m_pObjets) CCodeTool::s_pPalette = bar->List();
        bar->AdjustLayout();
        pane->setWidget(bar);
    }
    m_pProprietes = makePane(kPaneProprietes, 33502, 300);
    delete m_pProprietes->widget();
    m_pProprietes->setWidget(new CPropertiesWnd(m_pProprietes));

    setDockOptions(AnimatedDocks | AllowNestedDocks | AllowTabbedDocks);
    addDockWidget(Qt::RightDockWidgetArea, m_pPile);
    addDockWidget(Qt::RightDockWidgetArea, m_pObjets);
    addDockWidget(Qt::RightDockWidgetArea, m_pProprietes);
    addDockWidget(Qt::RightDockWidgetArea, m_pGasTracker);
    m_pGasTracker->hide();
    addDockWidget(Qt::LeftDockWidgetArea, m_pMesure);
    // Hidden before it floats: a pane floated while shown is made a window
    // of the screen there and then, the slowest part of the start-up.
    m_pMesure->hide();
    m_pMesure->FloatPane(QRect());
    // The stake-out offset panes, shown by the drawing view that stakes out.
    for (const bool pk : {false, true}) {
        auto* bar = new CDialogBarImplantationDeportPane(pk, this);
        if (!bar->Create()) return false;
        addDockWidget(Qt::RightDockWidgetArea, bar);
        bar->hide();
        (pk ? m_pDeportPK : m_pDeport) = bar;
    }
    return true;
}

void CMainFrame::BuildFileMenu() {
    QMenu* file = m_pMenuBar->addMenu(Text(59902));
    file->setObjectName(QStringLiteral("ID_FILE_MENU"));
    const auto add = [&](std::uint32_t text, const char* name, QKeySequence::StandardKey key,
                         std::function<void()> run) {
        QAction* action = file->addAction(Text(text));
        action->setObjectName(name);
        action->setShortcut(key);
        connect(action, &QAction::triggered, this, std::move(run));
    };
    // Through the commands' table, whose rules hold for the menu as well:
    // no other site while the instrument link runs, no save without a path.
    const auto send = [this](std::uint32_t id) {
        return [this, id] { OnCommand(platform::MakeCommand(id, platform::kNotifyClicked), nullptr); };
    };
    add(59903, "ID_FILE_NEW", QKeySequence::New, send(57600));
    add(59904, "ID_FILE_OPEN", QKeySequence::Open, send(57601));
    add(59905, "ID_FILE_SAVE", QKeySequence::Save, send(57603));
    add(55171, "ID_FILE_SAVE_AS", QKeySequence::SaveAs, send(57604));
    file->addSeparator();
    // The drawing's exchanges, here until a ribbon category offers them.
    const auto addDrawing = [&](const char* text, const char* name, std::function<void(CKestDoc&)> run) {
        QAction* action = file->addAction(QString::fromUtf8(text));
        action->setObjectName(name);
        connect(action, &QAction::triggered, this, [this, run = std::move(run)] {
            if (CKestDoc* doc = CurrentDocument()) {
                run(*doc);
                DrawingOf(doc)->UpdateAllViews(nullptr, 0);
            }
        });
    };
    addDrawing("Importer un dessin...", "ID_IMPORT_DRAWING",
               [](CKestDoc& doc) { DrawingOf(&doc)->ImportDwgDxf({}); });
    addDrawing("Importer un dessin DGN...", "ID_IMPORT_DGN",
               [](CKestDoc& doc) { DrawingOf(&doc)->ImportDgn({}); });
    addDrawing("Enregistrer le dessin sous...", "ID_DRAWING_SAVE_AS", [](CKestDoc& doc) {
        std::string path;
        DrawingOf(&doc)->SaveDrawingAs(path, true);
    });
    file->addSeparator();
    add(59906, "ID_APP_EXIT", QKeySequence::Quit, [this] { close(); });
    // Ctrl+Z and Ctrl+Y anywhere in the window, through the commands' table
    // (greyed, they do nothing); a text field keeps its own.
    const auto key = [&](const char* name, std::uint32_t id, const QList<QKeySequence>& keys) {
        if (findChild<QAction*>(QString::fromLatin1(name), Qt::FindDirectChildrenOnly)) return;
        auto* action = new QAction(this);
        action->setObjectName(QString::fromLatin1(name));
        action->setShortcuts(keys);
        action->setShortcutContext(Qt::WindowShortcut);
        addAction(action);
        connect(action, &QAction::triggered, this, [this, id] {
            UpdateCommandStates();
            if (IsCommandAnswered(id))
                OnCommand(platform::MakeCommand(id, platform::kNotifyClicked), nullptr);
            else
                // A key has no greyed look: the status bar says why nothing happened.
                SetPaneText(kMessagePane, Text(id == 34159 ? 79777 : 79778).toStdString());
        });
    };
    key("ID_EDIT_UNDO", 34159, {QKeySequence(Qt::CTRL | Qt::Key_Z)});
    key("ID_EDIT_REDO", 34160,
        {QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)});
}

void CMainFrame::SetPaneText(std::uint32_t pane, const std::string& text) {
    if (m_pStatusBar) m_pStatusBar->SetPaneText(pane, QString::fromStdString(text));
}

std::string CMainFrame::PaneText(std::uint32_t pane) const {
    const XStatusPane* p = m_pStatusBar ? m_pStatusBar->FindPane(pane) : nullptr;
    return p && p->text ? p->text->toStdString() : std::string();
}

void CMainFrame::ApplyMDITabs() {
    const bool tabbed = Options().m_bEnableMDITabbed != 0;
    m_pMdi->setViewMode(tabbed ? QMdiArea::TabbedView : QMdiArea::SubWindowView);
    m_pMdi->setDocumentMode(tabbed);
    // The touch layout has no close button on the tab: a finger misses it.
    m_pMdi->setTabsClosable(tabbed && !IsLargeFontLayout());
    m_pMdi->setTabsMovable(tabbed);
}

void CMainFrame::UpdateFrameTitle(const std::string& sitePath, const std::string& codification) {
    m_strTitle = "KESTRANE: ";
    if (!sitePath.empty()) {
        m_strTitle += sitePath;
        if (!codification.empty()) m_strTitle += GetString(33486) + codification;
    }
    setWindowTitle(QString::fromStdString(m_strTitle));
}

void CMainFrame::UpdateFrameTitle(const CKestDoc* doc) {
    if (!doc) {
        UpdateFrameTitle(std::string());
        return;
    }
    UpdateFrameTitle(DrawingOf(doc)->GetPathName(), CodificationOf(doc)->m_nCodificationState != 0
                                                        ? CodificationOf(doc)->GetCodificationName()
                                                        : std::string());
}

bool CMainFrame::TakeEscapeRelease() {
    if (m_nEscapes == 0) return false;
    --m_nEscapes;
    return true;
}

int CMainFrame::SendMessageBox(const std::string& text, unsigned style) {
    if (QThread::currentThread() == thread()) return XMessageBox(style, "%s", text.c_str());
    int answer = 0;
    QMetaObject::invokeMethod(
        this, [text, style] { return XMessageBox(style, "%s", text.c_str()); }, Qt::BlockingQueuedConnection,
        &answer);
    return answer;
}

void CMainFrame::PostStatusText(const std::string& text, bool popup) {
    // The text travels as a copy: the sender's buffer may change before the
    // interface thread shows it.
    auto show = [this, text, popup] {
        setWindowTitle(QString::fromStdString(text));
        if (popup) ShowInfoMessage(0, "%s", text.c_str());
    };
    if (QThread::currentThread() == thread())
        show();
    else
        QMetaObject::invokeMethod(this, std::move(show), Qt::QueuedConnection);
}

void CMainFrame::KeepStatusNotice(const std::string& text) {
    auto keep = [this, text] {
        m_strStandingNotice = text;
        if (!text.empty()) ShowInfoMessage(0, "%s", text.c_str());
    };
    if (QThread::currentThread() == thread())
        keep();
    else
        QMetaObject::invokeMethod(this, std::move(keep), Qt::QueuedConnection);
}

void CMainFrame::PostUpdateCodes(std::uint64_t entityIdentity) {
    QMetaObject::invokeMethod(
        this,
        [this, entityIdentity] {
            XDocFieldBook* doc = FieldBookOf(CurrentDocument());
            if (!doc) return;
            // Found again by identity: an observation deleted since the post
            // is simply not there any more.
            for (std::size_t i = 0; i < doc->GetViseeCount(); ++i) {
                CVisee* visee = doc->GetViseeAt(i);
                if (visee && visee->XEntity::GetIdentity() == entityIdentity) {
                    if (m_updateCodes) m_updateCodes(*visee);
                    return;
                }
            }
        },
        Qt::QueuedConnection);
}

void CMainFrame::ShowInfoMessage(int, const char* format, ...) {
    char buffer[CInfoDialog::kMaxText + 1];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    if (!m_pInfo) return;
    m_pInfo->SetDisplayTime(Options().m_wTempsAffichageInfo);
    std::string text = buffer;
    if (!m_strStandingNotice.empty() && text.find(m_strStandingNotice) == std::string::npos)
        text = m_strStandingNotice + "\n" + text;
    m_pInfo->ShowMessage(text);
}

void CMainFrame::LockPanes(bool lock) {
    for (XDockablePane* pane : {m_pObjets, m_pPile, m_pProprietes})
        if (pane) pane->ApplyLock(lock);
    if (m_pMesure)
        m_pMesure->setFeatures(lock ? QDockWidget::NoDockWidgetFeatures
                                    : QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable |
                                          QDockWidget::DockWidgetClosable);
}

bool CMainFrame::OnCommand(std::uint32_t wParam, QWidget*) {
    const std::uint32_t id = platform::CommandId(wParam);
    const auto toggle = [](QWidget* pane) {
        if (pane) pane->setVisible(!pane->isVisible());
    };
    if (const std::optional<bool> taken = OnHelpOrGenerationCommand(id)) return *taken;
    // The site's operations come before the active view, which may hold
    // the same command for its own menus.
    if (RunSiteCommand(id, CurrentDocument(), this, XSiteCommandGroup::kBeforeView)) return true;
    switch (kFrameCommands.Take(id)) {
    case XCommandTake::kPass:
        return m_routeCommand && m_routeCommand(id);
    case XCommandTake::kProbe:
        return true;
    case XCommandTake::kRun:
        break;
    }
    switch (id) {
    case 57600:
        if (m_onFileNew) m_onFileNew();
        return true;
    case 57601:
        if (m_onFileOpen) m_onFileOpen();
        return true;
    case 57603:
        if (m_onFileSave) m_onFileSave();
        // A save that failed said so in its box and left the site modified.
        if (const CKestDoc* doc = CurrentDocument();
            doc && !DrawingOf(doc)->IsModified() && !DrawingOf(doc)->GetPathName().empty())
            SetPaneText(0,
                        FillText(Text(79776).toStdString(),
                                 {std::filesystem::path(DrawingOf(doc)->GetPathName()).filename().string()}));
        return true;
    case 57604:
        if (m_onFileSaveAs) m_onFileSaveAs();
        return true;
    case 6539:
        if (m_onSelectUser) m_onSelectUser();
        return true;
    case 57665:
        close();
        return true;
    case 6096:
    case 32828:
        OnOptions();
        return true;
    case 34204: {
        CPreferencesGPSDialog preferences(this, 0);
        preferences.Run();
        return true;
    }
    case 7254: {
        XGeneralOptions& o = Options();
        o.m_bVerouiller = o.m_bVerouiller ? 0 : 1;
        LockPanes(o.m_bVerouiller != 0);
        WriteKeyOptions(o);
        UpdateCommandStates();
        SetPaneText(0, Text(o.m_bVerouiller ? 79762 : 79763).toStdString());
        return true;
    }
    case 34305:
        if (m_pInfo) m_pInfo->Popup();
        return true;
    case 1376:
        platform::ArmRightClick(!platform::IsRightClickArmed());
        UpdateCommandStates();
        return true;
    case 6803:
        SaveStateForView(nullptr);
        SetPaneText(0, Text(79761).toStdString());
        return true;
    case 33093:
        toggle(m_pProprietes);
        return true;
    case 33105:
        toggle(m_pObjets);
        return true;
    case 34435:
        toggle(m_pPile);
        return true;
    case 34167:
        toggle(m_pMesure);
        return true;
    case 34173:
        if (m_pRibbon) m_pRibbon->SetMinimized(!m_pRibbon->IsMinimized());
        return true;
    case 34285:
        setWindowFlag(Qt::WindowStaysOnTopHint, true);
        show();
        raise();
        activateWindow();
        return true;
    case 6063:
        // What the File menu's "Enregistrer le dessin sous..." runs.
        if (CKestDoc* doc = CurrentDocument()) {
            std::string path;
            DrawingOf(doc)->SaveDrawingAs(path, true);
            DrawingOf(doc)->UpdateAllViews(nullptr, 0);
        }
        return true;
    default:
        OnApplicationLook(static_cast<int>(id));
        return true;
    }
}

void CMainFrame::closeEvent(QCloseEvent* event) {
    // Queued reports are lost with the program: the user decides.
    if (m_isPrintQueueEmpty && !m_isPrintQueueEmpty()) {
        if (XMessageBoxId(kMbYesNoQuestion, 53470) == kIdNo) {
            event->ignore();
            return;
        }
        if (m_discardQueuedReports) m_discardQueuedReports();
    }
    if (m_onClose && !m_onClose()) {
        event->ignore();
        return;
    }
    ReleaseSensors();
    SavePlacement();
    event->accept();
}

void CMainFrame::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    if (m_pStatusBar) {
        m_pStatusBar->Reposition();
        m_pStatusBar->raise();
    }
}

bool CMainFrame::event(QEvent* e) {
    // Only the window's own key-ups count: a view with the focus keeps its keys.
    if (e->type() == QEvent::KeyRelease && static_cast<QKeyEvent*>(e)->key() == Qt::Key_Escape) ++m_nEscapes;
    return QMainWindow::event(e);
}
