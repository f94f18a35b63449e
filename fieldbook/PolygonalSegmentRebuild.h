// The rebuild of the traverse legs for a caller that has its stations at
// hand by name: every observation asks for its two ends, which the
// document's own FindViseeStation would find by a walk of its stations.
#pragma once

#include <functional>
#include <string_view>

class CPolygonalSegmentList;
class CViseeDocument;
class CViseeStation;

// A station by name, as the document's FindViseeStation finds it.
using StationByName = std::function<const CViseeStation*(std::string_view)>;

// As RebuildPolygonalSegments, with find answering for the document's own
// stations.
void RebuildPolygonalSegments(CPolygonalSegmentList& legs, const CViseeDocument& document,
                              const StationByName& find);
