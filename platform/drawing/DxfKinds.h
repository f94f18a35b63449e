// The standard kinds of records that the reader builds, by DXF name.
#pragma once

#include <memory>
#include <string_view>
#include <vector>

namespace platform::drawing {

class DbEntity;
class DbObject;
struct DxfTag;

// A new entity of a DXF entity name (the record's tags tell the kind of
// polyline and vertex), null for a kind the database lacks.
std::unique_ptr<DbEntity> CreateStandardEntity(std::string_view dxfName, const std::vector<DxfTag>& tags);
// A new object of the OBJECTS section, null for a kind the database lacks.
std::unique_ptr<DbObject> CreateStandardObject(std::string_view dxfName);

} // namespace platform::drawing
