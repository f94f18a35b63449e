/*
 * Applies editing commands to the selected entities, the command being the option held in State().
 * Clicks and typed text both arrive in OnPoint, which sends copy, move, rotate, scale, offset and
 * mirror through a base point and a second point, calibration to its own dialogue, and the
 * remaining options to OnPickPoint. Between two points State().last keeps the base,
 * State().tracking the reference point, and m_dTypedValue a typed angle, factor or distance, zero
 * meaning none. Each edit of entities is bracketed by an undo record or an edit step opened before
 * the change. A finished or abandoned command goes back to the selection tool unless the user
 * chooses to continue.
 */
#include "tools/CCmdTool.h"

#include "building/CReseau.h"
#include "building/sketch/XContrainte.h"
#include "building/sketch/XSommetReseau.h"
#include "codification/objects/XAlignement.h"
#include "codification/objects/XCode.h"
#include "document/XAppServices.h"
#include "document/XCodedEditStep.h"
#include "document/XDocDrawing.h"
#include "document/XDocFacets.h"
#include "document/XDocLinks.h"
#include "document/XDocSketch.h"
#include "document/XUndoRecording.h"
#include "entities/XInsert.h"
#include "entities/XPoint.h"
#include "entities/XRaster.h"
#include "geodesy/XCoord.h"
#include "geodesy/XMath.h"
#include "platform/text/Text.h"
#include "settings/Texts.h"
#include "settings/XMessageHook.h"
#include "settings/XOptionSections.h"
#include "surfaces/entities/XPolyline.h"
#include "surfaces/entities/XVertex.h"
#include "view/XCadView.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <optional>

namespace {

constexpr std::uint32_t kPromptBase = 54065, kPromptSecond = 54063, kPromptSecondAngle = 54075,
                        kPromptSecondFactor = 54076, kPromptReference = 54073, kPromptScaleReference = 54074;
constexpr std::uint32_t kAskNewCopy = 26056, kRefusal = 54071, kAskBigMove = 54072, kAskMerge = 57764;
constexpr std::uint32_t kPromptDistance = 57391, kPromptSetback = 57392;
constexpr std::uint32_t kNotANumber = 47004;
constexpr int kHintSnap = 39;
constexpr std::int16_t kKindCode = 15, kKindConstraint = 11, kKindNetworkVertex = 12;
constexpr unsigned kMbYesNoCancel = 0x03;
// Lengths up to this count as zero. It is also the least tolerance of the polyline segment search
// and, in Slide, the least sine of the angle between two lines.
constexpr double kTiny = 1e-5;

// Zero means no prompt: SetOption then leaves the command line cleared. Merge and calibration are
// among the options that get none.
std::uint32_t FirstPrompt(int option) {
    switch (option) {
    case CCmdTool::kOptCopy:
    case CCmdTool::kOptMove:
    case CCmdTool::kOptRotate:
    case CCmdTool::kOptScale:
    case CCmdTool::kOptMirror:
        return kPromptBase;
    case CCmdTool::kOptTrim:
        return 54067;
    case CCmdTool::kOptCut:
        return 54066;
    case CCmdTool::kOptOffset:
        return 54068;
    case CCmdTool::kOptHomologous:
        return 52049;
    case CCmdTool::kOptParallel:
        return 54069;
    case CCmdTool::kOptSlide:
        return 54070;
    case CCmdTool::kOptMetadata:
        return 24471;
    default:
        return 0;
    }
}

// The whole text as a decimal number, "." as separator whatever the locale;
// false for anything else (an empty text included).
bool ReadDecimal(const std::string& text, double& value) {
    std::string_view t = platform::text::Trim(text);
    // std::from_chars does not accept a leading plus sign, so it is taken off first.
    if (!t.empty() && t.front() == '+') t.remove_prefix(1);
    if (t.empty()) return false;
    const auto [end, error] = std::from_chars(t.data(), t.data() + t.size(), value);
    // The end must be that of the text, so "2.5" is read and "2.5m" refused. The finite test is
    // needed because std::from_chars also reads "inf" and "nan".
    return error == std::errc() && end == t.data() + t.size() && std::isfinite(value);
}

void Beep() {
    if (XAppServices* app = GetAppServices()) app->Beep();
}

// Returned by value, so a caller's loop goes over a fixed list even if its edits change the
// selection.
std::vector<XEntity*> Selected(CKestDoc& doc) {
    return DrawingOf(&doc)->GetSelection().Items();
}

// Null when nothing is selected. The callers that cast the result rely on dynamic_cast giving null
// for null.
XEntity* FirstSelected(CKestDoc& doc) {
    return DrawingOf(&doc)->GetSelection().GetCount() > 0 ? DrawingOf(&doc)->GetSelection().GetAt(0)
                                                          : nullptr;
}

// The entity must not be null; callers check that first.
bool IsNetworkMember(const XEntity* e) {
    return e->m_nKind == kKindConstraint || e->m_nKind == kKindNetworkVertex;
}

// The segment of an entity under a point: its ends, and the radius of the
// arc it is (0 for a straight one); false for kinds without segments.
bool SegmentAt(XEntity& entity, const double point[3], double a[3], double b[3], double& radius) {
    if (auto* polyline = dynamic_cast<XPolyline*>(&entity)) {
        XVertex* from = nullptr;
        XVertex* to = nullptr;
        double foot[3] = {0, 0, 0};
        const XCadView* view = CDrawTool::GetCurrentView();
        const double tolerance = view ? const_cast<XCadView*>(view)->Transform().GetPickTolerance() : 0;
        // The tolerance is zero without a view, so kTiny is the floor that still lets a point on
        // the line be found.
        if (!polyline->FindSegmentAt(&from, &to, point, foot, std::max(tolerance, kTiny), nullptr) || !from ||
            !to)
            return false;
        const std::array<double, 3> pa = from->GetVertex(0), pb = to->GetVertex(0);
        for (int i = 0; i < 3; ++i)
            a[i] = pa[static_cast<std::size_t>(i)], b[i] = pb[static_cast<std::size_t>(i)];
        // Only a mark for a polyline: 1 says arc, 0 straight. Compare it with 0 and do not use it
        // as a length.
        radius = from->IsArc() ? 1 : 0;
        return true;
    }
    return XEntity::GetPickedSegment(entity, point, a, b, radius);
}

// Refuses arcs, because callers take the direction of the line between the two ends, which is not
// the direction of an arc at the picked point.
bool StraightSegmentAt(XEntity& entity, const double point[3], double a[3], double b[3]) {
    double radius = 0;
    return SegmentAt(entity, point, a, b, radius) && radius == 0;
}

// The height is dropped so that distances measured with it are distances in plan.
XCoord Plan(const double p[3]) {
    return XCoord(p[0], p[1], 0);
}

// Leaves in the open record what moves the entity back and what moves it
// again.
void RecordMove(CKestDoc& doc, XEntity& entity, const double from[3], const double to[3]) {
    // The points are copied into arrays because the two closures stay in the undo record after the
    // caller's pointers have gone.
    const std::array<double, 3> a{from[0], from[1], from[2]}, b{to[0], to[1], to[2]};
    RecordEntityEdit(
        doc, entity, [a, b](XEntity& e) { e.Move(b.data(), a.data()); },
        [a, b](XEntity& e) { e.Move(a.data(), b.data()); });
}

// Leaves in the open record what takes the network members a move (from,
// to) or a turn (about from, by angle) carried back and forth; their
// networks lay their drawing out again after either, whichever order the
// record's changes are played in.
void RecordNetworkTransform(CKestDoc& doc, const std::vector<XEntity*>& carried, bool move,
                            const double from[2], const double to[2], double angle) {
    // Works for both kinds of member and does nothing for one that has no network.
    auto layOut = [](XEntity& e) {
        CReseau* network = nullptr;
        if (auto* vertex = dynamic_cast<XSommetReseau*>(&e)) network = vertex->m_pReseau;
        if (auto* constraint = dynamic_cast<XContrainte*>(&e)) network = constraint->m_pReseau;
        if (network) network->UpdateGeometry();
    };
    const std::array<double, 3> a{from[0], from[1], 0}, b{to[0], to[1], 0};
    // The layout is recorded before and after the members: with A and B carried, the record holds
    // layout, A, B, layout. Played forwards or backwards, the last change is a layout, done with
    // both A and B in place. The list must not be empty, as its first member carries these two
    // entries.
    RecordEntityEdit(doc, *carried.front(), layOut, layOut);
    for (XEntity* e : carried) {
        if (move)
            RecordEntityEdit(
                doc, *e, [a, b](XEntity& m) { m.Move(b.data(), a.data()); },
                [a, b](XEntity& m) { m.Move(a.data(), b.data()); });
        else
            RecordEntityEdit(
                doc, *e, [a, angle](XEntity& m) { m.Rotate2(a.data(), -angle); },
                [a, angle](XEntity& m) { m.Rotate2(a.data(), angle); });
    }
    RecordEntityEdit(doc, *carried.front(), layOut, layOut);
}

} // namespace

