// GIS values carried by drawing entities as extended data, for the DXF
// exchange in DWG mode: one registered application per field, named after
// it, holding one text, the value. The DXF import reads such data back into
// a field list and a value list.
#pragma once

#include "gis/XOgrExchange.h"
#include "platform/drawing/ObjectId.h"

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

class XShape;

namespace platform::drawing {
class Database;
class DbObject;
} // namespace platform::drawing

// (field name, value text) in the record's order.
using GisNamedValues = std::vector<std::pair<std::string, std::string>>;

// Writes the values onto the object of target, each under its trimmed field
// name; false at an empty name (the values before it stay written) or when
// the drawing refuses the data, which is shown as "\nError: %d - %s". A null
// target writes nothing and succeeds.
bool WriteGisXData(platform::drawing::Database& db, platform::drawing::ObjectId target,
                   const GisNamedValues& values, XGisExchangeServices& services);

// The record of a GIS object as extended data on target: its fields in the
// record's order, each with its text; false as above. An object without a
// record writes nothing and succeeds.
bool WriteXData(const XShape& shape, platform::drawing::Database& db, platform::drawing::ObjectId target,
                XGisExchangeServices& services);

// The values of an object whose extended data is made only of applications
// holding one text each; false (and nothing) for any other data.
bool ReadGisXData(const platform::drawing::DbObject& object, std::vector<std::string>& names,
                  std::vector<std::string>& values);

// The DXF file of a survey file: the path cut at the last dot of its file
// name, then ".dxf"; empty for an empty path.
std::filesystem::path DxfAttributesPath(const std::string& documentPath);

// Writes the database in the R12 (AC1009) form, through a temporary file
// renamed over the old one; false with the drawing's message shown when the
// file cannot be written.
bool WriteDxfR12(platform::drawing::Database& db, const std::filesystem::path& path,
                 XGisExchangeServices& services);
