// The DGN view's buttons and moves, its console (point and text requests,
// typed characters) and its selection by fence and polygon.
#include "cad/dgnview/CDgnViewer.h"

#include "cad/dwgview/OdExClickSelection.h"
#include "codification/objects/XSymbole.h"
#include "document/XAppServices.h"
#include "document/XDocDrawing.h"
#include "document/XDocFacets.h"
#include "entities/XEntity.h"
#include "gis/cadastre/XDMPC.h"
#include "platform/drawing/DgElement.h"
#include "platform/drawing/DgnDatabase.h"
#include "platform/drawing/DrawingError.h"
#include "platform/drawing/HostServices.h"
#include "platform/drawing/SelectionTrackers.h"
#include "platform/text/Text.h"
#include "settings/Texts.h"
#include "settings/XGeneralOptions.h"
#include "view/CDrawTool.h"
#include "view/XTypedPointContext.h"

#include <QDateTime>
#include <QGuiApplication>

#include <cstdio>

using platform::drawing::DgElementId;
using platform::drawing::InputCancel;
using platform::drawing::InputEmpty;
using platform::drawing::InputKeyword;
using platform::drawing::InputLoop;
using platform::drawing::InputOther;
using platform::drawing::Point3d;
using platform::drawing::PointTracker;
using platform::drawing::StringTracker;

namespace {
constexpr std::uint32_t kTextUnreadablePoint = 79301;
}

// The place, counted from 1, of the object last picked among those under the pointer. It is
// static, so all DGN views share it; 0 means that no click has walked a list yet.
std::uint16_t CDgnViewer::s_nCycleIndex = 0;
// While this is set, OnLButtonUp keeps clicks from the current tool and they go on to the idle
// pick or the waiting prompt.
bool CDgnViewer::s_bToolHold = false;
bool CDgnViewer::s_bPointEntryRibbon = true;
// Called with 0, 1, 2 and so on between two messages of a request, until it answers false.
std::function<bool(int)> CDgnViewer::s_idle;

namespace {

constexpr int kCmdRefresh = 32851;
constexpr int kHintSnapWords = 39;
constexpr int kHintWindowSelection = 44;
constexpr int kStringSnapNotFound = 54358;
constexpr int kStringConfirmPoint = 58742;
constexpr unsigned kMessageInformation = 64, kMessageConfirm = 44, kAnswerYes = 6;

// Null when there are no application services. Callers then use defaults: the snap flash and the
// selection dialog are on, and mouse confirmation is off.
const XGeneralOptions* Options() {
    XAppServices* app = GetAppServices();
    return app ? &app->GetOptions() : nullptr;
}

// A failure of the drawing inside a mouse message becomes a status text and
// a log line; the message itself goes on.
void Report(const char* what, const std::exception& e) {
    const std::string text = platform::text::Format("%s: %s", what, e.what());
    std::fprintf(stderr, "kestrane: %s\n", text.c_str());
    if (XAppServices* app = GetAppServices()) app->SetStatusText(text);
}

} // namespace

std::int64_t CDgnViewer::Now() const {
    // Only the difference between a press and its release is used, so both must come from the same
    // clock: two message times or two readings from here.
    return m_clock ? m_clock() : QDateTime::currentMSecsSinceEpoch();
}

int CDgnViewer::ShowMessage(const std::string& text, unsigned type) const {
    XAppServices* app = GetAppServices();
    // With no application the answer is 0, which is not yes, so a confirmation then counts as
    // refused.
    return app ? app->ShowMessage(text, type) : 0;
}

bool CDgnViewer::IsSnapInForce() const {
    if (!m_pDocument) return false;
    const std::uint16_t once = DrawingOf(m_pDocument)->SnapOverride,
                        running = DrawingOf(m_pDocument)->m_nSnapMode;
    // The one-time override, when not zero, decides alone. With its none bit set, snap is not in
    // force even where the running modes require it; with other bits set, it is in force even
    // where they do not.
    if (once != 0) return (once & XDocDrawing::kSnapNone) == 0;
    return DrawingOf(m_pDocument)->m_bSnapRequired && !(running & XDocDrawing::kSnapNone) &&
           !(running & XDocDrawing::kSnapOff);
}

// Buttons and moves.

