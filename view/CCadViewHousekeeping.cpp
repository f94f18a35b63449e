// The drawing view's own part of the window's life: activation, the
// palette message and the destruction of the window.
#include "view/CCadView.h"

#include "document/XAppServices.h"
#include "document/XDocDisplay.h"
#include "document/XDocDrawing.h"
#include "document/XDocFacets.h"
#include "document/XDocLinks.h"
#include "platform/drawing/ScreenPalette.h"

#include <vector>

namespace {
constexpr int kFieldWorkMode = 5, kHintDisplay = 8;
} // namespace

void CCadView::OnActivateView(bool activate) {
    XCadView::OnActivateView(activate);
    if (activate) {
        // Field work keeps the categories its mode set.
        if (m_nMode != kFieldWorkMode)
            if (XAppServices* app = GetAppServices())
                app->UpdateRibbonCategories(m_pDocument, m_nRibbonContext, true, m_nMode);
        FillNetworkCombo();
        // The caret starts at the corner until a link places it.
        m_ptCaret = {0, 0};
        CommandLine().Show();
        return;
    }
    m_bCaretShown = false;
    if (m_showLinksPanel && !KeepsLinksPanelInactive()) m_showLinksPanel(false);
}

bool CCadView::KeepsLinksPanelInactive() const {
    constexpr std::uint16_t kCompanionMap = 18, kCompanionState = 16;
    const XDocLinks* doc = LinksOf(m_pDocument);
    return doc && m_nMode == kFieldWorkMode && doc->m_linkInstrument.FormatFichier == kCompanionMap &&
           doc->m_linkInstrument.FluxProtocol == kCompanionState;
}

int CCadView::OnPaletteMessage(const XViewWindow* source) {
    if (!source || !m_pDocument) return 0;
    std::vector<std::uint32_t> colours;
    colours.reserve(DisplayOf(m_pDocument)->m_palette.size());
    for (const XDocDisplay::PaletteEntry& e : DisplayOf(m_pDocument)->m_palette)
        colours.push_back(e.red | (e.green << 8) | (static_cast<std::uint32_t>(e.blue) << 16));
    // The view whose own palette changed keeps it in front.
    const bool background = source != GetWindow();
    if (platform::drawing::RealizeScreenPalette(colours, background) > 0)
        DrawingOf(m_pDocument)->UpdateAllViews(nullptr, kHintDisplay);
    return 0;
}

void CCadView::OnDestroy() {
    // The selection manager's hooks own it: dropping them deletes it.
    if (m_hideSelectionList) m_hideSelectionList();
    m_showSelectionList = nullptr;
    m_hideSelectionList = nullptr;
}
