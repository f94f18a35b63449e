// What the drawing view's windows ask the user, as the program reaches them
// without the dialogs' classes: a station made by hand, the façade view's
// points, the selections' windows, the fold plane of the field book, and
// the windows of later folders that the references dialog opens.
#pragma once

#include <functional>

class CCadView;
class CKestDoc;
class CSelectionCommandsPart;
class CStationVavo;
class QWidget;
class XRef;
struct XFacadePoints;

namespace platform::drawing {
class DgnDatabase;
}

// "Nouvelle station": the station made by hand, filled in on OK (true).
bool RunNewStationDialog(CKestDoc& doc, CStationVavo& station, QWidget* parent);

// "Façade": the points of the projection plane, chosen on OK (true).
bool RunFacadeDialog(CKestDoc& doc, XFacadePoints& points, QWidget* parent);

// The windows of the drawing view's selections by code, observations,
// criterion and shapefile attributes, installed in the part's hooks.
void InstallSelectionDialogs(CSelectionCommandsPart& part, CKestDoc& doc, CCadView& view, QWidget* parent);

// The plane list as the fold hook of the field book (no view to turn).
void InstallFoldingPlaneDialogs();

// The windows of later folders the references dialog opens, set once by the
// application: dialog 866 on a reference (true on its OK) and the level
// dialog on a plan's own levels. Either missing greys its button.
struct XReferenceOtherDialogs {
    std::function<bool(XRef&, CKestDoc&, QWidget* parent)> georef;
    std::function<void(platform::drawing::DgnDatabase&, CKestDoc&, QWidget* parent)> levels;
};
XReferenceOtherDialogs& ReferenceOtherDialogs();