void CDgnViewer::OnLButtonDown(unsigned flags, XDevicePoint p, std::int64_t timeMs) {
    // A capture has first claim on the press, even before the test for an active view;
    // TakeCaptureRelease plays the same part on release.
    if (TakeCaptureClick(flags, p)) return;
    if (!m_bActive) return;
    if (m_bRightClickMode) {
        // The mode serves one press. It is cleared before the call so that the next press is a
        // left click again.
        m_bRightClickMode = false;
        CCadView::OnRButtonDown(flags, p);
        return;
    }
    // A negative time means that the caller has none. The value is kept until OnLButtonUp, where
    // IdleClick measures the length of the press from it.
    m_nPressMs = timeMs >= 0 ? timeMs : Now();
    m_nPressTime = m_nPressMs;
    // Cleared on each ordinary press, so a flag left by a press whose release never came cannot
    // swallow this one's release.
    m_bSelectionPress = false;
    if (m_nInputMode == kModeIdle) {
        // The handles of a coded node under edit come first.
        double world[3] = {0, 0, 0};
        m_transform.ScreenToWorld(world, p);
        if (OnOperatorHandle(world)) return;
    }
    // The selection tool takes the press only to move the one selected object. A grip, the border
    // or a second object under the pointer leaves the press alone, and the release then decides.
    if (m_nInputMode == kModeIdle && CDrawTool::GetCurrentId() == CDrawTool::kSelection &&
        IsInsideMargin(p) && !m_grips.IsOnGrip(p.x, p.y) && IsOnLoneSelection(p))
        if (CDrawTool* selection = CDrawTool::FindTool(CDrawTool::kSelection)) {
            selection->OnLButtonDown(this, flags, p);
            // Remembered so that OnLButtonUp stops after the base class has handled the release;
            // going on would start a new pick on top of the move.
            m_bSelectionPress = true;
        }
}

// True when exactly one object is selected, the point touches it and nothing else lies there.
bool CDgnViewer::IsOnLoneSelection(XDevicePoint p) const {
    if (!m_pDocument || DrawingOf(m_pDocument)->GetSelection().GetCount() != 1) return false;
    double w[3] = {0, 0, 0};
    m_transform.ScreenToWorld(w, p);
    const double tolerance = m_transform.GetPickTolerance();
    double hit[3];
    // HitTest answers 0 for a miss.
    if (DrawingOf(m_pDocument)->GetSelection().GetAt(0)->HitTest(w, hit, tolerance, 0, &m_transform) == 0)
        return false;
    std::vector<XEntity*> under;
    DrawingOf(m_pDocument)->FindEntitiesAt(w, hit, tolerance, &under, &m_transform, false);
    // The search may list the selected object itself, hence one is allowed. With a second object
    // at the point the list holds 2 and the answer is false, so the click can walk on to the other
    // one.
    return under.size() <= 1;
}

void CDgnViewer::OnLButtonUp(unsigned flags, XDevicePoint p, std::int64_t timeMs) {
    // The release goes through the stages below in order, and a stage that takes it returns, so
    // moving one changes who gets the click.
    if (TakeCaptureRelease()) return;
    const std::int64_t releaseMs = timeMs >= 0 ? timeMs : Now();
    // 1. The grip drag of a coded symbol selected alone.
    if (TakeGripRelease()) {
        Regenerate();
        return;
    }
    // 2. The current tool's own release.
    try {
        // A failure in the base class is told, and the release still goes on to the later stages.
        CCadView::OnLButtonUp(flags, p);
    } catch (const std::exception& e) {
        Report("Clic", e);
    }
    // A press the selection tool took ends with its release.
    if (m_bSelectionPress) {
        m_bSelectionPress = false;
        return;
    }
    // 3. The active borders re-centre the view.
    if (!IsInsideMargin(p)) {
        // The factor 1.0 moves the centre and keeps the scale.
        ZoomAtDevicePoint(p, 1.0);
        return;
    }
    // 4. The instrument overlay's active parts.
    if (m_overlayClick && m_overlayClick(p)) return;
    // 5. The current tool, unless the code tool holds the clicks (or a data
    // line came in since the code tool was made current).
    const int current = CDrawTool::GetCurrentId();
    CDrawTool* tool = CDrawTool::Current();
    // Tools other than selection get their press here, on the release. The selection tool is left
    // out because IdleClick does the picking for it.
    if (tool && current != CDrawTool::kSelection && !s_bToolHold &&
        !(current == CDrawTool::kCode && m_instrumentData && m_instrumentData())) {
        tool->OnLButtonDown(this, flags, p);
        return;
    }
    // A text request waits for typing, so a click that gets this far does nothing during one.
    if (m_nInputMode == kModeIdle)
        IdleClick(flags, p, m_nPressMs, releaseMs);
    else if (m_nInputMode == kModePoint)
        PromptClick(p);
}

