/*
 * Collects what the overlay on top of the drawing needs into one XOverlayInputs record and hands
 * it to the free function DrawFieldOverlay. The record is filled from the program options, the
 * view's own state and the document, and a last hook may then complete it. Without application
 * services or a document, the parts they would supply are mostly left at their initial values.
 * Several entries are pointers into the view or the document, or callbacks that use them, so the
 * record is built afresh for each draw and must not outlive it.
 */
#include "view/CCadView.h"

#include "codification/CCode.h"
#include "codification/objects/CCodeVertex.h"
#include "codification/objects/XCode.h"
#include "document/CKestDoc.h"
#include "document/ToleranceChecks.h"
#include "document/XAppServices.h"
#include "instruments/StatusMessages.h"
#include "platform/drawing/Database.h"
#include "platform/gui/ImageFiles.h"
#include "platform/system/Waits.h"
#include "platform/text/Text.h"
#include "settings/ProgramFolders.h"
#include "settings/Texts.h"
#include "settings/XGeneralOptions.h"
#include "view/CDrawTool.h"
#include "view/XFieldOverlay.h"

#include <QImage>

#include <array>

namespace {

// The stake-out arrows, loaded once from the symbol folder; one that is
// missing is an empty image, which draws no arrow.
const std::array<QImage, 6>& ArrowImages() {
    // The static array is filled on the first call and lives until the program ends, so the
    // addresses of its images stay valid. The position in the file list is the position in the
    // array, so reordering the names would swap arrows.
    static const std::array<QImage, 6> arrows = [] {
        // In the order of XOverlayInputs::StakeOut's arrows.
        const char* const files[6] = {"flimpbas.bmp",   "flimphaut.bmp",   "flimpZbas.bmp",
                                      "flimpZhaut.bmp", "flimpdroite.bmp", "flimpgauche.bmp"};
        std::array<QImage, 6> images;
        const std::string folder = GetModulePath() + "Symb/view/";
        for (int i = 0; i < 6; ++i)
            images[i] = platform::ReadImageFile(QString::fromStdString(folder + files[i]));
        return images;
    }();
    return arrows;
}

} // namespace

// Gives a vertex only when exactly one entity is selected and it is a coded object; otherwise the
// result is null.
CCodeVertex* CCadView::SelectedCodeVertex() const {
    if (!m_pDocument || m_pDocument->GetSelection().GetCount() != 1) return nullptr;
    XEntity* entity = m_pDocument->GetSelection().GetAt(0);
    XCode* object = entity && entity->m_nKind == kCodeObjectKind ? dynamic_cast<XCode*>(entity) : nullptr;
    if (!object) return nullptr;
    const CDrawTool* tool = CDrawTool::FindTool(kCodeObjectKind);
    // Without a registered tool for coded objects the first vertex is taken. With 5 nodes, -1
    // becomes -1 + 6 = 5, the last one, and -5 becomes 1.
    int n = tool ? tool->GetCurrentVertex() : 1;
    // Negative numbers count from the last node.
    if (n < 0) n += object->GetNodeCount() + 1;
    // Numbering starts at 1, so 0 and negative numbers reaching past the first node fall back to
    // 1: with 5 nodes, -7 becomes -1 and then 1. Numbers above the node count are passed on
    // unchanged.
    return object->GetVertexAt(n < 1 ? 1 : n);
}

