#include "cad/dwgview/CDwgViewer.h"

#include "document/XDocDisplay.h"
#include "document/XDocDrawing.h"
#include "document/XDocFacets.h"
#include "fieldbook/CVisee.h"
#include "platform/drawing/BlockTableRecord.h"
#include "platform/drawing/Database.h"
#include "platform/drawing/DbEntity.h"
#include "platform/drawing/DrawingError.h"
#include "view/ContourDisplay.h"

#include <QDateTime>
#include <QFont>
#include <QPainter>

#include <algorithm>
#include <chrono>

using platform::drawing::Database;
using platform::drawing::Extents3d;
using platform::drawing::GsDevice;
using platform::drawing::GsView;
using platform::drawing::Point3d;

CDwgViewer::CDwgViewer(CKestDoc* doc, XDwgDisplaySettings settings)
    : CCadView(doc), m_settings(std::move(settings)) {
    m_bRedrawing = false;
    m_clock = [] { return QDateTime::currentMSecsSinceEpoch(); };
}

CDwgViewer::~CDwgViewer() {
    StoreViewWindow();
    // A request waiting in this view ends by cancel.
    *m_alive = false;
    m_editor.Uninitialize();
    m_editor.SetSnapManager(nullptr);
    m_snapManager.SetDatabase(nullptr);
    if (m_pDocument && DrawingOf(m_pDocument)->m_pDwgViewer == this) {
        DrawingOf(m_pDocument)->m_pDwgViewer = nullptr;
        WithdrawMirrorLabels();
    }
}

void CDwgViewer::OnDestroy() {
    // The hooks own the dialog: dropping them deletes it.
    m_layerDialog = {};
    CCadView::OnDestroy();
}

bool CDwgViewer::InitGraphics() {
    if (!m_pDocument) return false;
    // Until codifications load their own drawing, a site without one gets
    // the empty database a new site gets.
    if (!DrawingOf(m_pDocument)->m_pDwgDatabase)
        DrawingOf(m_pDocument)->m_pDwgDatabase = std::make_shared<Database>();
    CreateDevice();
    if (!m_pDevice) return false;
    DrawingOf(m_pDocument)->m_pDwgViewer = this;
    ServeMirrorLabels();
    m_transform.SetGsView(&m_pDevice->ActiveView());
    DrawingOf(m_pDocument)->ApplySnapModesDwg(m_editor);
    LookAtExtents();
    return true;
}

void CDwgViewer::LookAtExtents() {
    // Look straight down at the middle of the view window.
    const auto& e = m_transform.m_extents;
    if (e[2] > e[0] || e[3] > e[1]) {
        const double cx = (e[0] + e[2]) / 2, cy = (e[1] + e[3]) / 2;
        SetCamera({cx, cy, 1000}, {cx, cy, 0}, m_pDevice->ActiveView().UpVector(), e[2] - e[0], e[3] - e[1]);
    }
}

void CDwgViewer::OnInitialUpdate() {
    InitialUpdate();
    if (s_makeLayerDialog && !m_layerDialog.toggle) m_layerDialog = s_makeLayerDialog(*this);
    TakeOpeningWindow();
    if (InitGraphics()) StoreExtents();
}

void CDwgViewer::AimAtOpeningWindow() {
    // The same window keeps the picture already drawn.
    const auto before = m_transform.m_extents;
    if (!m_pDevice || !TakeOpeningWindow() || m_transform.m_extents == before) return;
    LookAtExtents();
    StoreExtents();
    RequestRedraw();
}

void CDwgViewer::CreateDevice() {
    // No graphics module is loaded from the settings: every name gives the
    // built-in device.
    // The editor lets go of the device it had before that one goes.
    if (m_pDevice) m_editor.Uninitialize();
    m_pDevice = std::make_unique<GsDevice>(DrawingOf(m_pDocument)->m_pDwgDatabase.get());
    m_pDevice->AddOverlay(&m_overlay);
    m_pDevice->SetPlanOnly(m_nRenderMode == 0);
    m_pDevice->SetProperty("DoubleBufferEnabled", m_settings.doubleBuffer);
    m_pDevice->SetProperty("EnableSoftwareHLR", m_settings.softwareHlr);
    m_pDevice->SetProperty("DiscardBackFaces", m_settings.discardBackFaces);
    m_pDevice->SetProperty("BlocksCache", m_settings.blocksCache);
    ApplyPalette();
    UpdateViewportBorders();
    const XDeviceRect c = ClientRect();
    m_pDevice->SetOutputRect(c.left, c.top, c.right, c.bottom);
    m_editor.Initialize(m_pDevice.get(), DrawingOf(m_pDocument)->m_pDwgDatabase.get());
    // The editor snaps through its manager, which remembers the drawing's
    // first centres from the start.
    Database* db = DrawingOf(m_pDocument)->m_pDwgDatabase.get();
    m_snapManager.SetDatabase(db);
    m_snapManager.seedCentres(db);
    CKestDoc* doc = m_pDocument;
    m_snapManager.m_activeSnapWord = [doc] { return DrawingOf(doc)->EffectiveSnapMode(); };
    m_snapManager.m_invalidate = [this](int, int, int, int) { RequestRedraw(); };
    m_editor.SetSnapManager(&m_snapManager);
    // Clicks offer the grips of the working set, then pick.
    m_grips.Initialize(&m_editor);
    m_grips.m_pIO = this;
    m_grips.m_pDoc = m_pDocument;
    m_pDevice->AddOverlay(&m_grips);
    m_click.m_pEditor = &m_editor;
    m_click.m_pGrips = &m_grips;
    m_click.m_pDocument = m_pDocument;
    m_click.m_pIO = this;
    m_click.m_clearViewSelection = [this] {
        if (m_pDocument) DrawingOf(m_pDocument)->ClearSelection();
    };
}

