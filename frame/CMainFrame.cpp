#include "frame/CMainFrame.h"

#include "settings/Texts.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiArea>
#include <QStatusBar>

CMainFrame::CMainFrame() = default;

bool CMainFrame::LoadFrame() {
    const std::string& docString = GetString(kResourceId);
    if (docString.empty()) return false;
    m_strTitle = docString.substr(0, docString.find('\n'));
    m_pMdi = new QMdiArea(this);
    m_pMdi->setViewMode(QMdiArea::SubWindowView);
    setCentralWidget(m_pMdi);
    for (int i = 0; i < 2; ++i) {
        m_pPanes[i] = new QLabel(this);
        statusBar()->addWidget(m_pPanes[i], i == 1 ? 1 : 0);
    }
    m_pPanes[0]->setMinimumWidth(160);
    UpdateFrameTitle({});
    resize(1024, 720);
    return true;
}

void CMainFrame::SetPaneText(int pane, const std::string& text) {
    if (pane >= 0 && pane < 2 && m_pPanes[pane]) m_pPanes[pane]->setText(QString::fromStdString(text));
}

std::string CMainFrame::PaneText(int pane) const {
    return pane >= 0 && pane < 2 && m_pPanes[pane] ? m_pPanes[pane]->text().toStdString() : std::string();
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

bool CMainFrame::event(QEvent* e) {
    // Only the window's own key-ups count: a view with the focus keeps its keys.
    if (e->type() == QEvent::KeyRelease && static_cast<QKeyEvent*>(e)->key() == Qt::Key_Escape) ++m_nEscapes;
    return QMainWindow::event(e);
}
