// What the GIS exchange asks of GDAL: its drivers and version, the writing of
// a table into a data source and the reading of one, and the names GDAL gives
// field and geometry types. Served by the module libkst_gis_gdal.so
// (GisGdal() below).
#pragma once

#include "gis/XOgrExchange.h"

#include <cstddef>
#include <string>
#include <vector>

// How a reading went, for the messages the exchange shows.
struct SOgrReadOutcome {
    bool m_opened = false;     // GDAL opened the file
    bool m_complete = false;   // every layer was there to read
    std::string m_openFailure; // GDAL's first failure when it did not open it
    bool m_stopped = false;    // GDAL stopped before the end of a layer
    std::string m_stopLayer, m_stopReason;
    std::size_t m_stopRead = 0; // objects of that layer read before
    std::size_t m_total = 0;    // objects of every layer
};

class XGisGdal {
public:
    virtual ~XGisGdal() = default;
    virtual bool IsDriverAvailable(const std::string& driver) = 0;
    virtual bool IsVersionSupported() = 0;
    virtual SOgrExportResult Export(const XOgrFormat& format, const std::string& folder,
                                    const std::string& layerName, const SGisTable& table, int epsg,
                                    XGisExchangeServices& services) = 0;
    // Appends the file's layers as they were read.
    virtual SOgrReadOutcome Read(const std::string& path, std::vector<SOgrLayerRead>& layers) = 0;
    virtual std::string FieldTypeName(int type) = 0;
    virtual std::string FieldSubTypeName(int subType) = 0;
    virtual std::string GeometryTypeName(int type) = 0;
};

// The module, opened on first use; null when it is missing, with error set to
// the French message.
XGisGdal* GisGdal(std::string& error);
