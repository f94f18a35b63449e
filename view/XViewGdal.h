// What the drawing view asks of GDAL: the size of a calibrated raster image,
// read from the image. Served by the module libkst_view_gdal.so.
#pragma once

#include <string>

class XViewGdal {
public:
    virtual ~XViewGdal() = default;
    // False when GDAL cannot open the file as a raster.
    virtual bool ImageSize(const std::string& path, int& width, int& height) = 0;
};

// The module, opened on first use; null when it is missing, with error set to
// the French message.
XViewGdal* ViewGdal(std::string& error);
