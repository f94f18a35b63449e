// The messages of the companion map program (device family 18, through the
// main link's pipe): an entity selected on its map, a point dragged, a
// position pointed at. The text is searched, not parsed: a key is found by
// its first occurrence and its value read as a number right after it.
#pragma once

#include <cstdint>
#include <string>

class CKestDoc;
class CRecepThreadInfo;
class CVisee;
class XEntity;
class XEntityView;

// What the messages ask of the drawing view the link is attached to.
class XCompanionView {
public:
    virtual ~XCompanionView() = default;
    // The view's transform and pick tolerance for a hit test; null when the
    // view shows no drawing.
    virtual const XEntityView* CompanionEntityView() const = 0;
    // The view selects the entity (posted to its window).
    virtual void SelectCompanionEntity(XEntity* entity) = 0;
    // The plan view turned to the angle (radians), when its option allows.
    virtual void RotateCompanionView(double angle) = 0;
};

// 1 when the observation now holds a position to record, 0 when the message
// was handled or ignored. The view is the link's, when it has one.
int DecodeCompanionMessage(CKestDoc& doc, const std::string& message, CVisee& observation,
                           CRecepThreadInfo& link, XCompanionView* view);
