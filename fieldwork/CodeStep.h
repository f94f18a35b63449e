// The code step every observation that field work adds passes through: the
// code the operator gives it, or the one written from the automatic codes of
// a detection, then the point handed to the drawing tool that waits for it.
#pragma once

#include <functional>
#include <string>

class CCodeVertex;
class CKestDoc;
class CVisee;
class XCode;

// The automatic codification of detections: its switches and its three codes.
struct XAutoCodes {
    bool automatic = false;       // automatic codification on
    bool detectionActive = false; // detection activated
    std::string point, punctual, alignment;
};

// The code text of the automatic codes: "point.0", "punctual.0" and
// "alignment.1" joined by "/", the locator's additional distance ("X" in
// centimetres, not for the DETECTION family) and the offsets of the open
// alignment of that code.
std::string BuildAutomaticCode(const CKestDoc& doc, const XAutoCodes& codes, bool detectionFamily,
                               double additionalDistance);

// What the step asks of the view and of the document.
struct XCodeStepHooks {
    // The code entry (CKestDoc::EnterViseeCode): 0 when cancelled.
    std::function<int(CVisee& visee, int measurementFlag)> enterCode;
    // The view's update of the coded observation.
    std::function<void(CVisee& visee)> updateObservation;
    // The view centred on a point at scale 1.0, and every view told.
    std::function<void(const double point[3])> centreOn;
    // The current drawing tool's id (0 for none).
    std::function<int()> currentTool;
    // The point handed to a tool (OnPoint without snap, with the flag).
    std::function<void(int tool, const double point[3], int flag)> handPoint;
    // The coded object the point extends selected with its ribbon context.
    std::function<void(CVisee& visee)> selectCodedObject;
};

// What the selection tool takes after a coded point no tool waits for: the
// first node of the point whose object is missing, is not a symbol, or is a
// symbol without its inserted block (none when every node is a complete
// symbol), and the coded object of its owner, the pivot when the node hangs
// on it as a sub-node (none when the owner has no object).
struct XExtendedObject {
    CCodeVertex* node = nullptr;
    XCode* object = nullptr;
};
XExtendedObject FindExtendedObject(const CVisee& visee);

// CCadView::EnterNewViseeCode. The observation is the field book's; newEntry
// tells that the document took it as a new entry (AddVisee's 1). A cancelled
// entry removes and deletes such an observation and nulls the pointer; an
// observation merged into, or replacing, an earlier sight of the point keeps
// that sight filed with its earlier code.
void EnterNewViseeCode(CKestDoc& doc, CVisee*& visee, int measurementFlag, bool newEntry,
                       const XAutoCodes& codes, double additionalDistance, const XCodeStepHooks& hooks);

// The drawing tools the step knows.
inline constexpr int kPolylineTool = 4;
inline constexpr int kConstraintTool = 11;
