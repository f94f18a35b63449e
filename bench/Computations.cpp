// 300 traverse and free-station records run over a field book of 1,000
// stations and 100,000 observations, and 300 records that set stations up
// from it; the mean of repeated points over a book of the same size.
#include "compute/CCalculVavo.h"
#include "compute/CStationDocument.h"
#include "compute/CStationVavo.h"
#include "fieldbook/CVisee.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdarg>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace {

// Runs survey computation records over a synthetic site held entirely in memory. The site
// implements the document interface the computations work through, answering from plain vectors
// and leaving drawing and messages without effect, so the timings cover the calculation alone. A
// builder lays out stations at known places, derives the observations from those places and adds
// the records; two benchmarks then swap in records of their own. Each benchmark builds its site
// before the clock starts and runs its passes on that same site, so later passes begin from what
// earlier ones left.
class Site : public CStationDocument {
public:
    std::vector<std::unique_ptr<CStationVavo>> stations;
    std::vector<std::unique_ptr<CVisee>> visees;
    std::vector<std::unique_ptr<CCalculVavo>> calculs;
    std::size_t GetStationCount() const override { return stations.size(); }
    CStationVavo* GetStationAt(std::size_t i) const override { return stations[i].get(); }
    std::size_t GetViseeCount() const override { return visees.size(); }
    CVisee* GetViseeAt(std::size_t i) const override { return visees[i].get(); }
    std::size_t GetCalculCount() const override { return calculs.size(); }
    CCalculVavo* GetCalculAt(std::size_t i) const override { return calculs[i].get(); }
    void UpdateDrawing(CStationVavo&) override {}
    // The survey document keeps its stations by name; so does this one.
    CStationVavo* FindStationByName(std::string_view name) const override {
        // The index is rebuilt only when its size differs from the station list, on the first
        // look-up after stations were added. Renaming a station, or swapping one for another,
        // keeps the count and would go unnoticed. Names must also be unique: emplace ignores a
        // duplicate, the sizes would then never match, and every look-up would rebuild the whole
        // map.
        if (byName.size() != stations.size()) {
            byName.clear();
            for (const auto& s : stations)
                byName.emplace(s->m_strNumSt, s.get());
        }
        const auto it = byName.find(std::string(name));
        return it == byName.end() ? nullptr : it->second;
    }
    mutable std::unordered_map<std::string, CStationVavo*> byName;
    Tolerances GetTolerances() const override { return {1, 1, 1, 1, 1, 1.5}; }
    int ShowViseeMessage(const std::string&, unsigned) const override { return 1; }
    int VPrintReport(int level, const char*, va_list) override { return level == 1 ? 1 : 1; }

    // Makes an error-free observation of a point whose true place is given. The reading is the
    // bearing from the station to that place less the station's orientation v0, brought back into
    // range by NormalizeGrades, and all three distances get the same plan distance. It copies only
    // the name and coordinates out of the station, so a temporary station will do.
    void Sight(const CStationVavo& from, const std::string& to, double x, double y, double v0) {
        visees.push_back(std::make_unique<CVisee>());
        CVisee& v = *visees.back();
        v.SetDocument(this);
        v.m_strStation = from.m_strNumSt;
        v.m_strPoint = to;
        double az = ComputeGisement(from.m_dXst, from.m_dYst, x, y) - v0;
        NormalizeGrades(az);
        v.m_dAz = az;
        v.m_dDsp = v.m_dDh = v.m_dDhc = std::hypot(x - from.m_dXst, y - from.m_dYst);
        v.m_dDz = 100;
        v.m_dXpt = x;
        v.m_dYpt = y;
    }
};

