// The DWG view's keys, buttons, moves, wheel and gestures.
#include "cad/dwgview/CDwgViewer.h"

#include "document/XAppServices.h"
#include "document/XDocDrawing.h"
#include "document/XDocFacets.h"
#include "entities/XEntity.h"
#include "gis/cadastre/XDMPC.h"
#include "instruments/LinkTrace.h"
#include "instruments/StatusMessages.h"
#include "platform/drawing/Database.h"
#include "platform/drawing/GsView.h"
#include "platform/text/Text.h"
#include "settings/Texts.h"
#include "settings/XGeneralOptions.h"
#include "surfaces/entities/XPolyline.h"
#include "view/CDrawTool.h"

#include <cmath>

using platform::drawing::Point3d;
using platform::drawing::Vector3d;

namespace {
constexpr unsigned kMessageInformation = 64, kMessageQuestion = 36, kAnswerYes = 6;

// Null when there are no application services, so each caller needs its own default.
const XGeneralOptions* Options() {
    XAppServices* app = GetAppServices();
    return app ? &app->GetOptions() : nullptr;
}
} // namespace

// The key goes on to the base class in every case, including those handled here.
void CDwgViewer::OnKeyDown(unsigned key, unsigned repeat, unsigned flags) {
    if (key == 46) {
        DeleteSelection(key, repeat, flags);
    } else if (key == 116) {
        RequestRedraw();
    } else if (key == 120) {
        SetLinkTrace(!IsLinkTrace());
        SlatevMsg("Log: %s", IsLinkTrace() ? "on" : "off");
    }
    XCadView::OnKeyDown(key, repeat, flags);
}

// Gives 0 inside the margins, a cursor number in the border band and -1 exactly on a dividing
// third. With W 900, H 600 and m 20, the point (100, 5) gives 34132, (450, 5) gives 34030 and
// (300, 5) gives -1. Top and bottom are tested before the sides, so a corner belongs to them, but
// both tests give the same number there.
int CDwgViewer::PanCursorOf(XDevicePoint p, int W, int H, int m) {
    if (p.x >= m && p.x <= W - m && p.y >= m && p.y <= H - m) return 0;
    const int T1 = W / 3, T2 = 2 * W / 3, V1 = H / 3, V2 = 2 * H / 3;
    if (p.y < m) {
        if (p.x < T1) return 34132;
        if (p.x > T1 && p.x < T2) return 34030;
        if (p.x > T2) return 34134;
    } else if (p.y > H - m) {
        if (p.x < T1) return 34138;
        if (p.x > T1 && p.x < T2) return 34136;
        if (p.x > T2) return 34140;
    } else if (p.x < m) {
        if (p.y < V1) return 34132;
        if (p.y > V1 && p.y < V2) return 34142;
        if (p.y > V2) return 34138;
    } else if (p.x > W - m) {
        if (p.y < V1) return 34134;
        if (p.y > V1 && p.y < V2) return 34144;
        if (p.y > V2) return 34140;
    }
    return -1; // on a third: the cursor stays
}

// Only prepares the click: it notes the time and offers the press to the capture, the operator
// handles, the grips and the selection tool, in that order. During a point request the point
// itself is taken at the release.
void CDwgViewer::OnLButtonDown(unsigned flags, XDevicePoint p, std::int64_t timeMs) {
    if (!m_bActive) return;
    if (m_bRightClickMode) {
        // The right-click latch of touch screens turns this press into a right one.
        m_bRightClickMode = false;
        OnRButtonDown(flags, p);
        return;
    }
    if (TakeCaptureClick(flags, p)) return;
    // IdleClick compares this with the release time to recognise a long press.
    m_nPressMs = timeMs >= 0 ? timeMs : Now();
    if (m_nInputMode == kModeIdle) {
        // The handles of a coded node under edit come first.
        const Point3d at = m_editor.ToEyeToWorld(p.x, p.y);
        const double world[3] = {at.x(), at.y(), at.z()};
        if (OnOperatorHandle(world)) return;
        if (TakeGripPress(p)) RequestRedraw();
        // A drag from an entity pans: the selection tool follows the press.
        else if (CDrawTool::GetCurrentId() == CDrawTool::kSelection)
            if (CDrawTool* selection = CDrawTool::Current()) selection->OnViewerPress(this, flags, p);
    }
}