// These hooks are empty until the program sets them, so each use in this class tests the hook
// before calling it.
std::function<void(const XRibbonContext&)> CCmdTool::s_showRibbonContext;
std::function<void(std::uint32_t, const std::string&)> CCmdTool::s_setRibbonEdit;
std::function<bool(double point[3])> CCmdTool::s_choosePoint;
std::function<bool(const std::string&, double&)> CCmdTool::s_editValue;
std::function<void()> CCmdTool::s_implanterPoint;

CCmdTool::CCmdTool() : CDrawTool(kCommand) {}

void CCmdTool::RegisterInstance() {
    if (!dynamic_cast<CCmdTool*>(FindTool(kCommand))) Register(std::make_unique<CCmdTool>());
}

// Both counters are cleared because OnSecondPoint reads them as state: a value other than zero
// would pass for a typed angle or factor, and m_nClicks tells the reference point of a scaling
// from its target.
void CCmdTool::OnActivate() {
    SetOption(kOptCopy);
    m_dTypedValue = 0;
    m_nClicks = 0;
    CDrawTool::OnActivate();
}

// Parallel and slide work on the first selected entity, which must be a polyline. Otherwise the
// tool gives way to the selection tool before any prompt is shown.
void CCmdTool::SetOption(int option) {
    CDrawTool::SetOption(option);
    XCadView* view = GetCurrentView();
    if (view) view->CommandLine().Clear();
    if (option == kOptParallel || option == kOptSlide) {
        CKestDoc* doc = GetCurrentDocument();
        XEntity* first = doc ? FirstSelected(*doc) : nullptr;
        if (!first || first->m_nKind != XPolyline::kKind) {
            SelectTool(kSelection, 0, false, true);
            return;
        }
    }
    const std::uint32_t prompt = FirstPrompt(option);
    if (prompt && view) view->CommandLine().SetPromptFormat("%s", ::GetString(prompt).c_str());
}

// The normal end of a command. Busy is cleared before the tool changes, so that the next point
// given to this tool is a base point again.
void CCmdTool::EndCommand() {
    Suspend(false);
    SetBusy(false);
    SelectTool(kSelection, 0, false, true);
}

// Drops the command in progress without choosing the next tool: callers that want the selection
// tool call SelectTool after it, as Refuse does.
void CCmdTool::OnCancel() {
    Suspend(false);
    SetBusy(false);
    m_pEntity = nullptr;
    if (XCadView* view = GetCurrentView()) view->CommandLine().Clear();
    CDrawTool::OnCancel();
}

void CCmdTool::SetSnapOnce(CKestDoc& doc, std::uint16_t mode) {
    DrawingOf(&doc)->SnapOverride = mode;
    DrawingOf(&doc)->UpdateAllViews(nullptr, kHintSnap);
}

void CCmdTool::OnLButtonDown(XCadView*, unsigned, XDevicePoint p) {
    double point[3] = {0, 0, 0};
    // A click that gives no point is ignored and the command stays where it was.
    if (!GetClickedPoint(point, p, true, true)) return;
    OnPoint(point, p, true);
}

void CCmdTool::OnRButtonDown(XCadView* view, unsigned, XDevicePoint) {
    // The right button means something for two options only: it asks to quit a trim, which would
    // otherwise go on from pick to pick, and cancels a cut.
    const int option = State().option;
    if (option == kOptTrim) {
        if (view)
            view->PostCommand(kCmdQuit);
        else
            OnCommand(kIndexQuit, 0);
    } else if (option == kOptCut) {
        OnCancel();
    }
}

void CCmdTool::OnKeyDown(XCadView* view, unsigned key, unsigned repeat, unsigned flags) {
    constexpr unsigned kEscape = 27;
    if (key == kEscape)
        OnCommand(kIndexQuit, 0);
    else
        CDrawTool::OnKeyDown(view, key, repeat, flags);
}

