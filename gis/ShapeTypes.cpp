#include "gis/ShapeTypes.h"

namespace {

struct TypeName {
    std::int32_t code;
    const char* name;
};
constexpr TypeName kTypes[] = {
    {0, "NullShape"},          {1, "wkbPoint"},        {2, "wkbLineString"},
    {3, "wkbPolygon"},         {4, "wkbMultiPoint"},   {3001, "wkbPointZM"},
    {3002, "wkbLineStringZM"}, {3003, "wkbPolygonZM"}, {3004, "wkbMultiPointZM"},
};

} // namespace

std::string GetShapeTypeName(std::int32_t geometry) {
    for (const TypeName& t : kTypes)
        if (t.code == geometry) return t.name;
    return {};
}

std::int32_t GetShapeTypeCode(std::string_view name) {
    for (const TypeName& t : kTypes)
        if (name == t.name) return t.code;
    return 0;
}
