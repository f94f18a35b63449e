/*
 * Markers are placed, moved, turned and linked here, with the step number deciding what the next
 * click does: 5 means a marker waits at the cursor and belongs to the tool, 3 waits for a
 * direction, 6 for a new position. OnPoint branches on that number, and the destructor and
 * DrawingMarker use it to tell the tool's own marker from one of the drawing. The rotate command
 * sets step 3 itself, whereas the move command hands the marker to the command tool. A change of
 * position, direction or link sets the drawing's modified flag.
 */
#include "tools/CMultimediaTool.h"

#include "document/XAppServices.h"
#include "document/XDocDrawing.h"
#include "document/XDocFacets.h"
#include "document/XDocFieldBook.h"
#include "fieldbook/CVisee.h"
#include "media/multimedia/XMultimedia.h"
#include "settings/Texts.h"
#include "settings/XMessageHook.h"
#include "tools/XToolPoints.h"
#include "view/XCadView.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr unsigned kMessageWarning = 48;
constexpr int kCmdSnapSettings = 6266;
constexpr int kHintSnapModes = 39;
constexpr std::uint32_t kPromptPoint = 57396, kPromptTarget = 54073, kNoCurrentLayer = 61850;
constexpr std::uint32_t kAskDelete = 25150, kTextNone = 53237;
// The "Multimédia" category, its context and panels.
constexpr std::int32_t kCategory = 25145, kCaption = 33165, kEditPanel = 33165, kLinkPanel = 25194;
constexpr std::uint32_t kContext = 33081;
constexpr std::uint32_t kBtnAdd = 32957, kBtnExplore = 32958, kBtnDelete = 32959, kBtnMove = 32960,
                        kBtnRotate = 32961, kBtnLink = 32962, kBtnPhotos = 32963;
// Observations within this of the chosen point in X and in Y are at it.
constexpr double kSameXY = 1e-5;

void Beep() {
    if (XAppServices* app = GetAppServices()) app->Beep();
}
} // namespace

std::function<void(const XRibbonContext&)> CMultimediaTool::s_showRibbonContext;
// Empty until the program sets it. The link command tests it before the call, because calling an
// empty std::function throws.
std::function<bool(double[3])> CMultimediaTool::s_choosePoint;

CMultimediaTool::CMultimediaTool() : CContextTool(kShape) {
    m_nTrackingShape = 1;
}

CMultimediaTool::~CMultimediaTool() {
    // A marker still waiting was never filed: it is the tool's.
    if (m_nStep == 5) delete Marker();
}

// A repeated call changes nothing: the cast finds the tool already registered under the id and
// keeps it, with its state.
void CMultimediaTool::RegisterInstance() {
    if (!dynamic_cast<CMultimediaTool*>(FindTool(kShape))) Register(std::make_unique<CMultimediaTool>());
}

// Null both when nothing is held and when the held entity is of another kind, so one test by the
// caller covers the two cases.
XMultimedia* CMultimediaTool::Marker() const {
    return dynamic_cast<XMultimedia*>(m_pEntity);
}

XMultimedia* CMultimediaTool::DrawingMarker() const {
    return m_nStep == 5 ? nullptr : Marker();
}

void CMultimediaTool::OnActivate() {
    ActivateWithPrompt(kPromptPoint);
}

// A typed point takes the same path as a click, so it too files the waiting marker, or moves or
// turns a held one. Text that gives no point leaves the tool as it was.
void CMultimediaTool::OnTypedInput(const std::string& text, XCadView* view) {
    double p[3];
    XDevicePoint q;
    if (!ReadTypedPoint(*this, text, view, p, q)) return;
    OnPoint(p, q, true);
}

