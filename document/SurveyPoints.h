// The points a survey located: what its deliveries (the GIS export of a site
// without GIS tables, the coordinates of the results print) list, one entry
// per point name.
#pragma once

#include <string>
#include <vector>

class XDocFieldBook;

struct SSurveyPoint {
    std::string name;
    std::string code;
    double x = 0, y = 0, z = 0;
    std::string station; // the station it was sighted from; none for a station
};

// The sightings with coordinates in field-book order, the first of a name
// holding it (as the document finds a point by its name), then the stations
// placed in plan that no sighting names. Stake-out and angle-only sightings,
// which locate nothing, are left out.
std::vector<SSurveyPoint> CollectSurveyPoints(const XDocFieldBook& doc);