// The text is read in one of three ways: a distance for an offset, an angle or a factor right
// after the base point of a rotation or a scaling, and a point in the remaining cases. A text that
// cannot be read changes nothing, so the user may type it again.
void CCmdTool::OnTypedInput(const std::string& text, XCadView* view) {
    const int option = State().option;
    const bool noComma = text.find(',') == std::string::npos;
    // A text with a comma is not a distance, so it falls through and is parsed as a point.
    if (option == kOptOffset && noComma) {
        double value = 0;
        if (!ReadDecimal(text, value)) {
            XShowMessage(kMbIconError, ::GetString(kNotANumber));
            return;
        }
        if (view) view->CommandLine().Clear();
        m_dTypedValue = value;
        // Offset needs no second point, so this one call does the whole command: OnBasePoint takes
        // the distance from m_dTypedValue, and the origin is passed because only a distance was
        // typed.
        const double origin[3] = {0, 0, 0};
        OnPoint(origin, XDevicePoint{0, 0}, false);
        return;
    }
    // A bare number right after the base point is the angle or the factor,
    // never a distance: it is read before anything changes.
    const double* base = State().last;
    const double* tracking = State().tracking;
    // Exact equality is intended here: OnBasePoint copies the same numbers into both arrays. Once
    // a reference point has been stored in tracking they differ, and a bare number is left to
    // ParseTypedPoint.
    const bool takesValue = (option == kOptRotate || option == kOptScale) && IsBusy() &&
                            base[0] == tracking[0] && base[1] == tracking[1] && noComma &&
                            text.find('@') == std::string::npos;
    double value = 0;
    if (takesValue && !ReadDecimal(text, value)) {
        XShowMessage(kMbIconError, ::GetString(kNotANumber));
        return;
    }
    // Parsing starts from the tracking point, and on a local copy, so that a refused text leaves
    // the state alone.
    double p[3] = {tracking[0], tracking[1], tracking[2]};
    if (!ParseTypedPoint(text, p)) return;
    if (view) view->CommandLine().Clear();
    // Stored only after the text has been accepted as a whole; OnSecondPoint takes any value but
    // zero as the typed angle or factor.
    if (takesValue) m_dTypedValue = value;
    XDevicePoint q{0, 0};
    if (view) view->Transform().WorldToScreen(p, q);
    OnPoint(p, q, false);
}

// For the two-point options the busy flag tells which point this is: not busy means the base
// point, busy the second one.
void CCmdTool::OnPoint(const double p[3], XDevicePoint q, bool fromClick) {
    switch (State().option) {
    case kOptCopy:
    case kOptMove:
    case kOptRotate:
    case kOptScale:
    case kOptOffset:
    case kOptMirror:
        if (!IsBusy())
            OnBasePoint(p);
        else
            OnSecondPoint(p);
        return;
    case kOptCalibration:
        Calibration(p, q, fromClick);
        return;
    default:
        OnPickPoint(p);
        return;
    }
}

void CCmdTool::OnBasePoint(const double p[3]) {
    const int option = State().option;
    // From here on OnPoint sends the next point to OnSecondPoint.
    SetBusy(true);
    m_bActive = true;
    XCadView* view = GetCurrentView();
    if (view) view->CommandLine().Clear();
    const std::uint32_t prompt = option == kOptRotate  ? kPromptSecondAngle
                                 : option == kOptScale ? kPromptSecondFactor
                                                       : kPromptSecond;
    if (view) view->CommandLine().SetPromptFormat("%s", ::GetString(prompt).c_str());
    if (option == kOptOffset) {
        CKestDoc* doc = GetCurrentDocument();
        // The offset is made for a single selected entity. With none or several nothing is made,
        // and the command ends all the same.
        if (doc && DrawingOf(doc)->GetSelection().GetCount() == 1) {
            XEntity* entity = FirstSelected(*doc);
            // For a coded object two steps are open at once, because only the result tells which
            // one applies. A returned entity is kept by the entity step; null from a coded object
            // is kept by the coded step, with the other one cancelled each time. Null from a plain
            // entity means nothing was made.
            XEntityEditStep step(*doc);
            // A coded object's offset made a coded object files observations.
            std::optional<XCodedEditStep> codedStep;
            if (entity->IsCodeObject()) codedStep.emplace(*doc);
            const double at[2] = {p[0], p[1]};
            if (XEntity* made = entity->Offset(at, m_dTypedValue, true)) {
                if (codedStep) codedStep->Cancel();
                step.Commit();
                if (view) view->InvalidateEntity(made);
            } else if (codedStep) {
                step.Cancel();
                codedStep->Commit();
                if (view) view->Invalidate(false);
            } else {
                step.Cancel();
            }
        }
        EndCommand();
        return;
    }
    // Tracking is set equal to the base on purpose: that equality tells a rotation that its
    // reference direction is still to come, and lets OnTypedInput accept a bare number.
    for (int i = 0; i < 3; ++i)
        State().last[i] = State().tracking[i] = p[i];
}

