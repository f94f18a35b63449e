#include "view/CCadView.h"

#include "document/CKestDoc.h"
#include "document/XAppServices.h"
#include "platform/drawing/Database.h"
#include "platform/system/Waits.h"
#include "settings/XGeneralOptions.h"
#include "view/XFieldOverlay.h"

void CCadView::GatherOverlayInputs(XOverlayInputs& in) {
    XAppServices* app = GetAppServices();
    in.dwgMode = !app || app->IsDwgMode();
    in.background = OverlayBackground();
    if (app) {
        const XGeneralOptions& o = app->GetOptions();
        in.scaleBar = o.m_bEchelleGraphique != 0;
        in.snapSize = o.m_wTailleAccrochage;
        in.measurePaneMode = o.m_wMesurePaneMode != 0;
    }
    in.drawingState = m_nDrawingState;
    in.mode = m_nMode;
    in.candidates = m_pSnapMarkers;
    in.vertexPick = &XCodeVertexPick::Shared();
    in.nowTicks = platform::TickCount();
    if (CKestDoc* doc = m_pDocument) {
        in.hasViewer = in.dwgMode ? doc->GetDwgViewer() != nullptr : doc->GetDgnViewer() != nullptr;
        // The document's text font is the first of its label styles.
        const XLogicalFont& font = doc->m_lfContrainte[0];
        in.font.face = font.lfFaceName;
        in.font.italic = font.lfItalic != 0;
        in.font.charSet = font.lfCharSet;
        in.font.pitchAndFamily = font.lfPitchAndFamily;
        if (in.dwgMode && doc->GetDwgDatabase())
            in.font.record = doc->GetDwgDatabase()->StandardTextStyleId();
        in.ntripThread = doc->m_pNtripThread != nullptr;
        const CRecepThreadInfo* link = &doc->m_linkInstrument;
        if (!(doc->m_pThreadInstrument && doc->m_linkInstrument.IsGPS()) && doc->m_pThreadGpsAntenne &&
            doc->m_linkGpsAntenne.IsGPS())
            link = &doc->m_linkGpsAntenne;
        in.lastCorrectionTicks = link->NtripLastDataTicks.load(std::memory_order_relaxed);
    }
    if (m_overlayInputsOfParts) m_overlayInputsOfParts(in);
}

void CCadView::DrawFieldOverlay(platform::drawing::ViewportDrawer& drawer) {
    XOverlayInputs in;
    GatherOverlayInputs(in);
    ::DrawFieldOverlay(drawer, in);
}
