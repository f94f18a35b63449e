// The cuts of parcels and surfaces at survey scale: half of a parcel of
// 10,000 vertices cut off by a parallel line; two surfaces of about 100,000
// faces each crossed with one another; and a surface of 100,000 faces in
// 1,000 separate pieces split into them.
#include "surfaces/editing/XAreaDivision.h"
#include "surfaces/entities/XPolyline.h"
#include "surfaces/terrain/XSurfaceCuts.h"
#include "surfaces/terrain/XSurfaceMesh.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

// Each benchmark builds its own geometry and shares nothing with the others. Parcel() makes a
// closed outline whose radius swings between 95 and 105 in seven lobes, and AddGrid() adds a
// triangulated grid to a surface, which may already hold others. The division and the crossing
// build their input once and use it again in every pass, whereas the split gets a new surface each
// time, made and freed with the timer stopped.
std::unique_ptr<XPolyline> Parcel(int vertices) {
    auto p = std::make_unique<XPolyline>();
    for (int i = 0; i < vertices; ++i) {
        const double a = 2 * M_PI * i / vertices;
        const double r = 100 + 5 * std::sin(7 * a);
        p->AddVertex(std::make_unique<XVertex>(r * std::cos(a), r * std::sin(a), 0));
    }
    p->SetClosed(true);
    p->UpdateExtents();
    return p;
}

// n x m cells of 1 m from (x0, y0), two faces each, heights from f.
template <class F> void AddGrid(XPolyline& s, int n, int m, double x0, double y0, F&& f) {
    // Borrowed pointers, row by row, to vertices the surface owns. With n = 10 a row has 11 of
    // them, so at(2, 1) is v[13].
    std::vector<XVertex*> v;
    for (int j = 0; j <= m; ++j)
        for (int i = 0; i <= n; ++i) {
            auto vertex = std::make_unique<XVertex>(x0 + i, y0 + j, f(x0 + i, y0 + j));
            v.push_back(vertex.get());
            s.AddVertex(std::move(vertex));
        }
    auto at = [&](int i, int j) { return v[j * (n + 1) + i]; };
    for (int j = 0; j < m; ++j)
        for (int i = 0; i < n; ++i) {
            // The two faces share the diagonal from (i, j) to (i + 1, j + 1), and both turn
            // counter-clockwise.
            AddMaille(s, at(i, j), at(i + 1, j), at(i + 1, j + 1));
            AddMaille(s, at(i, j), at(i + 1, j + 1), at(i, j + 1));
        }
}

void BM_DivideParcel(benchmark::State& state) {
    auto parcel = Parcel(10000);
    const double half = parcel->ComputeSurface() / 2;
    for (auto _ : state) {
        std::unique_ptr<XPolyline> rest;
        // The angle is a quarter turn plus one vertex step: 90 + 360 / 10,000 = 90.036 degrees.
        auto piece =
            DivideByParallelLine(*parcel, parcel->FirstVertex(), half, M_PI / 2 + 2 * M_PI / 10000, rest);
        if (!piece) state.SkipWithError("no parcel");
        benchmark::DoNotOptimize(piece);
    }
}
BENCHMARK(BM_DivideParcel)->Unit(benchmark::kMillisecond);

void BM_IntersectMeshes(benchmark::State& state) {
    XPolyline a, b;
    // 224 x 224 cells of two faces make 100,352 faces.
    AddGrid(a, 224, 224, 0, 0, [](double x, double y) { return 100 + 0.05 * x + std::sin(y * 0.1); });
    // The half-metre shift puts these vertices over the middle of the first grid's cells, so no
    // two vertices coincide in plan. The heights make the surfaces cross: at x = 224 the first
    // lies above 110, while this one stays below 108.
    AddGrid(b, 224, 224, 0.5, 0.5,
            [](double x, double y) { return 105 + std::sin(x * 0.07) * 3 - 0.02 * y; });
    state.counters["faces"] = static_cast<double>(a.GetFaceList().size());
    for (auto _ : state) {
        std::vector<std::unique_ptr<XPolyline>> lines;
        benchmark::DoNotOptimize(IntersectMeshes(a, b, lines));
        state.counters["lines"] = static_cast<double>(lines.size());
    }
}
BENCHMARK(BM_IntersectMeshes)->Unit(benchmark::kMillisecond);

void BM_SplitMeshComponents(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto s = std::make_unique<XPolyline>();
        // Each piece has 10 x 5 x 2 = 100 faces. They stand 40 to a row at 20 m steps, which
        // leaves gaps of 10 m and 15 m, so no two touch; k = 41 starts at (20, 20).
        for (int k = 0; k < 1000; ++k)
            AddGrid(*s, 10, 5, (k % 40) * 20.0, (k / 40) * 20.0,
                    [](double x, double y) { return 1 + x * 0.01 + y * 0.02; });
        state.ResumeTiming();
        std::vector<std::unique_ptr<XPolyline>> pieces;
        SplitMeshComponents(*s, pieces);
        // One is added for the piece that stays in s itself.
        state.counters["pieces"] = static_cast<double>(pieces.size() + 1);
        state.PauseTiming();
        pieces.clear();
        s.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SplitMeshComponents)->Unit(benchmark::kMillisecond);

} // namespace
