// What a drawing view leaves out of its picture while its contour switch
// (command 7151) is off: the drawing objects of the site's contours. The
// contours stay in the site and in the drawing; only that view hides them.
#pragma once

#include "platform/drawing/ObjectId.h"

#include <set>

class CCadView;

// The handles (DWG) or element numbers (DGN) of the contours the view
// hides; empty while it shows them.
std::set<platform::drawing::Handle> HiddenContourItems(CCadView& view, bool dgn);
