// The long and cross profile commands over the survey document: they ask
// their dialog, draw the profile as plain lines and texts on one layer
// (surfaces/profiles/XProfilDrawing.h) and keep their settings.
//
// Everything a command draws is one undo record: the command stack opens the
// record when the command runs from it, and recordUndo, when given, receives
// what takes the whole drawing back.
#pragma once

#include "surfaces/profiles/XProfilDrawing.h"

#include <functional>
#include <string>

class CKestDoc;
class QWidget;
class XPolyline;

// What the two dialogs edit. The sizes are those shown: row height and title
// width in centimetres, text heights in paper millimetres.
struct XProfilChoice {
    XProfilDrawingParams params;
    std::string points;        // point list (without an axis)
    std::string projection[2]; // cross profile: the two projection points
    std::string layer;
    std::string styles[5];
    std::string insertion; // "(x,y)" or a point name
};

using XProfilUndoRecorder = std::function<void(std::function<void()>)>;

// 1 when the profile was drawn; 0 when cancelled, when no codification got
// loaded, or when a point list or projection point no longer resolves after
// OK (nothing drawn then). axis may be null.
int GenerateProfilEnLong(CKestDoc& doc, XPolyline* axis, QWidget* parent = nullptr,
                         const XProfilUndoRecorder& recordUndo = {});
int GenerateProfilEnTravers(CKestDoc& doc, QWidget* parent = nullptr,
                            const XProfilUndoRecorder& recordUndo = {});
