// Observations from the drawing at survey sizes: 100,000 point entities
// numbered and raised by their nearest texts among 100,000, and the
// vertices of a 100,000-vertex polyline against 100,000 observations.
#include "bench/BenchAppServices.h"
#include "surfaces/ui/PointExtraction.h"
#include "document/CKestDoc.h"
#include "document/XLayer.h"
#include "entities/XPoint.h"
#include "entities/XText.h"
#include "settings/XGeneralOptions.h"
#include "surfaces/entities/XPolyline.h"
#include "surfaces/entities/XVertex.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {

// Times the two ways of making observations from drawn entities, on documents rebuilt for each
// iteration with the timer paused. Both take their positions from X and Y, which are pure
// functions of an index, so equal indices give exactly equal coordinates and the expected number
// of observations is known beforehand. Each benchmark compares its result with that number.
constexpr int kCount = 100000;

struct BenchApp : BenchAppServices {
    BenchApp() { confirmTexts = true; }
};

// A Lambert-93-sized scatter: x and y from two coprime strides.
double X(int i) {
    // The stride shares no factor with kCount, so indices 0 to 99,999 give distinct values 0.1
    // apart at the closest; X(1) is 650791.9. Indices kCount apart give the same value.
    return 650000.0 + static_cast<double>(i * 7919LL % kCount) * 0.1;
}
double Y(int i) {
    // The product needs 64 bits: 99,999 x 104,729 is about 1.05e10, beyond a 32-bit int.
    return 6860000.0 + static_cast<double>(i * 104729LL % kCount) * 0.1;
}

std::unique_ptr<CKestDoc> PointsAndTexts() {
    auto doc = std::make_unique<CKestDoc>();
    doc->OnNewDocument();
    XLayer* points = doc->AddLayer("PTS");
    XLayer* texts = doc->AddLayer("NUM");
    for (int i = 0; i < kCount; ++i) {
        auto* p = new XPoint();
        p->m_x = X(i), p->m_y = Y(i), p->m_z = 0;
        points->AddEntity(p, false, true);
        auto* t = new XText();
        // The text lies about 0.022 from its point, while the other texts are at least 0.08 away
        // in x, so the nearest text is the point's own.
        t->m_position[0] = X(i) + 0.02, t->m_position[1] = Y(i) - 0.01;
        t->m_text = std::to_string(1000 + i) + ",5";
        texts->AddEntity(t, false, true);
    }
    return doc;
}

void BM_PointsNumberedAndRaisedByNearestTexts(benchmark::State& state) {
    BenchApp app;
    SetAppServices(&app);
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<CKestDoc> doc = PointsAndTexts();
        XPointExtraction p;
        p.mode = XPointExtraction::kPoints;
        p.firstNumber = "1";
        p.numberByText = p.altitudeByText = true;
        // Number and altitude both come from the one text layer, whose first text is "1000,5".
        p.numberTextLayer = p.altitudeTextLayer = "NUM";
        p.layers.push_back(CObjectByLayer{doc->FindLayer("PTS"), nullptr, kCount});
        state.ResumeTiming();
        const XPointExtractionResult r = RunPointExtraction(*doc, p, false);
        state.PauseTiming();
        if (r.created.size() != static_cast<std::size_t>(kCount)) state.SkipWithError("points missing");
        doc.reset();
        state.ResumeTiming();
    }
    // app is local to this function, so the global pointer is cleared before it goes out of scope.
    SetAppServices(nullptr);
}
BENCHMARK(BM_PointsNumberedAndRaisedByNearestTexts)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_PolylineVerticesAgainstObservations(benchmark::State& state) {
    BenchApp app;
    SetAppServices(&app);
    for (auto _ : state) {
        state.PauseTiming();
        auto doc = std::make_unique<CKestDoc>();
        doc->OnNewDocument();
        // Every other vertex already carries a known observation.
        for (int i = 0; i < kCount; ++i) {
            auto v = std::make_unique<CVisee>();
            v->m_strPoint = "K" + std::to_string(i);
            // 2 * i passes kCount halfway, so K0 and K50000 share a position: the observations
            // cover the 50,000 even vertices twice and no odd one.
            v->m_dXpt = X(2 * i), v->m_dYpt = Y(2 * i);
            v->m_nFlags |= CVisee::kKnownXY;
            doc->AddVisee(v, -1);
        }
        auto* line = new XPolyline();
        for (int i = 0; i < kCount; ++i) {
            auto vertex = std::make_unique<XVertex>();
            vertex->m_x = X(i), vertex->m_y = Y(i), vertex->m_z = 10;
            XPolyline::AddVertex(*line, std::move(vertex));
        }
        doc->m_pCurLayer->AddEntity(line, false, true);
        const std::string first = "S1";
        state.ResumeTiming();
        doc->ExtractSommets(line, &first);
        state.PauseTiming();
        // The 100,000 observations put in, plus one new one for each of the 50,000 odd vertices.
        if (doc->GetViseeCount() != static_cast<std::size_t>(kCount + kCount / 2))
            state.SkipWithError("vertices missing");
        doc.reset();
        state.ResumeTiming();
    }
    SetAppServices(nullptr);
}
BENCHMARK(BM_PolylineVerticesAgainstObservations)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
