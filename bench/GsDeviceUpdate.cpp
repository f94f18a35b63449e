// Screen updates of the drawing device: 100,000 lines and 10,000 texts at
// 1920 x 1080, drawn from the primitive cache after a zoom (a full repaint)
// and while panning (the kept picture scrolled, the new strips drawn); and
// pans over 10,000 and 1,000,000 lines.
#include "platform/drawing/BlockTableRecord.h"
#include "platform/drawing/Database.h"
#include "platform/drawing/DbLine.h"
#include "platform/drawing/DbText.h"
#include "platform/drawing/GsDevice.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <random>

namespace {

using namespace platform::drawing;

struct Scene {
    Scene() : device(&db) {
        std::mt19937 random(42);
        std::uniform_real_distribution<double> x(0, 1920), y(0, 1080), d(-20, 20);
        auto space = db.Open<BlockTableRecord>(db.ModelSpaceId(), OpenMode::ForWrite);
        for (int i = 0; i < 100000; ++i) {
            const double x1 = x(random), y1 = y(random);
            auto line =
                std::make_unique<DbLine>(Point3d(x1, y1, 0), Point3d(x1 + d(random), y1 + d(random), 0));
            line->SetDatabaseDefaults(&db);
            line->SetColorIndex(short(1 + i % 7));
            space->AppendEntity(std::move(line));
        }
        for (int i = 0; i < 10000; ++i) {
            auto text = std::make_unique<DbText>();
            text->SetDatabaseDefaults(&db);
            text->SetPosition(Point3d(x(random), y(random), 0));
            text->SetHeight(8);
            text->SetTextString("P" + std::to_string(i));
            space->AppendEntity(std::move(text));
        }
        space.Close();
        device.SetOutputRect(0, 0, 1920, 1080);
        device.ActiveView().SetView({960, 540, 100}, {960, 540, 0}, {0, 1, 0}, 1920, 1080);
        QPainter p(&screen);
        device.Update(p); // fills the cache
    }
    Database db;
    GsDevice device;
    QImage screen{1920, 1080, QImage::Format_RGB32};
};

Scene& TheScene() {
    static int argc = 1;
    static char name[] = "bench";
    static char* argv[] = {name, nullptr};
    static QGuiApplication app(argc, argv); // fonts for the texts
    static Scene scene;
    return scene;
}

// range 0: drawn by the calling thread alone.
void FullUpdate(benchmark::State& state) {
    Scene& s = TheScene();
    const bool bands = state.range(0) != 0;
    s.device.SetProperty("DrawInBands", bands);
    double factor = 1.0001;
    for (auto _ : state) {
        s.device.ActiveView().Zoom(factor); // a new scale: nothing kept
        factor = 1 / factor;
        QPainter p(&s.screen);
        s.device.Update(p);
    }
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    if (!bands) s.device.SetProperty("DrawInBands", true);
}

void Pan(benchmark::State& state, GsDevice& device, QImage& screen) {
    int step = 0;
    for (auto _ : state) {
        // Back and forth, so that the drawing stays in view.
        const int dx = (step % 20) < 10 ? 8 : -8, dy = (step % 4) < 2 ? 3 : -3;
        ++step;
        device.ActiveView().PanDevice(dx, dy);
        QPainter p(&screen);
        device.Update(p);
    }
    if (!device.Stats().lastWasScroll) state.SkipWithError("the pan drew the whole picture");
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

void PanUpdate(benchmark::State& state) {
    Scene& s = TheScene();
    Pan(state, s.device, s.screen);
}

// Pans over drawings of 10,000 and 1,000,000 lines alike in density, the
// larger a hundred screens wide: a pan costs the strips that come into
// view, whatever the drawing around them holds.
struct Lines {
    explicit Lines(int count) : device(&db) {
        const double side = std::sqrt(count / 10000.0);
        std::mt19937 random(42);
        std::uniform_real_distribution<double> x(0, 1920 * side), y(0, 1080 * side), d(-20, 20);
        auto space = db.Open<BlockTableRecord>(db.ModelSpaceId(), OpenMode::ForWrite);
        for (int i = 0; i < count; ++i) {
            const double x1 = x(random), y1 = y(random);
            auto line =
                std::make_unique<DbLine>(Point3d(x1, y1, 0), Point3d(x1 + d(random), y1 + d(random), 0));
            line->SetDatabaseDefaults(&db);
            line->SetColorIndex(short(1 + i % 7));
            space->AppendEntity(std::move(line));
        }
        space.Close();
        const Point3d centre(960 * side, 540 * side, 0);
        device.SetOutputRect(0, 0, 1920, 1080);
        device.ActiveView().SetView(centre + Vector3d(0, 0, 100), centre, {0, 1, 0}, 1920, 1080);
        QPainter p(&screen);
        device.Update(p); // fills the cache
    }
    Database db;
    GsDevice device;
    QImage screen{1920, 1080, QImage::Format_RGB32};
};

void PanOverLines(benchmark::State& state) {
    TheScene();
    Lines s(static_cast<int>(state.range(0)));
    Pan(state, s.device, s.screen);
}

} // namespace

BENCHMARK(PanOverLines)->Arg(10000)->Arg(1000000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(FullUpdate)->ArgName("bands")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(PanUpdate)->Unit(benchmark::kMillisecond)->UseRealTime();
