// The annotations of a parcel plan: a coordinate table of 10,000 points
// whose rows reference the block "COORDONNEES" (target under 2 s), and the
// dimensioning of 1,000 adjacent parcels of the contour list, their shared
// sides found once through a hash of their ends (target under 1 s).
#include "bench/BenchAppServices.h"
#include "document/CKestDoc.h"
#include "document/XLayer.h"
#include "document/XStyle.h"
#include "entities/XBlock.h"
#include "entities/XLine.h"
#include "fieldbook/CVisee.h"
#include "surfaces/ui/CPolyligneCoteeDialog.h"
#include "surfaces/ui/CoordinateTableCommand.h"
#include "surfaces/ui/PolyligneCoteeCommand.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Times two annotation commands, each iteration on a document built afresh, so that no run starts
// with what an earlier one drew. Prepare gives that document the layers, the text style and the
// arrow block, which the choice objects later name as strings, so the names in both places must
// agree. Building and destroying the documents happen with the timer paused, which leaves the
// drawing call as the measured part.
void Prepare(CKestDoc& doc) {
    doc.m_nCodificationState = 1;
    doc.m_nEchelle = 500;
    doc.m_nEchelleReference = 200;
    for (const char* name : {"0", "TABLE", "POLY", "FLECHES", "COTES"})
        doc.m_arrLayers.Add(std::make_unique<XLayer>(&doc, name));
    doc.m_arrStyles.Add(std::make_unique<XStyle>("ST"))->m_dHauteur = 0.4;
    auto arrow = std::make_unique<XBlock>();
    arrow->m_name = "FLECHE";
    auto* line = new XLine(XEntityExtents{0, 0, 1, 0.2, 0, 0}, 0);
    line->SetOwnerBlock(arrow.get());
    // The lookup relies on the loop above having added layer "0", so the layers come before the
    // block.
    line->m_pLayer = doc.FindLayer("0");
    arrow->GetEntities().push_back(line);
    doc.AddBlock(std::move(arrow));
}

void CoordinateTableOf10000Points(benchmark::State& state) {
    BenchAppServices app;
    std::vector<std::unique_ptr<CVisee>> owned;
    std::vector<CVisee*> points;
    for (int i = 0; i < 10000; ++i) {
        auto v = std::make_unique<CVisee>();
        v->m_strPoint = std::to_string(i + 1);
        v->m_dXpt = 1000 + i * 0.37, v->m_dYpt = 2000 + i * 0.21, v->m_dZpt = 100 + (i % 50) * 0.1;
        points.push_back(v.get());
        // The raw pointer is stored first because v is null after this move; owned keeps the
        // points alive through all iterations.
        owned.push_back(std::move(v));
    }
    XTableauChoice choice;
    choice.stNumero = choice.stCoordonnees = choice.stTitres = "ST";
    choice.plan = "TABLE";
    choice.colZ = true;
    for (auto _ : state) {
        state.PauseTiming();
        auto doc = std::make_unique<CKestDoc>();
        Prepare(*doc);
        state.ResumeTiming();
        benchmark::DoNotOptimize(DrawTableauCoordonnees(*doc, points, choice, 0, 0, nullptr));
        state.PauseTiming();
        doc.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(CoordinateTableOf10000Points)->Unit(benchmark::kMillisecond);

void DimensionsOf1000AdjacentParcels(benchmark::State& state) {
    BenchAppServices app;
    constexpr int kColumns = 40, kRows = 25;
    auto name = [](int i, int j) { return "P" + std::to_string(i) + "_" + std::to_string(j); };
    std::vector<std::string> parcels;
    // Each parcel is a ring that repeats its first point: cell (0, 0) gives "P0_0 P1_0 P1_1 P0_1
    // P0_0". Its neighbour (1, 0) runs along the shared side P1_0 to P1_1 in the opposite
    // direction.
    for (int i = 0; i < kColumns; ++i)
        for (int j = 0; j < kRows; ++j)
            parcels.push_back(name(i, j) + " " + name(i + 1, j) + " " + name(i + 1, j + 1) + " " +
                              name(i, j + 1) + " " + name(i, j));
    XPolyCoteChoice choice;
    choice.planPolyligne = "POLY", choice.planFleches = "FLECHES", choice.planDistance = "COTES";
    choice.flecheDroite = choice.flecheGauche = "FLECHE";
    choice.style = "ST";
    std::size_t drawn = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto doc = std::make_unique<CKestDoc>();
        Prepare(*doc);
        // The bounds are inclusive since 40 x 25 cells need 41 x 26 = 1,066 corners.
        for (int i = 0; i <= kColumns; ++i)
            for (int j = 0; j <= kRows; ++j)
                doc->AddViseeFromCoord(i * 20.0, j * 15.0, 0, "", name(i, j), "", false, true);
        state.ResumeTiming();
        benchmark::DoNotOptimize(DrawPolyligneCotee(*doc, parcels, choice));
        state.PauseTiming();
        // Read before the document goes. The sides are 41 x 25 + 40 x 26 = 2,065, so 1,000 + 3 x
        // 2,065 = 7,195 entities are expected.
        drawn = static_cast<std::size_t>(doc->GetEntityList().GetCount());
        doc.reset();
        state.ResumeTiming();
    }
    // 1,000 polylines and 2,065 sides with one length and two arrows each.
    state.counters["entities"] = static_cast<double>(drawn);
}
BENCHMARK(DimensionsOf1000AdjacentParcels)->Unit(benchmark::kMillisecond);

} // namespace