// First turns the option into up to three functions (edit, undo, redo), or returns early when a
// reference point is still needed or the points are degenerate. Then it goes over the selection in
// groups: plain entities are edited directly, network members through their whole networks, and
// coded objects under a step of their own. Copy differs from the other options in adding entities,
// so it uses a step instead of undo functions.
void CCmdTool::OnSecondPoint(const double p[3]) {
    CKestDoc* doc = GetCurrentDocument();
    XCadView* view = GetCurrentView();
    const int option = State().option;
    // A local copy, so the base stays fixed while the edits run, whatever happens to the shared
    // state.
    const double base[3] = {State().last[0], State().last[1], State().last[2]};
    if (!doc) {
        EndCommand();
        return;
    }
    // What the edit does to each entity; the entities are gathered first, a
    // copy adding to the document.
    std::function<void(XEntity&)> edit;
    // For the edits in place, what puts an entity back and what does the
    // edit again from the undo record, after this call has returned.
    std::function<void(XEntity&)> undo, redo;
    bool endAfter = true;
    double networkAngle = 0;
    switch (option) {
    case kOptCopy:
        // Capturing by reference is allowed for this function because it is called only before
        // OnSecondPoint returns. The undo and redo functions outlive the call and so hold copies
        // of their values.
        edit = [&](XEntity& e) {
            if (XEntity* copy = e.Copy(base, p); copy && view) view->InvalidateEntity(copy);
        };
        break;
    case kOptMove: {
        edit = [&](XEntity& e) { e.Move(base, p); };
        const std::array<double, 3> from{base[0], base[1], base[2]}, to{p[0], p[1], p[2]};
        undo = [from, to](XEntity& e) { e.Move(to.data(), from.data()); };
        redo = [from, to](XEntity& e) { e.Move(from.data(), to.data()); };
        break;
    }
    case kOptRotate: {
        double angle = 0;
        // Without a typed angle the rotation takes two more points after the base: the first,
        // recognised by tracking still lying on the base, fixes the reference direction, and the
        // second ends the turn.
        if (m_dTypedValue == 0) {
            const double* t = State().tracking;
            if (std::fabs(t[0] - base[0]) < kTiny && std::fabs(t[1] - base[1]) < kTiny &&
                std::fabs(t[2] - base[2]) < kTiny) {
                if (view) view->CommandLine().SetPromptFormat("%s", ::GetString(kPromptReference).c_str());
                for (int i = 0; i < 3; ++i)
                    State().tracking[i] = p[i];
                return;
            }
            // The turn is the difference of two directions seen from the base. Base (0, 0),
            // reference (1, 0) and point (0, 2) give 90 degrees minus 0, a quarter turn.
            angle = std::atan2(p[1] - base[1], p[0] - base[0]) - std::atan2(t[1] - base[1], t[0] - base[0]);
        } else {
            XAppServices* app = GetAppServices();
            // Without the application services the typed number is taken as radians and the
            // default flags apply.
            angle = app ? app->AngleUnitToRadian(m_dTypedValue) : m_dTypedValue;
            const std::uint16_t flags = app ? app->GetOptions().m_wFlagsAngles : kDefaultAngleFlags;
            // This option flag reverses the sense of typed angles; an angle shown by clicks is not
            // affected.
            if (flags & kAngleFlagReserved) angle = -angle;
        }
        const double centre[2] = {base[0], base[1]};
        // Kept outside the switch for the networks, which are turned later by the same angle.
        networkAngle = angle;
        // The turn by an angle: texts, symbols, arcs and circles turn with it.
        edit = [centre, angle](XEntity& e) { e.Rotate2(centre, angle); };
        const std::array<double, 2> about{centre[0], centre[1]};
        undo = [about, angle](XEntity& e) { e.Rotate2(about.data(), -angle); };
        redo = [about, angle](XEntity& e) { e.Rotate2(about.data(), angle); };
        break;
    }
    case kOptScale: {
        // Counts the points given after the base. With nothing typed the first is the reference
        // and the second the target; with a typed value the first call already has its factor.
        ++m_nClicks;
        double factor = 0;
        if (m_nClicks == 1 && m_dTypedValue == 0) {
            if (view) view->CommandLine().SetPromptFormat("%s", ::GetString(kPromptScaleReference).c_str());
            for (int i = 0; i < 3; ++i)
                State().tracking[i] = p[i];
            return;
        }
        if (m_nClicks == 1) {
            factor = m_dTypedValue;
        } else {
            const double* r = State().tracking;
            const double reference = std::hypot(r[0] - base[0], r[1] - base[1]);
            const double target = std::hypot(p[0] - base[0], p[1] - base[1]);
            // A reference on the base would divide by almost nothing, and a target on the base
            // would give a factor of 0, which the undo could not invert.
            if (reference <= kTiny || target <= 0) {
                EndCommand();
                return;
            }
            // A reference 2 away from the base and a target 5 away give 2.5; the undo then scales
            // by 1 / 2.5 = 0.4 about the same base.
            factor = target / reference;
            m_dTypedValue = factor;
        }
        edit = [&base, factor, view](XEntity& e) {
            e.Scale(base, factor);
            if (view) view->UpdateWindow();
        };
        const std::array<double, 3> about{base[0], base[1], base[2]};
        undo = [about, factor](XEntity& e) { e.Scale(about.data(), 1 / factor); };
        redo = [about, factor](XEntity& e) { e.Scale(about.data(), factor); };
        break;
    }
    case kOptMirror: {
        // The reflection about the line through the base point and the
        // point: [cos 2t, sin 2t; sin 2t, -cos 2t].
        const double dx = p[0] - base[0], dy = p[1] - base[1];
        // Two points this close define no axis, so the command ends without touching an entity.
        if (std::hypot(dx, dy) <= kTiny) {
            EndCommand();
            return;
        }
        const double t = std::atan2(dy, dx);
        // A horizontal axis has t = 0, hence c = 1 and s = 0, and (x, y) goes to (x, -y) about the
        // base. A vertical one has 2t = 180 degrees, hence c = -1, and (x, y) goes to (-x, y).
        const double c = std::cos(2 * t), s = std::sin(2 * t);
        const double centre[2] = {base[0], base[1]};
        edit = [centre, c, s](XEntity& e) { e.Rotate(centre, c, s, s, -c); };
        // A reflection done twice gives back what was reflected.
        const std::array<double, 2> about{centre[0], centre[1]};
        undo = redo = [about, c, s](XEntity& e) { e.Rotate(about.data(), c, s, s, -c); };
        break;
    }
    default:
        EndCommand();
        return;
    }

    const std::vector<XEntity*> selection = Selected(*doc);
    // Coded objects are kept by a step of their own: their nodes hang on the
    // field book, and a copy files observations.
    const bool coded = std::any_of(selection.begin(), selection.end(),
                                   [](const XEntity* e) { return e && e->IsCodeObject(); });
    std::optional<XCodedEditStep> codedStep;
    // A copy adds entities, plain ones and networks' members: its step takes
    // them out again. The copies of coded objects file sightings: they are
    // made after, under a step of their own joined to the same record.
    std::optional<XEntityEditStep> copies;
    std::vector<XEntity*> codedCopies;
    if (!selection.empty()) {
        if (option == kOptCopy) {
            copies.emplace(*doc);
        } else {
            // The record must be open before the loop, since RecordEntityEdit adds to the open
            // record. An empty selection opens none.
            StartUndoRecord(*doc);
            if (coded) codedStep.emplace(*doc);
        }
    }
    bool networks = false;
    for (XEntity* e : selection) {
        if (!e) continue;
        // A member is not edited on its own: its network is moved as a whole after the loop, and
        // doing both would move the member twice.
        if (IsNetworkMember(e)) {
            networks = true;
            continue;
        }
        if (option == kOptCopy && e->IsCodeObject()) {
            codedCopies.push_back(e);
            continue;
        }
        if (view) view->InvalidateEntity(e);
        edit(*e);
        // Copy has no undo function and is kept by its step. A coded object is kept by the coded
        // step, and a second entry here would put it back twice.
        if (undo && !(codedStep && e->IsCodeObject())) RecordEntityEdit(*doc, *e, undo, redo);
        if (view) view->InvalidateEntity(e);
    }
    if (networks) {
        // The networks move whole: their connected parts that hold a
        // selected member, gathered in temporary objects that go after.
        std::vector<std::unique_ptr<CReseau>> parts;
        std::vector<CReseau*> gathered;
        // The temporary objects in parts must live until the end of this block, as the pointers in
        // gathered are used up to there.
        SketchOf(doc)->GatherSelectedNetworks(parts, gathered);
        const double from[2] = {base[0], base[1]}, to[2] = {p[0], p[1]};
        // What a move or a turn carried, each vertex and constraint, goes
        // back by the opposite one.
        std::vector<XEntity*> carried;
        for (CReseau* network : gathered) {
            bool moved = false;
            // Only copy, move and rotate act on networks; scale and mirror leave them as they are.
            // A copy does not set moved, because nothing that existed has to be put back and the
            // step opened for the copies covers the new members.
            if (option == kOptCopy)
                network->CopyTranslated(from, to);
            else if (option == kOptMove)
                moved = network->Translate(from, to);
            else if (option == kOptRotate)
                moved = network->Rotate(from, networkAngle);
            if (!moved) continue;
            carried.insert(carried.end(), network->m_lstSommets.begin(), network->m_lstSommets.end());
            carried.insert(carried.end(), network->m_lstContraintes.begin(), network->m_lstContraintes.end());
        }
        if (!carried.empty())
            RecordNetworkTransform(*doc, carried, option == kOptMove, from, to, networkAngle);
        if (view) view->Invalidate(false);
    }
    if (copies) {
        // The answer tells the step of the coded copies whether there is already a record to join,
        // so that one undo takes back both groups.
        const bool recorded = copies->Commit();
        if (!codedCopies.empty()) {
            XCodedEditStep step(*doc);
            for (XEntity* e : codedCopies) {
                if (view) view->InvalidateEntity(e);
                edit(*e);
            }
            step.Commit(recorded);
        }
    } else if (codedStep) {
        // A coded object is moved through its nodes: its graphics are made
        // again now, so that the drawing shows where it went.
        for (XEntity* e : selection)
            if (auto* object = dynamic_cast<XCode*>(e); object && DrawingOf(doc)->IsInEntityList(object)) {
                // The object's own graphics are renewed first, then those of the objects linked to
                // it, and the step is committed after both.
                object->Regenerate(1);
                object->RegenerateLinkedObjects();
                if (view) view->InvalidateEntity(object);
            }
        // The moves of the other entities are in the record opened above.
        codedStep->Commit(true);
    }

    if (option == kOptCopy) {
        // On yes the tool stays busy and State().last is not touched, so the next point makes
        // another copy measured from the same base and not from the last copy.
        if (XShowMessage(kMbIconQuestion | kMbYesNo, ::GetString(kAskNewCopy)) == kIdYes) {
            endAfter = false;
            if (view) view->CommandLine().SetPromptFormat("%s", ::GetString(kPromptSecond).c_str());
        }
    }
    if (endAfter) EndCommand();
}