void CDgnViewer::PromptClick(XDevicePoint p) {
    // A captured point is taken as it is, with no snap and no question, and the flag is dropped so
    // that the next click is an ordinary one.
    if (m_bCaptured) {
        m_responsePoint = m_editor.DeviceToWorld(p.x, p.y);
        m_nResponse = kResponsePoint;
        m_bCaptured = false;
        return;
    }
    Point3d point = m_editor.DeviceToWorld(p.x, p.y);
    // In the window-selection mode the block is skipped: a window corner is the raw point, neither
    // snapped nor confirmed.
    if (!OdExClickSelection::s_bWindowSelectionMode) {
        const XGeneralOptions* options = Options();
        const bool flash = !options || options->m_bZoomFlash != 0;
        bool snapped = false;
        try {
            // The editor answers whether to redraw; the manager's kind tells
            // whether a target was found.
            m_editor.Snap(point, m_bHasBasePoint ? &m_basePoint : nullptr, flash);
            // Kinds 1 to 99 count as a found target; 0 or 100 does not, and neither does any kind
            // while the editor's snap is off.
            const int kind = m_snapManager.SnapKind();
            snapped = m_editor.IsSnapOn() && kind >= 1 && kind <= 99;
        } catch (const std::exception& e) {
            Report("Accrochage", e);
        }
        // Read before the one-time override is cleared below, since that override may be what puts
        // snap in force.
        const bool inForce = IsSnapInForce();
        if (!snapped && inForce) {
            ShowMessage(::GetString(kStringSnapNotFound), kMessageInformation);
            // Returning without a response leaves the request waiting, so the user can click
            // again. The same holds for a refused confirmation.
            return;
        }
        if (options && options->m_bMouseConfirm && inForce &&
            ShowMessage(::GetString(kStringConfirmPoint), kMessageConfirm) != static_cast<int>(kAnswerYes))
            return;
        if (m_pDocument) {
            // The override is used up only by an accepted point; a miss or a refusal keeps it for
            // the next try.
            DrawingOf(m_pDocument)->SnapOverride = 0;
            DrawingOf(m_pDocument)->UpdateAllViews(nullptr, kHintSnapWords);
        }
    }
    m_responsePoint = point;
    // Setting the response is what ends the wait in Request, which then takes the point stored
    // just above.
    m_nResponse = kResponsePoint;
}

