// A drawing readied for other programs at survey sizes: 100,000 polylines
// with arcs through the three clean-up passes, and 100,000 texts through a
// conversion format.
#include "bench/BenchAppServices.h"
#include "document/CKestDoc.h"
#include "document/XLayer.h"
#include "entities/XText.h"
#include "settings/XGeneralOptions.h"
#include "surfaces/editing/XConversionFormat.h"
#include "surfaces/entities/XPolyline.h"
#include "surfaces/entities/XVertex.h"
#include "surfaces/ui/DrawingCleanupCommands.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {

constexpr int kCount = 100000;

struct BenchApp : BenchAppServices {
    BenchApp() { confirmTexts = true; }
};

// Polylines of 6 vertices, the second edge a quarter circle of 5 m.
std::unique_ptr<CKestDoc> Polylines() {
    auto doc = std::make_unique<CKestDoc>();
    doc->OnNewDocument();
    XLayer* layer = doc->AddLayer("LIGNES");
    for (int i = 0; i < kCount; ++i) {
        auto* p = new XPolyline();
        p->m_pDoc = doc.get();
        const double y = i * 20.0;
        for (int k = 0; k < 6; ++k) {
            auto v = std::make_unique<XVertex>(650000.0 + k * 5, 6860000.0 + y, 0);
            if (k == 1) v->m_bulge = 0.41421356;
            p->AddVertex(std::move(v));
        }
        p->UpdateExtents();
        layer->AddEntity(p, false, true);
    }
    return doc;
}

void BM_ModifyPolylines(benchmark::State& state) {
    BenchApp app;
    SetAppServices(&app);
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<CKestDoc> doc = Polylines();
        state.ResumeTiming();
        XModifyPolylinesOptions options;
        options.maxVertices = 8;
        ModifyPolylines(*doc, options);
        state.PauseTiming();
        if (doc->GetEntityList().GetCount() < kCount) state.SkipWithError("polylines missing");
        doc.reset();
        state.ResumeTiming();
    }
    SetAppServices(nullptr);
}
BENCHMARK(BM_ModifyPolylines)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ConvertTexts(benchmark::State& state) {
    BenchApp app;
    SetAppServices(&app);
    auto doc = std::make_unique<CKestDoc>();
    doc->OnNewDocument();
    XLayer* layer = doc->AddLayer("TEXTES");
    for (int i = 0; i < kCount; ++i) {
        auto* t = new XText();
        t->m_text = "Borne n°" + std::to_string(i) + " élevée";
        layer->AddEntity(t, false, true);
    }
    CConversionFormat format;
    format.MakeNew();
    format.table[0xE9] = 'e';
    format.table['e'] = 0xE9;
    for (auto _ : state) {
        const int changed = ConvertTexts(doc->GetEntityList().Items(), format);
        if (changed != kCount) state.SkipWithError("texts unchanged");
    }
    doc.reset();
    SetAppServices(nullptr);
}
BENCHMARK(BM_ConvertTexts)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
