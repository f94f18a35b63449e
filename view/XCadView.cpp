#include "view/XCadView.h"

#include "view/XPropertiesPane.h"

#include <utility>

#include "view/CDrawTool.h"
#include "view/InstrumentKeys.h"

XCadView::~XCadView() {
    if (CDrawTool::GetCurrentView() == this) CDrawTool::SetCurrentView(nullptr);
    if (XPropertiesPane* pane = GetPropertiesPane()) pane->ForgetView(this);
}

bool XCadView::StoreExtents() {
    const XDeviceRect r = ClientRect();
    if (r.right - r.left < 1 || r.bottom - r.top < 1) return false;
    return m_transform.SetDeviceRect(r, GetGsView());
}

void XCadView::ZoomToDeviceRect(const XDeviceRect& r) {
    XEntityExtents box;
    m_transform.ScreenRectToEye(box, r);
    m_transform.m_extents = {box.xmin, box.ymin, box.xmax, box.ymax, box.zmax, box.zmin};
    StoreExtents();
    Invalidate(true);
    UpdateWindow();
}

void XCadView::ZoomAtWorldPoint(const double world[3], double factor) {
    XDevicePoint p;
    m_transform.WorldToScreen(world, p);
    ZoomAtDevicePoint(p, factor);
}

void XCadView::ZoomAtDevicePoint(XDevicePoint p, double factor) {
    double c[2] = {0, 0};
    m_transform.ScreenToWorld2d(c, p);
    Extents& e = m_transform.m_extents;
    const double hw = (e[2] - e[0]) * factor * 0.5, hh = (e[3] - e[1]) * factor * 0.5;
    e[0] = c[0] - hw, e[2] = c[0] + hw;
    e[1] = c[1] - hh, e[3] = c[1] + hh;
    PushZoom(e);
    StoreExtents();
    Invalidate(true);
    UpdateWindow();
}

void XCadView::PushZoom(const Extents& extents) {
    m_zoomHistory.push_back(extents);
    while (m_zoomHistory.size() > kZoomHistory)
        m_zoomHistory.pop_front();
}

void XCadView::OnSetFocus() {
    CDrawTool::SuspendCurrentTool();
}

namespace {
XPropertiesPane* g_pPropertiesPane = nullptr;
SelectionShownHook g_selectionShown;
PaletteHintHook g_paletteHint;
} // namespace

PaletteHintHook SetPaletteHintHook(PaletteHintHook hook) {
    return std::exchange(g_paletteHint, std::move(hook));
}

void NotifyPaletteHint() {
    if (g_paletteHint) g_paletteHint();
}

SelectionShownHook SetSelectionShownHook(SelectionShownHook hook) {
    return std::exchange(g_selectionShown, std::move(hook));
}

XPropertiesPane* SetPropertiesPane(XPropertiesPane* pane) {
    return std::exchange(g_pPropertiesPane, pane);
}

XPropertiesPane* GetPropertiesPane() {
    return g_pPropertiesPane;
}

void XCadView::RefreshSelectionProperties(bool showPane, int extra) {
    if (g_pPropertiesPane) g_pPropertiesPane->ShowSelection(this, extra, showPane, 0);
    if (g_selectionShown) g_selectionShown(this);
}

void XCadView::OnKillFocus() {
    CDrawTool::DeactivateCurrentTool();
}

void XCadView::OnActivateView(bool activate) {
    if (activate) CDrawTool::SetCurrentView(this);
    if (m_bActive != activate) {
        if (activate) m_bActive = true;
        RefreshSelectionProperties(false, 0);
        m_bActive = activate;
    }
}

void XCadView::OnKeyDown(unsigned key, unsigned repeat, unsigned flags) {
    if (!m_bActive) return;
    if (key == 46) {
        DeleteSelection(key, repeat, flags);
    } else if (key == 119) {
        m_bOrtho = !m_bOrtho;
    } else if (CDrawTool* tool = CDrawTool::Current()) {
        tool->OnKeyDown(this, key, repeat, flags);
    }
}

void XCadView::OnKeyUp(unsigned key, unsigned repeat, unsigned flags) {
    // Releasing an arrow stops the motion its press started; no tool keeps
    // the release for itself.
    const instrument_keys::Hooks& instrument = instrument_keys::Get();
    if (instrument_keys::CommandOfArrow(key) && CDrawTool::GetCurrentDocument() && instrument.connected &&
        instrument.connected(this))
        PostCommand(instrument_keys::kCmdAnnuler);
    if (CDrawTool* tool = CDrawTool::Current()) tool->OnKeyUp(this, key, repeat, flags);
}

void XCadView::OnChar(unsigned ch, unsigned repeat, unsigned flags) {
    if (!m_bActive) return;
    if (CDrawTool* tool = CDrawTool::Current()) tool->OnChar(this, ch, repeat, flags);
}