void CDgnViewer::IdleClick(unsigned flags, XDevicePoint p, std::int64_t pressMs, std::int64_t releaseMs) {
    if (!m_pDocument) return;
    CKestDoc& doc = *m_pDocument;
    double w[3] = {0, 0, 0};
    m_transform.ScreenToWorld(w, p);
    // The clicked point is kept for the tools before any branch, so it is up to date even when a
    // grip or the selection tool takes the click.
    double* last = CDrawTool::State().last;
    last[0] = w[0], last[1] = w[1], last[2] = w[2];
    const double tolerance = m_transform.GetPickTolerance();
    // A grip of the working set is dragged, even on the one selected object
    // (whose click would otherwise go to the selection tool).
    if (m_grips.IsOnGrip(p.x, p.y)) {
        // Dragging a grip waits for input, and the view can be destroyed meanwhile. This copy of
        // the shared flag outlives the view and tells whether members may still be touched.
        const std::shared_ptr<bool> alive = m_alive;
        try {
            m_grips.OnMouseDown(p.x, p.y);
            // The drag ends with its point: no capture is left to a later
            // prompt.
            m_bCaptured = false;
        } catch (const InputCancel&) {
            // Escape leaves the element where it was; a view gone is not
            // touched again.
            if (!*alive) return;
        } catch (const std::exception& e) {
            Report("Poignée", e);
        }
        if (m_postCommand)
            m_postCommand(kCmdRefresh);
        else
            Regenerate();
        return;
    }
    // A click on the one selected object is the selection tool's (a move),
    // unless other objects lie there too: then the click goes on to the next
    // of them, or repeated clicks could never walk them.
    if (IsOnLoneSelection(p)) {
        if (CDrawTool* selection = CDrawTool::FindTool(CDrawTool::kSelection))
            selection->OnLButtonDown(this, flags, p);
        return;
    }
    try {
        const std::shared_ptr<bool> alive = m_alive;
        // Nothing at the point: a window from there only with Shift down now
        // or in the window-selection mode.
        auto corner = [&](Point3d& c) {
            // The hook, when set, replaces the keyboard state read from Qt.
            const bool shift =
                m_shiftDown ? m_shiftDown() : (QGuiApplication::queryKeyboardModifiers() & Qt::ShiftModifier);
            if (!shift && !OdExClickSelection::s_bWindowSelectionMode) return false;
            // This opens a point request inside the editor's own click handling; PromptClick
            // answers it, and a cancel leaves as an exception through OnLeftClick.
            c = GetPoint("Spécifiez le coin opposé:", 0x08, nullptr);
            // One window ends the mode, and the hint lets the views follow.
            OdExClickSelection::s_bWindowSelectionMode = false;
            DrawingOf(&doc)->UpdateAllViews(nullptr, kHintWindowSelection);
            return true;
        };
        bool clicked = false;
        try {
            clicked = m_editor.OnLeftClick(flags, p.x, p.y, corner);
        } catch (const InputCancel&) {
            // The view went away during the window's corner: nothing of it
            // may be touched any more.
            if (!*alive) return;
            // A cancel with the view still there is handled like a click, so what the editor holds
            // selected is still carried over to the document below.
            clicked = true;
        }
        if (clicked) {
            int picked = 0;
            // The loop walks a copy because SelectEntity can change the editor's selection while
            // it runs.
            for (const DgElementId& id : std::vector<DgElementId>(m_editor.Selection())) {
                if (!id.IsValid() || id.IsErased()) continue;
                XEntity* child = nullptr;
                XEntity* e = EntityOf(id, &child);
                // Counted before the null test, so an element with no site object behind it still
                // counts as picked.
                ++picked;
                if (!e) continue;
                double at[3] = {w[0], w[1], w[2]};
                double hit[3];
                // The exact hit point is used when the object gives one, otherwise the click
                // itself.
                if (e->HitTest(w, hit, tolerance, 0, &m_transform) != 0)
                    at[0] = hit[0], at[1] = hit[1], at[2] = hit[2];
                SelectEntity(e, true, at, 0, child);
            }
            if (picked == 1) {
                // The objects under the pointer, one after the other.
                std::vector<XEntity*> hits;
                double hit[3];
                DrawingOf(&doc)->FindEntitiesAt(w, hit, tolerance, &hits, &m_transform, false);
                if (!hits.empty()) {
                    // Both selections are emptied first, so that the object chosen by the walk
                    // replaces the one the editor picked.
                    SelectEntity(nullptr, false, nullptr, 0, nullptr);
                    // The walk wraps around. With 3 objects, clicks give 1, 2, 3, then 4 is past
                    // the end and gives 1 again. The index is not reset when the pointer moves:
                    // after 2, a place with a single object turns 3 into 1.
                    if (++s_nCycleIndex > hits.size()) s_nCycleIndex = 1;
                    XEntity* next = hits[s_nCycleIndex - 1];
                    XEntity* child = nullptr;
                    // The order matters: the part is kept as child before next is replaced by its
                    // parent.
                    if (XEntity* parent = PickedEntity(next); parent != next) child = next, next = parent;
                    SelectEntity(next, true, w, 0, child);
                    if (hits.size() >= 2) {
                        const XGeneralOptions* options = Options();
                        const bool always = !options || options->m_bSelectionDialog != 0;
                        int roots = 0;
                        for (const XEntity* h : hits)
                            if (!h->m_pParent) ++roots;
                        // With the dialog option on, the list needs two objects without a parent,
                        // so a block and its own part (one root) do not open it. With the option
                        // off, a press of at least kLongPressMs opens it, and two hits of any sort
                        // are enough.
                        if ((always && roots >= 2) || (!always && releaseMs - pressMs >= kLongPressMs)) {
                            ++m_nSelectionListShows;
                            ShowSelectionList(hits);
                        }
                    }
                }
            }
            if (picked >= 1) {
                const auto& selection = DrawingOf(&doc)->GetSelection();
                if (selection.GetCount() != 1) {
                    RefreshSelectionProperties(true, 0);
                } else if (CDrawTool* kind = CDrawTool::FindTool(selection.GetAt(0)->m_nKind)) {
                    // Only a tool that is not current goes back to its first step; the current one
                    // may be in the middle of its work.
                    if (kind != CDrawTool::Current()) kind->SetStep(0);
                    kind->m_pEntity = selection.GetAt(0);
                    kind->ShowRibbonContext();
                }
                if (m_layerDialog.selectionChanged) m_layerDialog.selectionChanged();
            }
        }
    } catch (const std::exception& e) {
        Report("Sélection", e);
    }
    // The window is refreshed whatever became of the pick.
    if (m_postCommand)
        m_postCommand(kCmdRefresh);
    else
        Regenerate();
}

