// Polylines and surfaces through the drawing: a 100,000-vertex polyline and a
// 50,000-face surface written as their DWG-style objects, saved to DXF text
// and read back into polylines; and the shaded surface drawn at 1920 x 1080.
#include "bench/DrawIntoImage.h"
#include "platform/drawing/BlockTableRecord.h"
#include "platform/drawing/DxfReader.h"
#include "platform/drawing/DxfWriter.h"
#include "surfaces/entities/XPolyline.h"
#include "tests/entities/EntityFixture.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

// Two builders make the test shapes, a wavy line and a triangulated grid, and the benchmarks feed
// them to one of two paths. RoundTrip takes a builder as a plain function pointer and sends its
// polyline through the database, DXF text and back, with the building itself inside the timed
// loop. The drawing benchmark builds its surface once and hands the benchmark state on to
// DrawIntoImage.
std::unique_ptr<XPolyline> LongPolyline(XEntityDocument& doc) {
    auto p = std::make_unique<XPolyline>();
    p->m_pDoc = &doc;
    for (int i = 0; i < 100000; ++i) {
        auto v = std::make_unique<XVertex>(i * 0.5, std::sin(i * 0.01) * 50, 0);
        // One vertex in ten carries a bulge, so the round trip meets arcs as well as straight
        // edges.
        if (i % 10 == 0) v->m_bulge = 0.2;
        p->AddVertex(std::move(v));
    }
    p->UpdateExtents();
    return p;
}

// A grid of 159 x 159 points cut into 50,562 triangles over 1920 x 1080.
std::unique_ptr<XPolyline> Surface(XEntityDocument* doc) {
    auto p = std::make_unique<XPolyline>();
    p->m_pDoc = doc;
    // n counts points along a side, so there are 159 x 159 cells of two triangles, 50,562 faces.
    constexpr int n = 160;
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i)
            p->AddVertex(std::make_unique<XVertex>(i * 1920.0 / (n - 1), j * 1080.0 / (n - 1),
                                                   10 * std::sin(i * 0.1) * std::cos(j * 0.07)));
    // Plain pointers for access by index; the polyline keeps ownership, and neighbouring faces
    // share the same vertices.
    std::vector<XVertex*> v;
    for (const auto& vertex : p->GetVertexList())
        v.push_back(vertex.get());
    for (int j = 0; j + 1 < n; ++j)
        for (int i = 0; i + 1 < n; ++i) {
            // Vertices were added row by row, hence j * n + i: for i = 2, j = 1 the corners are
            // 162, 163, 322 and 323.
            XVertex* a = v[std::size_t(j * n + i)];
            XVertex* b = v[std::size_t(j * n + i + 1)];
            XVertex* c = v[std::size_t((j + 1) * n + i)];
            XVertex* d = v[std::size_t((j + 1) * n + i + 1)];
            // Both triangles share the diagonal a-d and turn the same way round.
            p->AddFace(std::make_unique<XMaille>(a, b, d))->m_edgeFlags = 7;
            p->AddFace(std::make_unique<XMaille>(a, d, c))->m_edgeFlags = 7;
        }
    p->UpdateExtents();
    return p;
}

void RoundTrip(benchmark::State& state, std::unique_ptr<XPolyline> (*make)(kst::test::FakeDocument&)) {
    std::int64_t vertices = 0;
    for (auto _ : state) {
        kst::test::FakeDocument doc(true);
        auto polyline = make(doc);
        polyline->m_pLayer = doc.layers[0].get();
        polyline->AddToDatabase();
        const std::string text = platform::drawing::DxfWriter::WriteToString(*doc.db);
        auto read = platform::drawing::DxfReader::ReadFromString(text);
        auto space = XEntity::GetCurrentSpaceId(read.get()).Open<platform::drawing::BlockTableRecord>();
        for (const auto& id : space->Entities()) {
            XPolyline back;
            back.ReadDwg(id);
            // Summed over all iterations, then divided by their number for the counter below.
            vertices += std::int64_t(back.GetVertexList().size());
        }
        benchmark::DoNotOptimize(vertices);
    }
    state.counters["vertices read"] = double(vertices) / double(state.iterations());
}

void PolylineThroughDxf(benchmark::State& state) {
    RoundTrip(state, [](kst::test::FakeDocument& doc) { return LongPolyline(doc); });
}

void SurfaceThroughDxf(benchmark::State& state) {
    RoundTrip(state, [](kst::test::FakeDocument& doc) { return Surface(&doc); });
}

void DrawShadedSurface(benchmark::State& state) {
    // Declared before the list so that it outlives the polyline pointing to it.
    kst::bench::Layer layer;
    std::vector<std::unique_ptr<XPolyline>> list;
    list.push_back(Surface(nullptr));
    list.back()->m_pLayer = &layer;
    list.back()->m_bShaded = 1;
    kst::bench::DrawIntoImage(state, list);
    state.counters["faces"] = double(list.back()->GetFaceList().size());
}

} // namespace

// A fixed count, as one pass already handles 100,000 vertices.
BENCHMARK(PolylineThroughDxf)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(SurfaceThroughDxf)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(DrawShadedSurface)->Unit(benchmark::kMillisecond);
