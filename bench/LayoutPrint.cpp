// A 100,000-line layout plotted on A3 landscape at 600 dpi into a PDF file,
// straight onto the page and through tiles; the counter "peak_MB" is the
// process's resident peak after the run (run one route per process to read
// each route's own).
#include "bench/DrawIntoImage.h"
#include "cad/dwgview/CDwgViewer.h"
#include "document/CKestDoc.h"
#include "platform/drawing/BlockTableRecord.h"
#include "platform/drawing/Database.h"
#include "platform/drawing/DbLine.h"
#include "platform/drawing/Layout.h"
#include "platform/print/PlotSettingsValidator.h"
#include "platform/print/PrintDevice.h"

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>

namespace {

struct Site {
    Site() {
        kst::bench::EnsureGuiApplication();
        doc.OnNewDocument();
        doc.m_pDwgDatabase = std::make_shared<platform::drawing::Database>();
        auto& db = *doc.m_pDwgDatabase;
        {
            auto model = db.Open<platform::drawing::BlockTableRecord>(db.ModelSpaceId(),
                                                                       platform::drawing::OpenMode::ForWrite);
            std::mt19937 random(42);
            std::uniform_real_distribution<double> x(0, 400), y(0, 280), d(-5, 5);
            for (int i = 0; i < 100000; ++i) {
                const double x1 = x(random), y1 = y(random);
                auto l = std::make_unique<platform::drawing::DbLine>(
                    platform::drawing::Point3d(x1, y1, 0), platform::drawing::Point3d(x1 + d(random), y1 + d(random), 0));
                l->SetDatabaseDefaults(&db);
                l->SetColorIndex(static_cast<short>(1 + i % 7));
                model->AppendEntity(std::move(l));
            }
            PlotSettings();
        }
        viewer = std::make_unique<CDwgViewer>(&doc);
        viewer->m_postRedraw = [] {};
        viewer->OnInitialUpdate();
        viewer->OnSize(1600, 1000);
    }
    void PlotSettings() {
        auto& db = *doc.m_pDwgDatabase;
        auto model = db.Open<platform::drawing::BlockTableRecord>(db.ModelSpaceId());
        auto layout = db.Open<platform::drawing::Layout>(model->LayoutId(), platform::drawing::OpenMode::ForWrite);
        platform::drawing::PlotSettings plot = layout->Plot();
        platform::print::PlotSettingsValidator::Sources none;
        none.printers = [] { return std::vector<std::string>{}; };
        platform::print::PlotSettingsValidator v(none);
        v.SetPlotCfgName(plot, platform::print::kPdfDevice, "A3_(297.00_x_420.00_MM)");
        v.SetPlotRotation(plot, 1);
        v.SetPlotType(plot, platform::drawing::PlotSettings::kWindow);
        v.SetPlotWindowArea(plot, 0, 0, 400, 280);
        v.SetStdScaleType(plot, 0);
        v.SetPlotCentered(plot, true);
        layout->SetPlot(plot);
    }
    CKestDoc doc;
    std::unique_ptr<CDwgViewer> viewer;
};

Site& TheSite() {
    static Site site;
    return site;
}

void Plot(benchmark::State& state, bool bitmap) {
    Site& site = TheSite();
    site.viewer->Settings().printViaBitmap = bitmap;
    const auto pdf = std::filesystem::temp_directory_path() / (bitmap ? "kst-bench-tiles.pdf" : "kst-bench-direct.pdf");
    for (auto _ : state) {
        platform::print::PrinterChoice choice;
        choice.outputFile = pdf.string();
        choice.resolution = 600;
        if (!site.viewer->PrintToDevice(choice)) state.SkipWithError("print failed");
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_MB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
    if (!std::getenv("KST_BENCH_KEEP")) std::filesystem::remove(pdf);
}

void BM_LayoutPrintDirect(benchmark::State& state) { Plot(state, false); }
void BM_LayoutPrintTiles(benchmark::State& state) { Plot(state, true); }

} // namespace

BENCHMARK(BM_LayoutPrintDirect)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_LayoutPrintTiles)->Unit(benchmark::kMillisecond)->Iterations(2);
