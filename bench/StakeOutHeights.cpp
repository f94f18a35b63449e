// One stake-out readout refresh with the altitudes taken on a reference
// terrain mesh of 1,000,000 faces (a 500 x 1,000 grid of squares split in
// two), the target in the middle of the mesh. The peer figure of the same
// run: the mesh's own altitude query, which walks the faces in list order.
#include "document/CKestDoc.h"
#include "entities/XLine.h"
#include "fieldwork/CFieldWork.h"
#include "fieldwork/CibleImplantation.h"
#include "fieldwork/Implantation.h"
#include "surfaces/entities/XMaille.h"
#include "surfaces/entities/XPolyline.h"
#include "surfaces/entities/XVertex.h"
#include "surfaces/terrain/XSurfaceMesh.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

namespace {

constexpr int kColumns = 1001, kRows = 501;

XPolyline& Mesh() {
    static const std::unique_ptr<XPolyline> mesh = [] {
        auto m = std::make_unique<XPolyline>();
        for (int j = 0; j < kRows; ++j)
            for (int i = 0; i < kColumns; ++i)
                m->AddVertex(std::make_unique<XVertex>(i, j, 100 + 0.01 * i + 0.02 * j));
        std::vector<XVertex*> v;
        for (const auto& p : m->GetVertexList())
            v.push_back(p.get());
        for (int j = 0; j + 1 < kRows; ++j)
            for (int i = 0; i + 1 < kColumns; ++i) {
                XVertex* a = v[j * kColumns + i];
                XVertex* b = v[j * kColumns + i + 1];
                XVertex* c = v[(j + 1) * kColumns + i + 1];
                XVertex* d = v[(j + 1) * kColumns + i];
                m->AddFace(std::make_unique<XMaille>(a, b, c));
                m->AddFace(std::make_unique<XMaille>(a, c, d));
            }
        return m;
    }();
    return *mesh;
}

void BM_ReadoutOnReferenceMesh(benchmark::State& state) {
    XPolyline& mesh = Mesh();
    CKestDoc doc;
    CFieldWork work(doc);
    CImplantation impl(doc, work);
    work.m_nMode = CImplantation::kModeStakeOut;
    impl.m_reference.mode = 2;
    impl.m_reference.mnts = {&mesh};
    XLine line;
    line.m_x1 = 500.3, line.m_y1 = 250.6, line.m_x2 = 510.3, line.m_y2 = 250.6;
    CibleImplantation& r = *CibleImplantation::GetOrCreate(&line);
    r.m_nMode = CibleImplantation::kDeportDebutArriere;
    std::copy_n(&line.m_x1, 3, r.m_ptDebut);
    std::copy_n(&line.m_x2, 3, r.m_ptFin);
    UpdateCibleImplantation(r);
    impl.m_pCibleObjet = &line;
    work.m_lastMesure.m_dXpt = 499, work.m_lastMesure.m_dYpt = 250, work.m_lastMesure.m_dDsp = 10;
    // The face index is made at the first readout, as in the field.
    impl.UpdatePositionDisplay(false);
    for (auto _ : state) {
        impl.UpdatePositionDisplay(false);
        benchmark::DoNotOptimize(impl.m_cible);
    }
    state.counters["faces"] = static_cast<double>(mesh.GetFaceList().size());
    state.counters["x"] = impl.m_cible[0];
    state.counters["z"] = impl.m_cible[2];
    state.counters["outside"] = impl.m_reference.horsMnt;
    impl.m_pCibleObjet = nullptr;
}
BENCHMARK(BM_ReadoutOnReferenceMesh)->Unit(benchmark::kMicrosecond);

// The peer: the same altitude by a walk of the faces.
void BM_MeshWalkAltitude(benchmark::State& state) {
    XPolyline& mesh = Mesh();
    for (auto _ : state) {
        double z = 0;
        GetElevationAt(mesh, z, 500.3, 250.6);
        benchmark::DoNotOptimize(z);
    }
}
BENCHMARK(BM_MeshWalkAltitude)->Unit(benchmark::kMicrosecond);

} // namespace