void CDgnViewer::OnMouseMove(unsigned flags, XDevicePoint p) {
    if (!m_bActive) return;
    try {
        const XDeviceRect c = ClientRect();
        // Zero means the inside of the window and a positive value is the cursor of a border. A
        // negative value leaves the cursor as it was.
        const int border = CDwgViewer::PanCursorOf(p, c.right - c.left, c.bottom - c.top, EdgeMargin());
        if (border == 0) {
            // Tested before Control with Alt, so holding all three keys gives the first special
            // cursor.
            if ((flags & kControl) && (flags & kShift))
                m_nCursor = kCursorSpecial1;
            else if ((flags & kControl) && (flags & kAlt))
                m_nCursor = kCursorSpecial2;
            else
                m_nCursor = m_nViewCursor;
        } else if (border > 0) {
            m_nCursor = border;
        }
        const bool left = (flags & kLButton) != 0;
        const bool windowMode = OdExClickSelection::s_bWindowSelectionMode;
        // Moves that report the same place are dropped, except in a real drag. Without this each
        // repeated message would snap and redraw again.
        if (p.x == m_lastMouse.x && p.y == m_lastMouse.y && (!left || windowMode)) return;
        m_lastMouse = p;
        double world[3] = {0, 0, 0};
        m_transform.ScreenToWorld(world, p);
        if (m_pWindow) {
            // The coordinates are padded to ten places with two decimals: 1234.5 shows as 1234.50
            // after three spaces.
            m_pWindow->SetPaneText(1050, platform::text::Format("%10.2lf", world[0]));
            m_pWindow->SetPaneText(1051, platform::text::Format("%10.2lf", world[1]));
        }
        if (!left || windowMode) {
            if (m_nInputMode == kModePoint) {
                Point3d point = m_editor.DeviceToWorld(p.x, p.y);
                bool redraw = false;
                // A request that forbids snap follows the raw pointer.
                if (!(m_nInputOptions & platform::drawing::kInputNoSnap))
                    redraw = m_editor.Snap(point, m_bHasBasePoint ? &m_basePoint : nullptr, false);
                if (m_pTracker) {
                    // The tracker gets the point after snapping, so what it shows agrees with what
                    // a click there would return.
                    m_pTracker->SetValue(point);
                    if (m_pDevice) m_pDevice->InvalidatePicture();
                    redraw = true;
                }
                if (redraw && m_postRedraw) m_postRedraw();
            } else {
                // The current tool sees moves only when no point is being asked for; during a
                // request they belong to the tracker.
                if (CDrawTool* tool = CDrawTool::Current()) tool->OnMouseMove(this, flags, p);
            }
            return;
        }
        // A drag: a coded symbol's grip, else the selection rectangle.
        if (TakeGripMove(flags, p)) {
            Regenerate();
            return;
        }
        // A symbol's grip is taken at the first move of the drag, not at the press. Later moves
        // then go to TakeGripMove above, and OnLButtonUp ends the drag through TakeGripRelease.
        if (m_pDocument && DrawingOf(m_pDocument)->GetSelection().GetCount() == 1 &&
            dynamic_cast<XSymbole*>(DrawingOf(m_pDocument)->GetSelection().GetAt(0)) && TakeGripPress(p))
            return;
        CheckLinkStatus();
        // A drag is given to the selection tool whatever tool is current.
        if (CDrawTool* selection = CDrawTool::FindTool(CDrawTool::kSelection))
            selection->OnMouseMove(this, flags, p);
    } catch (const std::exception& e) {
        // Nothing leaves a mouse message: a failure is told and logged.
        Report("Déplacement", e);
    }
}

// Selection.

XEntity* CDgnViewer::EntityOf(DgElementId id, XEntity** child) const {
    // Cleared first, so the caller reads null on each early return and not a value from an earlier
    // element.
    if (child) *child = nullptr;
    platform::drawing::DgnDatabase* db = Database();
    if (!db || id.IsNull()) return nullptr;
    XEntity* e = nullptr;
    try {
        // An id that the database cannot look up is treated as having no object; the exception
        // stops here.
        e = XEntity::FromDgElement(db->Lookup(id.GetNumber()));
    } catch (const std::exception&) {
        return nullptr;
    }
    if (!e) return nullptr;
    // When the element is a part of a larger object, that object is returned and the part goes out
    // through child, so callers can select the one and mark the other.
    if (XEntity* parent = PickedEntity(e); parent != e) {
        if (child) *child = e;
        e = parent;
    }
    return e;
}

