// The gas detector's pane as the main window holds it: made once with the
// window, shown sending its frames on a site's detection link, hidden when
// the link ends, and read for the measure an observation takes.
#pragma once

#include <optional>

class CDialogBarGasTracker;
class CKestDoc;
class QDockWidget;
class QMainWindow;
class QWidget;
struct XGasReading;

// Makes the pane under parent; false when its template cannot be built
// (pane and bar are set all the same).
bool CreateGasTrackerBar(QWidget* parent, QDockWidget*& pane, CDialogBarGasTracker*& bar);
// Shows the bar in frame, sending on the detection link of doc, and starts
// its requests once the link's driver is there.
void StartGasTrackerBar(CDialogBarGasTracker& bar, CKestDoc& doc, QMainWindow& frame);
// Hides the bar and stops its requests; it sends nothing more.
void StopGasTrackerBar(CDialogBarGasTracker& bar);
// The measure selected in the bar, none without one.
std::optional<XGasReading> GasTrackerBarReading(CDialogBarGasTracker& bar);