// 200 traverses of five stations (A, three unknown, B) and free stations
// sighting four known stations; detail points fill the book to 100,000.
std::unique_ptr<Site> Build() {
    auto site = std::make_unique<Site>();
    const int traverses = 150;
    std::vector<std::array<double, 2>> truth;
    for (int t = 0; t < traverses; ++t)
        for (int k = 0; k < 5; ++k) {
            // Station k of traverse t sits at index t * 5 + k, which the benchmarks below count
            // on. T2_3, for example, is at index 13, at x = 2300, y = 30, with orientation 30.
            site->stations.push_back(std::make_unique<CStationVavo>(site.get()));
            CStationVavo& s = *site->stations.back();
            s.m_strNumSt = "T" + std::to_string(t) + "_" + std::to_string(k);
            const double x = 1000.0 * t + 100.0 * k, y = 30.0 * (k % 2);
            // Kept apart from the stations so that the observations are derived from the true
            // places, whatever the stations' own fields hold later.
            truth.push_back({x, y});
            s.m_dXst = x;
            s.m_dYst = y;
            s.m_dV0 = 10.0 * k;
            // Only the two ends are marked as known; the three stations between them are left for
            // the computation to determine.
            s.m_nFlags = (k == 0 || k == 4) ? CStationVavo::kKnownXY | CStationVavo::kKnownV0 : 0;
        }
    // Fills up from 750 to 1,000 stations, so L0 to L249 take indexes 750 to 999. The loop further
    // down observes only the first 150; the other 100 are free for the set-up benchmark.
    for (int f = 0; site->stations.size() < 1000; ++f) {
        site->stations.push_back(std::make_unique<CStationVavo>(site.get()));
        CStationVavo& s = *site->stations.back();
        s.m_strNumSt = "L" + std::to_string(f);
        s.m_dXst = 1000.0 * (f % traverses) + 50.0;
        s.m_dYst = 80.0;
    }
    for (int t = 0; t < traverses; ++t)
        for (int k = 0; k < 5; ++k) {
            CStationVavo& s = *site->stations[t * 5 + k];
            // Each station sights the next one and the one before, except at the ends: four sights
            // forward and four back, 1,200 over the 150 traverses.
            if (k < 4)
                site->Sight(s, site->stations[t * 5 + k + 1]->m_strNumSt, truth[t * 5 + k + 1][0],
                            truth[t * 5 + k + 1][1], s.m_dV0);
            if (k > 0)
                site->Sight(s, site->stations[t * 5 + k - 1]->m_strNumSt, truth[t * 5 + k - 1][0],
                            truth[t * 5 + k - 1][1], s.m_dV0);
        }
    for (int f = 0; f < traverses; ++f) {
        CStationVavo& s = *site->stations[traverses * 5 + f];
        const double x = s.m_dXst, y = s.m_dYst;
        s.m_dXst = s.m_dYst = 0;
        CStationVavo truthStation(nullptr);
        truthStation.m_strNumSt = s.m_strNumSt;
        truthStation.m_dXst = x;
        truthStation.m_dYst = y;
        // A formula is a list of names with ! before, between and after them; the first free
        // station gives !L0!T0_0!T0_1!T0_3!T0_4!.
        std::string formula = "!" + s.m_strNumSt + "!";
        for (int k : {0, 1, 3, 4}) {
            const int i = (f % traverses) * 5 + k;
            site->Sight(truthStation, site->stations[i]->m_strNumSt, truth[i][0], truth[i][1], 25.0);
            formula += site->stations[i]->m_strNumSt + "!";
        }
        site->calculs.push_back(std::make_unique<CCalculVavo>(site.get()));
        site->calculs.back()->m_nType = 5;
        site->calculs.back()->m_wFlags = CCalculVavo::kPasDePointsDeDetail;
        site->calculs.back()->m_strFormule = formula;
    }
    for (int t = 0; t < traverses; ++t) {
        std::string formula = "!";
        for (int k = 0; k < 5; ++k)
            formula += site->stations[t * 5 + k]->m_strNumSt + "!";
        site->calculs.push_back(std::make_unique<CCalculVavo>(site.get()));
        site->calculs.back()->m_nType = 2;
        site->calculs.back()->m_wFlags = CCalculVavo::kCompensationAngulaire | CCalculVavo::kAltimetrie;
        site->calculs.back()->m_strFormule = formula;
    }
    int n = 0;
    // The 1,800 sights above leave 98,200 detail points to make. They are spread over the first
    // 750 stations only, the traverse ones, which still hold their true coordinates, and each has
    // a name of its own. Being added last, they sit at the end of the list, where the set-up
    // benchmark cuts.
    while (site->visees.size() < 100000) {
        const CStationVavo& s = *site->stations[static_cast<std::size_t>(n % 750)];
        site->Sight(s, "D" + std::to_string(n), s.m_dXst + 10 + n % 7, s.m_dYst + 5, s.m_dV0);
        ++n;
    }
    return site;
}