void CCmdTool::OnPickPoint(const double p[3]) {
    CKestDoc* doc = GetCurrentDocument();
    XCadView* view = GetCurrentView();
    if (!doc) return;
    const int option = State().option;
    // Handled before the hit test, because the point matters here and not what lies under it.
    if (option == kOptHomologous) {
        Homologous(*doc, p);
        return;
    }
    std::vector<XEntity*> hits;
    double hit[3] = {0, 0, 0};
    const double tolerance = view ? view->Transform().GetPickTolerance() : 0;
    DrawingOf(doc)->FindEntitiesAt(p, hit, tolerance, &hits, nullptr, false);
    switch (option) {
    case kOptTrim:
        Trim(*doc, p, hits);
        return;
    case kOptCut:
        Cut(*doc, p, hits);
        return;
    case kOptMerge:
        Merge(*doc, p, hits);
        return;
    case kOptParallel:
        Parallel(*doc, p, hits);
        return;
    case kOptSlide:
        Slide(*doc, p, hits);
        return;
    case kOptMetadata:
        Metadata(*doc, hits);
        return;
    default:
        return;
    }
}

// Asks whether to go on after a pick that cannot be used. No cancels the command and leaves the
// tool; yes keeps the option active for another pick, and newPick then also resets the snap
// override. The callers return straight after it in both cases.
void CCmdTool::Refuse(CKestDoc& doc, bool newPick) {
    if (XShowMessage(kMbIconQuestion | kMbYesNo, ::GetString(kRefusal)) != kIdYes) {
        OnCancel();
        SelectTool(kSelection, 0, false, true);
        return;
    }
    if (newPick) SetSnapOnce(doc, XDocDrawing::kSnapNone);
}

// Extends the picked entity to the selected ones, which serve as limits. The tool stays active
// afterwards, so several entities can be treated one after the other against the same limits.
void CCmdTool::Trim(CKestDoc& doc, const double p[3], const std::vector<XEntity*>& hits) {
    if (hits.empty()) {
        Refuse(doc, false);
        return;
    }
    XEntity* entity = hits.front();
    // A part of a coded object is never extended alone: its parent takes its place, so that the
    // object and its parts stay in agreement.
    if (entity->m_pParent && entity->m_pParent->m_nKind == kKindCode) entity = entity->m_pParent;
    XCadView* view = GetCurrentView();
    double hit[3] = {0, 0, 0};
    const double tolerance = view ? view->Transform().GetPickTolerance() : 0;
    // The clicked point stands when the hit test keeps none.
    const double* at = entity->HitTest(p, hit, tolerance, 0, nullptr) ? hit : p;
    // Exactly one of the two steps is opened, before the change, according to the kind of entity.
    std::optional<XEntityEditStep> step;
    std::optional<XCodedEditStep> codedStep;
    if (entity->IsCodeObject())
        codedStep.emplace(doc);
    else
        step.emplace(doc, std::vector<XEntity*>{entity});
    if (view) view->InvalidateEntity(entity);
    const double pick[2] = {at[0], at[1]};
    double out[3] = {0, 0, 0};
    const bool extended = entity->ExtendToEntity(pick, out, Selected(doc), 0);
    // Nothing was extended, so the step is cancelled and leaves no empty undo entry. After a
    // success it is left to its destructor on return.
    if (!extended) {
        if (step) step->Cancel();
        if (codedStep) codedStep->Cancel();
    }
    if (view) {
        view->InvalidateEntity(entity);
        view->UpdateWindow();
    }
}

void CCmdTool::Cut(CKestDoc& doc, const double p[3], const std::vector<XEntity*>& hits) {
    if (hits.empty()) {
        Refuse(doc, false);
        return;
    }
    // The last hit is the fallback; the first hit that is also selected is preferred, which lets
    // the user settle which of several overlapping entities is cut.
    XEntity* entity = hits.back();
    for (XEntity* e : hits)
        if (DrawingOf(&doc)->IsSelected(e)) {
            entity = e;
            break;
        }
    XCadView* view = GetCurrentView();
    if (view) view->InvalidateEntity(entity);
    double hit[3] = {0, 0, 0};
    const double tolerance = view ? view->Transform().GetPickTolerance() : 0;
    // The cut is made at the point the hit test finds on the entity, not at the click, which may
    // lie beside it.
    const double* on = entity->HitTest(p, hit, tolerance, 0, nullptr) ? hit : p;
    double at[2] = {on[0], on[1]};
    // Each kind gets the step that can restore it. A part of an alignment is not split itself: the
    // alignment is, so that its parts are made from it. A part of any other parent is left whole.
    if (entity->IsCodeObject()) {
        XCodedEditStep step(doc);
        entity->SplitAt(at);
    } else if (!entity->m_pParent) {
        XEntityEditStep step(doc, {entity});
        entity->SplitAt(at);
    } else if (dynamic_cast<XAlignement*>(entity->m_pParent)) {
        XCodedEditStep step(doc);
        entity->m_pParent->SplitAt(at);
    }
    // One cut ends the command, unlike a trim.
    EndCommand();
    if (view) view->UpdateWindow();
}

