// The main frame's properties pane as the drawing views reach it: the pane
// lives in a window folder above them and registers itself here.
#pragma once

#include <functional>

class XCadView;

class XPropertiesPane {
public:
    virtual ~XPropertiesPane() = default;
    // Shows the properties of the view's current selection; with showPane
    // the pane is also made visible. extra is the page or extra value the
    // caller gives; the last argument is always 0.
    virtual void ShowSelection(XCadView* view, int extra, bool showPane, int reserved) = 0;
    // The view is closing: the pane lets go of what it shows from it.
    virtual void ForgetView(XCadView* view) {}
};

// The pane the frame registered (null without one); returns the previous.
XPropertiesPane* SetPropertiesPane(XPropertiesPane* pane);
XPropertiesPane* GetPropertiesPane();

// Told after the pane whenever a view shows its selection: the object
// palette then drives that view. Returns the previous hook.
using SelectionShownHook = std::function<void(XCadView* view)>;
SelectionShownHook SetSelectionShownHook(SelectionShownHook hook);

// Told by a drawing view on the document's palette hint (a palette changed
// its page or its options): the palettes refill. Returns the previous hook.
using PaletteHintHook = std::function<void()>;
PaletteHintHook SetPaletteHintHook(PaletteHintHook hook);
void NotifyPaletteHint();