void CMultimediaTool::OnPoint(const double p[3], XDevicePoint q, bool fromClick) {
    ToolState& s = State();
    CKestDoc* doc = GetCurrentDocument();
    XCadView* view = GetCurrentView();
    if (m_nStep == 6) {
        if (XMultimedia* marker = Marker()) {
            // Repainted before and after the move: this call covers the old place, the one below
            // the new place. Without the first, the old picture would stay on screen.
            if (view) view->InvalidateEntity(marker);
            marker->m_x = p[0], marker->m_y = p[1], marker->m_z = p[2];
            marker->UpdateExtents();
            CDrawTool::InvalidateSnapIndex();
            if (view) view->InvalidateEntity(marker);
            if (doc) DrawingOf(doc)->SetModifiedFlag(true);
        }
        m_pEntity = nullptr;
        m_bActive = false;
        m_nStep = 0;
        CDrawTool::OnPoint(p, q, fromClick);
        return;
    }
    if (m_nStep == 3 && Marker()) {
        XMultimedia* marker = Marker();
        // The direction is the angle in radians from the marker to the point, counted from the X
        // axis. A marker at (10, 10) and a point at (10, 15) give atan2(5, 0), a quarter turn. The
        // distance plays no part.
        marker->m_dDirection = std::atan2(p[1] - marker->m_y, p[0] - marker->m_x);
        marker->UpdateExtents();
        if (view) view->InvalidateEntity(marker);
        if (doc) DrawingOf(doc)->SetModifiedFlag(true);
        // The tool lets go of the marker and of step 3 before it switches, so the switch finds
        // nothing held here.
        m_pEntity = nullptr;
        m_nStep = 0;
        SelectTool(kSelection);
        if (view) view->Select(nullptr, false, nullptr, true);
        // The selection tool shows its own context.
        if (doc) {
            DrawingOf(doc)->SnapOverride = 0;
            DrawingOf(doc)->UpdateAllViews(nullptr, kHintSnapModes);
        }
        return;
    }
    // Pending only at step 5. A marker of the drawing that is still held is just let go in the
    // branch below; filing it would put it on a layer twice.
    XMultimedia* pending = m_nStep == 5 ? Marker() : nullptr;
    if (!pending) {
        m_pEntity = nullptr;
        if (!doc || !DrawingOf(doc)->m_pCurLayer) {
            // Nothing placed could be kept: say so before the first marker.
            if (doc) DrawingOf(doc)->ShowMessage(::GetString(kNoCurrentLayer), kMessageWarning);
            CDrawTool::OnPoint(p, q, fromClick);
            return;
        }
        std::copy(p, p + 3, s.start);
    } else {
        pending->m_x = p[0], pending->m_y = p[1], pending->m_z = p[2];
        pending->UpdateExtents();
        m_pEntity = nullptr;
        m_bActive = false;
        // The layer can have gone since the marker was made. With one, the marker passes to the
        // drawing; without one it is still the tool's, and is deleted here because m_pEntity no
        // longer points to it.
        if (XLayer* layer = doc ? DrawingOf(doc)->m_pCurLayer : nullptr) {
            layer->AddEntity(pending, false, true);
            CDrawTool::InvalidateSnapIndex();
            DrawingOf(doc)->SetModifiedFlag(true);
            if (view) {
                view->InvalidateEntity(pending);
                view->UpdateWindow();
            }
        } else {
            delete pending;
        }
    }
    // The next marker starts with a box of no size at the point just used; UpdateExtents then
    // gives it its real one.
    auto* marker = new XMultimedia(XEntityExtents{p[0], p[1], p[0], p[1], p[2], p[2]});
    marker->m_z = p[2];
    marker->UpdateExtents();
    BeginPlacing(marker, p);
    CDrawTool::OnPoint(p, q, fromClick);
}