void CDwgViewer::OnRButtonDown(unsigned flags, XDevicePoint p) {
    if (!m_bActive) return;
    if (CDrawTool* tool = CDrawTool::Current()) tool->OnRButtonDown(this, flags, p);
}

// Returns both the plain and the snapped position of a device point. The result is true whether or
// not anything was snapped to.
bool CDwgViewer::EditorSnapPoint(XDevicePoint p, double converted[3], double snapped[3]) {
    const Point3d raw = m_editor.ToEyeToWorld(p.x, p.y);
    Point3d copy = raw;
    // The last point serves the perpendicular and tangent kinds.
    const double* last = CDrawTool::State().last;
    const Point3d base(last[0], last[1], last[2]);
    // The stored coordinates are copied in any case but passed on only when a last point has
    // really been set.
    m_editor.Snap(copy, CDrawTool::HasLastPoint() ? &base : nullptr);
    for (int i = 0; i < 3; ++i)
        converted[i] = raw[i], snapped[i] = copy[i];
    return true;
}

// Snaps a clicked point and decides whether the request may have it. On false the caller sets no
// response, so the request goes on waiting for another click.
bool CDwgViewer::AcceptClickedPoint(Point3d& point) {
    if (!m_pDocument) return true;
    CKestDoc& doc = *m_pDocument;
    // The editor snaps even when the request asked for no snap (unless its
    // snap is off, as during a polygon selection): the document's modes
    // decide below.
    const bool snapped = m_editor.Snap(point, m_bHasBasePoint ? &m_basePoint : nullptr);
    const std::uint16_t effective = DrawingOf(&doc)->EffectiveSnapMode();
    if (!snapped) {
        // With nothing snapped, the first rule that applies decides: no snapping in effect
        // accepts, any other override refuses, an optional snap accepts, and a required one
        // accepts only if the document's mode is off. So a required snap with no override and the
        // mode on shows the message and refuses.
        bool accepted;
        if (effective & XDocDrawing::kSnapNone)
            accepted = true;
        else if (DrawingOf(&doc)->SnapOverride)
            accepted = false;
        else if (!DrawingOf(&doc)->m_bSnapRequired)
            accepted = true;
        else
            accepted = (DrawingOf(&doc)->m_nSnapMode & XDocDrawing::kSnapOff) != 0;
        if (!accepted) {
            ShowMessage(::GetString(54358), kMessageInformation);
            return false;
        }
    }
    // True when a snap was really demanded, by an override or by the document. Only then does the
    // mouse confirmation option ask its question.
    const bool snapRequest =
        (DrawingOf(&doc)->SnapOverride && !(DrawingOf(&doc)->SnapOverride & XDocDrawing::kSnapNone)) ||
        (DrawingOf(&doc)->m_bSnapRequired && !(effective & XDocDrawing::kSnapNone) &&
         !(effective & XDocDrawing::kSnapOff));
    const XGeneralOptions* options = Options();
    if (options && options->m_bMouseConfirm && snapRequest &&
        ShowMessage(::GetString(58742), kMessageQuestion) != static_cast<int>(kAnswerYes))
        return false;
    // The override lasts for one accepted point. Both refusals return earlier, so it still holds
    // for the next click.
    DrawingOf(&doc)->SnapOverride = 0;
    DrawingOf(&doc)->UpdateAllViews(nullptr, 39);
    return true;
}

