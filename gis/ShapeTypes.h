// The geometry types of GIS tables: their OGR codes and their names as the
// dialogs list them (the shapefile shape types convert through
// ShpTypeToWkbType).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// "NullShape" for 0, "wkbPoint", "wkbLineString", "wkbPolygon",
// "wkbMultiPoint" for 1 to 4, the same with "ZM" for 3001 to 3004; empty
// for any other code.
std::string GetShapeTypeName(std::int32_t geometry);
// The code of an exact name above; 0 for a text that is no type name.
std::int32_t GetShapeTypeCode(std::string_view name);
