// The main frame's gas-detector pane as the document reaches it: the
// detection link shows it when a gas detector connects and hides it when
// the link ends. The frame installs the handler; without one (no frame,
// tests) nothing is shown.
#pragma once

#include <functional>

class CKestDoc;

using GasTrackerPaneHandler = std::function<void(CKestDoc& doc, bool show)>;

// Installs the handler; an empty one removes it. Returns the one before.
GasTrackerPaneHandler SetGasTrackerPaneHandler(GasTrackerPaneHandler handler);
void ShowGasTrackerPane(CKestDoc& doc, bool show);
