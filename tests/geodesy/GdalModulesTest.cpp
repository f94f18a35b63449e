// The GDAL modules are opened on first use, from lib/kestrane beside the
// program or from the build's own folder for its programs.
#include "geodesy/GdalModules.h"
#include "geodesy/XGeodesyGdal.h"

#include <gtest/gtest.h>

#include <string>

TEST(GdalModules, TheBuildsModuleIsFoundAndAMissingOneIsSaidInFrench) {
    std::string error;
    XGeodesyGdal* gdal = GeodesyGdal(error);
    ASSERT_NE(gdal, nullptr) << error;
    EXPECT_TRUE(error.empty());
    EXPECT_EQ(GeodesyGdal(error), gdal); // opened once
    std::string wkt;
    EXPECT_TRUE(gdal->EpsgWkt(2154, wkt));
    EXPECT_NE(wkt.find("Lambert-93"), std::string::npos) << wkt;
    EXPECT_FALSE(gdal->EpsgWkt(999999, wkt));

    EXPECT_EQ(OpenGdalModule("libkst_absent_gdal.so", error), nullptr);
    EXPECT_EQ(error, "Le module « libkst_absent_gdal.so » est introuvable : réinstaller Kestrane.");
}
