// The windows a raster asks for through its seam: the image file dialog,
// the ground-point and calibration dialogs and their messages.
#pragma once

#include <cstdint>

class QWidget;
class XEntityDocument;

// The plane coordinates of a station (or an observation) the user chooses
// in the site's list; false on Cancel, with an empty list or outside a site.
bool ChooseSurveyPoint(bool station, XEntityDocument* document, QWidget* parent, double& x, double& y);

// The list a click on a button of the raster dialogs opens: 1 the
// stations (7194), 0 the observations (4049), -1 none.
int AssignedList(std::uint32_t wParam);

// Makes these windows the rasters' dialogs, parented on the main window.
void InstallRasterDialogs(QWidget* parent);
