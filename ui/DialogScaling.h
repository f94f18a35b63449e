// The screen scaling of dialogs in the large-font layout, and their
// placement over the companion map program.
//
// In the large-font (touch) layout every dialog is enlarged to fill a good
// part of the screen, its font and controls scaled by the same factor, and
// centred. Independently, while the companion program's window is known,
// dialogs are centred over it and kept on top.
//
// The companion is looked for among the top-level windows this program can
// see (its own); a window of another process is not reached, and dialogs are
// then placed normally.
#pragma once

#include <QPointer>
#include <QRect>
#include <QWidget>

class XExtendedDialog;

// The large-font layout of the application (the start-up sets it).
bool IsLargeFontLayout();
void SetLargeFontLayout(bool on);

// The process-wide scaling switch, on exactly in the large-font layout; a
// dialog that keeps its own size turns it off while it shows and back after.
bool IsDialogScalingEnabled();
void SetDialogScalingEnabled(bool on);
// The factor of the scaling under way; 1.0 outside one in the large-font layout.
double DialogScaleFactor();
// The largest zoom of a dialog (".\Initialisation\Affichage\MaxUpdateSize").
void SetDialogMaxZoom(double factor);
double DialogMaxZoom();

struct CompanionWindowInfo {
    QPointer<QWidget> window;
    QRect rect;      // screen pixels
    QRect rect96dpi; // the same at 96 dots per inch, relative to its screen's work area
};
// The companion's window as LocateCompanionWindow last found it (none
// once forgotten).
const CompanionWindowInfo& CompanionWindow();

// Looks for the companion's window and remembers it; null when none is open.
QWidget* LocateCompanionWindow();
// Forgets the companion (when the measurement that looked for it ends).
void ForgetCompanionWindow();

// Scales and places a dialog; fit makes it fill the screen.
void ScaleDialogToScreen(QWidget* dialog, XExtendedDialog* part, bool fit);
// The geometry of the scaling, for a screen of W x H with reserves on the
// left and at the bottom: the factor and the dialog's new rectangle.
struct ScaledPlacement {
    double factor = 1.0;
    QRect rect;
};
ScaledPlacement ComputeScaledPlacement(int screenW, int screenH, int reserveX, int reserveY, QSize dialog,
                                       bool fit, double maxZoom);
