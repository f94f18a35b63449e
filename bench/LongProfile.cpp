// A long profile drawn again from its records: a generatrix of 100,000
// vertices with three rows of 100,000 cells (altitudes, distances and
// slopes), and one ten times smaller, whose time must be about a tenth (no
// step grows with the square of the size); then the large one mirrored in
// the DWG-style database and written to DXF.
#include "platform/drawing/DxfWriter.h"
#include "surfaces/entities/XPolyline.h"
#include "surfaces/profiles/XProfil.h"
#include "tests/entities/EntityFixture.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <memory>

namespace {

struct ProfileDocument : kst::test::FakeDocument {
    explicit ProfileDocument(bool withDatabase) : FakeDocument(withDatabase) { AddStyle("STANDARD", 2.5); }
    XEntityLayer* FindLayerByName(std::string_view name) const override {
        return name == "0" ? layers[0].get() : nullptr;
    }
};

std::unique_ptr<XProfil> MakeProfile(ProfileDocument& doc, int vertices) {
    auto profile = std::make_unique<XProfil>();
    profile->m_pDoc = &doc;
    profile->m_pLayer = doc.layers[0].get();
    profile->m_pStyleCartouche = doc.styles[0].get();
    auto ground = std::make_unique<XPolyline>();
    ground->m_pDoc = &doc;
    for (int i = 0; i < vertices; ++i)
        ground->AddVertex(
            std::make_unique<XVertex>(i * 2.0, std::sin(i * 0.01) * 20, 100 + std::sin(i * 0.05)));
    ground->UpdateExtents();
    CGeneratriceProfil& g = profile->AddGeneratrice(std::move(ground), "TN");
    const XPolyline& p = *g.GetPolyline();
    const std::uint32_t types[3][3] = {{1, 0, 0}, {0, 2, 3}, {0, 4, 5}};
    for (const auto& t : types) {
        CLigneProfil& row = profile->AddLigne(&g);
        std::copy(t, t + 3, row.m_nTypes);
        row.m_pStyles[CLigneProfil::kVertical] = row.m_pStyles[CLigneProfil::kHorizontal1] =
            row.m_pStyles[CLigneProfil::kHorizontal2] = doc.styles[0].get();
        auto it = p.GetVertexList().begin();
        for (int i = 0; i + 1 < vertices; ++i, ++it)
            row.AddCell(it->get(), std::next(it)->get());
    }
    return profile;
}

void Regenerate(benchmark::State& state) {
    ProfileDocument doc(false);
    auto profile = MakeProfile(doc, static_cast<int>(state.range(0)));
    for (auto _ : state)
        profile->GenerateDessin();
    state.counters["components"] = static_cast<double>(profile->m_components.size());
}

void MirrorAndWriteDxf(benchmark::State& state) {
    const auto file = std::filesystem::temp_directory_path() / "kst-bench-profil-fdp.dxf";
    for (auto _ : state) {
        ProfileDocument doc(true);
        auto profile = MakeProfile(doc, static_cast<int>(state.range(0)));
        profile->GenerateDessin();
        platform::drawing::DxfWriter::Write(*doc.db, file);
        state.counters["components"] = static_cast<double>(profile->m_components.size());
        profile.reset();
    }
    std::filesystem::remove(file);
}

} // namespace

BENCHMARK(Regenerate)->Arg(10001)->Arg(100001)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(MirrorAndWriteDxf)->Arg(100001)->Unit(benchmark::kMillisecond)->Iterations(1);
