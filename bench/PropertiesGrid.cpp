// Filling the properties grid for an alignment of 10,000 nodes (its "Sommet"
// list has one option per node), and one link edit on it; for a polyline of
// 100,000 vertices (one in ten an arc), its vertex in the middle; for a long
// profile of 10,000 cells, a cell near the end.
#include "codification/CCode.h"
#include "codification/objects/CCodeVertex.h"
#include "codification/objects/XAlignement.h"
#include "document/CKestDoc.h"
#include "fieldbook/CVisee.h"
#include "properties/CPropertiesGrid.h"
#include "surfaces/entities/XPolyline.h"
#include "surfaces/entities/XVertex.h"
#include "surfaces/profiles/XProfil.h"

#include <benchmark/benchmark.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace {

// Times how long the properties grid takes to fill, or to take one edit, for entities with very
// many nodes, vertices or cells. Each benchmark builds its document and large entity before the
// timed loop, hands the entity over with AddEntity and goes on through a raw pointer. The fill
// loops clear the grid before every fill, so no pass adds to the items of the one before. Each
// benchmark ends by clearing the grid while the document and its entity still exist.
struct LongAlignment {
    LongAlignment() {
        doc.OnNewDocument();
        doc.m_arrCodes.Add(std::make_unique<CCode>("BORD", CCode::kAlignment, &doc));
        auto made = std::make_unique<XAlignement>();
        made->m_strCodeName = "BORD";
        // Taken before the move, because made may not be used once AddEntity has received it.
        object = made.get();
        doc.AddEntity(std::move(made));
        for (int i = 0; i < 10000; ++i) {
            // The node gets a raw pointer to its sight, so the vector has to own the sights. When
            // the vector grows it moves only the unique_ptrs; the sights keep their addresses.
            sights.push_back(std::make_unique<CVisee>());
            sights.back()->m_strPoint = std::to_string(1000 + i);
            auto node = std::make_unique<CCodeVertex>(sights.back().get(), nullptr, i * 1.0, 0.0, 0.0, 1, 0,
                                                      std::array<std::int32_t, 6>{}, CCodeVertex::Distances{},
                                                      0.0, "");
            object->AddVertex(node, 1);
        }
    }
    CKestDoc doc;
    XAlignement* object = nullptr;
    std::vector<std::unique_ptr<CVisee>> sights;
};

void BM_FillAlignment(benchmark::State& state) {
    LongAlignment a;
    CPropertiesGrid grid;
    for (auto _ : state) {
        grid.Clear();
        grid.FillForEntity(a.object, 5000);
        benchmark::DoNotOptimize(grid.GetPropertyCount());
    }
    grid.Clear();
}
BENCHMARK(BM_FillAlignment)->Unit(benchmark::kMillisecond);

void BM_LinkEdit(benchmark::State& state) {
    LongAlignment a;
    CPropertiesGrid grid;
    grid.FillForEntity(a.object, 5000);
    XPropertyGridItem* link = grid.FindItemByData(2174);
    int n = 0;
    for (auto _ : state) {
        // n starts at 0, so the texts run "2 x", "1 x", "2 x" and so on: each edit brings a text
        // other than the one before it.
        link->OnEndEdit((n++ % 2) ? "1 x" : "2 x");
        benchmark::DoNotOptimize(a.object->GetVertexAt(5000)->m_nLiaison);
    }
    grid.Clear();
}
BENCHMARK(BM_LinkEdit)->Unit(benchmark::kMicrosecond);

void BM_FillPolyline(benchmark::State& state) {
    CKestDoc doc;
    doc.OnNewDocument();
    auto made = std::make_unique<XPolyline>();
    for (int i = 0; i < 100000; ++i) {
        auto vertex = std::make_unique<XVertex>(i * 1.0, (i % 2) * 0.5, 100.0 + i % 7);
        if (i % 10 == 0) vertex->m_bulge = 0.2;
        XPolyline::AddVertex(*made, std::move(vertex));
    }
    made->UpdateExtents();
    XPolyline* polyline = made.get();
    doc.AddEntity(std::move(made));
    CPropertiesGrid grid;
    for (auto _ : state) {
        grid.Clear();
        grid.FillForEntity(polyline, 50000);
        benchmark::DoNotOptimize(grid.GetPropertyCount());
    }
    grid.Clear();
}
BENCHMARK(BM_FillPolyline)->Unit(benchmark::kMillisecond);

void BM_FillProfil(benchmark::State& state) {
    CKestDoc doc;
    doc.OnNewDocument();
    auto made = std::make_unique<XProfil>();
    auto ground = std::make_unique<XPolyline>();
    // The inclusive bound makes 10,001 vertices, hence 10,000 cells between neighbours, and index
    // 9990 lies ten cells from the end.
    for (int i = 0; i <= 10000; ++i)
        XPolyline::AddVertex(*ground, std::make_unique<XVertex>(i * 2.0, 0.0, 100.0 + (i % 5) * 0.1));
    ground->UpdateExtents();
    XPolyline* axis = ground.get();
    CGeneratriceProfil& g = made->AddGeneratrice(std::move(ground), "TN");
    CLigneProfil& line = made->AddLigne(&g);
    const auto& vertices = axis->GetVertexList();
    // Pairs vertex 0 with 1, 1 with 2 and so on, stopping when the second of the pair would be
    // past the end. The list must not be empty, since the test already steps one beyond the first
    // element.
    for (auto it = vertices.begin(); std::next(it) != vertices.end(); ++it)
        line.AddCell(it->get(), std::next(it)->get());
    XProfil* profile = made.get();
    doc.AddEntity(std::move(made));
    CPropertiesGrid grid;
    for (auto _ : state) {
        grid.Clear();
        grid.FillForEntity(profile, 9990);
        benchmark::DoNotOptimize(grid.GetPropertyCount());
    }
    grid.Clear();
}
BENCHMARK(BM_FillProfil)->Unit(benchmark::kMillisecond);

} // namespace