void CDgnViewer::SelectEntity(XEntity* entity, bool add, const double pick[3], int, XEntity* picked) {
    if (!m_pDocument) return;
    // A null entity without add is the way to ask for an empty selection; IdleClick uses it before
    // each step of its walk.
    if (!entity && !add) {
        // Both selections are emptied: the editor's unselect empties the
        // document's through the window.
        m_editor.Unselect();
        m_editor.UpdateGrips();
        if (m_postRedraw) m_postRedraw();
        return;
    }
    Select(entity, add, pick, false);
    // The document selects the whole object, while the editor marks the part that was picked, if
    // there is one.
    XEntity* element = picked ? picked : entity;
    // Elements often come from the editor's own selection, so they are added only when not already
    // in it.
    if (element && element->DgnId().IsValid() && !m_editor.IsSelected(element->DgnId())) {
        m_editor.Select(element->DgnId());
        m_editor.UpdateGrips();
    }
    if (m_postRedraw) m_postRedraw();
}

// The console.

std::string CDgnViewer::TypedAnswer() const {
    // Throws InputCancel when the input holds a cancel, so callers must be ready to catch it.
    return AnswerOf(m_strTyped);
}

// Closes the typed entry and clears the quote and bracket state. The answer must already be in
// m_strResponse, because the typed text is dropped here; with answer false nothing is delivered.
void CDgnViewer::EndTyped(bool answer) {
    m_strTyped.clear();
    m_nDepth = 0;
    m_bInQuotes = false;
    // Only a waiting point or text request receives a response; this is what lets the wait in
    // Request end.
    if (answer && (m_nInputMode == kModePoint || m_nInputMode == kModeString)) m_nResponse = kResponseString;
    // With no request waiting the entry answers the current tool's own
    // prompt (a point typed at "du point: ").
    CDrawTool* tool = CDrawTool::Current();
    if (answer && m_nInputMode == kModeIdle && tool && CDrawTool::GetCurrentId() != CDrawTool::kSelection)
        tool->TakeTypedText(m_strResponse, this);
}

void CDgnViewer::OnChar(unsigned ch, unsigned repeat, unsigned) {
    if (repeat == 0) repeat = 1;
    // 1. What the input answers before this character; "^C" cancels now.
    try {
        // Taken before the new character is added, so the space or Enter that ends an entry is not
        // part of the answer.
        m_strResponse = TypedAnswer();
    } catch (const InputCancel&) {
        EndTyped(false);
        m_nResponse = kResponseCancel;
        EchoTyped();
        return;
    }
    if (ch == 8) {
        EraseTyped(m_strTyped, repeat, m_bInQuotes, m_nDepth);
    } else if (ch == 27) {
        m_nResponse = kResponseCancel;
        EndTyped(false);
        // Escape with no request waiting also empties the selection, and redraws only if there was
        // something to unselect.
        if (m_nInputMode == kModeIdle && m_editor.Unselect() && m_postRedraw) m_postRedraw();
    } else {
        for (unsigned i = 0; i < repeat; ++i) {
            if (ch == ' ' || ch == '\t') {
                // Inside quotes or open brackets a space is plain text: "(1 2)" stays one entry,
                // where "1 2" would end after the 1.
                if (m_bInQuotes || m_nDepth > 0)
                    m_strTyped += static_cast<char>(ch);
                else
                    EndTyped(true);
            } else if (ch == 13 && m_nInputMode == kModeIdle && OnCommandLineKey(13, m_strTyped)) {
                // Enter with no request waiting is first the field work's:
                // on an empty line it measures.
                EndTyped(false);
            } else if (ch == 10 || ch == 13) {
                EndTyped(true);
            } else if (ch == '"') {
                if (m_bInQuotes) {
                    m_bInQuotes = false;
                    if (!m_strTyped.empty() && m_strTyped[0] == '"') {
                        // A quoted text ends at its closing quote, without
                        // its quotes (one rule with the DWG view).
                        m_strResponse = m_strTyped.substr(1);
                        EndTyped(true);
                    } else {
                        m_strTyped += '"';
                    }
                } else {
                    m_bInQuotes = true;
                    m_strTyped += '"';
                }
            } else if (ch == '(' || ch == ')') {
                // Brackets inside quotes are text and do not change the depth.
                if (!m_bInQuotes) m_nDepth += ch == '(' ? 1 : -1;
                m_strTyped += static_cast<char>(ch);
            } else if (ch >= 32) {
                platform::text::AppendUtf8(m_strTyped, static_cast<char32_t>(ch));
            }
            // Once an answer is given, the remaining repeats are dropped; otherwise they would
            // start the next entry.
            if (m_nResponse == kResponseString) break;
            try {
                // Keeps the answer in step for the next repeat. A cancel completed by this
                // character is ignored here and acted on by the check at the top when the next one
                // arrives.
                m_strResponse = TypedAnswer();
            } catch (const InputCancel&) {
            }
        }
    }
    // 5. A text request's tracker follows the input.
    if (m_nInputMode == kModeString && m_pStringTracker && m_nResponse != kResponseString &&
        m_strTyped != m_strResponse) {
        m_pStringTracker->SetValue(m_strTyped);
        if (m_bTrackerDrawables && m_postRedraw) m_postRedraw();
    }
    EchoTyped();
}

