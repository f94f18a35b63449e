// What a view tells the main window about itself, and the main window's
// services that views below it reach.
//
// The views live in folders below the main window, so they cannot call it:
// a view derives from FrameView to tell its layout name and its kind, and
// calls the functions below, which the main window installs.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace platform {

class FrameView {
public:
    virtual ~FrameView() = default;
    // The run-time class name, which names the view's pane layout and its
    // remembered ribbon category ("CCarnetView", "CDwgViewer", ...).
    virtual std::string ViewClassName() const = 0;
    // The kind reported to the ribbon (519 field book, 523 drawing, ...).
    virtual int ViewKind() const = 0;
    // The interaction mode of a drawing view (4 orientation, 5 field work).
    virtual int ViewMode() const { return 0; }
};

// The ribbon's category update for a view kind and mode; the main window
// installs it, and without one nothing happens.
void SetRibbonCategoryHandler(std::function<void(int kind, bool hideContext, int mode)> handler);
void UpdateRibbonCategories(int kind, bool hideContext, int mode);

// The main window's status panes by id (1050 and 1051 the X and Y
// read-outs); the main window installs the handler.
void SetPaneTextHandler(std::function<void(std::uint32_t pane, const std::string& text)> handler);
void SetFramePaneText(std::uint32_t pane, const std::string& text);

// The one-shot right-click switch of the tab row's "Clic droit" button:
// while armed, the next left-button press in a drawing or table view is
// handled as a right-button press. TakeRightClick answers whether it was
// armed and disarms it.
void ArmRightClick(bool armed);
bool IsRightClickArmed();
bool TakeRightClick();

} // namespace platform
