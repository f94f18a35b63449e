// What the geodesy engine asks of GDAL: coordinate operations of EPSG codes,
// the definition of a code, and the reading of a raster geoid grid. Served by
// the module libkst_geodesy_gdal.so (GeodesyGdal() below).
#pragma once

#include <cstddef>
#include <functional>
#include <string>

struct XRasterGeoid {
    int columns = 0, rows = 0;
    double geoTransform[6] = {0, 1, 0, 0, 0, 1};
    bool hasNoData = false;
    double noData = 0;
};

class XGeodesyGdal {
public:
    virtual ~XGeodesyGdal() = default;
    // Whether the operation between WGS84 and the code can be made, in that
    // direction (made once per thread and kept).
    virtual bool HasTransform(int code, bool toPlane) = 0;
    // Longitudes and latitudes in degrees, in the order of GIS programs;
    // false when the operation cannot be made.
    virtual bool Transform(int code, bool toPlane, std::size_t n, double* x, double* y, double* z,
                           int* success) = 0;
    // The code's definition as GDAL writes it pretty; false for a code GDAL
    // refuses.
    virtual bool EpsgWkt(int code, std::string& wkt) = 0;
    // A GTX or GeoTIFF grid from its bytes, through those two drivers only:
    // the header, then, if accept agrees to it, each row of nodes from the
    // first in the file. False when the bytes are no such grid, a row cannot
    // be read or accept refused.
    virtual bool ReadRasterGeoid(
        const std::string& bytes, bool gtx, XRasterGeoid& header,
        const std::function<bool(const XRasterGeoid&, int dataTypeBytes, bool compressed)>& accept,
        const std::function<void(int row, const float* values)>& row) = 0;
};

// The module, opened on first use; null when it is missing, with error set to
// the French message.
XGeodesyGdal* GeodesyGdal(std::string& error);