void CDgnViewer::EchoTyped() {
    if (m_strPrompt.empty()) {
        m_strPrompt = "Commande : ";
        return;
    }
    std::string shown;
    try {
        shown = TypedAnswer();
    } catch (const InputCancel&) {
        shown = m_strTyped;
    }
    if (shown.empty()) {
        // With nothing typed the last line of the prompt is shown again: from "A\nB" only B.
        const size_t cut = m_strPrompt.rfind('\n');
        shown = cut == std::string::npos ? m_strPrompt : m_strPrompt.substr(cut + 1);
    }
    m_commandLine ? m_commandLine(shown) : CommandLine().SetPrompt(shown);
}

void CDgnViewer::PutString(const std::string& text) {
    // The echo hook gets the whole text, while the command line has room for its last line only.
    if (m_echo) m_echo(text);
    const size_t cut = text.rfind('\n');
    const std::string line = cut == std::string::npos ? text : text.substr(cut + 1);
    m_commandLine ? m_commandLine(line) : CommandLine().SetPrompt(line);
}

void CDgnViewer::SetTracker(PointTracker* tracker) {
    AttachTracker(tracker, m_pDevice.get());
}

XRibbonContextDesc CDgnViewer::PointEntryRibbon() {
    XRibbonContextDesc tab;
    tab.contextNameId = 33198;
    tab.categoryId = 33071;
    tab.panels = {
        {33199, "ed", {32912}}, {33551, "ac", {6266, 11206}}, {6057, "", {34161, 34162, 6097, 6050}}};
    return tab;
}

void CDgnViewer::ShowPointEntryCategory(const std::string& prompt) {
    if (m_showRibbon) m_showRibbon(PointEntryRibbon(), prompt);
}

// Runs one modal request: it saves the state, shows the prompt, waits for a click or typed text
// and takes the answer. OnChar and PromptClick supply the response from messages handled during
// the wait, and Restoring is given the body together with the clean-up.
template <class Answer>
Answer CDgnViewer::Request(int mode, const std::string& prompt, std::uint32_t options, PointTracker* tracker,
                           StringTracker* stringTracker, const std::function<Answer()>& take) {
    // Requests nest: each keeps what it replaces and puts it back, in order.
    const Saved saved = SaveRequest();
    // The cursor is saved apart and put back through SetCurCursor.
    const int savedCursor = m_nViewCursor;
    const std::shared_ptr<bool> alive = m_alive;
    // Decided once, so that the ribbon is hidden exactly when this request showed it, even if the
    // setting changes during the wait.
    const bool ribbon = mode == kModePoint && s_bPointEntryRibbon;
    auto restore = [&] {
        // If the view was destroyed during the wait, none of its members may be touched, not even
        // to put them back.
        if (!*alive) return;
        RestoreRequest(saved, m_pDevice.get());
        SetCurCursor(savedCursor);
        if (ribbon && m_hideRibbon) m_hideRibbon();
        if (m_postRedraw) m_postRedraw();
    };
    return Restoring<Answer>(
        [&] {
            // Kept as well as printed, because EchoTyped returns to it whenever the typed text is
            // empty.
            m_strPrompt = prompt;
            PutString(prompt);
            if (ribbon) ShowPointEntryCategory(prompt);
            BeginRequest(mode, options);
            SetCurCursor(kCursorCross);
            AttachTrackers(tracker, stringTracker, m_pDevice.get());
            InputLoop::Wait(alive, [this] {
                if (m_nResponse != kResponseNone) return true;
                // Between two messages the application's idle work runs while
                // it has any.
                if (s_idle)
                    for (int count = 0; s_idle(count); ++count) {
                    }
                // Tested again after the idle work, which may itself have brought the answer.
                return m_nResponse != kResponseNone;
            });
            // The answer is read while the response members still belong to this request;
            // restoring puts back those of the outer one.
            return take();
        },
        restore);
}

