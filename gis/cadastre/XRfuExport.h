// The boundary segments delivered to the land-boundary register: those of
// the chosen contours whose two end observations are marked RFU, chained
// into polylines and written as GML (vertices and limits in WGS84).
#pragma once

#include "gis/cadastre/CSegmentRFU.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class CContour;
class CVisee;
class XPolyline;

namespace rfu {

// The segments of the contours, in contour and link order, each pair of
// observations once in either direction; false, the segments cleared,
// after the stop message naming an RFU observation that has no measured
// geographic position or no RFU attribute.
bool CollectSegments(const std::vector<const CContour*>& contours,
                     std::vector<std::unique_ptr<CSegmentRFU>>& segments);
// Each segment's first then second observation, once each.
std::vector<CVisee*> CollectVertices(const std::vector<std::unique_ptr<CSegmentRFU>>& segments);
// The segments chained end to end by their observations, each turned
// round where it meets the chain backwards; a ring repeats its first point.
std::vector<std::unique_ptr<XPolyline>> ChainSegments(std::vector<std::unique_ptr<CSegmentRFU>> segments);

// Plane x, y, z to WGS84 longitude and latitude in radians; false when the
// point cannot be converted.
using ToWgs84 = std::function<bool(double x, double y, double z, double& longitude, double& latitude)>;
// The GML file's text (UTF-8, line feeds); false when it is not a valid
// file (too few vertices, no polyline, a point not converted, its message
// shown), text holding what was written. The vertices' angles are set to
// show in degrees.
bool WriteGml(std::string& text, const std::vector<CVisee*>& vertices,
              const std::vector<std::unique_ptr<XPolyline>>& polylines, const std::string& projection,
              const std::string& surveyor, const ToWgs84& toWgs84);
// Text as XML character data; in an attribute the double quote too.
std::string EscapeXml(const std::string& text, bool attribute);

} // namespace rfu
