// The geometry types of GIS tables: their OGR codes, their names as the
// dialogs list them, and the shapefile shape types they come from.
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
// Shapefile shape types 1, 3, 5, 8 and 11, 13, 15, 18 to their OGR codes;
// 0 for the others.
std::int32_t ShapeTypeToGeometry(int shapeType);
