// What the camera's capture asks of GDAL: a GIF file of a frame, which Qt 5
// does not write. Served by the module libkst_media_gdal.so.
#pragma once

#include <cstdint>
#include <string>

class XMediaGdal {
public:
    virtual ~XMediaGdal() = default;
    // The frame as three planes of w × h bytes (red, green, blue), reduced to
    // a 256-colour table by median cut and dithered onto it; false with
    // error set (when GDAL says why) on failure.
    virtual bool WriteGif(const std::uint8_t* const planes[3], int w, int h, const std::string& path,
                          std::string* error) = 0;
};

// The module, opened on first use; null when it is missing, with error set to
// the French message.
XMediaGdal* MediaGdal(std::string& error);
