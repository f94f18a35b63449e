// The names of OGR geometry types and the shapefile types they stand for.
#include "entities/XShape.h"
#include "gis/ShapeTypes.h"

#include <ogr_core.h>

#include <gtest/gtest.h>

namespace {

TEST(ShapeTypes, NamesAreThoseOfTheEnumerators) {
    const std::pair<std::int32_t, const char*> cases[] = {
        {0, "NullShape"},
        {1001, "???"},
        {2002, "wkbLineStringM"},
        {3006, "wkbMultiPolygonZM"},
        {wkbLineString25D, "wkbLineString25D"},
        {wkbCircularStringZ, "wkbCircularStringZ"},
        {wkbTriangleZM, "wkbTriangleZM"},
        {wkbNone, "wkbNone"},
        {wkbLinearRing, "wkbLinearRing"},
        {wkbGeometryCollection25D, "wkbGeometryCollection25D"},
        {18, "???"},
    };
    for (const auto& [code, name] : cases) {
        EXPECT_EQ(GetShapeTypeName(code), name) << code;
        if (std::string(name) != "???") EXPECT_EQ(GetShapeTypeFromName(name), code) << name;
    }
    EXPECT_EQ(GetShapeTypeFromName("wkbpoint"), 0);
    EXPECT_EQ(GetShapeTypeFromName("???"), 0);
}

TEST(ShapeTypes, ShapeTypesRoundTripThroughOgrTypes) {
    // Heights are recognised by the 25D codes: the 2.5D line string gives 13, while 1002, the ISO
    // code of a line string with Z, gives 0.
    EXPECT_EQ(WkbTypeToShpType(wkbLineString25D), 13);
    EXPECT_EQ(WkbTypeToShpType(wkbMultiLineString25D), 0);
    EXPECT_EQ(WkbTypeToShpType(wkbMultiLineString), 31);
    EXPECT_EQ(WkbTypeToShpType(wkbMultiPoint25D), 18);
    EXPECT_EQ(WkbTypeToShpType(1002), 0);
    // The round trip starts from the shapefile side because several OGR types fall on 0 and could
    // not be told apart on the way back.
    for (std::int32_t shp : {1, 3, 5, 8, 11, 13, 15, 18, 21, 23, 25, 28, 31})
        EXPECT_EQ(WkbTypeToShpType(ShpTypeToWkbType(shp)), shp) << shp;
    EXPECT_EQ(ShpTypeToWkbType(2), 0);
}

} // namespace
