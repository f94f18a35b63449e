// The drawing tool of the program's own snap targets (shape id 102): the
// snap managers of the drawing views ask it first. It is made and
// registered once at start-up, so that it is always found; its snap is the
// base's.
#pragma once

#include "view/CDrawTool.h"

class CLocalTool : public CDrawTool {
public:
    CLocalTool() : CDrawTool(kLocal) {}
    // Registers the instance unless one is there.
    static void RegisterInstance();
};
