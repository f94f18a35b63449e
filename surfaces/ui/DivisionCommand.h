// The area division command on a closed polyline of the document: the
// dialog, the side picked at the point, the search of the cut, and the
// parcel (with the remaining part when asked) put on the chosen layer.
#pragma once

#include "surfaces/ui/CDivisionPolyligneDialog.h"

#include <functional>

class XDocDrawing;
class QWidget;
class XEntityView;
class XPolyline;

// Runs the dialog over the choice; false on anything but OK. Given to the
// command so that a test can answer in its place.
using DivisionDialogRunner = std::function<bool(XDivisionChoice& choice)>;

// The divided polyline never changes. view gives the pick tolerance and
// transform of the side's hit test (none: within 0.0001). Ends with no
// message when no side lies at the picked point; with 53359 when the
// division cannot be made.
void DividePolyligne(XDocDrawing& doc, const XEntityView* view, XPolyline& polyline, const double picked[3],
                     QWidget* parent, const DivisionDialogRunner& runDialog = {});
