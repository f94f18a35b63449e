#include "geodesy/EpsgConversion.h"

#include "geodesy/CAssociationEllipseProjection.h"
#include "geodesy/GeodesyServices.h"
#include "geodesy/XGeodesyProj.h"
#include "geodesy/XMath.h"
#include "platform/text/Text.h"

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

namespace {
constexpr double kPi = std::numbers::pi;

// The operations are PROJ's, made as GDAL makes them, in a module that loads
// PROJ alone; one operation of a code and a direction, for the functions
// below.
struct Operation {
    XGeodesyProj* gdal;
    int code;
    bool toPlane;
    void Transform(std::size_t n, double* x, double* y, double* z, int* success) const {
        gdal->Transform(code, toPlane, n, x, y, z, success);
    }
};

void ReportInvalidCode(int code) {
    ReportGeodesyMessage(
        0, kGeoStyleInformation,
        platform::text::Format("EPSG %d non valide. Vérifier la base de données GDAL", code));
}

// Plane coordinates (or longitudes and latitudes in degrees) closer than this
// after the round trip of the refinement need no second inverse.
constexpr double kSettled = 1e-9;

// One chunk from plane coordinates to degrees. The 2D operation of a datum
// with a shift keeps the height aside and reads it, in its inverse, as a
// height on the system's ellipsoid, whereas the forward operation reads it,
// rightly, on WGS84; between the two ellipsoids heights differ by tens of
// metres, which moves a point by about 24 um a metre for a Swiss one. One
// fixed-point step on the forward operation makes the result its exact
// inverse for WGS84 heights h.
void InverseChunk(const Operation& inverse, const Operation& forward, std::size_t m, double* x, double* y,
                  const double* h, int* success) {
    std::vector<double> tx(x, x + m), ty(y, y + m), z(h, h + m);
    inverse.Transform(m, x, y, z.data(), success);
    std::vector<double> fx(x, x + m), fy(y, y + m);
    std::vector<int> fs(m, 0);
    z.assign(h, h + m);
    forward.Transform(m, fx.data(), fy.data(), z.data(), fs.data());
    std::vector<std::size_t> again;
    std::vector<double> rx, ry, rz;
    for (std::size_t i = 0; i < m; ++i) {
        if (!success[i] || !fs[i] || !std::isfinite(fx[i]) || !std::isfinite(fy[i])) continue;
        const double dx = tx[i] - fx[i], dy = ty[i] - fy[i];
        if (std::fabs(dx) <= kSettled && std::fabs(dy) <= kSettled) continue;
        again.push_back(i);
        rx.push_back(tx[i] + dx);
        ry.push_back(ty[i] + dy);
        rz.push_back(h[i]);
    }
    if (again.empty()) return;
    std::vector<int> rs(again.size(), 0);
    inverse.Transform(again.size(), rx.data(), ry.data(), rz.data(), rs.data());
    for (std::size_t k = 0; k < again.size(); ++k) {
        if (!rs[k] || !std::isfinite(rx[k]) || !std::isfinite(ry[k])) continue; // the first answer stays
        x[again[k]] = rx[k];
        y[again[k]] = ry[k];
    }
}

// Whole points as the three arrays GDAL takes.
struct Columns {
    Columns(const XCoord* p, std::size_t n) : x(n), y(n), z(n) {
        for (std::size_t i = 0; i < n; ++i) {
            x[i] = p[i].x;
            y[i] = p[i].y;
            z[i] = p[i].z;
        }
    }
    std::vector<double> x, y, z;
};

// With report, a failure shows the message on the code.
bool Run(int code, bool toPlane, std::size_t n, double* x, double* y, const double* h, std::uint8_t* ok,
         bool report = true) {
    std::string missing;
    XGeodesyProj* gdal = GeodesyProj(missing);
    if (!gdal || !gdal->HasTransform(code, toPlane) || !gdal->HasTransform(code, true)) {
        for (std::size_t i = 0; ok && i < n; ++i)
            ok[i] = 0;
        if (report && !gdal)
            ReportGeodesyMessage(0, kGeoStyleStop, missing);
        else if (report)
            ReportInvalidCode(code);
        return false;
    }
    const Operation t{gdal, code, toPlane}, forward{gdal, code, true};
    if (toPlane) {
        for (std::size_t i = 0; i < n; ++i) {
            x[i] = XMath::CadrerRadianEx(x[i]) * 180.0 / kPi;
            y[i] = XMath::CadrerRadianEx(y[i]) * 180.0 / kPi;
        }
    }
    bool all = true;
    constexpr std::size_t kChunk = 1 << 16;
    std::vector<int> success;
    std::vector<double> z;
    for (std::size_t start = 0; start < n; start += kChunk) {
        const std::size_t m = std::min(kChunk, n - start);
        success.assign(m, 0);
        if (h)
            z.assign(h + start, h + start + m);
        else
            z.assign(m, 0.0);
        // The height goes in: the datum shift runs through geocentric
        // coordinates, where it counts.
        if (toPlane)
            t.Transform(m, x + start, y + start, z.data(), success.data());
        else
            InverseChunk(t, forward, m, x + start, y + start, z.data(), success.data());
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
    if (!all && report) ReportInvalidCode(code);
    return all;
}

} // namespace

void InitGeodesyGdal() {
    std::string missing;
    GeodesyProj(missing);
}

bool EpsgGeographicToPlane(int code, std::size_t n, double* x, double* y, std::uint8_t* ok, const double* h) {
    return Run(code, true, n, x, y, h, ok);
}

bool EpsgPlaneToGeographic(int code, std::size_t n, double* x, double* y, std::uint8_t* ok, const double* h) {
    return Run(code, false, n, x, y, h, ok);
}

bool EpsgPointsToPlane(int code, const GrilleGeoide* geoid, std::size_t n, XCoord* points, std::uint8_t* ok,
                       XConversionInfo* info) {
    Columns c(points, n);
    std::vector<std::uint8_t> good(n, 0);
    const bool all = Run(code, true, n, c.x.data(), c.y.data(), c.z.data(), good.data());
    for (std::size_t i = 0; i < n; ++i) {
        XConversionInfo in{.viaEpsg = true};
        if (good[i]) {
            const double undulation = GeoidUndulation(geoid, points[i].x, points[i].y, &in);
            points[i] = XCoord(c.x[i], c.y[i], points[i].z - undulation);
        }
        if (ok) ok[i] = good[i];
        if (info) info[i] = in;
    }
    return all;
}

bool EpsgPointsToGeographic(int code, const GrilleGeoide* geoid, std::size_t n, XCoord* points,
                            std::uint8_t* ok, XConversionInfo* info) {
    Columns c(points, n);
    std::vector<std::uint8_t> good(n, 0);
    XGeoidReportBatch batch; // the undulations of both passes below are said once
    if (geoid && geoid->m_bLoaded) {
        // The WGS84 height is the altitude plus the undulation at the point,
        // known once the point is: a first conversion finds where to read it
        // (a millimetre off at most, where the undulation hardly changes).
        std::vector<double> lam = c.x, phi = c.y;
        Run(code, false, n, lam.data(), phi.data(), c.z.data(), good.data(), false);
        for (std::size_t i = 0; i < n; ++i)
            if (good[i]) c.z[i] = points[i].z + GeoidUndulation(geoid, lam[i], phi[i], nullptr);
    }
    const bool all = Run(code, false, n, c.x.data(), c.y.data(), c.z.data(), good.data());
    for (std::size_t i = 0; i < n; ++i) {
        XConversionInfo in{.viaEpsg = true};
        if (good[i]) {
            const double undulation = GeoidUndulation(geoid, c.x[i], c.y[i], &in);
            points[i] = XCoord(c.x[i], c.y[i], points[i].z + undulation);
        }
        if (ok) ok[i] = good[i];
        if (info) info[i] = in;
    }
    return all;
}

namespace {
// One point through either conversion of whole points.
bool OnePoint(bool (*convert)(int, const GrilleGeoide*, std::size_t, XCoord*, std::uint8_t*,
                              XConversionInfo*),
              int code, const GrilleGeoide* geoid, double a, double b, double c, double& oa, double& ob,
              double& oc, XConversionInfo* info) {
    XCoord p(a, b, c);
    std::uint8_t ok = 0;
    XConversionInfo in;
    convert(code, geoid, 1, &p, &ok, &in);
    if (info) *info = in;
    if (!ok) return false;
    oa = p.x;
    ob = p.y;
    oc = p.z;
    return true;
}
} // namespace

bool GeographiqueToPlanaireEPSG(double lambda, double phi, double h, int code, const GrilleGeoide* geoid,
                                double& x, double& y, double& alt, XConversionInfo* info) {
    return OnePoint(EpsgPointsToPlane, code, geoid, lambda, phi, h, x, y, alt, info);
}

bool PlanaireToGeographiqueEPSG(double x, double y, double alt, int code, const GrilleGeoide* geoid,
                                double& lambda, double& phi, double& h, XConversionInfo* info) {
    return OnePoint(EpsgPointsToGeographic, code, geoid, x, y, alt, lambda, phi, h, info);
}
