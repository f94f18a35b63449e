#include "frame/CMainFrame.h"

#include "settings/Texts.h"
#include "ui/services/XStatusBar.h"

#include <QAction>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QVBoxLayout>

#include <algorithm>

CMainFrame::CMainFrame() = default;

bool CMainFrame::LoadFrame() {
    const std::string& docString = GetString(kResourceId);
    if (docString.empty()) return false;
    m_strTitle = docString.substr(0, docString.find('\n'));
    m_pStatusBar = new XStatusBar();
    m_pStatusBar->Create(this);
    // The bar places itself over the bottom of the window: the MDI area keeps
    // that strip free.
    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, m_pStatusBar->BarHeight());
    m_pMdi = new QMdiArea(central);
    layout->addWidget(m_pMdi);
    ApplyMDITabs(true);
    setCentralWidget(central);
    QMenu* file = menuBar()->addMenu(QString::fromStdString(GetString(59902)));
    const auto add = [&](std::uint32_t text, const char* name, QKeySequence::StandardKey key,
                         std::function<void()> run) {
        QAction* action = file->addAction(QString::fromStdString(GetString(text)));
        action->setObjectName(name);
        action->setShortcut(key);
        connect(action, &QAction::triggered, this, std::move(run));
    };
    add(59903, "ID_FILE_NEW", QKeySequence::New, [this] {
        if (m_onFileNew) m_onFileNew();
    });
    add(59904, "ID_FILE_OPEN", QKeySequence::Open, [this] {
        if (m_onFileOpen) m_onFileOpen();
    });
    add(59905, "ID_FILE_SAVE", QKeySequence::Save, [this] {
        if (m_onFileSave) m_onFileSave();
    });
    file->addSeparator();
    add(59906, "ID_APP_EXIT", QKeySequence::Quit, [this] { close(); });
    // Right-hand panes are placed leftwards as they are added: Y, then X.
    const int xWidth = std::max(m_pStatusBar->GetTextWidth(QString::fromUtf8("Net à Payer:")),
                                m_pStatusBar->GetTextWidth(QString::fromUtf8("Espace Mémoire: ")));
    m_pStatusBar->AddPane(kPaneY, -m_pStatusBar->GetTextWidth("999999999.00"), XStatusBar::kStyleRight);
    m_pStatusBar->AddPane(kPaneX, -xWidth, XStatusBar::kStyleRight);
    UpdateFrameTitle({});
    resize(1024, 720);
    return true;
}

void CMainFrame::SetPaneText(std::uint32_t pane, const std::string& text) {
    if (m_pStatusBar) m_pStatusBar->SetPaneText(pane, QString::fromStdString(text));
}

std::string CMainFrame::PaneText(std::uint32_t pane) const {
    const XStatusPane* p = m_pStatusBar ? m_pStatusBar->FindPane(pane) : nullptr;
    return p && p->text ? p->text->toStdString() : std::string();
}

void CMainFrame::ApplyMDITabs(bool tabbed) {
    m_pMdi->setViewMode(tabbed ? QMdiArea::TabbedView : QMdiArea::SubWindowView);
    m_pMdi->setDocumentMode(tabbed);
    m_pMdi->setTabsClosable(tabbed);
    m_pMdi->setTabsMovable(tabbed);
}

void CMainFrame::UpdateFrameTitle(const std::string& siteTitle) {
    std::string title = m_strTitle;
    if (!siteTitle.empty()) title += " - " + siteTitle;
    setWindowTitle(QString::fromStdString(title));
}

bool CMainFrame::TakeEscapeRelease() {
    if (m_nEscapes == 0) return false;
    --m_nEscapes;
    return true;
}

void CMainFrame::closeEvent(QCloseEvent* event) {
    if (m_onClose && !m_onClose()) {
        event->ignore();
        return;
    }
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
