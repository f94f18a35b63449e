/*
 * Keeps the registry of drawing tools, one per shape id, and the state record they share, and
 * supplies the base behaviour for keys, typed text, activation and cancelling. SelectTool cancels
 * the current tool or sets it aside, then activates the next; EndTool gives control back to the
 * one set aside, or else to the selection tool. One tool at most is set aside at a time. Entities
 * are borrowed by the tools, so an observer clears their pointers when an entity is destroyed.
 */
#include "view/CDrawTool.h"

#include "document/XCadDoc.h"
#include "entities/XEntityDestroyObservers.h"
#include "instruments/CDistoNotify.h"

#include "view/InstrumentKeys.h"
#include "view/XCadView.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace {
// Tools going (a registry cleared, the process ending) are taken out of the
// list before they are destroyed: an entity one of them owns tells the list
// it goes while they are destroyed.
bool g_toolsGone = false;
struct ToolRegistry {
    std::vector<std::unique_ptr<CDrawTool>> tools;
    ~ToolRegistry() {
        g_toolsGone = true;
        // The moved-out tools are destroyed as this body ends. The flag is already set by then, so
        // ForgetDestroyedEntity no longer reaches for a registry that is going away.
        auto going = std::move(tools);
    }
};

// Built at the first call, so a tool can be registered before any other use of the registry.
std::vector<std::unique_ptr<CDrawTool>>& Tools() {
    static ToolRegistry registry;
    return registry.tools;
}

void Copy3(double* to, const double* from) {
    std::memcpy(to, from, 3 * sizeof(double));
}

void Zero3(double* p) {
    p[0] = p[1] = p[2] = 0;
}

// The tools outlive the sites and are handed entities without being made
// current (a designation from the companion program): every one of them
// forgets an entity that goes, not only the current one.
void ForgetDestroyedEntity(const XEntity* entity, void*) {
    if (g_toolsGone) return;
    // The address is only compared, never followed, since the entity is on its way out.
    for (const auto& t : Tools())
        if (t->m_pEntity == entity) t->m_pEntity = nullptr;
}
} // namespace

std::int16_t CDrawTool::c_nCurrent = CDrawTool::kSelection;
XCadView* CDrawTool::c_pView = nullptr;
std::function<void()> CDrawTool::s_hideContextCategories;
std::function<void(const std::string&)> CDrawTool::s_frameText;
std::function<void()> CDrawTool::s_clearCodeEntry;

CDrawTool::ToolState& CDrawTool::State() {
    static ToolState state;
    return state;
}

instrument_keys::Hooks& instrument_keys::Get() {
    static Hooks hooks;
    return hooks;
}

int instrument_keys::CommandOfArrow(unsigned key) {
    switch (key) {
    case 37:
        return kCmdGauche;
    case 38:
        return kCmdBas;
    case 39:
        return kCmdDroite;
    case 40:
        return kCmdHaut;
    default:
        return 0;
    }
}

// insert reports true only for a new index, so the message appears once per tool and index however
// often the command is declined.
void CDrawTool::DeclineIndex(int index) {
    if (m_declined.insert(index).second)
        std::fprintf(stderr, "kestrane: command %d of tool %d does nothing here and is greyed from now on\n",
                     index, m_nShape);
}

bool CDrawTool::HasDeclined(int index) const {
    return m_declined.count(index) != 0;
}

void CDrawTool::OnKeyDown(XCadView* view, unsigned key, unsigned repeat, unsigned flags) {
    constexpr unsigned kEscape = 27, kLeft = 37, kUp = 38, kRight = 39, kDown = 40;
    const instrument_keys::Hooks& instrument = instrument_keys::Get();
    if (view && GetCurrentDocument() && instrument.connected && instrument.connected(view)) {
        const int command = instrument_keys::CommandOfArrow(key);
        // A held arrow repeats: the motion its first press started runs on
        // until the release stops it, and the drawing does not pan meanwhile.
        if (instrument.motionRunning && instrument.motionRunning(view)) {
            // While a motion runs, arrows are dropped, but other keys go on to the code below, so
            // Escape still cancels the tool.
            if (command) return;
        } else {
            if (command) view->PostCommand(command);
            return;
        }
    }
    if (key == kEscape) {
        OnCancel();
        return;
    }
    if (view && key >= kLeft && key <= kDown) {
        // An arrow pans by a sixth of the view.
        const XDeviceRect r = view->ClientRect();
        const int w = r.right - r.left, h = r.bottom - r.top;
        // The point becomes the new centre at an unchanged scale. In a view 1200 wide, Left takes
        // x = 400 instead of 600, a shift of 200, one sixth of the width.
        const XDevicePoint centre = key == kLeft    ? XDevicePoint{w / 3, h / 2}
                                    : key == kUp    ? XDevicePoint{w / 2, h / 3}
                                    : key == kRight ? XDevicePoint{2 * w / 3, h / 2}
                                                    : XDevicePoint{w / 2, 2 * h / 3};
        view->ZoomAtDevicePoint(centre, 1.0);
        return;
    }
    // Keys a tool does not use go to the view.
    if (view) view->OnToolKey(key, repeat, flags);
}

