// Point input of the tools: the clicked point under the document's snap
// rules, the typed point and the observation filed from a picked point.
#include "view/CDrawTool.h"

#include "compute/CStationVavo.h"
#include "document/XAppServices.h"
#include "document/XDocCadastre.h"
#include "document/XDocDrawing.h"
#include "document/XDocFacets.h"
#include "document/XDocFieldBook.h"
#include "fieldbook/CVisee.h"
#include "geodesy/XMath.h"
#include "platform/drawing/TypedPoint.h"
#include "platform/text/Text.h"
#include "settings/Texts.h"
#include "settings/XGeneralOptions.h"
#include "view/CKestScrollView.h"
#include "view/XCadView.h"
#include "view/XTypedPointContext.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <numbers>

namespace {
constexpr std::uint16_t kSnapNone = XDocDrawing::kSnapNone; // "&Aucun"
constexpr std::uint16_t kSnapOff = XDocDrawing::kSnapOff;   // "Inactif"
constexpr unsigned kMessageInformation = 64, kMessageQuestion = 36;
constexpr int kAnswerYes = 6;
constexpr int kHintSnapModes = 39;
constexpr std::uint32_t kTextUnreadable = 79301, kTextNotAPoint = 79302, kTextNoCoordinates = 79303,
                        kTextAmbiguousOption = 79304;

// Null when the application services are absent; the callers here then treat the mouse
// confirmation as off.
const XGeneralOptions* Options() {
    XAppServices* app = GetAppServices();
    return app ? &app->GetOptions() : nullptr;
}

} // namespace

CKestDoc* CDrawTool::GetCurrentDocument() {
    auto* view = dynamic_cast<CKestScrollView*>(GetCurrentView());
    return view ? view->GetDocument() : nullptr;
}

// A failed GetClickedPoint drops the click only when mayFail holds. With no one-shot mode and no
// required snap, or with a plain "&Aucun" and no confirmation, the raw point goes on to OnPoint
// regardless.
void CDrawTool::OnLButtonDown(XCadView* view, unsigned flags, XDevicePoint p) {
    double point[3] = {0, 0, 0};
    XDocDrawing* doc = DrawingOf(GetCurrentDocument());
    // Has to be read before GetClickedPoint, which resets SnapOverride to 0 outside steps 5 and 6.
    const std::uint16_t once = doc ? doc->SnapOverride : 0;
    const bool exclusive = doc && doc->m_bSnapRequired;
    const XGeneralOptions* options = Options();
    const bool confirm = options && options->m_bMouseConfirm;
    const bool mayFail = !((once == 0 && !exclusive) || (once == kSnapNone && !confirm));
    if (!GetClickedPoint(point, p, true, true) && mayFail) return;
    // OnTypedPoint starts from the tracking point, so this z is what a later typed point without a
    // height inherits.
    std::copy(point, point + 3, State().tracking);
    OnPoint(point, p, true);
}

void CDrawTool::OnPoint(const double[3], XDevicePoint, bool) {
    if (CKestDoc* doc = GetCurrentDocument()) {
        // Cleared before the views are told, so that they refresh against the document's standing
        // mode. Typed points and the drag steps 5 and 6 depend on this reset, since
        // GetClickedPoint does not make it for them.
        DrawingOf(doc)->SnapOverride = 0;
        DrawingOf(doc)->UpdateAllViews(nullptr, kHintSnapModes);
    }
    ShowRibbonContext();
}

