// The drawing written out: a PDF page and an SVG of 100,000 lines and
// 10,000 texts (time, with the file's size as a counter), and one preview
// page rendered at 1920 x 1080.
#include "cad/exchange/Pdf2Bmp.h"
#include "cad/exchange/XDrawingExchange.h"
#include "cad/exchange/XDrawingPlot.h"
#include "platform/drawing/BlockTableRecord.h"
#include "platform/drawing/Database.h"
#include "platform/drawing/DbLine.h"
#include "platform/drawing/DbText.h"

#include <QGuiApplication>
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

using namespace platform::drawing;
namespace fs = std::filesystem;

namespace {

QGuiApplication& App() {
    static int argc = 1;
    static char name[] = "bench";
    static char* argv[] = {name, nullptr};
    static QGuiApplication app(argc, argv);
    return app;
}

Database& Site() {
    static std::unique_ptr<Database> db = [] {
        auto d = std::make_unique<Database>();
        auto space = d->Open<BlockTableRecord>(d->ModelSpaceId(), OpenMode::ForWrite);
        for (int i = 0; i < 100000; ++i) {
            const double x = (i % 400) * 2.5, y = (i / 400) * 2.0;
            space->AppendEntity(std::make_unique<DbLine>(Point3d(x, y, 0), Point3d(x + 2, y + 1.5, 0)));
        }
        for (int i = 0; i < 10000; ++i)
            space->AppendEntity(std::make_unique<DbText>(Point3d((i % 100) * 10.0, (i / 100) * 5.0, 0),
                                                         "Bâti " + std::to_string(i), 0.8));
        return d;
    }();
    return *db;
}

fs::path Out(const char* name) {
    return fs::temp_directory_path() / name;
}

void PdfOfALargeDrawing(benchmark::State& state) {
    App();
    Database& db = Site();
    XPdfExportRequest request;
    request.path = Out("kst-bench-export.pdf").string();
    request.layouts = {"Model"};
    for (auto _ : state) {
        std::string error;
        if (!ExportDwgPdf(db, request, &error)) state.SkipWithError(error.c_str());
    }
    state.counters["bytes"] = static_cast<double>(fs::file_size(request.path));
}
BENCHMARK(PdfOfALargeDrawing)->Unit(benchmark::kMillisecond);

void SvgOfALargeDrawing(benchmark::State& state) {
    App();
    Database& db = Site();
    const std::string path = Out("kst-bench-export.svg").string();
    for (auto _ : state) {
        XPlotDevice plot = MakeDwgPlotDevice(db, "Model", 1024, 768);
        std::string error;
        if (!WriteSvg(plot, path, 1024, 768, 0xFFFFFF, 1.0, 6, ".png", true, &error))
            state.SkipWithError(error.c_str());
    }
    state.counters["bytes"] = static_cast<double>(fs::file_size(path));
}
BENCHMARK(SvgOfALargeDrawing)->Unit(benchmark::kMillisecond);

void PreviewPage(benchmark::State& state) {
    App();
    Database& db = Site();
    XPdfExportRequest request;
    request.path = Out("kst-bench-preview.pdf").string();
    request.layouts = {"Model"};
    std::string error;
    ExportDwgPdf(db, request, &error);
    for (auto _ : state) {
        Pdf2Bmp page(1920, 1080, request.path, "1");
        page.renderWithModules();
        if (page.Image().isNull()) state.SkipWithError("page not rendered");
    }
}
BENCHMARK(PreviewPage)->Unit(benchmark::kMillisecond);

} // namespace
