// The geometry types of GIS tables: their OGR codes and their names as the
// dialogs list them, and the shapefile shape types they stand for
// (ShpTypeToWkbType goes the other way).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The name of an OGR geometry type as GDAL's headers spell the enumerator
// ("wkbLineString25D", "wkbMultiPolygonZM", "wkbNone"...), "NullShape" for
// 0 and "???" for a code that is no enumerator.
std::string GetShapeTypeName(std::int32_t geometry);
// The code of an exact name above; 0 for a text that is no type name.
std::int32_t GetShapeTypeFromName(std::string_view name);
inline std::int32_t GetShapeTypeCode(std::string_view name) { return GetShapeTypeFromName(name); }
// The shapefile shape type of an OGR geometry type: point, arc, polygon,
// multipoint and multipatch, their Z forms (2.5D or ZM) and M forms; 0 for
// any other type.
std::int32_t WkbTypeToShpType(std::int32_t geometry);