// Does the actual work of a click. The capture, the grips and a finished pan each consume the
// release first; what is left goes to the border band, the operator palette, the current tool, the
// point request or the idle selection.
void CDwgViewer::OnLButtonUp(unsigned flags, XDevicePoint p, std::int64_t timeMs) {
    // Whatever the release did, the layer dialog shows the selection's layers.
    struct AtEnd {
        // The destructor tells the dialog on every way out, early returns included. The hook is
        // held by reference and so is read only then.
        const std::function<void()>& tell;
        ~AtEnd() {
            if (tell) tell();
        }
    } atEnd{m_layerDialog.selectionChanged};
    if (TakeCaptureRelease()) return;
    if (TakeGripRelease()) {
        RequestRedraw();
        return;
    }
    // The end of a pan is no click; a short one comes back as one at the press.
    if (CDrawTool* selection = CDrawTool::FindTool(CDrawTool::kSelection);
        selection && selection->TakeViewerRelease(this, flags, p))
        return;
    Guarded("Clic", [&] {
        const XDeviceRect c = ClientRect();
        const int m = EdgeMargin(), W = c.right - c.left, H = c.bottom - c.top;
        // A release in the border band moves the view, even while a point is requested, and so
        // never gives a point or a selection.
        if (p.x < m || p.x > W - m || p.y < m || p.y > H - m) {
            ZoomAtDevicePoint(p, 1.0);
            return;
        }
        // A tap on the operator palette edits that operator, whatever the tool.
        if (m_nInputMode == kModeIdle && m_operatorSelector.OnClick(m_editor.ToEyeToWorld(p.x, p.y))) return;
        CDrawTool* tool = CDrawTool::Current();
        if (m_nInputMode == kModeIdle && tool && CDrawTool::GetCurrentId() != CDrawTool::kSelection) {
            // The tool gets its press only now, when it is known that the button did not drag a
            // grip or pan the view.
            tool->OnLButtonDown(this, flags, p);
            return;
        }
        if (m_nInputMode == kModePoint) {
            Point3d point = m_editor.ToEyeToWorld(p.x, p.y);
            const bool checkLimits = !(m_nInputOptions & platform::drawing::kInputNoLimitsCheck);
            // A point outside the limits is ignored without a message, and the request goes on
            // waiting.
            if (checkLimits && !m_editor.IsInsideLimits(point)) return;
            // A captured point is taken as it is, without snapping or confirmation; the flag
            // counts for one click.
            if (m_bCaptured) {
                m_bCaptured = false;
            } else if (!AcceptClickedPoint(point)) {
                return;
            }
            // The point is stored before the response code, because the code is what ends the wait
            // in Request.
            m_responsePoint = point;
            m_nResponse = kResponsePoint;
            return;
        }
        // During a text request a click in the drawing therefore does nothing.
        if (m_nInputMode == kModeIdle) IdleClick(flags, p, m_nPressMs, timeMs >= 0 ? timeMs : Now());
    });
}

// Lets the editor make its own selection from the click, then carries the result over to the
// document's selection. Several objects are all added, while a single one may stand for a pile of
// entities, through which repeated clicks step.
void CDwgViewer::IdleClick(unsigned flags, XDevicePoint p, std::int64_t pressMs, std::int64_t releaseMs) {
    m_transform.ScreenToWorld(m_lastClick, p);
    const XGeneralOptions* options = Options();
    m_click.m_bGripsActive = !options || options->m_bAccrochageActif != 0;
    // The window takes every drag of the selection and starts none.
    const OdExClickSelection::DragCallback drag = [](const Point3d&) { return true; };
    if (!m_click.OnMouseLeftButtonClick(flags, p.x, p.y, &drag)) return;
    // Without a pick tolerance set, the pick box is converted from pixels to drawing units: a box
    // of 10 at 4 pixels per unit gives 2.5. The lower bound prevents a division by zero.
    const double tolerance = m_transform.GetPickTolerance() > 0
                                 ? m_transform.GetPickTolerance()
                                 : m_editor.PickBox() / std::max(1e-12, GetGsView()->PixelsPerUnit());
    const auto& set = m_editor.WorkingSet().Objects();
    if (set.size() >= 2) {
        for (const auto& o : set) {
            XEntity* child = nullptr;
            if (XEntity* e = EntityOf(o.id, &child)) SelectEntity(e, true, m_lastClick, 0, child);
        }
    } else if (set.size() == 1 && m_pDocument) {
        std::vector<XEntity*> hits;
        DrawingOf(m_pDocument)->CollectEntitiesAt(m_lastClick, tolerance, hits);
        if (hits.size() > 1) {
            // Both selections are emptied, because the entity whose turn it is may differ from the
            // one the editor picked.
            m_editor.Unselect();
            DrawingOf(m_pDocument)->ClearSelection();
            // With three hits a counter at 1 moves to 2 and takes hits[1]; at 3 it would become 4,
            // so it restarts at 1 and takes hits[0].
            if (++s_nHitCycle > static_cast<int>(hits.size())) s_nHitCycle = 1;
            XEntity* hit = hits[s_nHitCycle - 1];
            XEntity* child = nullptr;
            // When another entity is to be selected in place of the one hit, the hit is kept as
            // the child. It must be saved before it is overwritten.
            if (XEntity* picked = PickedEntity(hit); picked != hit) child = hit, hit = picked;
            SelectEntity(hit, true, m_lastClick, 0, child);
            const bool everyTime = options && options->m_bSelectionDialog;
            int roots = 0;
            for (const XEntity* h : hits)
                if (!h->m_pParent) ++roots;
            // With the option on, the list appears for at least two hits without a parent, so an
            // entity hit together with its own child does not open it. With the option off, only a
            // long press opens it.
            if ((everyTime && roots >= 2) || (!everyTime && releaseMs - pressMs >= kLongPressMs)) {
                ++m_nSelectionListShows;
                ShowSelectionList(hits);
            }
        } else {
            // With one hit or none, the object chosen by the editor is taken.
            XEntity* child = nullptr;
            if (XEntity* e = EntityOf(set.front().id, &child)) SelectEntity(e, true, m_lastClick, 0, child);
        }
    }
    if (!set.empty()) ShowSelectionContext();
    RequestRedraw();
}