void CCmdTool::Merge(CKestDoc& doc, const double p[3], const std::vector<XEntity*>& hits) {
    // The cast gives null for an empty selection as well as for another kind, and the command then
    // does nothing.
    auto* source = dynamic_cast<XAlignement*>(FirstSelected(doc));
    if (!source || source->m_nKind != kKindCode || !FindTool(kKindCode)) return;
    const double at[2] = {p[0], p[1]};
    for (XEntity* e : hits) {
        // A click usually lands on a part, so the object is reached through its parent.
        XEntity* candidate = e->m_pParent ? e->m_pParent : e;
        auto* other = dynamic_cast<XAlignement*>(candidate);
        // Only another alignment with the same code can be joined, and never the source with
        // itself.
        if (!other || other == source || other->GetCCode() != source->GetCCode()) continue;
        // The point must fall on a vertex of the other object to within 1e-5, so a click that is
        // merely near it does not count.
        if (other->FindVertexAt(at, kTiny) != 1) continue;
        XCadView* view = GetCurrentView();
        if (view) view->InvalidateEntity(source);
        {
            // The other object goes: the step brings it back with its ties.
            XCodedEditStep step(doc);
            source->MergeWith(other);
        }
        if (view) view->InvalidateEntity(source);
        SelectTool(kSelection, 0, false, true);
        // The loop is left at once: the merged object may be gone while the list of hits still
        // points to it.
        return;
    }
    const std::string question = FillMessage(::GetString(kAskMerge), {source->m_strCodeName});
    if (XShowMessage(kMbIconQuestion | kMbYesNo, question) == kIdYes) {
        SetSnapOnce(doc, XDocDrawing::kSnapNone);
        return;
    }
    OnCancel();
    SelectTool(kSelection, 0, false, true);
}

// Adds the clicked point to the first selected entity, which must be a raster; one point ends the
// command.
void CCmdTool::Homologous(CKestDoc& doc, const double p[3]) {
    auto* raster = dynamic_cast<XRaster*>(FirstSelected(doc));
    if (!raster || raster->m_nKind != XRaster::kKind) return;
    XCadView* view = GetCurrentView();
    if (view) view->InvalidateEntity(raster);
    raster->AddHomologousPoint(p);
    if (view) {
        view->InvalidateEntity(raster);
        view->UpdateWindow();
    }
    SelectTool(kSelection, 0, false, true);
}

// Turns the selected polyline until its own picked segment is parallel to the segment under the
// click, after moving it to the distance the user confirms. The polyline's hit point, kept from
// its selection, says which of its segments counts.
void CCmdTool::Parallel(CKestDoc& doc, const double p[3], const std::vector<XEntity*>& hits) {
    auto* polyline = dynamic_cast<XPolyline*>(FirstSelected(doc));
    if (!polyline || polyline->m_nKind != XPolyline::kKind || !FindTool(XPolyline::kKind)) return;
    double r1[3], r2[3], radius = 0;
    bool found = false;
    // The polyline itself may lie under the click as well and must be passed over, or it would be
    // made parallel to itself.
    for (XEntity* e : hits)
        if (e != polyline && SegmentAt(*e, p, r1, r2, radius)) {
            found = true;
            break;
        }
    double a1[3], a2[3];
    // Both segments must be straight: an arc has no single direction to line up with.
    if (!found || radius != 0 || !StraightSegmentAt(*polyline, polyline->GetHitPoint(), a1, a2)) {
        Refuse(doc, true);
        return;
    }
    // The polyline's own point on its segment.
    double h[3] = {polyline->GetHitPoint()[0], polyline->GetHitPoint()[1], polyline->GetHitPoint()[2]};
    double r = std::atan2(r2[1] - r1[1], r2[0] - r1[0]) - std::atan2(a2[1] - a1[1], a2[0] - a1[0]);
    // Brings the angle into one turn, after which a half turn is taken off when the segments point
    // opposite ways. An own segment at 0 and a reference at -170 degrees give 190, and then 10:
    // the polyline takes the nearer of the two parallel positions.
    if (r < 0) r += 2 * M_PI;
    if (r > 2 * M_PI) r -= 2 * M_PI;
    const double dot = (r2[0] - r1[0]) * (a2[0] - a1[0]) + (r2[1] - r1[1]) * (a2[1] - a1[1]);
    if (dot < 0) r -= M_PI;

    XCoord foot;
    const double d = DistanceXCoordToLine(Plan(r1), Plan(r2), Plan(h), &foot);
    XCadView* view = GetCurrentView();
    StartUndoRecord(doc);
    if (d >= 0) {
        // The present distance is offered as the default, so accepting it unchanged gives v / d =
        // 1 and no displacement.
        double v = d;
        if (!DrawingOf(&doc)->SaisieGenerique(::GetString(kPromptDistance), v)) {
            OnCancel();
            SelectTool(kSelection, 0, false, true);
            return;
        }
        // At a distance of zero the hit point lies on the reference line, which gives no side to
        // move to, so only the turn is done.
        if (d > 0) {
            // The point is pushed along the perpendicular through its foot: foot (0, 0), point (0,
            // 4) and a typed 6 give 4 * 6 / 4, hence (0, 6).
            const double moved[3] = {foot.x + (h[0] - foot.x) * v / d, foot.y + (h[1] - foot.y) * v / d,
                                     h[2]};
            if (view) view->InvalidateEntity(polyline);
            polyline->Move(h, moved);
            RecordMove(doc, *polyline, h, moved);
            // The turn that follows is made about the moved point. As that point stays fixed in
            // the turn, the distance just set is kept.
            for (int i = 0; i < 3; ++i)
                h[i] = moved[i];
        }
    }
    if (view) view->InvalidateEntity(polyline);
    const double centre[2] = {h[0], h[1]};
    const double c = std::cos(r), s = std::sin(r);
    polyline->Rotate(centre, c, -s, s, c);
    // A turn is undone by its transpose.
    const std::array<double, 2> about{centre[0], centre[1]};
    RecordEntityEdit(
        doc, *polyline, [about, c, s](XEntity& e) { e.Rotate(about.data(), c, s, -s, c); },
        [about, c, s](XEntity& e) { e.Rotate(about.data(), c, -s, s, c); });
    if (view) view->InvalidateEntity(polyline);
    SelectTool(kSelection, 0, false, true);
}

