// The field types a GIS field is given in the field editor: the OGR type
// names of types 0 to 13, then the subtype names of subtypes 1 to 3, and
// the checks of a field being entered.
#pragma once

#include "settings/CShapeAttributeDesc.h"

#include <string>
#include <string_view>
#include <vector>

// The 17 entries of the type list, as GDAL names them ("Integer", ...,
// "Boolean", "Int16", "Float32").
std::vector<std::string> ShapeFieldTypeEntries();
// GDAL's name of a field's type: its subtype's when it has one.
std::string ShapeFieldTypeName(std::int32_t type, std::int32_t subType);
// GDAL's name of a geometry type ("Point", "3D Line String", ...).
std::string GisGeometryTypeName(std::int32_t type);
// The entry of a field: 13 + subtype for a subtype, else the type.
int ShapeFieldTypeEntry(std::int32_t type, std::int32_t subType);
// The type and subtype of an entry (none, -1, gives a string field), and
// the precision dropped for types other than real (2) and its list (3).
void ApplyShapeFieldTypeEntry(int entry, CShapeAttributeDesc& field);
// The French refusal of a field's name and width; empty when both are right.
std::string CheckShapeFieldEntry(std::string_view name, std::string_view width);