void BM_TraversesAndFreeStations(benchmark::State& state) {
    auto site = Build();
    // The number of passes is fixed at three below, so the library does not call the function
    // again to find a count, which would rebuild the site each time.
    for (auto _ : state) {
        const CalculRunOutcome outcome = ExecuteAllCalculs(*site);
        benchmark::DoNotOptimize(outcome);
        if (outcome.anyFailed) state.SkipWithError("a record failed");
    }
    state.counters["records"] = static_cast<double>(site->calculs.size());
}
BENCHMARK(BM_TraversesAndFreeStations)->Unit(benchmark::kMillisecond)->Iterations(3);

// The same traverses adjusted as least-squares batches instead, one record
// per traverse, over the same field book.
void BM_NetworkBatches(benchmark::State& state) {
    auto site = Build();
    // Drops the 300 records of the builder and keeps its stations and observations. The 150 and
    // the 5 in the loop repeat the builder's layout and must follow it.
    site->calculs.clear();
    for (int t = 0; t < 150; ++t) {
        std::string formula = "!";
        for (int k = 0; k < 5; ++k)
            formula += site->stations[static_cast<std::size_t>(t * 5 + k)]->m_strNumSt + "!";
        site->calculs.push_back(std::make_unique<CCalculVavo>(site.get()));
        site->calculs.back()->m_nType = 11;
        site->calculs.back()->m_wFlags = CCalculVavo::kPasDePointsDeDetail | CCalculVavo::kAltimetrie;
        site->calculs.back()->m_strFormule = formula;
    }
    for (auto _ : state) {
        const CalculRunOutcome outcome = ExecuteAllCalculs(*site);
        benchmark::DoNotOptimize(outcome);
        if (outcome.anyFailed) state.SkipWithError("a record failed");
    }
    state.counters["records"] = static_cast<double>(site->calculs.size());
}
BENCHMARK(BM_NetworkBatches)->Unit(benchmark::kMillisecond)->Iterations(1);

