// The gas-detector pane's handler.
#include "document/GasTrackerPane.h"

#include <utility>

namespace {

GasTrackerPaneHandler& Handler() {
    // A function-local static is built on the first call, so a handler can be installed even while
    // other units are still initialising.
    static GasTrackerPaneHandler handler;
    return handler;
}

} // namespace

GasTrackerPaneHandler SetGasTrackerPaneHandler(GasTrackerPaneHandler handler) {
    return std::exchange(Handler(), std::move(handler));
}

void ShowGasTrackerPane(CKestDoc& doc, bool show) {
    if (Handler()) Handler()(doc, show);
}
