// The PGOC export of a site of 10,000 alignments of 10 nodes (100,000
// lines, the numbers repeating so that unique names are made at every node),
// and the placing of 100 scanned maps from their world files.
#include "codification/CCode.h"
#include "codification/objects/CCodeVertex.h"
#include "codification/objects/XAlignement.h"
#include "document/CKestDoc.h"
#include "entities/XRaster.h"
#include "fieldbook/CVisee.h"
#include "view/PgocExport.h"
#include "view/RasterCalibrationPlacement.h"

#include <QImage>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace fs = std::filesystem;

namespace {

constexpr int kAlignments = 10000;
constexpr int kNodesEach = 10;
constexpr int kWorldFiles = 100;

const fs::path& Folder() {
    static const fs::path dir = [] {
        auto d = fs::temp_directory_path() / ("kst-bench-drawing-files-" + std::to_string(getpid()));
        fs::create_directories(d);
        setenv("XDG_CONFIG_HOME", (d / "config").c_str(), 1);
        return d;
    }();
    return dir;
}

std::unique_ptr<CKestDoc> NetworkSite() {
    auto doc = std::make_unique<CKestDoc>();
    doc->OnNewDocument();
    doc->m_arrCodes.Add(std::make_unique<CCode>("C_BT_ENTERRE", CCode::kAlignment, doc.get()));
    for (int a = 0; a < kAlignments; ++a) {
        auto line = std::make_unique<XAlignement>(*doc->FindCode("C_BT_ENTERRE"), false);
        line->m_pDoc = static_cast<XEntityDocument*>(doc.get());
        for (int n = 0; n < kNodesEach; ++n) {
            auto node = std::make_unique<CCodeVertex>();
            node->m_dX = 652000.0 + a, node->m_dY = 6862000.0 + n, node->m_dZ = 100.0;
            node->m_strCommentaire = "regard; béton";
            auto visee = std::make_unique<CVisee>();
            visee->m_strPoint = std::to_string((a * kNodesEach + n) % 1000);
            visee->m_dZpt = 101.0;
            visee->m_strAttrib[3] = "RGF93 - CC49";
            node->AdoptVisee(std::move(visee));
            line->AddVertex(node, 1);
        }
        doc->AddEntity(std::move(line));
    }
    return doc;
}

void BM_PgocExport(benchmark::State& state) {
    const fs::path file = Folder() / "reseau.csv";
    auto doc = NetworkSite();
    for (auto _ : state)
        if (ExportPgocFile(*doc, file, nullptr) != XPgocResult::Written) state.SkipWithError("not written");
    state.SetItemsProcessed(state.iterations() * kAlignments * kNodesEach);
}
BENCHMARK(BM_PgocExport)->Unit(benchmark::kMillisecond);

void BM_WorldFileCalibration(benchmark::State& state) {
    QImage picture(640, 480, QImage::Format_RGB32);
    picture.fill(Qt::white);
    std::vector<fs::path> files;
    for (int i = 0; i < kWorldFiles; ++i) {
        const fs::path stem = Folder() / ("carte" + std::to_string(i));
        picture.save(QString::fromStdString(stem.string() + ".png"));
        std::ofstream(stem.string() + ".pgw") << "0.5\n0.01\n0.01\n-0.5\n"
                                              << 652000 + 320 * i << "\n6862000\n";
        files.push_back(stem.string() + ".pgw");
    }
    for (auto _ : state) {
        state.PauseTiming();
        auto doc = std::make_unique<CKestDoc>();
        doc->OnNewDocument();
        state.ResumeTiming();
        if (PlaceCalibratedRasters(*doc, files, {}) != kWorldFiles) state.SkipWithError("not placed");
        state.PauseTiming();
        doc.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kWorldFiles);
}
BENCHMARK(BM_WorldFileCalibration)->Unit(benchmark::kMillisecond);

} // namespace