// Both out and p are results: p is moved to the ortho or snapped position so that the pixel and
// the world point agree. On a false return out may still hold a point, which ParseTypedPoint makes
// use of.
bool CDrawTool::GetClickedPoint(double out[3], XDevicePoint& p, bool collect, bool warn) {
    XCadView* view = GetCurrentView();
    XDocDrawing* doc = DrawingOf(GetCurrentDocument());
    const std::uint16_t once = doc ? doc->SnapOverride : 0;
    const std::uint16_t effective = doc ? doc->EffectiveSnapMode() : 0;
    const bool exclusive = doc && doc->m_bSnapRequired;
    const bool free = (effective & (kSnapNone | kSnapOff)) != 0;
    // A standing snap requirement is lifted while "&Aucun" or "Inactif" is in effect.
    const bool required = exclusive && !free;
    const bool real = once != 0 && !(once & kSnapNone);
    bool result = false;

    // Ortho keeps the axis with the larger move. With the last point at (100, 200) and the cursor
    // at (103, 250), 3 <= 50, so x becomes 100 and the point is (100, 250). Setting result here
    // also means that a missed snap does not refuse the click.
    if (view && view->m_bOrtho) {
        double w[3] = {0, 0, 0};
        view->Transform().ScreenToWorld(w, p);
        const double* last = State().last;
        // A tie goes to the vertical through the last point.
        if (std::fabs(w[0] - last[0]) <= std::fabs(w[1] - last[1]))
            w[0] = last[0];
        else
            w[1] = last[1];
        // The snap search below starts from the pixel, so the constrained point has to be written
        // back to it.
        view->Transform().WorldToScreen(w, p);
        result = true;
    }
    out[2] = 0;

    double converted[3] = {0, 0, 0}, snapped[3] = {0, 0, 0};
    if (view && view->EditorSnapPoint(p, converted, snapped)) {
        // Equal plan coordinates mean the editor snapped to nothing. Without "&Aucun" the raw
        // point is then used and result stays as ortho left it.
        if (snapped[0] != converted[0] || snapped[1] != converted[1]) {
            std::copy(snapped, snapped + 3, out);
            result = true;
        } else if (once & kSnapNone) {
            std::copy(converted, converted + 3, out);
            result = true;
        } else {
            view->Transform().ScreenToWorld(out, p);
        }
    } else if (SnapPoint(out, p, collect)) {
        if (view) view->Transform().WorldToScreen(out, p);
        result = true;
    } else {
        if (view) view->Transform().ScreenToWorld(out, p);
        if (once & kSnapNone) result = true;
        // A snap is demanded by the document but switched off in the effective mode, so the raw
        // point counts as a success.
        if (exclusive && free) result = true;
    }

    const XGeneralOptions* options = Options();
    // The question is put for a one-shot mode, for "&Aucun", or for a required standing snap; an
    // ordinary click under an optional snap is not interrupted. A "no" returns false without the
    // message about a missing snap, because that one sits in the other branch.
    if (options && options->m_bMouseConfirm && result &&
        (real || (once & kSnapNone) || (once == 0 && required))) {
        if (once & kSnapNone) {
            // The raw point is shown as the marker before the question.
            m_snapMarker = XSnapPoint{out[0], out[1], out[2], 12};
            if (view) {
                view->Invalidate(false);
                view->UpdateWindow();
            }
        }
        result = doc && doc->ShowMessage(::GetString(58742), kMessageQuestion) == kAnswerYes;
    } else if (!result) {
        // Nothing was snapped: an explicit one-shot mode or a required snap refuses the click,
        // with a message if warn is set.
        if (real || required) {
            if (warn && doc) doc->ShowMessage(::GetString(54358), kMessageInformation);
        } else {
            result = true; // the raw point is accepted
        }
    }

    // While a vertex is dragged the one-shot mode serves every move.
    if (m_nStep != 5 && m_nStep != 6 && doc) {
        // The one-shot mode is used up by a refused click as well as by an accepted one.
        doc->SnapOverride = 0;
        if (view) doc->UpdateAllViews(nullptr, kHintSnapModes);
    }
    return result;
}

// The callbacks capture the raw app and doc pointers, so the context must not outlive them; both
// callers use it for a single parse. A callback stays unset when its object is absent.
platform::drawing::TypedPointContext SiteTypedPointContext(const platform::drawing::Point3d& last,
                                                           CKestDoc* doc) {
    platform::drawing::TypedPointContext context;
    context.last = last;
    if (XAppServices* app = GetAppServices())
        context.angleToRadian = [app](double a) { return app->AngleUnitToRadian(a); };
    if (doc)
        context.findPoint = [doc](const std::string& name, platform::drawing::Point3d& p) {
            // A sight of angles alone has no place to give.
            const CVisee* visee = CadastreOf(doc)->FindVisee(name);
            if (!visee || visee->IsAngleOnly()) return false;
            p = platform::drawing::Point3d(visee->m_dXpt, visee->m_dYpt, visee->m_dZpt);
            return true;
        };
    return context;
}

