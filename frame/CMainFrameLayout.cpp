// The arrangement of the panes per view kind: restored when a view of that
// kind becomes active, saved on request or when a view is left.
#include "frame/CMainFrame.h"

#include "document/XAppServices.h"
#include "document/XDocDrawing.h"
#include "frame/XDockablePane.h"
#include "frame/XPaneMesureDialog.h"
#include "platform/gui/FrameView.h"
#include "settings/SettingsStore.h"
#include "settings/XGeneralOptions.h"

#include <QByteArray>
#include <QMdiArea>

namespace {

// The store of the pane states, one section per layout name under the
// workspace base of the application's key.
std::string LayoutKey(const std::string& name) {
    return ".\\WORKSPACE\\" + name + "\\Panes";
}

constexpr int kModeFieldWork = 5;

constexpr const char* kPlacementKey = ".\\WORKSPACE\\MainFrame\\Placement";

} // namespace

bool CMainFrame::ShowAtSavedPlacement() {
    std::string text;
    if (!ReadKeyString(kPlacementKey, text, 4096, "") || text.empty()) return false;
    const QByteArray geometry = QByteArray::fromBase64(QByteArray::fromStdString(text));
    // A value from another screen is brought back onto this one by Qt.
    if (geometry.isEmpty() || !restoreGeometry(geometry)) return false;
    if (isMaximized())
        showMaximized();
    else
        show();
    return true;
}

void CMainFrame::SavePlacement() const {
    WriteKeyString(kPlacementKey, saveGeometry().toBase64().toStdString());
}

std::string CMainFrame::LayoutNameOf(const std::string& viewClass, bool instrumentConnected) {
    if ((viewClass == "CDwgViewer" || viewClass == "CDgnViewer") && instrumentConnected) return "CSlatevView";
    return viewClass;
}

bool CMainFrame::AutoSaveLayouts() const {
    return Options().m_bAutoSaveBureau != 0;
}

void CMainFrame::SetRedraw(bool on) {
    m_bRedraw = on;
    setUpdatesEnabled(on);
}

void CMainFrame::OnViewActivated(QWidget* view) {
    const auto* frameView = dynamic_cast<const platform::FrameView*>(view);
    if (!frameView) return;
    const std::string name = LayoutNameOf(frameView->ViewClassName(), InstrumentConnected());
    // A stored layout may re-dock or float any pane, whatever the lock.
    XGeneralOptions& options = Options();
    const std::int16_t lock = options.m_bVerouiller;
    options.m_bVerouiller = 0;
    std::string stored;
    const bool found = ReadKeyString(LayoutKey(name), stored, 1u << 20, "") && !stored.empty() &&
                       restoreState(QByteArray::fromBase64(QByteArray::fromStdString(stored)));
    if (!found) {
        SetRedraw(true);
    } else if (name != "CDwgViewer" && name != "CDgnViewer" && name != "CSlatevView") {
        // The table views want room: the palettes stay hidden whatever was stored.
        if (m_pObjets) m_pObjets->hide();
        if (m_pPile) m_pPile->hide();
    } else if (name == "CSlatevView" && m_pMesure) {
        if (options.m_wMesurePaneMode == 0) m_pMesure->hide();
        // A floating pane left beyond a smaller screen comes back inside.
        if (m_pMesure->isVisible() && m_pMesure->isFloating()) {
            const QRect frame = frameGeometry();
            QRect pane = m_pMesure->geometry();
            if (pane.left() > frame.right() || pane.top() > frame.bottom()) {
                const int dx = std::max(0, pane.right() - frame.right());
                const int dy = std::max(0, pane.bottom() - frame.bottom());
                pane.moveTo(std::max(0, pane.left() - dx), std::max(0, pane.top() - dy));
                m_pMesure->setGeometry(pane);
            }
        }
    }
    options.m_bVerouiller = lock;
    LockPanes(lock != 0);
    UpdateRibbonCategories(CurrentDocument(), frameView->ViewKind(), true, frameView->ViewMode());
}

void CMainFrame::SaveStateForView(QWidget* view) {
    if (!view) view = m_pMdi && m_pMdi->currentSubWindow() ? m_pMdi->currentSubWindow()->widget() : nullptr;
    const auto* frameView = dynamic_cast<const platform::FrameView*>(view);
    if (!frameView) return;
    const std::string name = LayoutNameOf(frameView->ViewClassName(), InstrumentConnected());
    // Field work with the instrument keeps the layout it was given.
    if (name == "CSlatevView" && frameView->ViewMode() == kModeFieldWork) return;
    WriteKeyString(LayoutKey(name), saveState().toBase64().toStdString());
}