// Chooses the ribbon from the document's selection: the tool of the entity's kind for one, the
// selection tool for several, and the plain properties for none. A pair of polylines of which just
// one has faces is a case of its own.
void CDwgViewer::ShowSelectionContext() {
    if (!m_pDocument) return;
    const auto& selection = DrawingOf(m_pDocument)->GetSelection();
    const int count = selection.GetCount();
    if (count == 1) {
        // The tool of the entity's kind edits it and shows its ribbon.
        XEntity* e = selection.GetAt(0);
        if (CDrawTool* tool = CDrawTool::FindTool(e->m_nKind)) {
            // A tool that is already current keeps its step, so selecting again does not restart
            // its work.
            if (tool != CDrawTool::Current()) tool->SetStep(0);
            tool->m_pEntity = e;
            tool->ShowRibbonContext();
        }
        return;
    }
    if (count == 2) {
        auto* a = dynamic_cast<XPolyline*>(selection.GetAt(0));
        auto* b = dynamic_cast<XPolyline*>(selection.GetAt(1));
        if (a && b && a->HasFaces() != b->HasFaces()) {
            if (CDrawTool* poly = CDrawTool::FindTool(CDrawTool::kPoly)) {
                // The polyline without faces becomes the tool's entity, whatever the order of
                // selection.
                poly->m_pEntity = a->HasFaces() ? b : a;
                poly->ShowRibbonContext();
            }
            return;
        }
    }
    if (count >= 2) {
        if (CDrawTool* selectionTool = CDrawTool::SelectTool(CDrawTool::kSelection, 0, false, false))
            selectionTool->ShowRibbonContext();
        return;
    }
    RefreshSelectionProperties(true, 0);
}

