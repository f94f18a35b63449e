// What the geodesy engine asks of PROJ alone: the coordinate operations of
// EPSG codes to and from WGS84, built as GDAL's spatial references build
// them, so that converting points loads PROJ without GDAL. Served by the
// module libkst_geodesy_proj.so (GeodesyProj() below).
#pragma once

#include <cstddef>
#include <string>

class XGeodesyProj {
public:
    virtual ~XGeodesyProj() = default;
    // Whether the operation between WGS84 and the code can be made, in that
    // direction (made once per thread and kept).
    virtual bool HasTransform(int code, bool toPlane) = 0;
    // Longitudes and latitudes in degrees, longitude first; z in and out
    // (the ellipsoidal height of the datum shift). success receives 1 or 0 a
    // point; false when the operation cannot be made.
    virtual bool Transform(int code, bool toPlane, std::size_t n, double* x, double* y, double* z,
                           int* success) = 0;
};

// The module, opened on first use; null when it is missing, with error set to
// the French message.
XGeodesyProj* GeodesyProj(std::string& error);