// The commands fall in three groups: 13 works with no marker at all, those of the switch work on
// the waiting marker too, and the rest need one of the drawing.
void CMultimediaTool::OnCommand(int index, int) {
    XCadView* view = GetCurrentView();
    CKestDoc* doc = GetCurrentDocument();
    if (index == 13) {
        if (view) view->OnCommand(kCmdSnapSettings);
        return;
    }
    XMultimedia* marker = Marker();
    if (!marker) return;
    switch (index) {
    case kCmdAdd:
        marker->RunSelector();
        return;
    case kCmdExplore:
        ShowMultimediaExplorer(DrawingOf(doc), marker->m_strName);
        return;
    case kCmdDelete:
        // The files go only on a clear yes; with no document to ask in, nothing is deleted.
        if (doc && DrawingOf(doc)->ShowMessage(::GetString(kAskDelete), kMbYesNo | kMbIconQuestion) == kIdYes)
            marker->DeleteFiles();
        return;
    case kCmdPhotos:
        // The folder is read again and its photos placed beside the marker.
        marker->InsertPhotos();
        if (view) {
            view->Invalidate(false);
            view->UpdateWindow();
        }
        return;
    default:
        break;
    }
    // The waiting marker is not the drawing's: switching tools would delete it.
    XMultimedia* placed = DrawingMarker();
    if (!placed) {
        Beep();
        return;
    }
    if (index == kCmdMove) {
        if (view) view->Select(placed, false, nullptr, true);
        CDrawTool* command = SelectTool(kCommand, 2);
        if (!command) return;
        command->m_pEntity = placed;
        // The move starts from the marker's own position, taken as the last point with height 0.
        State().last[0] = placed->m_x, State().last[1] = placed->m_y, State().last[2] = 0;
        command->SetBusy(true);
        if (view) view->CommandLine().SetPromptFormat("%s", ::GetString(kPromptTarget).c_str());
    } else if (index == kCmdRotate) {
        SelectTool(kShape, kOptRotate);
        // Set after the switch and from the local pointer, so the marker and step 3 hold whatever
        // the switch did to the tool. The next point then ends in the direction branch of OnPoint.
        m_pEntity = placed;
        m_nStep = 3;
        SetBusy(true);
        if (view) view->CommandLine().SetPromptFormat("%s", ::GetString(kPromptTarget).c_str());
    } else if (index == kCmdLink) {
        // The chooser starts from the marker's position and overwrites it. Only X and Y are used
        // in the search, so a difference in height does not keep an observation from being found.
        // If none is found, the marker keeps its link and stays held.
        double point[3] = {placed->m_x, placed->m_y, placed->m_z};
        if (!doc || !s_choosePoint || !s_choosePoint(point)) return;
        CVisee* visee = FieldBookOf(doc)->FindViseeXY(point[0], point[1], false, kSameXY);
        if (!visee) return;
        placed->LinkToVisee(visee);
        DrawingOf(doc)->SetModifiedFlag(true);
        if (view) view->Select(nullptr, false, nullptr, true);
        m_pEntity = nullptr;
        SelectTool(kSelection);
    }
}

void CMultimediaTool::OnCancel() {
    Suspend(false);
    LetGoOfEntity(*this, Marker());
    CDrawTool::OnCancel();
}

bool CMultimediaTool::BuildRibbonContext(XRibbonContext& out) const {
    // Cleared first, so that a caller who gets false is not left with the panels of an earlier
    // context.
    out = XRibbonContext();
    CKestDoc* doc = GetCurrentDocument();
    if (!doc) return false;
    out.profileId = kCategory, out.categoryId = kCategory, out.captionId = kCaption, out.contextId = kContext;
    out.activate = true;
    XRibbonContext::Panel media{kCategory, {{kBtnAdd}, {kBtnExplore}, {kBtnDelete}}, {}};
    if (DrawingOf(doc)->IsDwgMode()) media.buttons.push_back({kBtnPhotos});
    out.panels.push_back(media);
    out.panels.push_back({kEditPanel, {{kBtnMove}, {kBtnRotate}}, {}});
    // The link panel shows the text for no link unless the marker has an observation: station S1
    // and point 12 give S1->12.
    std::string linked = ::GetString(kTextNone);
    const XMultimedia* marker = Marker();
    if (const CVisee* visee = marker ? marker->GetVisee() : nullptr)
        linked = visee->m_strStation + "->" + visee->m_strPoint;
    out.panels.push_back({kLinkPanel, {{kBtnLink}}, linked});
    return true;
}
