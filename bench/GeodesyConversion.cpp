// 1,000,000 points from WGS84 into plane systems: the program's own chain
// against PROJ, through GDAL/OGR and through PROJ's own interface (the whole
// arrays at once, and one point a call), in one run. Lambert 93
// and CC46 have a null datum shift; the RGAF09 system of Martinique carries a
// seven-parameter shift (RRAF 1991 to RGAF09, EPSG 5494), which PROJ does not
// apply from WGS84 itself (it takes RGAF09 as WGS84 there).
#include "geodesy/CAssociationEllipseProjection.h"
#include "geodesy/CTableParametresProjection.h"
#include "geodesy/EpsgConversion.h"

#include <benchmark/benchmark.h>
#include <proj.h>

#include <algorithm>
#include <map>
#include <numbers>
#include <random>
#include <vector>

namespace {
// Times the same million pseudo-random points per area through each route, forward from WGS84 and,
// for two of the routes, back again. The points are kept in radians, as the program's own chain
// and the Epsg functions take them; DegreePoints turns them into degrees for the direct PROJ
// calls. All preparation happens before the timed loop, apart from refilling the buffers that a
// conversion overwrites. Each benchmark reports points as its items, so the rates compare
// directly.
constexpr double kDeg = std::numbers::pi / 180.0;
constexpr size_t kPoints = 1000000;

// Bounds in degrees; Points turns them into radians.
struct Area {
    double lonMin, lonMax, latMin, latMax;
};
constexpr Area kFrance{-5.0, 9.5, 41.3, 51.1};
constexpr Area kCc46{-5.0, 9.5, 45.0, 47.0};
constexpr Area kMartinique{-61.3, -60.724, 14.298, 15.0};

// The cache is keyed by the address of the area, not its bounds, so an area must be a lasting
// constant such as kFrance: a temporary could leave its address to another area, which would then
// get the wrong points. The fixed seed gives the same points in every run, and a std::map keeps
// the returned reference valid when other areas are added.
const std::vector<XCoord>& Points(const Area& area) {
    static std::map<const Area*, std::vector<XCoord>> cache;
    auto& points = cache[&area];
    if (points.empty()) {
        std::mt19937 rng(42);
        std::uniform_real_distribution<double> lon(area.lonMin, area.lonMax), lat(area.latMin, area.latMax),
            h(0, 3000);
        points.resize(kPoints);
        for (auto& q : points)
            q = XCoord(lon(rng) * kDeg, lat(rng) * kDeg, h(rng));
    }
    return points;
}

// A system of the built-in table on its own chain, with its ellipsoid's transformation.
CAssociationEllipseProjection OwnSystem(const char* name) {
    CTableParametresProjection table;
    table.GenerateBuiltin(kRegionFrance | kRegionAntilles);
    // Taken as a copy because the table is local and goes when the function returns; at() throws
    // if the index found for the name is outside the list.
    CAssociationEllipseProjection s = table.m_Systemes.at(size_t(table.FindSysteme(name)));
    // The transformation is looked up by the name of the ellipsoid, not of the system, so it can
    // only be fetched once the system is known.
    s.m_Transformation = *table.FindTransformation(s.m_Ellipse.m_strNom);
    s.m_strEPSG.clear();
    return s;
}

void OwnChain(benchmark::State& state, const char* name, const Area* area) {
    CAssociationEllipseProjection s = OwnSystem(name);
    const std::vector<XCoord>& points = Points(*area);
    std::vector<XCoord> work = points; // allocated and touched before the timing
    for (auto _ : state) {
        // The conversion writes its results over its input, so every pass has to start from the
        // geographic points again; without this copy the second pass would convert plane
        // coordinates. The copy is part of the measured time.
        std::copy(points.begin(), points.end(), work.begin());
        benchmark::DoNotOptimize(s.GeographiqueWGS84ToPlanaire(work));
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(kPoints));
}

void OwnChainInverse(benchmark::State& state, const char* name, const Area* area) {
    CAssociationEllipseProjection s = OwnSystem(name);
    std::vector<XCoord> plane = Points(*area);
    // The input of the inverse is made once by the forward conversion, outside the timing, so both
    // directions work on the same places.
    s.GeographiqueWGS84ToPlanaire(plane);
    std::vector<XCoord> work = plane;
    for (auto _ : state) {
        std::copy(plane.begin(), plane.end(), work.begin());
        benchmark::DoNotOptimize(s.PlanaireToGeographiqueWGS84(work));
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(kPoints));
}

void ProjThroughGdal(benchmark::State& state, int code, const Area* area) {
    InitGeodesyGdal();
    const std::vector<XCoord>& points = Points(*area);
    std::vector<double> x(kPoints), y(kPoints);
    std::vector<std::uint8_t> ok(kPoints);
    for (auto _ : state) {
        // The points are split into separate x and y arrays inside the timed loop, because this
        // interface takes arrays and overwrites them. Heights are not passed, so this route
        // converts two coordinates where the own chain is given three.
        for (size_t i = 0; i < kPoints; ++i) {
            x[i] = points[i].x;
            y[i] = points[i].y;
        }
        benchmark::DoNotOptimize(EpsgGeographicToPlane(code, kPoints, x.data(), y.data(), ok.data()));
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(kPoints));
}

void ProjThroughGdalInverse(benchmark::State& state, int code, const Area* area) {
    InitGeodesyGdal();
    const std::vector<XCoord>& points = Points(*area);
    std::vector<double> px(kPoints), py(kPoints), x(kPoints), y(kPoints);
    std::vector<std::uint8_t> ok(kPoints);
    // px and py keep the plane coordinates untouched for the whole run; x and y are the working
    // copies that each pass refills and converts.
    for (size_t i = 0; i < kPoints; ++i) {
        px[i] = points[i].x;
        py[i] = points[i].y;
    }
    EpsgGeographicToPlane(code, kPoints, px.data(), py.data(), ok.data());
    for (auto _ : state) {
        std::copy(px.begin(), px.end(), x.begin());
        std::copy(py.begin(), py.end(), y.begin());
        benchmark::DoNotOptimize(EpsgPlaneToGeographic(code, kPoints, x.data(), y.data(), ok.data()));
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(kPoints));
}
// PROJ's transformation from WGS84, longitude and latitude in degrees first.
struct ProjTransformation {
    // EPSG:4326 puts latitude first by definition, and the normalised transformation swaps it to
    // longitude first. proj_normalize_for_visualization returns a new object, so raw is destroyed
    // here and only pj is kept. If either step fails pj stays null, which callers must test before
    // use.
    explicit ProjTransformation(const char* target) {
        context = proj_context_create();
        PJ* raw = proj_create_crs_to_crs(context, "EPSG:4326", target, nullptr);
        if (raw) {
            pj = proj_normalize_for_visualization(context, raw);
            proj_destroy(raw);
        }
    }
    ~ProjTransformation() {
        // The transformation goes before the context it was created in.
        proj_destroy(pj);
        proj_context_destroy(context);
    }
    PJ_CONTEXT* context = nullptr;
    PJ* pj = nullptr;
};

// Undoes the radians of Points: a longitude of 9.5 degrees is held there as about 0.1658 and comes
// back as 9.5. Built before the timing, so the division is not measured.
struct DegreePoints {
    explicit DegreePoints(const Area& area) {
        for (const XCoord& q : Points(area)) {
            lon.push_back(q.x / kDeg);
            lat.push_back(q.y / kDeg);
            h.push_back(q.z);
        }
    }
    std::vector<double> lon, lat, h;
};

void ProjArrays(benchmark::State& state, const char* target, const Area* area) {
    ProjTransformation t(target);
    if (!t.pj) return state.SkipWithError("PROJ cannot make the transformation");
    const DegreePoints in(*area);
    std::vector<double> x(kPoints), y(kPoints), z(kPoints);
    for (auto _ : state) {
        std::copy(in.lon.begin(), in.lon.end(), x.begin());
        std::copy(in.lat.begin(), in.lat.end(), y.begin());
        std::copy(in.h.begin(), in.h.end(), z.begin());
        // Each array is given with its stride in bytes and its count; the null time array with
        // count 0 means that no time is supplied. The results replace x, y and z, hence the three
        // copies before it.
        benchmark::DoNotOptimize(proj_trans_generic(t.pj, PJ_FWD, x.data(), sizeof(double), kPoints, y.data(),
                                                    sizeof(double), kPoints, z.data(), sizeof(double),
                                                    kPoints, nullptr, 0, 0));
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(kPoints));
}

void ProjPointByPoint(benchmark::State& state, const char* target, const Area* area) {
    ProjTransformation t(target);
    if (!t.pj) return state.SkipWithError("PROJ cannot make the transformation");
    const DegreePoints in(*area);
    std::vector<PJ_COORD> out(kPoints);
    for (auto _ : state) {
        // The results go to an array of their own, so the input survives and needs no copy; the
        // cost of one call per point is what sets this apart from ProjArrays.
        for (size_t i = 0; i < kPoints; ++i)
            out[i] = proj_trans(t.pj, PJ_FWD, proj_coord(in.lon[i], in.lat[i], in.h[i], 0));
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(kPoints));
}
} // namespace

// The areas are passed by address, which is also the key of the point cache, so all the Lambert 93
// cases share one set of points.
BENCHMARK_CAPTURE(ProjArrays, Lambert93, "EPSG:2154", &kFrance)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK_CAPTURE(ProjPointByPoint, Lambert93, "EPSG:2154", &kFrance)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);
BENCHMARK_CAPTURE(OwnChain, Lambert93, "RGF93 - Lambert 93", &kFrance)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);
BENCHMARK_CAPTURE(ProjThroughGdal, Lambert93, 2154, &kFrance)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK_CAPTURE(OwnChain, CC46, "RGF93 - CC46", &kCc46)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK_CAPTURE(ProjThroughGdal, CC46, 3946, &kCc46)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK_CAPTURE(OwnChain, Rgaf09Martinique, "RGAF09 - MARTINIQUE", &kMartinique)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);
BENCHMARK_CAPTURE(OwnChainInverse, Lambert93, "RGF93 - Lambert 93", &kFrance)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);
BENCHMARK_CAPTURE(ProjThroughGdalInverse, Lambert93, 2154, &kFrance)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);
BENCHMARK_CAPTURE(OwnChainInverse, Rgaf09Martinique, "RGAF09 - MARTINIQUE", &kMartinique)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);
