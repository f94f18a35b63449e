// Filing the base station a radio base was set up on.
#pragma once

#include <string>

class XDocFieldBook;
class CStationVavo;

namespace trimble {

struct BasePosition {
    double x = 0, y = 0, z = 0;
};
// "Utiliser valeurs GPS...": the live plane position, its height brought
// down by the antenna height.
BasePosition BaseFromLive(double liveX, double liveY, double liveZ, double antennaHeight);

struct BaseStation {
    std::string name;
    double antennaHeight = 0;
    BasePosition plane;
    double latitude = 0, longitude = 0, height = 0; // WGS84, radians and metres
};
// Files the base in the document and returns the station the view is to
// make current: the new one, or the station of that name already standing
// with the same height (the document keeps it and the new one is dropped),
// so the view never holds a station the document does not own.
CStationVavo* FileBaseStation(XDocFieldBook& doc, const BaseStation& base);

} // namespace trimble
