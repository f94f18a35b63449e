// The site's naming and sorting on a large field book: a free name past a
// long run of taken names, and the field book sorted by position.
#include "document/CKestDoc.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {

// 100,000 observations (the first 1,000 named P1..P1000, a run the free name
// has to pass) and 10,000 stations.
CKestDoc& LargeSite() {
    static CKestDoc* doc = [] {
        auto* d = new CKestDoc;
        for (int i = 0; i < 100000; ++i) {
            auto v = std::make_unique<CVisee>();
            v->m_strStation = "ST" + std::to_string(i / 10 + 1);
            v->m_strPoint = (i < 1000 ? "P" : "Q") + std::to_string(i + 1);
            v->m_dXpt = 600000.0 + (i * 7919 % 100000) * 0.01;
            v->m_dYpt = 6800000.0 + (i % 977);
            d->AddVisee(v, -1);
        }
        for (int i = 0; i < 10000; ++i) {
            d->InsertNewStation(i);
            d->m_arrStations[i]->m_strNumSt = "ST" + std::to_string(i + 1);
        }
        return d;
    }();
    return *doc;
}

void BM_NextFreePointNamePastATakenRun(benchmark::State& state) {
    CKestDoc& doc = LargeSite();
    for (auto _ : state) {
        std::string name = "P1";
        doc.GetNextFreePointName(name, false);
        benchmark::DoNotOptimize(name);
    }
}
BENCHMARK(BM_NextFreePointNamePastATakenRun)->Unit(benchmark::kMicrosecond);

void BM_SortViseesByXY(benchmark::State& state) {
    CKestDoc& doc = LargeSite();
    for (auto _ : state)
        benchmark::DoNotOptimize(doc.SortViseesByXY());
}
BENCHMARK(BM_SortViseesByXY)->Unit(benchmark::kMillisecond);

} // namespace
