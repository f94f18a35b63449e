// What the external references' list decides without a window: where a
// reference just attached is offered to go, the caption of the load switch
// over the references selected, and the order of the list.
#pragma once

#include "entities/XEntityExtents.h"

#include <cstdint>
#include <string>
#include <vector>

class XDocDrawing;
class XRef;

// Where a new reference may be moved, and the question that offers it.
struct XReferencePrePosition {
    enum Ask { kNone, kLastPosition, kScreenCentre };
    Ask ask = kNone;
    double target[2] = {0, 0};
    // The translation from the centre of the reference to the target.
    double dx = 0, dy = 0;
};

// A measurement younger than this is where the surveyor stands.
inline constexpr std::int64_t kRecentMeasurementMs = 50000;

// With a link and a measurement younger than 50 s, the last position
// received; otherwise the world point at the centre of the screen. Either is
// offered only when it lies farther than ten widths of the reference from
// its centre.
XReferencePrePosition ChooseReferencePrePosition(const XEntityExtents& extents, bool hasLink,
                                                 std::int64_t measurementAgeMs, const double lastPosition[2],
                                                 const double screenCentre[2]);

// The question of a pre-position (61962 the last position, 61963 the screen
// centre); 0 for none.
std::uint32_t PrePositionQuestion(XReferencePrePosition::Ask ask);

// The caption of the load switch: "&Voir" as soon as one selected reference
// is not loaded, "&Off" when all are; the current caption without a
// selection.
std::string ReferenceLoadCaption(const std::vector<bool>& selectedLoaded, const std::string& current);

// Where the surveyor is and where the screen looks, as an attach needs it.
struct XReferenceSite {
    bool hasLink = false;               // the document has an instrument link
    std::int64_t measurementAgeMs = -1; // of the last measurement; -1 none
    double lastPosition[2] = {0, 0};
    double screenCentre[2] = {0, 0};
};

// Attaches one file as an external reference (scale 1) on the current
// layer and loads it; once loaded, offers to move it (Yes/No) where the
// site says. A file that cannot be loaded leaves nothing in the drawing (the
// loader has told why) and gives null.
XRef* AttachReferenceFile(XDocDrawing& doc, const std::string& path, const XReferenceSite& site);

// The document's external references as the list shows them: each one
// inserted at the top, so the last of the drawing comes first.
std::vector<XRef*> ReferenceListOrder(const XDocDrawing& doc);
