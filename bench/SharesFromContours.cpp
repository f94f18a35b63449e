// Shares tables made from a co-ownership plan of 500 units of 5 rooms each,
// every unit and room named by a text inside it. Target: under 1 s.
#include "bench/BenchAppServices.h"
#include "document/CKestDoc.h"
#include "document/CKestDocTantiemes.h"
#include "entities/XText.h"
#include "surfaces/entities/XPolyline.h"
#include "surfaces/entities/XVertex.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace {

// The plan comes to 500 unit contours and 2,500 room contours, each with one text, so 6,000
// entities in all.
constexpr int kUnits = 500;
constexpr int kRooms = 5;

// The library may call the benchmark function several times while it settles the iteration count;
// the static flag keeps this set-up to the first call. It runs before the services and the
// document are made.
void Prepare() {
    static bool done = false;
    if (done) return;
    auto dir = std::filesystem::temp_directory_path() / "kst-bench-shares";
    std::filesystem::create_directories(dir);
    setenv("XDG_CONFIG_HOME", (dir / "config").c_str(), 1);
    done = true;
}

// The corners run counter-clockwise from (x0, y0). Only four vertices are added: the closed flag
// supplies the last side, and the extents are computed once all the corners are in.
void Box(CKestDoc& doc, const std::string& layer, double x0, double y0, double x1, double y1) {
    auto p = std::make_unique<XPolyline>();
    for (auto [x, y] : {std::pair{x0, y0}, std::pair{x1, y0}, std::pair{x1, y1}, std::pair{x0, y1}})
        p->AddVertex(std::make_unique<XVertex>(x, y, 0.0));
    p->SetClosed(true);
    p->UpdateExtents();
    doc.AddEntityToLayer(layer, std::move(p));
}

void Name(CKestDoc& doc, const std::string& layer, const std::string& text, double x, double y) {
    auto t = std::make_unique<XText>(XEntityExtents{x, y, x, y, 0, 0});
    t->m_text = text;
    t->SetPosition(x, y, 0);
    doc.AddEntityToLayer(layer, std::move(t));
}

// Units side by side in rows of 25, each 50 x 10 with its rooms of 10 x 10.
void Plan(CKestDoc& doc) {
    doc.OnNewDocument();
    for (const char* name : {"LOTS", "NOMLOTS", "PIECES", "NOMPIECES"})
        doc.AddLayer(name);
    for (int u = 0; u < kUnits; ++u) {
        // Unit 26 (counting from 0) lands at x = 60, y = 20. The steps of 60 and 20 leave a gap of
        // 10 around units of 50 x 10, so no two units share an edge.
        const double x = (u % 25) * 60.0, y = (u / 25) * 20.0;
        Box(doc, "LOTS", x, y, x + 10.0 * kRooms, y + 10);
        // This point also lies inside the unit's first room; only the layer tells the unit's name
        // from the room's, which stands at the room's centre.
        Name(doc, "NOMLOTS", "L" + std::to_string(u + 1), x + 0.5, y + 9.5);
        for (int r = 0; r < kRooms; ++r) {
            Box(doc, "PIECES", x + 10 * r, y, x + 10 * r + 10, y + 10);
            Name(doc, "NOMPIECES", "P" + std::to_string(r + 1), x + 10 * r + 5, y + 5);
        }
    }
}

void BM_SharesFromContours(benchmark::State& state) {
    Prepare();
    BenchAppServices app;
    CKestDoc doc;
    Plan(doc);
    std::size_t rows = 0;
    for (auto _ : state) {
        BuildTantiemesFromContours(doc, "LOTS", "NOMLOTS", "PIECES", "NOMPIECES");
        // Counting the rows of the last table and emptying the list stay outside the timing, and
        // each pass starts with no table left from the one before.
        state.PauseTiming();
        if (!doc.m_arrTantiemes.IsEmpty())
            rows = doc.m_arrTantiemes[doc.m_arrTantiemes.GetCount() - 1]->m_arrElements.size();
        doc.m_arrTantiemes.DeleteAll();
        state.ResumeTiming();
    }
    state.counters["rows"] = double(rows);
}
BENCHMARK(BM_SharesFromContours)->Unit(benchmark::kMillisecond);

} // namespace
