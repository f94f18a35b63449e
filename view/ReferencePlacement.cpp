/*
 * Attaches a reference file and decides whether to offer moving it. AttachReferenceFile adds the
 * entity, loads it, then passes its extents to ChooseReferencePrePosition, whose answer
 * PrePositionQuestion turns into a message; only a Yes moves the reference. The two remaining
 * functions serve the list and work without changing the drawing.
 */
#include "view/ReferencePlacement.h"

#include "document/XDocDrawing.h"
#include "entities/XRef.h"
#include "settings/Texts.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr std::uint32_t kAskLastPosition = 61962;
constexpr std::uint32_t kAskScreenCentre = 61963;
constexpr std::uint32_t kCaptionOff = 25229;
constexpr double kWidthsAway = 10.0;
constexpr unsigned kQuestionYesNo = 36;
constexpr int kYes = 6;

} // namespace

// The target and translation are filled even when ask stays kNone. For a reference 100 wide
// centred on (50, 50), a target at (1200, 50) is 1150 away, over 1000, and raises the question;
// one at (1050, 50) is exactly 1000 away and does not.
XReferencePrePosition ChooseReferencePrePosition(const XEntityExtents& extents, bool hasLink,
                                                 std::int64_t measurementAgeMs, const double lastPosition[2],
                                                 const double screenCentre[2]) {
    const double cx = (extents.xmin + extents.xmax) / 2, cy = (extents.ymin + extents.ymax) / 2;
    const double width = extents.xmax - extents.xmin;
    // The lower bound rejects the -1 that stands for no measurement; an age of 49999 still counts,
    // 50000 does not.
    const bool measured = hasLink && measurementAgeMs >= 0 && measurementAgeMs < kRecentMeasurementMs;
    const double* target = measured ? lastPosition : screenCentre;
    XReferencePrePosition out;
    out.target[0] = target[0];
    out.target[1] = target[1];
    out.dx = target[0] - cx;
    out.dy = target[1] - cy;
    if (std::hypot(out.dx, out.dy) > kWidthsAway * width)
        out.ask = measured ? XReferencePrePosition::kLastPosition : XReferencePrePosition::kScreenCentre;
    return out;
}

std::uint32_t PrePositionQuestion(XReferencePrePosition::Ask ask) {
    switch (ask) {
    case XReferencePrePosition::kLastPosition:
        return kAskLastPosition;
    case XReferencePrePosition::kScreenCentre:
        return kAskScreenCentre;
    default:
        return 0;
    }
}

std::string ReferenceLoadCaption(const std::vector<bool>& selectedLoaded, const std::string& current) {
    // all_of is true on an empty list, so without this test no selection would read as all loaded.
    if (selectedLoaded.empty()) return current;
    const bool allLoaded =
        std::all_of(selectedLoaded.begin(), selectedLoaded.end(), [](bool on) { return on; });
    return allLoaded ? GetString(kCaptionOff) : "&Voir";
}

std::vector<XRef*> ReferenceListOrder(const XDocDrawing& doc) {
    std::vector<XRef*> out;
    for (XEntity* e : doc.GetEntityList().Items())
        if (e && e->m_nKind == XRef::kKind)
            if (auto* ref = dynamic_cast<XRef*>(e)) out.insert(out.begin(), ref);
    return out;
}

XRef* AttachReferenceFile(XDocDrawing& doc, const std::string& path, const XReferenceSite& site) {
    auto owned = std::make_unique<XRef>();
    // The drawing takes ownership on the next line; this pointer stays in use until the entity is
    // removed.
    XRef* ref = owned.get();
    doc.AddEntity(std::move(owned));
    if (!ref->LoadReference(&path)) {
        ref->RemoveFromDatabase();
        doc.RemoveEntity(ref);
        return nullptr;
    }
    const XEntityExtents& box = ref->GetExtents();
    const XReferencePrePosition p = ChooseReferencePrePosition(box, site.hasLink, site.measurementAgeMs,
                                                               site.lastPosition, site.screenCentre);
    // The message box opens only when there is a question, since the left test is evaluated first.
    if (const std::uint32_t question = PrePositionQuestion(p.ask);
        question != 0 && doc.ShowMessage(GetString(question), kQuestionYesNo) == kYes) {
        const double from[3] = {(box.xmin + box.xmax) / 2, (box.ymin + box.ymax) / 2, 0};
        const double to[3] = {p.target[0], p.target[1], 0};
        ref->Move(from, to);
    }
    return ref;
}
