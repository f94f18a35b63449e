// The layout of a drawing view's measure box (the field work's bar of big
// buttons over the view), for the windows that change it while the user
// chooses: the options dialogs read it, change it and lay it out again.
#pragma once

class CCadView;
class QWidget;

// The application options the box copies when it is made.
struct XMeasureBoxOptions {
    bool paneMode = false; // ".\MesureDialog\wndMesurePaneMode"
    bool reduced = false;  // ".\MesureDialog\wndMesureReduite"
    bool vertical = false; // ".\MesureDialog\wndMesureVerticale"
    bool inverse = false;  // ".\MesureDialog\wndMesureInverse"
    int corner = 1;        // ".\MesureDialog\wndMesureCorner": 0 upper left ... 3 lower right
    int scale = 100;       // ".\MesureDialog\wndMesureScale", kept within 50 ... 300
    static XMeasureBoxOptions Read();
};

// The options the view's box has now; false when the view has no box.
bool GetMeasureBoxOptions(CCadView& view, XMeasureBoxOptions& options);
// Gives the view's box new options and lays it out, shown over the drawing
// or hidden (for the main frame's pane); false when the view has no box.
bool SetMeasureBoxOptions(CCadView& view, const XMeasureBoxOptions& options, bool shown, bool hasInstrument);
// The measure button of the view's box; null without a box.
QWidget* MeasureBoxButton(CCadView& view);
