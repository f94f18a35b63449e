// Stake-out along a long axis: 1,000 "&Suivant" at a step of 20 m on a
// polyline of 100,000 vertices (segments 3 to 10 m, turning 5 to 60
// degrees) with an offset of 2 m, and one readout of the rod's nearest
// point on the same axis. The peer figures of the same run: the polyline's
// own point-at-length query at the same chainages, and one pass over the
// axis's vertices summing their plan lengths (the least any walk costs).
#include "fieldwork/Implantation.h"
#include "document/CKestDoc.h"
#include "fieldwork/CFieldWork.h"
#include "fieldwork/CibleImplantation.h"
#include "surfaces/entities/XPolyline.h"
#include "surfaces/entities/XVertex.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

namespace {

std::unique_ptr<XPolyline> LongAxis(std::size_t vertices) {
    std::mt19937 random(7);
    std::uniform_real_distribution<double> length(3, 10), turn(5 * M_PI / 180, 60 * M_PI / 180);
    auto p = std::make_unique<XPolyline>();
    double x = 0, y = 0, heading = 0;
    for (std::size_t i = 0; i < vertices; ++i) {
        p->AddVertex(std::make_unique<XVertex>(x, y, 0));
        // Alternate the turns so that the axis wanders instead of circling.
        heading += (i % 2 ? 1 : -1) * turn(random);
        const double d = length(random);
        x += d * std::cos(heading), y += d * std::sin(heading);
    }
    return p;
}

XPolyline& Axis() {
    static const auto axis = LongAxis(100000);
    return *axis;
}

// The record back at a vertex, with no mitre pending.
void Restart(CibleImplantation& r, std::size_t vertex) {
    r.m_dPK = r.Axe()->LengthTo(vertex);
    r.m_bSommet = 0;
    r.SetSegment(vertex);
    UpdateCibleImplantation(r);
}

// A fresh record of the axis, offsets to the right at 2 m every 20 m, its
// table of lengths made once as at designation, standing at vertex.
CibleImplantation& StakeAxis(std::size_t vertex) {
    XPolyline& axis = Axis();
    axis.SetStakeOut(nullptr);
    CibleImplantation& r = *CibleImplantation::GetOrCreate(&axis);
    r.m_nMode = CibleImplantation::kPKDroite;
    r.m_dDeport = 2;
    r.m_dPas = 20;
    Restart(r, vertex);
    return r;
}

void BM_SuivantStep20(benchmark::State& state) {
    CibleImplantation& r = StakeAxis(0);
    for (auto _ : state) {
        Restart(r, 0);
        for (int i = 0; i < 1000; ++i)
            ImplantationPKSuivant(r);
        benchmark::DoNotOptimize(r.m_ptCible);
        state.counters["pk"] = r.m_dPK;
    }
}
BENCHMARK(BM_SuivantStep20)->Unit(benchmark::kMillisecond);

// The same 1,000 steps from the middle of the axis: the cost of a step does
// not grow with the chainage.
void BM_SuivantStep20FromMiddle(benchmark::State& state) {
    CibleImplantation& r = StakeAxis(50000);
    for (auto _ : state) {
        Restart(r, 50000);
        for (int i = 0; i < 1000; ++i)
            ImplantationPKSuivant(r);
        benchmark::DoNotOptimize(r.m_ptCible);
    }
}
BENCHMARK(BM_SuivantStep20FromMiddle)->Unit(benchmark::kMillisecond);

// The peer of those steps: the polyline's own point-at-length query, which
// walks the vertices, at the same 1,000 chainages from the middle.
void BM_PolylinePointAtDistanceFromMiddle(benchmark::State& state) {
    XPolyline& axis = Axis();
    CibleImplantation& r = StakeAxis(50000);
    std::vector<double> pks;
    for (int i = 0; i < 1000; ++i) {
        ImplantationPKSuivant(r);
        pks.push_back(r.m_dPK);
    }
    for (auto _ : state) {
        double point[3], bearing = 0, z = 0;
        for (double pk : pks)
            axis.GetPointAtDistance(pk, point, bearing, z);
        benchmark::DoNotOptimize(point);
    }
}
BENCHMARK(BM_PolylinePointAtDistanceFromMiddle)->Unit(benchmark::kMillisecond);

void BM_ReadoutNearestPoint(benchmark::State& state) {
    XPolyline& axis = Axis();
    CKestDoc doc;
    CFieldWork work(doc);
    CImplantation impl(doc, work);
    work.m_nMode = CImplantation::kModeStakeOut;
    CibleImplantation& r = *CibleImplantation::GetOrCreate(&axis);
    r.m_nMode = CibleImplantation::kLigne;
    impl.m_pCibleObjet = &axis;
    const XVertex& middle = *axis.VertexAt(50000);
    work.m_lastMesure.m_dXpt = middle.m_x + 1;
    work.m_lastMesure.m_dYpt = middle.m_y + 1;
    work.m_lastMesure.m_dDsp = 10;
    for (auto _ : state) {
        impl.UpdatePositionDisplay(false);
        benchmark::DoNotOptimize(impl.m_cible);
    }
    impl.m_pCibleObjet = nullptr;
}
BENCHMARK(BM_ReadoutNearestPoint)->Unit(benchmark::kMillisecond);

// The peer: one walk of the vertex list.
void BM_WalkVertices(benchmark::State& state) {
    XPolyline& axis = Axis();
    for (auto _ : state) {
        double total = 0;
        const XVertex* previous = nullptr;
        for (const auto& v : axis.GetVertexList()) {
            if (previous) total += std::hypot(v->m_x - previous->m_x, v->m_y - previous->m_y);
            previous = v.get();
        }
        benchmark::DoNotOptimize(total);
    }
}
BENCHMARK(BM_WalkVertices)->Unit(benchmark::kMillisecond);

} // namespace
