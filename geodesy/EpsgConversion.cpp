#include "geodesy/EpsgConversion.h"

#include "geodesy/CAssociationEllipseProjection.h"
#include "geodesy/GeodesyServices.h"
#include "geodesy/XMath.h"
#include "platform/text/Text.h"

#include <cpl_conv.h>
#include <cpl_error.h>
#include <ogr_spatialref.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <numbers>

namespace {
constexpr double kPi = std::numbers::pi;

struct TransformDeleter {
    void operator()(OGRCoordinateTransformation* t) const { OGRCoordinateTransformation::DestroyCT(t); }
};
using TransformPtr = std::unique_ptr<OGRCoordinateTransformation, TransformDeleter>;

struct CacheEntry {
    TransformPtr transform; // null when the code could not be used
};

OGRCoordinateTransformation* GetTransform(int code, bool toPlane) {
    InitGeodesyGdal();
    thread_local std::map<std::pair<int, bool>, CacheEntry> cache;
    auto key = std::make_pair(code, toPlane);
    auto it = cache.find(key);
    if (it != cache.end()) return it->second.transform.get();
    CPLPushErrorHandler(CPLQuietErrorHandler);
    OGRSpatialReference wgs84, plane;
    TransformPtr t;
    if (wgs84.importFromEPSG(4326) == OGRERR_NONE && plane.importFromEPSG(code) == OGRERR_NONE) {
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

void ReportInvalidCode(int code) {
    ReportGeodesyMessage(
        0, kGeoStyleInformation,
        platform::text::Format("EPSG %d non valide. Vérifier la base de données GDAL", code));
}

bool Run(int code, bool toPlane, std::size_t n, double* x, double* y, std::uint8_t* ok) {
    OGRCoordinateTransformation* t = GetTransform(code, toPlane);
    if (!t) {
        for (std::size_t i = 0; ok && i < n; ++i)
            ok[i] = 0;
        ReportInvalidCode(code);
        return false;
    }
    if (toPlane) {
        for (std::size_t i = 0; i < n; ++i) {
            x[i] = XMath::CadrerRadianEx(x[i]) * 180.0 / kPi;
            y[i] = XMath::CadrerRadianEx(y[i]) * 180.0 / kPi;
        }
    }
    bool all = true;
    constexpr std::size_t kChunk = 1 << 16;
    std::vector<int> success;
    for (std::size_t start = 0; start < n; start += kChunk) {
        const std::size_t m = std::min(kChunk, n - start);
        success.assign(m, 0);
        t->Transform(m, x + start, y + start, nullptr, nullptr, success.data());
        for (std::size_t i = 0; i < m; ++i) {
            const bool good = success[i] && std::isfinite(x[start + i]) && std::isfinite(y[start + i]);
            all = all && good;
            if (ok) ok[start + i] = good ? 1 : 0;
        }
    }
    if (!toPlane) {
        for (std::size_t i = 0; i < n; ++i) {
            x[i] *= kPi / 180.0;
            y[i] *= kPi / 180.0;
        }
    }
    if (!all) ReportInvalidCode(code);
    return all;
}

} // namespace

void InitGeodesyGdal() {
    static std::once_flag once;
    std::call_once(once, [] {
        const std::filesystem::path gdal = GetGdalPath();
        std::error_code ec;
        if (std::filesystem::is_directory(gdal / "data", ec))
            CPLSetConfigOption("GDAL_DATA", (gdal / "data").string().c_str());
        if (std::filesystem::is_directory(gdal / "proj", ec))
            CPLSetConfigOption("PROJ_LIB", (gdal / "proj").string().c_str());
    });
}

bool EpsgGeographicToPlane(int code, std::size_t n, double* x, double* y, std::uint8_t* ok) {
    return Run(code, true, n, x, y, ok);
}

bool EpsgPlaneToGeographic(int code, std::size_t n, double* x, double* y, std::uint8_t* ok) {
    return Run(code, false, n, x, y, ok);
}

bool GeographiqueToPlanaireEPSG(double lambda, double phi, double h, int code, const GrilleGeoide* geoid,
                                double& x, double& y, double& alt, XConversionInfo* info) {
    if (info) *info = XConversionInfo{.viaEpsg = true};
    const double lam = XMath::CadrerRadianEx(lambda), ph = XMath::CadrerRadianEx(phi);
    double px = lam, py = ph;
    if (!Run(code, true, 1, &px, &py, nullptr)) return false;
    x = px;
    y = py;
    alt = h - GeoidUndulation(geoid, lam, ph, info);
    return true;
}

bool PlanaireToGeographiqueEPSG(double x, double y, double alt, int code, const GrilleGeoide* geoid,
                                double& lambda, double& phi, double& h, XConversionInfo* info) {
    if (info) *info = XConversionInfo{.viaEpsg = true};
    double px = x, py = y;
    if (!Run(code, false, 1, &px, &py, nullptr)) return false;
    lambda = px;
    phi = py;
    h = alt + GeoidUndulation(geoid, lambda, phi, info);
    return true;
}