Point3d CDgnViewer::GetPoint(const std::string& prompt, std::uint32_t options, PointTracker* tracker) {
    return Request<Point3d>(kModePoint, prompt, options, tracker, nullptr,
                            [this] { return TakePointAnswer(); });
}

std::string CDgnViewer::GetString(const std::string& prompt, std::uint32_t options, StringTracker* tracker) {
    return Request<std::string>(kModeString, prompt, options, nullptr, tracker,
                                [this] { return TakeStringAnswer(); });
}

// Turns the exceptions of a point request into a plain yes or no. On false, out keeps what it
// held, as it is written only after a point has come back.
bool CDgnViewer::PickScreenPoint(double out[3]) {
    try {
        const Point3d p = GetPoint("Désigner un point à l'écran", 0, nullptr);
        out[0] = p.x(), out[1] = p.y(), out[2] = p.z();
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

// Fence and polygons.

void CDgnViewer::SelectByPoints(int mode, platform::drawing::UserIO* io) {
    // Another source can answer the prompts; by default the view asks for the points itself.
    if (!io) io = this;
    if (!Database() || !GetGsView()) return;
    const std::shared_ptr<bool> alive = m_alive;
    // The snap kinds are kept and snap is switched off while the points are given, then set again
    // from this mask at the end.
    const std::uint32_t mask = m_editor.SnapMask();
    m_editor.SetSnapModes(false, mask);
    // Mode 4 is an open line that needs two points; the other modes draw a closed polygon and need
    // three.
    const bool fence = mode == 4;
    const std::string first = fence ? "Premier point de la clôture:" : "Premier point:";
    const std::string next = fence ? "Point suivant de la clôture:" : "Point suivant (Échap pour terminer):";
    std::vector<Point3d> points;
    platform::drawing::DgPolylineSelectionTracker path(points);
    platform::drawing::DgPolygonSelectionTracker polygon(points);
    PointTracker* tracker = fence ? static_cast<PointTracker*>(&path) : &polygon;
    try {
        while (true) {
            try {
                if (points.empty()) {
                    points.push_back(platform::drawing::RequestPoint(*io, first, 3, "", tracker));
                    continue;
                }
                const Point3d p = platform::drawing::RequestPoint(
                    *io, next, 3 | platform::drawing::kInputReturnEmpty, "Undo", tracker);
                // Only a polygon is tested for crossing sides. A refused point is not stored, and
                // the same prompt comes again.
                if (!fence && platform::drawing::DgPolygonSelectionTracker::WouldSelfIntersect(points, p,
                                                                                               GetGsView())) {
                    io->PutString("Point invalide: les segments ne doivent pas se couper.");
                    continue;
                }
                points.push_back(p);
            } catch (const InputKeyword&) {
                // Undo takes back one point. From two points it leaves one; from one it leaves
                // none, and the loop asks for the first point again.
                if (!points.empty()) points.pop_back();
            }
            if (m_pDevice) m_pDevice->InvalidatePicture();
        }
    } catch (const std::exception&) {
        // Enter, Escape or any other end of the prompts: the points given so
        // far select.
    }
    // The prompts may have ended because the view went away, so this test comes before any member
    // is used again.
    if (!*alive) return;
    const size_t minimum = fence ? 2 : 3;
    if (points.size() >= minimum) {
        try {
            const auto elements =
                m_editor.SelectElements(points, static_cast<platform::drawing::SelectionMode>(mode),
                                        platform::drawing::HostServices::PickBox());
            // The editor's selection is replaced by the elements found, then the loop below adds
            // the matching site objects to the document's, with the first point as the pick point.
            m_editor.SetSelection(elements);
            m_editor.UpdateGrips();
            const double at[3] = {points[0].x(), points[0].y(), points[0].z()};
            for (const DgElementId& id : elements) {
                XEntity* child = nullptr;
                if (XEntity* e = EntityOf(id, &child)) SelectEntity(e, true, at, 0, child);
            }
        } catch (const std::exception& e) {
            Report("Sélection", e);
        }
    }
    if (m_postRedraw) m_postRedraw();
    // Snap comes back on with its kinds, even when it was off before.
    m_editor.SetSnapModes(true, mask);
}

bool CDgnViewer::GetTypedPointContext(platform::drawing::TypedPointContext& context) {
    // The message is set after this assignment, which would otherwise overwrite it.
    context = SiteTypedPointContext(m_typedBase, m_pDocument);
    context.malformedMessage = ::GetString(kTextUnreadablePoint);
    return true;
}
