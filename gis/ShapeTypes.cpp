/*
 * Maps OGR geometry codes to names and back through one table, and to shapefile shape types
 * through a separate switch. Names() builds the table at its first call and keeps it for the rest
 * of the run, and both lookups scan it from the front. A type added there is known in both
 * directions, but gets a shape type only if WkbTypeToShpType handles it as well.
 */
#include "gis/ShapeTypes.h"

#include <array>
#include <vector>

namespace {

// The flat types 1 to 17, in OGR's order; the Z (ISO), M and ZM forms add
// 1000, 2000 and 3000, and the 2.5D forms of the first seven set the top bit.
constexpr std::array<const char*, 17> kFlat = {
    "wkbPoint",         "wkbLineString",     "wkbPolygon",    "wkbMultiPoint",
    "wkbMultiLineString", "wkbMultiPolygon", "wkbGeometryCollection", "wkbCircularString",
    "wkbCompoundCurve", "wkbCurvePolygon",   "wkbMultiCurve", "wkbMultiSurface",
    "wkbCurve",         "wkbSurface",        "wkbPolyhedralSurface", "wkbTIN",
    "wkbTriangle",
};
// Negative as a signed 32-bit value, and so are the 2.5D codes made from it: k25D | 1 is
// -2147483647.
constexpr std::int32_t k25D = static_cast<std::int32_t>(0x80000000u);

struct TypeName {
    std::int32_t code;
    std::string name;
};

const std::vector<TypeName>& Names() {
    static const std::vector<TypeName> names = [] {
        std::vector<TypeName> list{{0, "NullShape"}};
        for (std::int32_t i = 1; i <= 17; ++i) list.push_back({i, kFlat[i - 1]});
        list.push_back({100, "wkbNone"});
        list.push_back({101, "wkbLinearRing"});
        // OGR has no ISO Z enumerators for the seven classic types: their
        // 2.5D forms stand for them.
        for (std::int32_t i = 8; i <= 17; ++i) list.push_back({1000 + i, std::string(kFlat[i - 1]) + "Z"});
        for (std::int32_t i = 1; i <= 17; ++i) list.push_back({2000 + i, std::string(kFlat[i - 1]) + "M"});
        for (std::int32_t i = 1; i <= 17; ++i) list.push_back({3000 + i, std::string(kFlat[i - 1]) + "ZM"});
        for (std::int32_t i = 1; i <= 7; ++i)
            list.push_back({static_cast<std::int32_t>(k25D | i), std::string(kFlat[i - 1]) + "25D"});
        return list;
    }();
    return names;
}

} // namespace

std::string GetShapeTypeName(std::int32_t geometry) {
    for (const TypeName& t : Names())
        if (t.code == geometry) return t.name;
    return "???";
}

std::int32_t GetShapeTypeFromName(std::string_view name) {
    for (const TypeName& t : Names())
        if (name == t.name) return t.code;
    // 0 is also the code of "NullShape", so the result alone doesn't tell an unknown text from
    // that name.
    return 0;
}

std::int32_t WkbTypeToShpType(std::int32_t geometry) {
    // ZM and 2.5D codes share their results: 3002 and k25D | 2 both give 13. An ISO Z code such as
    // 1002 matches neither and gives 0.
    switch (geometry) {
    case 1: return 1;
    case 2: return 3;
    case 3: return 5;
    case 4: return 8;
    case 5: return 31;
    case 2001: return 21;
    case 2002: return 23;
    case 2003: return 25;
    case 2004: return 28;
    case 3001: return 11;
    case 3002: return 13;
    case 3003: return 15;
    case 3004: return 18;
    default: break;
    }
    if (geometry == (k25D | 1)) return 11;
    if (geometry == (k25D | 2)) return 13;
    if (geometry == (k25D | 3)) return 15;
    if (geometry == (k25D | 4)) return 18;
    return 0;
}