void CDrawTool::OnChar(XCadView* view, unsigned ch, unsigned repeat, unsigned flags) {
    if (!view) return;
    if (ch == 13) {
        // Enter completes the typed text (a point, a value) for the tool.
        const std::string text = view->CommandLine().GetInput();
        TakeTypedText(text, view);
        return;
    }
    view->CommandLine().AddChar(ch);
}

void CDrawTool::OnTypedInput(const std::string&, XCadView* view) {
    if (view) view->CommandLine().Clear();
}

void CDrawTool::ShowRibbonContext() {
    if (s_hideContextCategories) s_hideContextCategories();
}

// Clears the entity, the step and the last and tracking points, but not the option or the second
// point. Whoever needs the old last point must save it before this runs, as SelectTool does for a
// tool it sets aside.
void CDrawTool::OnActivate() {
    m_pEntity = nullptr;
    m_bActive = false;
    SetBusy(false);
    m_nStep = 0;
    Zero3(State().last);
    Zero3(State().tracking);
    if (XCadView* view = GetCurrentView()) {
        view->CommandLine().Clear();
        view->OnToolReset();
    }
}

// Both shared points start at p. The entity is not owned: m_pEntity is cleared by the observer if
// it is destroyed during the placing.
void CDrawTool::BeginPlacing(XEntity* entity, const double p[3]) {
    m_pEntity = entity;
    m_nStep = 5;
    m_nVertex = 1;
    ToolState& s = State();
    std::copy(p, p + 3, s.last);
    std::copy(p, p + 3, s.tracking);
    m_bActive = true;
    SetBusy(true);
}

// Resets the step, the shared option and the busy state, but leaves m_pEntity as it is; OnActivate
// clears that.
void CDrawTool::OnCancel() {
    m_nStep = 0;
    State().option = 0;
    m_bActive = false;
    SetBusy(false);
    const double nowhere[3] = {-1, -1, 0};
    SetTrackingPoint(nowhere, false);
    // The text goes through "%s" because the first argument is a printf format, where a percent
    // sign would be read as a directive.
    SetFrameText("%s", "");
    if (XCadView* view = GetCurrentView()) {
        view->OnCommand(kCmdRefreshButtons);
        view->OnToolReset();
    }
}

// Does nothing for a tool that is not busy. The busy flag itself is left alone, so an operation
// set aside can still be resumed.
void CDrawTool::Suspend(bool active) {
    if (!IsBusy()) return;
    m_bActive = active;
    if (!active) {
        const double nowhere[3] = {-1, -1, 0};
        SetTrackingPoint(nowhere, false);
    }
    // The tracking is drawn in exclusive-or: drawing it again erases it.
    DrawTracking();
}

CDrawTool::SurveySnap CDrawTool::s_surveySnap;

// Writes out and m_nLastSnapKind only when a target is found; without a view, a search or a hit
// both keep their former values.
bool CDrawTool::SnapWorldPoint(double out[3], const double in[3], bool flag) {
    XCadView* view = GetCurrentView();
    if (!view || !s_surveySnap) return false;
    XDevicePoint p{0, 0};
    view->Transform().WorldToScreen(in, p);
    std::int32_t kind = 0;
    double found[3] = {in[0], in[1], in[2]};
    if (!s_surveySnap(view, p, flag, found, kind)) return false;
    out[0] = found[0];
    out[1] = found[1];
    out[2] = found[2];
    m_nLastSnapKind = kind;
    return true;
}

bool CDrawTool::HasLastPoint() {
    return !(State().last[0] == 0 && State().last[1] == 0);
}

void CDrawTool::Register(std::unique_ptr<CDrawTool> tool) {
    auto& tools = Tools();
    // Read before the tool is moved into the list, after which the pointer is empty.
    const int shape = tool->GetShape();
    std::vector<std::unique_ptr<CDrawTool>> replaced;
    // A tool with the same shape is replaced. The old one is moved to a local list and destroyed
    // only when the function returns, when the registry is whole again; an entity it owns can then
    // notify the observer without meeting a dying tool.
    for (auto& t : tools)
        if (t->GetShape() == shape) replaced.push_back(std::move(t));
    // Moving a tool out leaves a null entry, which FindTool would dereference.
    std::erase(tools, nullptr);
    tools.push_back(std::move(tool));
    // The static initialiser runs once, so the observer is added at the first registration only.
    static const bool watching = (AddEntityDestroyObserver(&ForgetDestroyedEntity, nullptr), true);
    (void)watching;
    // The document shows the vertex the tool of a selected entity's kind is at.
    if (!XCadDoc::ToolVertexHook())
        XCadDoc::ToolVertexHook() = [](int kind) -> std::optional<int> {
            const CDrawTool* found = FindTool(kind);
            return found ? std::optional<int>(found->GetCurrentVertex()) : std::nullopt;
        };
}