// Moves the selected polyline along the direction of its own picked segment until one of its
// vertices meets the line of the clicked segment, or stops short of it by a setback. Its direction
// does not change.
void CCmdTool::Slide(CKestDoc& doc, const double p[3], const std::vector<XEntity*>& hits) {
    auto* polyline = dynamic_cast<XPolyline*>(FirstSelected(doc));
    if (!polyline || polyline->m_nKind != XPolyline::kKind || !FindTool(XPolyline::kKind)) return;
    double a1[3], a2[3], r1[3], r2[3];
    bool found = false;
    for (XEntity* e : hits)
        if (e != polyline && StraightSegmentAt(*e, p, r1, r2)) {
            found = true;
            break;
        }
    if (!found || !StraightSegmentAt(*polyline, polyline->GetHitPoint(), a1, a2)) {
        Refuse(doc, true);
        return;
    }
    const double theta1 = std::atan2(a2[1] - a1[1], a2[0] - a1[0]);
    const double theta2 = std::atan2(r2[1] - r1[1], r2[0] - r1[0]);
    double move[2] = {0, 0};
    bool first = true;
    // Through each vertex a line is drawn in the polyline's direction and cut with the reference
    // line; the shortest displacement wins, so the nearest vertex along that direction is the one
    // that arrives. Where no intersection exists, as for parallel lines, the displacement stays
    // zero and nothing is moved below.
    for (const auto& vertex : polyline->GetVertexList()) {
        const std::array<double, 3> v = vertex->GetVertex(0);
        double x = 0, y = 0;
        if (!IntersectLinesBearing(r1[0], r1[1], theta2, v[0], v[1], theta1, x, y)) continue;
        const double dx = x - v[0], dy = y - v[1];
        if (first || std::hypot(dx, dy) < std::hypot(move[0], move[1])) {
            move[0] = dx, move[1] = dy;
            first = false;
        }
    }
    double setback = 0;
    if (!DrawingOf(&doc)->SaisieGenerique(::GetString(kPromptSetback), setback)) {
        OnCancel();
        SelectTool(kSelection, 0, false, true);
        return;
    }
    const double ux = a2[0] - a1[0], uy = a2[1] - a1[1], wx = r2[0] - r1[0], wy = r2[1] - r1[1];
    const double lengths = std::hypot(ux, uy) * std::hypot(wx, wy);
    // The absolute value gives the acute angle whichever way the segments were drawn. Rounding can
    // push the quotient just above 1, where acos has no result, hence the limit; a segment without
    // length counts as parallel.
    const double cosine = lengths > 0 ? std::min(1.0, std::fabs(ux * wx + uy * wy) / lengths) : 1.0;
    const double s = std::sin(std::acos(cosine));
    const double length = std::hypot(move[0], move[1]);
    if (s > kTiny && length > kTiny) {
        // The setback is measured square to the reference line, so along the path it is divided by
        // the sine. At 30 degrees a setback of 1 costs 2: a path of 10 becomes 8 and k is 0.8.
        const double k = (length - setback / s) / length;
        const double by[2] = {move[0] * k, move[1] * k};
        // A move of more than 20 m either way is confirmed first.
        if (std::fabs(by[0]) > 20.0 || std::fabs(by[1]) > 20.0) {
            std::string question = ::GetString(kAskBigMove);
            // The number is put in by replacement, so the message text is never used as a format
            // itself. The five characters replaced are those of the mark; a displacement of (30,
            // 40) shows 50.000, and a text without the mark is shown as it is.
            const std::size_t at = question.find("%.3lf");
            if (at != std::string::npos)
                question.replace(at, 5, platform::text::Format("%.3f", std::hypot(by[0], by[1])));
            if (XShowMessage(kMbIconQuestion | kMbYesNo, question) != kIdYes) {
                Refuse(doc, true);
                return;
            }
        }
        XCadView* view = GetCurrentView();
        StartUndoRecord(doc);
        if (view) view->InvalidateEntity(polyline);
        // Only the difference of the two points counts, so the displacement is given from the
        // origin; with both heights at zero the polyline keeps its own.
        const double from[3] = {0, 0, 0}, to[3] = {by[0], by[1], 0};
        polyline->Move(from, to);
        RecordMove(doc, *polyline, from, to);
        if (view) view->InvalidateEntity(polyline);
    }
    SelectTool(kSelection, 0, false, true);
}

void CCmdTool::Calibration(const double p[3], XDevicePoint q, bool fromClick) {
    // Kept apart from the tracking state, because the point can still be corrected by the
    // coordinate commands and the point chooser in OnCommand.
    for (int i = 0; i < 3; ++i)
        m_ptPicked[i] = p[i];
    CDrawTool::OnPoint(p, q, fromClick);
    UpdateCoordinateEdits();
    const int answer =
        XShowMessage(kMbIconInformation | kMbYesNoCancel,
                     "Oui pour valider le point et prendre une mesure au GPS\nNon pour redésigner "
                     "un point à l'écran\nAnnuler pour annuler la commande");
    if (answer == kIdCancel) {
        SelectTool(kSelection, 0, false, true);
        return;
    }
    // On no, the tool simply stays active and the next click replaces the picked point.
    if (answer != kIdYes) return;
    CDrawTool::OnPoint(p, q, fromClick);
    if (XCadView* view = GetCurrentView()) view->OnCommand(kCmdGnssMeasure);
}

// Copies the attribute values of the selected coded object to one object under the click, after
// asking. The source must have a shape record, otherwise the tool is left at once.
void CCmdTool::Metadata(CKestDoc& doc, const std::vector<XEntity*>& hits) {
    auto* source = dynamic_cast<XCode*>(FirstSelected(doc));
    std::string sourceTable;
    std::vector<const CShapeAttribute*> fields;
    if (!source || source->m_nKind != kKindCode || !source->GetShapeRecord(sourceTable, fields)) {
        SelectTool(kSelection, 0, false, true);
        return;
    }
    int copies = 0;
    // An object under the point through several of its members is asked once.
    std::vector<const XCode*> asked;
    for (XEntity* e : hits) {
        XEntity* candidate = e->m_pParent ? e->m_pParent : e;
        auto* target = dynamic_cast<XCode*>(candidate);
        if (std::find(asked.begin(), asked.end(), target) != asked.end()) continue;
        // Noted before the tests and the question, so that an object that does not fit or was
        // declined is not considered again through another of its parts. Hits that are no coded
        // object enter the list once, as null.
        asked.push_back(target);
        std::string targetTable;
        if (!target || target == source || target->m_nKind != source->m_nKind ||
            !target->GetShapeRecord(targetTable, fields))
            continue;
        const std::string question =
            platform::text::Format("Voulez-vous copier les méta-données depuis l'objet %s vers l'objet %s?",
                                   sourceTable.c_str(), targetTable.c_str());
        if (XShowMessage(kMbIconQuestion | kMbYesNo, question) != kIdYes) continue;
        target->CopyShapeValues(*source);
        ++copies;
        // One click copies to one object at most.
        break;
    }
    if (copies > 0) {
        SelectTool(kSelection, 0, false, true);
        return;
    }
    // Reached both when no object under the point fits and when the user declined those that do;
    // yes leaves the command active for another click.
    if (XShowMessage(kMbIconQuestion | kMbYesNo,
                     "Aucun objet sélectionné avec des méta-données, voulez-vous continuer?") != kIdYes)
        SelectTool(kSelection, 0, false, true);
}

