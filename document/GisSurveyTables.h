// The survey itself as GIS tables, for a site that keeps no GIS objects of
// its own: its points (name, code, X, Y, Z, station) and its coded lines, so
// that the GIS export of such a site still delivers what was surveyed.
#pragma once

#include "gis/XOgrExchange.h"

class CKestDoc;

// The layer names of the two tables.
inline constexpr const char* kSurveyPointsLayer = "Points";
inline constexpr const char* kSurveyLinesLayer = "Lignes";

// One 3D point per point the survey located (CollectSurveyPoints).
SGisTable BuildSurveyPointTable(const CKestDoc& doc);

// One 3D line per line-coded object of at least two nodes: its drawn axis
// (arcs cut into chords), or its nodes when it is not drawn, with the code
// and the names of the points it joins.
SGisTable BuildSurveyLineTable(const CKestDoc& doc);
