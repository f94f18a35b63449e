// The closed outline of a coded object as the window that cuts the graphics
// of the other objects.
#pragma once

#include "entities/XClipWindow.h"

#include <memory>

class XEntity;

// A window over a closed polyline with three vertices or more; none for any
// other entity. The window copies the outline: it may outlive it.
std::unique_ptr<XClipWindow> MakeOutlineWindow(const XEntity& outline);