void CDwgViewer::OnMouseMove(unsigned flags, XDevicePoint p) {
    Guarded("Déplacement", [&] {
        const XDeviceRect c = ClientRect();
        const int cursor = PanCursorOf(p, c.right - c.left, c.bottom - c.top, EdgeMargin());
        // A negative result means the point lies on a dividing third, where the previous cursor is
        // kept.
        if (cursor >= 0) m_nCursor = cursor;
        const bool left = flags & kLButton;
        // A move message can come without any movement; it is dropped unless the left button is
        // down, when the drag still has to be followed.
        if (p.x == m_lastMouse.x && p.y == m_lastMouse.y && !left) return;
        m_lastMouse = p;
        if (TakeGripMove(flags, p)) {
            RequestRedraw();
            return;
        }
        // With additive selection on, a left drag during a point request is not diverted and goes
        // on feeding the tracker.
        CDrawTool* dragTool = m_nInputMode == kModePoint && left && !m_bAdditiveSelection
                                  ? CDrawTool::FindTool(CDrawTool::kSelection)
                                  : nullptr;
        if (dragTool) {
            // A drag during a request is the selection tool's for one call.
            const int previous = CDrawTool::GetCurrentId();
            CDrawTool::SetCurrentId(CDrawTool::kSelection);
            dragTool->OnMouseMove(this, flags, p);
            CDrawTool::SetCurrentId(previous);
        } else if (m_nInputMode == kModePoint) {
            Point3d point = m_editor.ToEyeToWorld(p.x, p.y);
            // Outside the limits the tracker keeps its last value, and the coordinate panes are
            // not updated either.
            if (!(m_nInputOptions & platform::drawing::kInputNoLimitsCheck) &&
                !m_editor.IsInsideLimits(point))
                return;
            Point3d marker;
            const bool had = m_editor.SnapMarker(marker);
            bool moved = false;
            if (!(m_nInputOptions & platform::drawing::kInputNoSnap)) {
                m_editor.Snap(point, m_bHasBasePoint ? &m_basePoint : nullptr);
                Point3d now;
                // The marker has changed if it appeared, vanished or jumped to another point.
                // Without a tracker, only such a change is worth a redraw.
                moved = m_editor.SnapMarker(now) != had || (had && now != marker);
            }
            if (m_pTracker) {
                m_pTracker->SetValue(point);
                if (m_pDevice) m_pDevice->InvalidatePicture();
                RequestRedraw();
            } else if (moved) {
                RequestRedraw();
            }
        } else if (m_nInputMode == kModeIdle || m_nInputMode == kModeString) {
            // During a text request the move goes to the editor alone; the tools see it only when
            // the view is idle.
            if (m_editor.OnMouseMove(flags, p.x, p.y)) {
                if (m_pDevice) m_pDevice->InvalidatePicture();
                RequestRedraw();
            }
            if (m_nInputMode == kModeIdle) {
                if (!(left && !m_bAdditiveSelection)) {
                    if (CDrawTool* tool = CDrawTool::Current()) tool->OnMouseMove(this, flags, p);
                } else {
                    // A drag: the selection tool's rubber band.
                    UpdateLinkStatus();
                    if (CDrawTool* selection = CDrawTool::FindTool(CDrawTool::kSelection))
                        selection->OnMouseMove(this, flags, p);
                }
            }
        }
        double world[3] = {0, 0, 0};
        m_transform.ScreenToWorld(world, p);
        if (m_pWindow) {
            // The panes show the position of the mouse itself, not the snapped point.
            m_pWindow->SetPaneText(1050, platform::text::Format("%10.2lf", world[0]));
            m_pWindow->SetPaneText(1051, platform::text::Format("%10.2lf", world[1]));
        }
    });
}

// Returns true only if the editor really changed the view, so that the caller can tell a used
// wheel step from an ignored one.
bool CDwgViewer::OnMouseWheel(unsigned flags, int delta, XDevicePoint p) {
    bool changed = false;
    Guarded("Molette", [&] {
        if (!m_editor.OnMouseWheel(flags, p.x, p.y, delta)) return;
        changed = true;
        RequestRedraw();
        SyncViewportFromView(false);
        StoreExtents();
        CheckLinkStatus();
    });
    return changed;
}

bool CDwgViewer::OnGesturePan(XDevicePoint from, XDevicePoint to) {
    Guarded("Geste", [&] {
        platform::drawing::GsView* view = GetGsView();
        if (!view) return;
        const Point3d a = m_editor.ToEyeToWorld(from.x, from.y), b = m_editor.ToEyeToWorld(to.x, to.y);
        // Dolly works along the axes of the view, so the world shift is turned by the rotation
        // part of the matrix. The camera goes against the finger: from x 10 to x 14 in an
        // unrotated view it moves by -4, and the drawing follows the finger by 4.
        const Vector3d eye = view->ViewingMatrix().topLeftCorner<3, 3>() * (a - b);
        view->Dolly(eye.x(), eye.y(), 0);
        RequestRedraw();
        StoreExtents();
        CheckLinkStatus();
    });
    return true;
}

