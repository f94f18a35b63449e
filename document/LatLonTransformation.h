// The site's coordinate system for GNSS positions: the system the GNSS
// settings name (the settings' default for a new site, the site's own once
// its GNSS points recorded one), with the grids the settings give.
#pragma once

class XDocFieldBook;

// Creates the document's latitude/longitude transformation from the GNSS
// settings when it has none (a setting that names no system leaves it
// without one), then loads the settings' datum-shift and geoid grids into
// it. True when the document has a system afterwards.
bool SetupLatLonTransformation(XDocFieldBook& doc);
// The system recorded with the site's last GNSS point, when the table still
// holds it, becomes the settings' system with its grids (the settings' grids
// stay when they already name it). True when one was found.
bool IsGpsTransformationChanged(XDocFieldBook& doc);