// 300 records that set stations up from the same field book, 60 of each
// kind: open traverses with heights over the first three stations of a
// traverse, their orientations updated, their sightings recomputed, a
// station resumed on each traverse's start, and a station aligned on each
// traverse's base. The sightings they need replace as many detail points.
void BM_StationSetUps(benchmark::State& state) {
    auto site = Build();
    site->calculs.clear();
    const int count = 60;
    auto T = [&](int t, int k) -> CStationVavo& {
        return *site->stations[static_cast<std::size_t>(t * 5 + k)];
    };
    auto L = [&](int f) -> CStationVavo& { return *site->stations[static_cast<std::size_t>(750 + f)]; };
    // Takes the last 180 detail points off the end; the loop below adds three sights for each of
    // 60 traverses, so the book is back at exactly 100,000 observations.
    site->visees.resize(site->visees.size() - 3 * count);
    for (int t = 0; t < count; ++t) {
        // The resumed set-up stands on T t_0, oriented 33 gon, and sights T t_1.
        CStationVavo at(nullptr);
        // L150 to L209 serve here and L210 to L249 for the aligned stations, which keeps both
        // clear of the free stations the builder observed.
        at.m_strNumSt = L(150 + t).m_strNumSt;
        at.m_dXst = T(t, 0).m_dXst;
        at.m_dYst = T(t, 0).m_dYst;
        site->Sight(at, T(t, 1).m_strNumSt, T(t, 1).m_dXst, T(t, 1).m_dYst, 33.0);
        // The base T t_0 - T t_4 and a station 250 m along it.
        site->Sight(T(t, 0), T(t, 4).m_strNumSt, T(t, 4).m_dXst, T(t, 4).m_dYst, T(t, 0).m_dV0);
        // Both ends of the base have y = 0 and lie 400 apart, so 0.625 of the way is 250 further
        // along: on traverse 3, from 3000 to 3400, the point is at 3250.
        const double x = T(t, 0).m_dXst + 0.625 * (T(t, 4).m_dXst - T(t, 0).m_dXst);
        // Only 40 stations remain for 60 traverses, so from t = 40 the names come round again:
        // L210 is sighted from T0_0 and from T40_0.
        site->Sight(T(t, 0), L(210 + t % 40).m_strNumSt, x, T(t, 0).m_dYst, T(t, 0).m_dV0);
    }
    auto add = [&](int type, std::uint16_t flags, const std::string& formula) {
        site->calculs.push_back(std::make_unique<CCalculVavo>(site.get()));
        site->calculs.back()->m_nType = static_cast<std::int16_t>(type);
        site->calculs.back()->m_wFlags = flags;
        site->calculs.back()->m_strFormule = formula;
    };
    auto list = [](std::initializer_list<const CStationVavo*> stations) {
        std::string formula = "!";
        for (const CStationVavo* s : stations)
            formula += s->m_strNumSt + "!";
        return formula;
    };
    // Five records per traverse, in the order given above the function. For t = 0 the last two
    // formulas are !L150!T0_0!T0_1! and !T0_0!T0_4!L210!.
    for (int t = 0; t < count; ++t) {
        add(4, CCalculVavo::kAltimetrie, list({&T(t, 0), &T(t, 1), &T(t, 2)}));
        add(12, 0, list({&T(t, 1), &T(t, 2)}));
        add(0, 0, list({&T(t, 0), &T(t, 1)}));
        add(7, 0, list({&L(150 + t), &T(t, 0), &T(t, 1)}));
        add(6, 0, list({&T(t, 0), &T(t, 4), &L(210 + t % 40)}));
    }
    for (auto _ : state) {
        const CalculRunOutcome outcome = ExecuteAllCalculs(*site);
        benchmark::DoNotOptimize(outcome);
        if (outcome.anyFailed) state.SkipWithError("a record failed");
    }
    state.counters["records"] = static_cast<double>(site->calculs.size());
    state.counters["observations"] = static_cast<double>(site->visees.size());
}
BENCHMARK(BM_StationSetUps)->Unit(benchmark::kMillisecond)->Iterations(3);

// The mean of repeated points over 100,000 observations: 20,000 names are
// observed twice, the 60,000 others once.
void BM_RepeatedPoints(benchmark::State& state) {
    Site site;
    for (int i = 0; site.visees.size() < 100000; ++i) {
        // The first 40,000 observations go through P0 to P19999 twice, and the rest run on from
        // P20000 to P79999, once each: observation 40,000 is P20000.
        const int name = i < 40000 ? i % 20000 : i - 20000;
        site.visees.push_back(std::make_unique<CVisee>());
        CVisee& v = *site.visees.back();
        v.SetDocument(&site);
        v.m_strPoint = "P" + std::to_string(name);
        // The two sightings of a repeated point are 20,000 apart, which is not a multiple of 3, so
        // their x always differs by 0.001 or 0.002. P0 gets 1000.000 and 1000.002, whose mean is
        // 1000.001; y and z are identical.
        v.m_dXpt = 1000.0 + name + 0.001 * (i % 3);
        v.m_dYpt = 2000.0 - name;
        v.m_dZpt = 100.0;
    }
    site.calculs.push_back(std::make_unique<CCalculVavo>(&site));
    site.calculs.back()->m_nType = 13;
    site.calculs.back()->m_wFlags = CCalculVavo::kAltimetrie;
    for (auto _ : state) {
        // Runs the single record directly, without the pass over all records that the other
        // benchmarks time.
        const int result = site.calculs.back()->Execute();
        benchmark::DoNotOptimize(result);
        if (result != 1) state.SkipWithError("the record failed");
    }
    state.counters["observations"] = static_cast<double>(site.visees.size());
}
BENCHMARK(BM_RepeatedPoints)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
