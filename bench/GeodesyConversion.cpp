// WGS84 to Lambert 93 on 1,000,000 points across France: the program's own
// chain against PROJ (through GDAL/OGR, arrays of points), in one run.
#include "geodesy/CAssociationEllipseProjection.h"
#include "geodesy/CTableParametresProjection.h"
#include "geodesy/EpsgConversion.h"

#include <benchmark/benchmark.h>

#include <numbers>
#include <random>
#include <vector>

namespace {
constexpr double kDeg = std::numbers::pi / 180.0;
constexpr size_t kPoints = 1000000;

const std::vector<XCoord>& Points() {
    static const std::vector<XCoord> points = [] {
        std::mt19937 rng(42);
        std::uniform_real_distribution<double> lon(-5.0, 9.5), lat(41.3, 51.1), h(0, 3000);
        std::vector<XCoord> p(kPoints);
        for (auto& q : p)
            q = XCoord(lon(rng) * kDeg, lat(rng) * kDeg, h(rng));
        return p;
    }();
    return points;
}

CAssociationEllipseProjection Lambert93() {
    CTableParametresProjection table;
    table.GenerateBuiltin(kRegionFrance);
    CAssociationEllipseProjection s = table.m_Systemes.at(size_t(table.FindSysteme("RGF93 - Lambert 93")));
    s.m_Transformation = *table.FindTransformation(s.m_Ellipse.m_strNom);
    return s;
}

void OwnChain(benchmark::State& state) {
    CAssociationEllipseProjection s = Lambert93();
    s.m_strEPSG.clear();
    std::vector<XCoord> work;
    for (auto _ : state) {
        work = Points();
        benchmark::DoNotOptimize(s.GeographiqueWGS84ToPlanaire(work));
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(kPoints));
}

void ProjThroughGdal(benchmark::State& state) {
    InitGeodesyGdal();
    std::vector<double> x(kPoints), y(kPoints);
    std::vector<std::uint8_t> ok(kPoints);
    for (auto _ : state) {
        for (size_t i = 0; i < kPoints; ++i) {
            x[i] = Points()[i].x;
            y[i] = Points()[i].y;
        }
        benchmark::DoNotOptimize(EpsgGeographicToPlane(2154, kPoints, x.data(), y.data(), ok.data()));
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(kPoints));
}
} // namespace

BENCHMARK(OwnChain)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(ProjThroughGdal)->Unit(benchmark::kMillisecond)->MinTime(2.0);
