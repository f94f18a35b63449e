// What the tools that pick points (line, arc, circle, text, board, media)
// do alike with the cursor and with a point typed at their prompt.
#pragma once

#include "entities/XDeviceContext.h"

#include <string>

class CDrawTool;
class XCadView;
class XEntity;

// The tracking follows the cursor: to the snapped point when there is one,
// else to the point under it.
void TrackCursor(CDrawTool& tool, XCadView& view, XDevicePoint p);

// A point typed at the tool's prompt, read as a click there: relative to
// the tracking point, p its world point and q its device point, the command
// line emptied. False when the text reads as no point (nothing changed).
bool ReadTypedPoint(CDrawTool& tool, const std::string& text, XCadView* view, double p[3], XDevicePoint& q);

// A tool's run ends: the entity it was placing at the cursor (inProgress,
// at step 5) was never filed and goes; one it was editing is drawn again;
// the tool lets go of it and the command line is emptied.
void LetGoOfEntity(CDrawTool& tool, XEntity* inProgress);