void CCadView::GatherOverlayInputs(XOverlayInputs& in) {
    XAppServices* app = GetAppServices();
    // DWG is assumed when there are no application services to ask. The choice decides further
    // down which viewer is looked for and whether a text style record is read.
    in.dwgMode = !app || app->IsDwgMode();
    in.background = OverlayBackground();
    if (app) {
        const XGeneralOptions& o = app->GetOptions();
        in.scaleBar = o.m_bEchelleGraphique != 0;
        in.snapSize = o.m_wTailleAccrochage;
        in.measurePaneMode = o.m_wMesurePaneMode != 0;
        in.panel.rowsOn = o.m_bAfficheurActif != 0;
        in.panel.gpsBits = o.m_nAfficheurGPS;
        in.panel.stationBits = o.m_nAfficheurStation;
        in.panel.coordinateBits = o.m_nAfficheurCoordonnees;
        in.panel.distAlert = o.m_dAfficheurDistAlert;
        in.legsOn = o.m_bDrawPolygonalDiagram != 0;
        in.known = o.m_crConnaissance, in.knownXY = o.m_crConnaissanceXY, in.knownZ = o.m_crConnaissanceZ;
        in.paletteRadius = o.m_wOperatorSelectorRadius;
    }
    XOverlayInputs::StakeOut& so = in.stakeOut;
    const XDeviceRect client = ClientRect();
    so.clientWidth = client.right - client.left;
    so.clientHeight = client.bottom - client.top;
    so.offsets = m_dImplantationOffsets;
    if (app) {
        const XGeneralOptions& o = app->GetOptions();
        so.zoomButtonSize = o.m_wZoomButtonSize;
        so.voice = o.m_nActiverVoix != 0;
        so.modifier = o.m_dModificateurImplantation;
    }
    so.isSpeaking = [] { return IsSpeaking(); };
    so.stopSpeaking = [] { StopSpeech(); };
    so.speak = [](const std::string& text) { TextToSpeech(text.c_str()); };
    // The services are fetched when the callback runs, not captured here, so a call made without
    // them simply drops the text.
    so.setRibbonButton = [](int command, const std::string& text) {
        if (XAppServices* a = GetAppServices())
            a->SetRibbonButtonText(static_cast<std::uint32_t>(command), text);
    };
    if (in.drawingState == 3 && in.mode == 5) {
        const auto& arrows = ArrowImages();
        for (int i = 0; i < 6; ++i)
            so.arrows[i] = &arrows[i];
    }
    in.panel.pointNumber = m_strNumpt;
    in.panel.prismHeight = m_dHt;
    // The panel receives the address of the view's flag, not its value, so what it records there
    // survives this draw and is found again by the next one.
    in.panel.alertRaised = &m_bDistanceAlertRaised;
    // The excess is put into the translated text first, and the result goes through "%s", so a
    // percent sign in it is not read as a format.
    in.panel.alert = [](double excess) {
        if (XAppServices* a = GetAppServices()) a->Beep();
        SlatevMsgText("%s", platform::text::Format(GetFormatString(26141).c_str(), excess).c_str());
    };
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
        // The instrument link is the default. The antenna link replaces it only when its thread
        // runs as GPS and the instrument does not: a total station with a GPS antenna gives the
        // antenna, two running GPS links give the instrument.
        const CRecepThreadInfo* link = &doc->m_linkInstrument;
        if (!(doc->m_pThreadInstrument && doc->m_linkInstrument.IsGPS()) && doc->m_pThreadGpsAntenne &&
            doc->m_linkGpsAntenne.IsGPS())
            link = &doc->m_linkGpsAntenne;
        // Relaxed order is enough because this one value is read alone, with no other data
        // depending on it.
        in.lastCorrectionTicks = link->NtripLastDataTicks.load(std::memory_order_relaxed);
        // The document keeps no tolerance of its own for the announcement:
        // the coordinate tolerance of its set stands for it.
        in.legs = &doc->m_lstOwned;
        in.document = doc;
        in.palette = &m_operatorSelector;
        in.paletteVertex = SelectedCodeVertex();
        so.announceTolerance = doc->m_tolerance.Coord;
        // The lambda keeps the document pointer and reads the tolerance at each call, so it may
        // only be used while the document exists.
        so.accepts = [doc](double distance) { return CheckCoord(doc->m_tolerance, distance, false) != 0; };
        XOverlayInputs::Panel& panel = in.panel;
        // The panel's link state comes from the instrument link alone, even when the correction
        // time above was taken from the antenna link.
        panel.linkThread = doc->m_pThreadInstrument != nullptr;
        panel.gnss = doc->m_linkInstrument.IsGPS();
        panel.geoidOffset = doc->m_header.m_dOffsetGeoide;
        panel.xyCalibration = doc->m_calibrationGnss.m_pFit != nullptr;
        panel.zCalibration = doc->m_calibrationGnss.m_dShiftZ;
        if (doc->m_pCurPlane) {
            panel.hasPlane = true;
            panel.planeName = doc->m_pCurPlane->GetName();
        }
        // A start point needs an open code, its drawn object and a first vertex. If one is
        // missing, hasStart is not set here and the coordinates must not be relied on.
        if (const CCode* open = doc->GetCurrentOpenCode(); open && open->m_pCode)
            if (const CCodeVertex* first = open->m_pCode->GetVertexAt(1)) {
                panel.hasStart = true;
                panel.start[0] = first->m_dX, panel.start[1] = first->m_dY;
            }
    }
    // The hook runs last, with or without a document, so it sees the gathered values and can
    // replace them. Moving it up would let the assignments above overwrite its work.
    if (m_overlayInputsOfParts) m_overlayInputsOfParts(in);
}

// The leading :: is needed in the call below: the bare name would find this member function, not
// the free one.
void CCadView::DrawFieldOverlay(platform::drawing::ViewportDrawer& drawer) {
    XOverlayInputs in;
    GatherOverlayInputs(in);
    ::DrawFieldOverlay(drawer, in);
}
