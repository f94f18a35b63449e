// The drawn long profile of an axis of 100,000 vertices with every row on
// (numbers, cumulated distances, slopes), and of one ten times smaller,
// whose time must be about a tenth: the chainages come from one walk of the
// axis and no step grows with the square of the size.
#include "surfaces/entities/XPolyline.h"
#include "surfaces/profiles/XProfilDrawing.h"
#include "tests/entities/EntityFixture.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

namespace {

void DrawLongProfile(benchmark::State& state) {
    kst::test::FakeDocument doc(false);
    doc.AddStyle("STANDARD", 2.5);
    XPolyline axis;
    axis.m_pDoc = &doc;
    const int vertices = static_cast<int>(state.range(0));
    for (int i = 0; i < vertices; ++i)
        axis.AddVertex(std::make_unique<XVertex>(i * 2.0, std::sin(i * 0.01) * 20, 100 + std::sin(i * 0.05)));
    axis.UpdateExtents();
    XProfilDrawingParams params;
    params.echelleX = 500;
    for (XEntityStyle*& style : params.styles)
        style = doc.styles[0].get();
    std::size_t entities = 0;
    for (auto _ : state) {
        const XProfilDrawing drawing = DrawProfilEnLong(ProfilPointsFromAxis(axis), params);
        entities = drawing.entities.size();
        benchmark::DoNotOptimize(entities);
    }
    state.counters["entities"] = static_cast<double>(entities);
}

} // namespace

BENCHMARK(DrawLongProfile)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