CDrawTool* CDrawTool::FindTool(int shape) {
    for (const auto& t : Tools())
        if (t->GetShape() == shape) return t.get();
    return nullptr;
}

void CDrawTool::ClearRegistry() {
    // Moved out first, so that the observer walks an empty list while the tools are destroyed.
    // g_toolsGone stays false here, and the registry can be filled again.
    auto going = std::move(Tools());
    Tools().clear();
    going.clear();
    c_pView = nullptr;
    c_nCurrent = kSelection;
    State() = ToolState();
}

void CDrawTool::ReceiveDistoKeys() {
    // Looks up the current tool at each key instead of holding a pointer, so it follows tool
    // changes and a cleared registry. A key with no current tool is dropped.
    CDistoNotify::SetKeyReceiver([](int key, double distance) {
        if (CDrawTool* tool = FindTool(GetCurrentId())) tool->OnDistoKey(key, distance);
    });
}

// Passes true, which makes a busy tool active and draws its tracking; DeactivateCurrentTool passes
// false and hides it.
void CDrawTool::SuspendCurrentTool() {
    if (CDrawTool* t = Current()) t->Suspend(true);
}

void CDrawTool::DeactivateCurrentTool() {
    if (CDrawTool* t = Current()) t->Suspend(false);
}

CDrawTool* CDrawTool::SelectTool(int id, int option, bool suspendCurrent, bool showRibbon) {
    CDrawTool* next = FindTool(id);
    CDrawTool* old = Current();
    if (!next) return nullptr;
    ToolState& state = State();
    // Selecting the current tool again restarts it and leaves the tool set aside in place. If line
    // gave way to zoom option 3, choosing zoom option 4 still lets EndTool return to line.
    if (old && old == next) {
        if (id == kSelection) return next;
        old->OnCancel();
    } else if (old) {
        state.suspendedId = -1;
        if (!suspendCurrent) {
            old->OnCancel();
        } else {
            // The state is saved before next->OnActivate zeroes the shared last point. There is a
            // single slot, so a tool set aside earlier is no longer remembered.
            state.suspendedId = old->GetShape();
            state.suspended.option = state.option;
            Copy3(state.suspended.last, state.last);
            Copy3(state.suspended.second, state.second);
            state.suspended.trackingShape = old->m_nTrackingShape;
            state.suspended.busy = old->IsBusy();
            old->Suspend(false);
        }
    }
    SetCurrentId(id);
    if (id == kCode && s_clearCodeEntry) s_clearCodeEntry();
    next->OnActivate();
    // Set last, because OnCancel above puts the shared option back to 0.
    next->SetOption(option);
    if (showRibbon) next->ShowRibbonContext();
    return next;
}

// Resumes the tool set aside without calling OnActivate, which would clear its entity and step.
// With the selection tool already current and none set aside, only the buttons are refreshed.
void CDrawTool::EndTool() {
    ToolState& state = State();
    CDrawTool* suspended = state.suspendedId >= 0 ? FindTool(state.suspendedId) : nullptr;
    if (suspended) {
        state.option = state.suspended.option;
        Copy3(state.last, state.suspended.last);
        Copy3(state.second, state.suspended.second);
        suspended->m_nTrackingShape = state.suspended.trackingShape;
        // Busy is given back before Suspend(true), which returns at once for an idle tool and
        // would leave the tracking undrawn.
        suspended->SetBusy(state.suspended.busy);
        SetCurrentId(suspended->GetShape());
        // The slot is emptied, so the next EndTool goes to the selection tool.
        state.suspendedId = -1;
        suspended->Suspend(true);
        suspended->ShowRibbonContext();
    } else if (CDrawTool* selection = FindTool(kSelection); selection && GetCurrentId() != kSelection) {
        // Also drops an id whose tool is no longer registered.
        state.suspendedId = -1;
        if (CDrawTool* current = Current()) current->OnCancel();
        SetCurrentId(kSelection);
        selection->OnActivate();
        selection->SetOption(0);
        selection->ShowRibbonContext();
    }
    if (XCadView* view = GetCurrentView()) view->OnCommand(kCmdRefreshButtons);
}

void CDrawTool::SetFrameText(const char* format, ...) {
    char buffer[kMaxFrameText + 1];
    va_list args;
    va_start(args, format);
    // vsnprintf cuts the text to the buffer and ends it with a null: 1500 characters arrive as
    // 1023.
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    if (s_frameText) s_frameText(buffer);
}