void CCmdTool::OnCommand(int index, int) {
    switch (index) {
    case kIndexQuit:
        OnCancel();
        m_pEntity = nullptr;
        Suspend(false);
        SetBusy(false);
        SelectTool(kSelection, 0, false, true);
        return;
    case kIndexSelect:
        if (State().option == kOptCalibration) {
            // The chooser works on a copy, so a cancelled choice leaves the picked point
            // unchanged.
            double point[3] = {m_ptPicked[0], m_ptPicked[1], m_ptPicked[2]};
            if (s_choosePoint && s_choosePoint(point)) {
                for (int i = 0; i < 3; ++i)
                    m_ptPicked[i] = point[i];
                UpdateCoordinateEdits();
            }
        } else if (s_implanterPoint) {
            s_implanterPoint();
        } else {
            Beep();
        }
        return;
    case kIndexX:
    case kIndexY:
    case kIndexZ: {
        // The subtraction relies on kIndexX, kIndexY and kIndexZ being consecutive and in that
        // order, as the result indexes both the titles and the point.
        const int axis = index - kIndexX;
        static const char* const kTitles[] = {"Coordonnée X", "Coordonnée Y", "Coordonnée Z"};
        double value = m_ptPicked[axis];
        if (s_editValue && s_editValue(kTitles[axis], value)) {
            m_ptPicked[axis] = value;
            UpdateCoordinateEdits();
        }
        return;
    }
    default:
        return;
    }
}

void CCmdTool::UpdateCoordinateEdits() {
    if (!s_setRibbonEdit) return;
    const std::uint32_t edits[3] = {kEditX, kEditY, kEditZ};
    // The ribbon shows three decimals while m_ptPicked keeps its full precision: 12.34567 appears
    // as 12.346.
    for (int i = 0; i < 3; ++i)
        s_setRibbonEdit(edits[i], platform::text::Format("%.3lf", m_ptPicked[i]));
}

// Gives one of three layouts: an editing command in progress, the calibration, or, for the other
// options, the commands that suit the present selection. Panels are added in the order they are
// pushed.
bool CCmdTool::BuildRibbonContext(XRibbonContext& out) const {
    out = XRibbonContext();
    out.activate = true;
    const int option = State().option;
    // The range test depends on the numeric order of the option constants: one added between
    // kOptCopy and kOptTrim gets this context too.
    if ((option >= kOptCopy && option <= kOptTrim) || option == kOptOffset) {
        out.profileId = out.categoryId = out.captionId = 33155;
        out.contextId = kContextEdit;
        XRibbonContext::Panel edit{33163, {{32960}}, {}};
        if (option != kOptTrim) edit.buttons.push_back({32956});
        out.panels.push_back(edit);
        out.panels.push_back({33154, {{6266}, {11206}}, {}});
        return true;
    }
    if (option == kOptCalibration) {
        out.profileId = out.categoryId = 25217;
        out.captionId = 33153;
        out.contextId = kContextCalibration;
        out.panels.push_back({33501, {{32960}}, {}});
        out.panels.push_back({33179, {{32961}}, {}});
        XRibbonContext::Panel coordinates{58788, {{kEditX, "X"}, {kEditY, "Y"}, {kEditZ, "Z"}}, {}};
        // The width is set while the panel holds only the three edits; the plain buttons are added
        // after the loop so as not to receive it.
        for (XRibbonContext::Button& edit : coordinates.buttons)
            edit.editWidth = 90;
        for (std::uint32_t button : {32962u, 32963u, 32964u})
            coordinates.buttons.push_back({button});
        out.panels.push_back(coordinates);
        out.panels.push_back({33154, {{6266}, {11206}}, {}});
        out.panels.push_back({33158, {}, "Sélectionner un point dans la fenêtre dessin"});
        return true;
    }
    out.profileId = out.categoryId = out.captionId = 33155;
    out.contextId = kContextSelection;
    CKestDoc* doc = GetCurrentDocument();
    const std::vector<XEntity*> selection = doc ? Selected(*doc) : std::vector<XEntity*>();
    // Read once, so that both tests below see the same answer even if the connection changes
    // meanwhile.
    const bool connected = doc && LinksOf(doc)->m_linkInstrument.m_bRunning.load();
    const std::size_t count = selection.size();
    if (connected && count == 1 &&
        (dynamic_cast<const XPoint*>(selection[0]) || dynamic_cast<const XInsert*>(selection[0])))
        out.panels.push_back({33178, {{34895}}, {}});
    bool coded = false;
    // A single coded object in the selection is enough to reduce the commands to the short list.
    for (const XEntity* e : selection)
        if (e && e->m_nKind == kKindCode) coded = true;
    XRibbonContext::Panel commands{33155, {}, {}};
    if (coded)
        commands.buttons = {{6265}, {6792}};
    else
        commands.buttons = {{6265}, {6790}, {6792}, {6791}, {6980}, {6797}, {7075}};
    if (count == 2) {
        const auto* a = dynamic_cast<const XPolyline*>(selection[0]);
        const auto* b = dynamic_cast<const XPolyline*>(selection[1]);
        // Needs two polylines of which exactly one has faces; two alike do not get these commands.
        if (a && b && (a->HasFaces() != b->HasFaces())) {
            commands.buttons.push_back({32957});
            if ((a->m_flags & XPolyline::k3D) || (b->m_flags & XPolyline::k3D))
                commands.buttons.push_back({32958});
            commands.buttons.push_back({32959});
        }
    }
    out.panels.push_back(commands);
    if (count == 1) out.panels.push_back({57844, {{34458}, {34459}}, {}});
    if (count == 1 && !connected) {
        const auto* insert = dynamic_cast<const XInsert*>(selection[0]);
        // Offered only for an insert whose rotation is exactly zero, and only while no instrument
        // is connected.
        if (insert && insert->m_rotation == 0) out.panels.push_back({33544, {{34730}}, {}});
    }
    return true;
}

void CCmdTool::ShowRibbonContext() {
    XRibbonContext context;
    // The hook is tested first, so no context is built when nobody would show it.
    if (!s_showRibbonContext || !BuildRibbonContext(context)) return;
    s_showRibbonContext(context);
}
