// The module of the geodesy engine's GDAL calls (XGeodesyGdal).
#include "geodesy/GdalModules.h"
#include "geodesy/XGeodesyGdal.h"
#include "geodesy/gdal/GdalFolders.h"

#include <cpl_conv.h>
#include <cpl_error.h>
#include <cpl_vsi.h>
#include <gdal.h>
#include <gdal_frmts.h>
#include <ogr_spatialref.h>

#include <atomic>
#include <cstdio>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace {

// Puts GDAL behind the XGeodesyGdal interface: coordinate transforms between WGS 84 and an EPSG
// code, WKT text, and raster geoid grids read from bytes in memory. Transforms come from a cache
// that each thread keeps for itself, keyed by code and direction. A geoid passes through a
// temporary in-memory file; the caller judges its header before the rows are handed over one by
// one. The exported entry point sets the GDAL folders before it returns the one shared instance.
struct TransformDeleter {
    void operator()(OGRCoordinateTransformation* t) const { OGRCoordinateTransformation::DestroyCT(t); }
};
using TransformPtr = std::unique_ptr<OGRCoordinateTransformation, TransformDeleter>;

struct CacheEntry {
    TransformPtr transform; // null when the code could not be used
};

// The cache owns the result, so callers must neither delete it nor keep it beyond their thread.
// Failures are cached too: a refused code is reported once per thread and direction, then gives
// null at once.
OGRCoordinateTransformation* GetTransform(int code, bool toPlane) {
    thread_local std::map<std::pair<int, bool>, CacheEntry> cache;
    auto key = std::make_pair(code, toPlane);
    auto it = cache.find(key);
    if (it != cache.end()) return it->second.transform.get();
    CPLPushErrorHandler(CPLQuietErrorHandler);
    OGRSpatialReference wgs84, plane;
    TransformPtr t;
    if (wgs84.importFromEPSG(4326) == OGRERR_NONE && plane.importFromEPSG(code) == OGRERR_NONE) {
        // Without this, EPSG 4326 would expect latitude first; here x is longitude and y latitude,
        // in both directions.
        wgs84.SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
        plane.SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
        t.reset(toPlane ? OGRCreateCoordinateTransformation(&wgs84, &plane)
                        : OGRCreateCoordinateTransformation(&plane, &wgs84));
    }
    if (!t) std::fprintf(stderr, "geodesy: EPSG %d: %s\n", code, CPLGetLastErrorMsg());
    CPLPopErrorHandler();
    OGRCoordinateTransformation* raw = t.get();
    cache[key].transform = std::move(t);
    return raw;
}

class GeodesyGdalCalls final : public XGeodesyGdal {
public:
    bool HasTransform(int code, bool toPlane) override { return GetTransform(code, toPlane) != nullptr; }

    bool Transform(int code, bool toPlane, std::size_t n, double* x, double* y, double* z,
                   int* success) override {
        OGRCoordinateTransformation* t = GetTransform(code, toPlane);
        if (!t) return false;
        // Coordinates are overwritten in place. The true returned below only says that a transform
        // exists; the outcome of each point is in success.
        t->Transform(n, x, y, z, nullptr, success);
        return true;
    }

    bool EpsgWkt(int code, std::string& wkt) override {
        OGRSpatialReference srs;
        char* text = nullptr;
        // The user is told of a refused code by the caller, not by GDAL's
        // own line on the console (the handler stack is this thread's).
        CPLPushErrorHandler(CPLQuietErrorHandler);
        const bool imported = srs.importFromEPSG(code) == OGRERR_NONE;
        CPLPopErrorHandler();
        const bool ok = imported && srs.exportToPrettyWkt(&text) == OGRERR_NONE && text;
        if (ok) wkt = text;
        // The text is GDAL's allocation; it is still null when the import failed, which CPLFree
        // accepts.
        CPLFree(text);
        return ok;
    }

    bool ReadRasterGeoid(const std::string& bytes, bool gtx, XRasterGeoid& header,
                         const std::function<bool(const XRasterGeoid&, int, bool)>& accept,
                         const std::function<void(int, const float*)>& row) override {
        static std::once_flag registered;
        std::call_once(registered, [] {
            GDALRegister_GTiff();
            GDALRegister_GTX();
        });
        // The /vsimem names are shared by the whole process, so the counter keeps simultaneous
        // reads apart: a first GTX grid becomes /vsimem/kst-geoid-0.gtx.
        static std::atomic<unsigned> serial{0};
        // GDAL knows a GTX file by its extension only.
        const std::string vsi = "/vsimem/kst-geoid-" + std::to_string(serial++) + (gtx ? ".gtx" : ".tif");
        // FALSE leaves ownership with the caller: the file uses the string's own memory, so bytes
        // must stay unchanged until the unlink.
        VSILFILE* mem =
            VSIFileFromMemBuffer(vsi.c_str(), reinterpret_cast<GByte*>(const_cast<char*>(bytes.data())),
                                 vsi_l_offset(bytes.size()), FALSE);
        if (!mem) return false;
        VSIFCloseL(mem);
        struct Unlink {
            const std::string& name;
            ~Unlink() { VSIUnlink(name.c_str()); }
        } unlink{vsi};
        // Only the two grid formats: hostile bytes never reach another driver.
        const char* const drivers[] = {"GTX", "GTiff", nullptr};
        CPLPushErrorHandler(CPLQuietErrorHandler);
        GDALDatasetH ds =
            GDALOpenEx(vsi.c_str(), GDAL_OF_RASTER | GDAL_OF_READONLY, drivers, nullptr, nullptr);
        CPLPopErrorHandler();
        if (!ds) return false;
        // Declared after unlink, hence destroyed before it: the dataset is closed while its file
        // still exists, on every return path.
        struct Close {
            GDALDatasetH ds;
            ~Close() { GDALClose(ds); }
        } close{ds};
        header.columns = GDALGetRasterXSize(ds);
        header.rows = GDALGetRasterYSize(ds);
        if (GDALGetRasterCount(ds) < 1 || GDALGetGeoTransform(ds, header.geoTransform) != CE_None)
            return false;
        GDALRasterBandH band = GDALGetRasterBand(ds, 1);
        int hasNoData = 0;
        header.noData = GDALGetRasterNoDataValue(band, &hasNoData);
        header.hasNoData = hasNoData != 0;
        const char* compression = GDALGetMetadataItem(ds, "COMPRESSION", "IMAGE_STRUCTURE");
        // Asked before the line buffer is allocated, so the caller can refuse on size, sample
        // width (4 bytes for Float32) or compression.
        if (!accept(header, GDALGetDataTypeSizeBytes(GDALGetRasterDataType(band)),
                    compression && *compression))
            return false;
        std::vector<float> line(static_cast<size_t>(header.columns));
        for (int r = 0; r < header.rows; ++r) {
            if (GDALRasterIO(band, GF_Read, 0, r, header.columns, 1, line.data(), header.columns, 1,
                             GDT_Float32, 0, 0) != CE_None)
                return false;
            // The buffer is reused, so row must copy what it keeps. If row 5 fails to read, rows 0
            // to 4 have already been delivered.
            row(r, line.data());
        }
        return true;
    }
};

} // namespace

KST_GDAL_MODULE_EXPORT void* KstGdalModule(const char* gdalData, const char* projLib) {
    ConfigureGdalFolders(gdalData, projLib);
    static GeodesyGdalCalls module;
    // The pointer travels as void*, so the receiver must cast it back to exactly XGeodesyGdal*,
    // and never delete it.
    return static_cast<XGeodesyGdal*>(&module);
}
