// The look-ups that run at every sighting and the set-up guidance that runs
// at every keystroke of the station name, on a site of 100,000 observations
// from 200 stations: the forward sight of a traverse (names resolved through
// resumed set-ups), the sight at the same position, and the guidance of a
// new station sighted from the last one. Each stays well under 5 ms.
#include "compute/CStationVavo.h"
#include "document/CKestDoc.h"
#include "fieldbook/CVisee.h"
#include "fieldwork/CFieldWork.h"
#include "fieldwork/CStationSetup.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <random>

namespace {

constexpr int kObservations = 100000;
constexpr int kStations = 200;

struct Site {
    CKestDoc doc;
    CFieldWork work{doc};
    CVisee probe;
    Site() {
        std::mt19937 random(11);
        std::uniform_real_distribution<double> place(0, 5000), distance(5, 300);
        for (int s = 0; s < kStations; ++s) {
            auto station = std::make_unique<CStationVavo>(&doc);
            station->m_strNumSt = "S" + std::to_string(s + 1) + (s % 3 == 2 ? "R1" : "");
            station->m_dXst = place(random);
            station->m_dYst = place(random);
            doc.AddStation(station, -1, false);
        }
        for (int i = 0; i < kObservations; ++i) {
            auto v = std::make_unique<CVisee>();
            v->m_strStation = "S" + std::to_string(i % kStations + 1);
            v->m_strPoint = "P" + std::to_string(i + 1);
            v->m_dXpt = place(random);
            v->m_dYpt = place(random);
            v->m_dZpt = 100;
            v->m_dDh = distance(random);
            doc.m_arrVisees.Add(std::move(v));
        }
        // The next station, sighted from the last one: nothing matches before the end.
        probe.m_strStation = "S201";
        probe.m_dDh = 1000.0;
        probe.m_dXpt = -1, probe.m_dYpt = -1;
    }
};

// Kept to the end of the program: the document outlives every run.
Site& TheSite() {
    static Site* site = new Site;
    return *site;
}

void BM_FindForwardSight(benchmark::State& state) {
    Site& site = TheSite();
    for (auto _ : state)
        benchmark::DoNotOptimize(site.work.FindForwardSight(site.probe));
}
BENCHMARK(BM_FindForwardSight)->Unit(benchmark::kMillisecond);

void BM_FindSightAtSamePosition(benchmark::State& state) {
    Site& site = TheSite();
    site.work.m_bElevationView = true;
    for (auto _ : state)
        benchmark::DoNotOptimize(site.work.FindSightAtSamePosition(site.probe));
}
BENCHMARK(BM_FindSightAtSamePosition)->Unit(benchmark::kMillisecond);

void BM_RefreshStationGuidance(benchmark::State& state) {
    Site& site = TheSite();
    CStationVavo station(&site.doc);
    for (auto _ : state) {
        station.m_strNumSt = "P99999";
        station.m_nFlags = 0;
        benchmark::DoNotOptimize(RefreshStationGuidance(site.doc, station));
    }
}
BENCHMARK(BM_RefreshStationGuidance)->Unit(benchmark::kMillisecond);

} // namespace