void CDwgViewer::ApplyPalette() {
    GsDevice::Palette palette;
    if (m_settings.blackAndWhite) {
        m_settings.background = m_settings.blackBackground ? 0x000000 : 0xFFFFFF;
        palette.fill(m_settings.blackBackground ? 0xFFFFFF : 0x000000);
    } else {
        palette = GsDevice::StandardPalette(m_settings.background);
    }
    palette[0] = m_settings.background;
    if (!m_pDevice) return;
    m_pDevice->SetLogicalPalette(palette);
    m_pDevice->SetBackgroundColor(m_settings.background);
}

void CDwgViewer::UpdateViewportBorders() {
    if (!m_pDevice || m_pDevice->ViewCount() <= 1) return;
    for (int i = 0; i < m_pDevice->ViewCount(); ++i) {
        const bool overall = m_pDevice->IsPaperLayout() && i == 0;
        const bool shown = !overall && (!m_pDevice->IsPaperLayout() || i == m_pDevice->ActiveIndex());
        m_pDevice->SetViewBorder(i, shown, m_pDevice->LogicalPalette()[7], 2);
    }
}

void CDwgViewer::OnColorsChanged() {
    ApplyPalette();
    if (m_pDevice) m_pDevice->Regenerate();
    RequestRedraw();
}

GsView* CDwgViewer::GetGsView() {
    if (!m_pDevice) return nullptr;
    m_pDevice->SyncViews();
    GsView* active = &m_pDevice->ActiveView();
    if (m_transform.GetGsView() != active) m_transform.SetGsView(active);
    return active;
}

Extents3d CDwgViewer::ComputeExtents() const {
    Database* db = m_pDocument ? DrawingOf(m_pDocument)->m_pDwgDatabase.get() : nullptr;
    // A sheet shows its own extents: the paper and what is drawn on it.
    const bool sheet = db && !db->TileMode();
    Extents3d box = sheet ? Extents3d() : CCadView::ComputeExtents();
    if (!db) return box;
    // The drawing database may hold more than the document's entities (a
    // drawing read from a file).
    try {
        auto space = db->Open<platform::drawing::BlockTableRecord>(db->CurrentSpaceId());
        for (const auto& id : space->Entities()) {
            Extents3d e;
            if (db->Open<platform::drawing::DbEntity>(id)->GetGeomExtents(e)) box.AddExtents(e);
        }
    } catch (const platform::drawing::DrawingError&) {
    }
    return box;
}

void CDwgViewer::OnSize(int width, int height) {
    if (m_pDevice && width > 0 && height > 0) m_pDevice->SetOutputRect(0, 0, width, height);
    StoreExtents();
    RequestRedraw();
}

void CDwgViewer::RequestRedraw() {
    if (m_bRedrawPending) return;
    m_bRedrawPending = true;
    if (m_postRedraw) m_postRedraw();
}

void CDwgViewer::OnRedraw(QPainter& painter) {
    m_bRedrawPending = false;
    if (m_bRedrawing) return;
    m_bRedrawing = true;
    if (m_pDevice) {
        GetGsView();
        UpdateViewportBorders();
        m_pDevice->SetHiddenItems(HiddenContourItems(*this, false));
        const auto start = std::chrono::steady_clock::now();
        m_pDevice->Update(painter);
        m_nLastRedrawMs = static_cast<int>(
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start)
                .count());
    }
    DrawOverlay(painter);
    m_bRedrawing = false;
}

void CDwgViewer::OnViewerHint(int hint, const void* object) {
    if (hint == 41) OnColorsChanged();
    if (hint == 47 && m_layerDialog.fill) m_layerDialog.fill();
    if (hint == 39 && m_pDocument) DrawingOf(m_pDocument)->ApplySnapModesDwg(m_editor);
    if (hint == 40) {
        // An object left the database: the selection manager's list and
        // the editor's selection may name it.
        HideSelectionList();
        m_editor.Unselect();
        if (m_pDocument) DrawingOf(m_pDocument)->ClearSelection();
    }
    RequestRedraw();
}
