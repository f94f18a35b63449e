// The point-calculation assistant as the windows below the computations'
// own (the field book's) reach it: the computations' windows install it at
// start-up.
#pragma once

#include <functional>

class CKestDoc;

// point: the given point (x, y, z), or null.
using XCalculPointsAssistantHook = std::function<void(CKestDoc& doc, const double* point)>;

// Returns the hook installed before.
XCalculPointsAssistantHook SetCalculPointsAssistantHook(XCalculPointsAssistantHook hook);
// Runs the assistant modally; false when none is installed.
bool RunCalculPointsAssistant(CKestDoc& doc, const double* point = nullptr);