// On success out[2] is written only if a height was typed or the cursor gives no direction, so the
// caller must fill out beforehand.
bool CDrawTool::ParseTypedPoint(const std::string& text, double out[3]) {
    using platform::drawing::TypedPoint;
    const double* last = State().last;
    const TypedPoint typed = platform::drawing::ParseTypedPoint(
        text,
        SiteTypedPointContext(platform::drawing::Point3d(last[0], last[1], last[2]), GetCurrentDocument()));
    if (typed.kind == TypedPoint::Point) {
        out[0] = typed.point.x();
        out[1] = typed.point.y();
        if (typed.hasZ) out[2] = typed.point.z();
        return true;
    }
    if (typed.kind != TypedPoint::Distance) return false;
    // A distance along the direction of the cursor.
    const double d = typed.distance;
    XCadView* view = GetCurrentView();
    XDevicePoint cursor{0, 0};
    if (view && view->GetWindow()) view->GetWindow()->GetCursorPos(cursor);
    double c[3] = {last[0], last[1], last[2]};
    // The direction obeys ortho and snap like a real click, and may show the same messages. The
    // return value is ignored on purpose of the direction alone: whatever point c holds is enough.
    GetClickedPoint(c, cursor, true, true);
    const double dx = c[0] - last[0], dy = c[1] - last[1];
    const double length = std::hypot(dx, dy);
    // Too short to give a direction, and dividing by it would blow up; the last point itself is
    // returned, height included.
    if (length <= 1e-5) {
        std::copy(last, last + 3, out);
    } else {
        // With last at (10, 20), the cursor at (13, 24) and d = 10, the length is 5 and the result
        // is (16, 28).
        out[0] = last[0] + dx * d / length;
        out[1] = last[1] + dy * d / length;
    }
    return true;
}

// Decides between a prompt option and ordinary input. Text passed on to OnTypedInput leaves the
// command line untouched, while text consumed here empties it first.
void CDrawTool::TakeTypedText(const std::string& text, XCadView* view) {
    std::vector<XPromptOption> options;
    if (MayNameOption(text)) options = PromptOptions();
    int id = 0;
    std::vector<std::string> names;
    const XOptionMatch match =
        options.empty() ? XOptionMatch::None : MatchPromptOption(options, text, id, &names);
    if (match == XOptionMatch::None) {
        OnTypedInput(text, view);
        return;
    }
    // A point of the field book keeps its name, unless the text is an
    // option's whole name.
    const XDocCadastre* doc = CadastreOf(GetCurrentDocument());
    const bool exact = match == XOptionMatch::One &&
                       IsOptionName(*std::find_if(options.begin(), options.end(),
                                                  [id](const XPromptOption& o) { return o.id == id; }),
                                    text);
    // An incomplete or ambiguous option name gives way to a sight of the same name; a whole option
    // name does not.
    if (!exact && doc && doc->FindVisee(platform::text::Trim(text))) {
        OnTypedInput(text, view);
        return;
    }
    if (view) view->CommandLine().SetInput(std::string());
    if (match == XOptionMatch::One) {
        RunPromptOption(id);
        return;
    }
    std::string list;
    for (const std::string& name : names)
        list += (list.empty() ? "« " : ", « ") + name + " »";
    const std::string message =
        platform::text::Format(::GetString(kTextAmbiguousOption).c_str(), text.c_str(), list.c_str());
    if (CKestDoc* shown = GetCurrentDocument())
        DrawingOf(shown)->ShowMessage(message, kMessageInformation);
    else if (XAppServices* app = GetAppServices())
        app->ShowMessage(message, kMessageInformation);
}

// Parses the text again to learn why it failed, as ParseTypedPoint reports only success or
// failure. The input is emptied in either case; false means the text was not a point at all and no
// message was shown.
bool CDrawTool::RefuseTypedPoint(const std::string& text, XCadView* view) {
    using platform::drawing::TypedPoint;
    CKestDoc* doc = GetCurrentDocument();
    const TypedPoint typed = platform::drawing::ParseTypedPoint(
        text, SiteTypedPointContext(
                  platform::drawing::Point3d(State().last[0], State().last[1], State().last[2]), doc));
    if (view) view->CommandLine().SetInput(std::string());
    if (typed.kind == TypedPoint::None) return false;
    std::uint32_t id = kTextUnreadable;
    if (typed.kind == TypedPoint::UnknownName) {
        // SiteTypedPointContext hides sights of angles alone, so the parser calls them unknown.
        // Looking the name up again tells an existing sight without coordinates from a name that
        // does not exist.
        const CVisee* visee = doc ? CadastreOf(doc)->FindVisee(platform::text::Trim(text)) : nullptr;
        id = visee ? kTextNoCoordinates : kTextNotAPoint;
    }
    const std::string message = platform::text::Format(::GetString(id).c_str(), text.c_str());
    if (doc)
        DrawingOf(doc)->ShowMessage(message, kMessageInformation);
    else if (XAppServices* app = GetAppServices())
        app->ShowMessage(message, kMessageInformation);
    return true;
}