// Turns a change in finger distance into a zoom by the ratio of the new distance to the previous
// one. From a stored 40, a change of 10 gives 50 / 40, a factor of 1.25.
int CDwgViewer::OnPinchZoom(XDevicePoint p, int change) {
    if (change == 0) return 1;
    Guarded("Geste", [&] {
        platform::drawing::GsView* view = GetGsView();
        if (!view) return;
        // A stored distance of zero or less means that no pinch is under way. The size of the
        // first change then serves as the starting distance: 20 gives 20, then 40, a factor of 2.
        if (m_nPrevFingerDistance <= 0)
            m_nPrevFingerDistance = m_nFingerDistance = std::max(1, std::abs(change));
        m_nFingerDistance += change;
        // The distance is kept at 1 or more, so the factor stays positive and the next division is
        // possible.
        if (m_nFingerDistance <= 0) m_nFingerDistance = 1;
        const double factor = static_cast<double>(m_nFingerDistance) / m_nPrevFingerDistance;
        // The point under the fingers stays in place.
        const Point3d before = m_editor.ToEyeToWorld(p.x, p.y);
        view->Zoom(factor);
        // Measured again after the zoom: the difference from the earlier reading is how far the
        // point has drifted, and the dolly takes it back.
        const Point3d after = m_editor.ToEyeToWorld(p.x, p.y);
        const Vector3d eye = view->ViewingMatrix().topLeftCorner<3, 3>() * (before - after);
        view->Dolly(eye.x(), eye.y(), 0);
        // The next change is measured from here, so each step applies only its own part of the
        // zoom.
        m_nPrevFingerDistance = m_nFingerDistance;
        RequestRedraw();
        SyncViewportFromView(false);
        StoreExtents();
        CheckLinkStatus();
    });
    return 1;
}

// Finds the entity to select for a database object. It gives null without a database, for a null
// id or when opening the object fails. If another entity is selected in its place, the object's
// own entity comes back through child, which may be null.
XEntity* CDwgViewer::EntityOf(platform::drawing::ObjectId id, XEntity** child) const {
    if (child) *child = nullptr;
    platform::drawing::Database* db = m_pDocument ? DrawingOf(m_pDocument)->m_pDwgDatabase.get() : nullptr;
    if (!db || id.IsNull()) return nullptr;
    XEntity* e = nullptr;
    try {
        e = XEntity::FromDbObject(db->Open(id).get());
    } catch (const std::exception&) {
        return nullptr;
    }
    if (XEntity* picked = PickedEntity(e); picked != e) {
        if (child) *child = e;
        e = picked;
    }
    return e;
}

// Adds an entity to the document's selection, emptying it first unless add is set. An entity
// already selected is not added twice, and a null entity with add set merely asks for a redraw.
void CDwgViewer::SelectEntity(XEntity* entity, bool add, const double pick[3], int flag, XEntity* child) {
    if (!m_pDocument) return;
    if (!add) DrawingOf(m_pDocument)->ClearSelection();
    if (entity && !DrawingOf(m_pDocument)->IsSelected(entity)) DrawingOf(m_pDocument)->Select(entity, pick);
    RequestRedraw();
}

void CDwgViewer::DeleteSelection(unsigned, unsigned, unsigned) {
    if (!m_pDocument) return;
    if (DrawingOf(m_pDocument)->GetSelection().GetCount() == 0) {
        if (XAppServices* app = GetAppServices()) app->SetStatusText(::GetString(79773));
        return;
    }
    // Without a window the question cannot be asked, and nothing is deleted.
    if (!m_pWindow || !m_pWindow->AskYesNo(::GetString(54197))) return;
    constexpr std::int16_t kVertex = 12, kSight = 13, kStation = 14, kProfile = 16;
    // The entities are copied out because the selection itself is emptied before the deletion.
    // Vertices are left out here and so do not count below.
    std::vector<XEntity*> work;
    for (XEntity* e : DrawingOf(m_pDocument)->GetSelection().Items())
        if (e->m_nKind != kVertex) work.push_back(e);
    // Sights and stations count here although they are never deleted. A profile selected with a
    // vertex makes a list of one and is deleted; with a sight the list has two, and both stay.
    const bool several = work.size() >= 2;
    // The selection goes first: nothing may name an entity once deleted.
    m_editor.Unselect();
    DrawingOf(m_pDocument)->ClearSelection();
    for (XEntity* e : work) {
        if (e->m_nKind == kSight || e->m_nKind == kStation) continue;
        // A profile is deleted only when it is selected alone.
        if (e->m_nKind == kProfile && several) continue;
        DrawingOf(m_pDocument)->RemoveEntity(e);
    }
    SelectEntity(nullptr, true, nullptr, 0, nullptr);
    DrawingOf(m_pDocument)->UpdateAllViews(nullptr, 5);
}