// Returns the sight that AddVisee reports through kept, or null if there is no document or nothing
// was reported.
CVisee* CDrawTool::MakeSightFromPoint(const double p[3]) {
    XDocFieldBook* doc = FieldBookOf(GetCurrentDocument());
    if (!doc) return nullptr;
    auto visee = std::make_unique<CVisee>();
    visee->m_dXpt = p[0], visee->m_dYpt = p[1], visee->m_dZpt = p[2];

    // The nearest station in plan; the first one wins a tie.
    const CStationVavo* station = nullptr;
    double best = 0;
    for (std::size_t i = 0; i < doc->GetStationCount(); ++i) {
        const CStationVavo* s = doc->GetStationAt(i);
        if (!s) continue;
        const double d = std::hypot(s->GetStationX() - p[0], s->GetStationY() - p[1]);
        if (!station || d < best) station = s, best = d;
    }

    std::string name;
    doc->GetNextFreePointName(name, true);
    visee->m_strPoint = name;

    // At the station itself no bearing can be measured, so the sight is filed by its known
    // coordinates instead of by angle and distance.
    const bool onStation = station && std::fabs(station->GetStationX() - p[0]) <= 1e-5 &&
                           std::fabs(station->GetStationY() - p[1]) <= 1e-5;
    if (!station || onStation) {
        visee->m_nFlags |= CVisee::kKnownXY | CVisee::kKnownZ;
    } else {
        // Measured from the station, with a prism of 0.1 mm.
        constexpr double kPrism = 0.0001;
        visee->m_strStation = station->GetStationName();
        double az = CalculGisement(station->GetStationX(), station->GetStationY(), p[0], p[1]) -
                    station->GetOrientation();
        // std::fmod keeps the sign of its first argument, hence the correction after it. A bearing
        // of 50 with an orientation of 120 gives -70, stored as 330.
        az = std::fmod(az, 400.0);
        if (az < 0) az += 400.0;
        visee->m_dAz = az;
        visee->m_dHp = kPrism;
        const double dh = std::hypot(p[0] - station->GetStationX(), p[1] - station->GetStationY());
        visee->m_dDh = dh;
        const double zi = station->GetStationZ() + station->GetInstrumentHeight();
        // A height of exactly 0 is taken as no height: the sight is filed as horizontal, with the
        // slope distance equal to the plan distance.
        if (p[2] == 0 || dh == 0) {
            visee->m_dDz = 100;
            visee->m_dDsp = dh;
        } else {
            const double dz = p[2] + kPrism - zi;
            visee->m_dDsp = std::hypot(dh, dz);
            // The angle counts from the zenith in gons, so 100 is horizontal. With dh = 100 and dz
            // = 100 the arctangent is 50 gons, giving an angle of 50 and a slope distance of
            // 141.42; a target below the instrument gives more than 100.
            visee->m_dDz = 100 - std::atan2(dz, dh) * 200 / std::numbers::pi;
        }
    }
    visee->m_nReserve1 = 2;
    visee->m_nReserve2 = 2;
    CVisee* kept = nullptr;
    doc->AddVisee(visee, -1, 0, &kept);
    return kept;
}

void CDrawTool::OnTypedPoint(const std::string& text, XCadView* view) {
    // Starting from the tracking point keeps its height when the text gives only x and y.
    double p[3] = {State().tracking[0], State().tracking[1], State().tracking[2]};
    if (!ParseTypedPoint(text, p)) {
        RefuseTypedPoint(text, view);
        return;
    }
    XDevicePoint q{0, 0};
    if (view) view->Transform().WorldToScreen(p, q);
    OnPoint(p, q, true);
}
