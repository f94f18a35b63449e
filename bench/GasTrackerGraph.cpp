// The gas detector's pane with 10,000 measures: the graph rebuilt after a
// gain report and after a deletion, then painted at the pane's size.
#include "fielddata/GasFrames.h"
#include "fielddata/ui/CDialogBarGasTracker.h"
#include "fielddata/ui/CGraphCtrl.h"
#include "settings/XMessageHook.h"
#include "ui/controls/CustomControls.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// Builds framed replies of the detector by hand and feeds them to the pane through OnDataReceived,
// so the pane runs without a device. Each benchmark makes its own Pane, whose measures go straight
// into the tracker's list, then times Render on the graph after a gain reply, after a deletion, or
// with nothing changed in between. PaintOnly gives the share of the painting alone, to set beside
// the other two.
std::string Reply(int code, int parameter) {
    char body[16];
    std::snprintf(body, sizeof body, "0202%02X%02X", code, parameter);
    unsigned sum = 0;
    for (const char* c = body; *c; ++c)
        sum += static_cast<unsigned char>(*c);
    char check[3];
    // For code 8 and parameter 20 the body is 02020814, its characters add up to 401, 401 % 256 is
    // 145 and 255 - 145 is 110, so the frame is {020208146E}.
    std::snprintf(check, sizeof check, "%02X", 255 - sum % 256);
    return std::string("{") + body + check + "}";
}

QApplication& App() {
    // Must come before the QApplication, which picks its platform when built; the last 0 keeps a
    // platform already set in the environment.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static int argc = 1;
    static char name[] = "bench_GasTrackerGraph";
    static char* argv[] = {name, nullptr};
    static QApplication app(argc, argv);
    return app;
}

// The application and the template controls come before any window.
struct WithApplication {
    // As a base class this runs before the bar member of Pane is built.
    WithApplication() {
        App();
        RegisterCustomControls();
    }
};

// A pane holding 10,000 measures taken at gain 20.
struct Pane : WithApplication {
    Pane() {
        // Every deletion is confirmed.
        SetXMessageHandler([](unsigned, const std::string&) { return kIdYes; });
        bar.Create();
        bar.OnDataReceived(Reply(8, 20));
        for (int i = 0; i < 10000; ++i)
            bar.Tracker().m_measures.push_back({0, (i * 37) % 100, (i * 11) % 100, i % 16, 20});
        bar.Graph()->resize(400, 260);
    }
    CDialogBarGasTracker bar;
};

void RebuildAndPaintAfterAGainReport(benchmark::State& state) {
    Pane pane;
    int gain = 20;
    for (auto _ : state) {
        // Alternates 40, 20, 40 and so on, so no pass repeats the gain already set.
        gain = gain == 20 ? 40 : 20;
        pane.bar.OnDataReceived(Reply(8, gain));
        benchmark::DoNotOptimize(pane.bar.Graph()->Render());
    }
}
BENCHMARK(RebuildAndPaintAfterAGainReport)->Unit(benchmark::kMillisecond);

void RebuildAndPaintAfterADeletion(benchmark::State& state) {
    Pane pane;
    for (auto _ : state) {
        state.PauseTiming();
        // Makes up, outside the timing, for the measure that each pass deletes, so the list does
        // not shrink as passes go by.
        pane.bar.Tracker().m_measures.push_back({0, 50, 50, 0, 20});
        pane.bar.SelectMeasure(static_cast<int>(pane.bar.Tracker().m_measures.size()) / 2);
        state.ResumeTiming();
        pane.bar.OnSupprimer();
        benchmark::DoNotOptimize(pane.bar.Graph()->Render());
    }
}
BENCHMARK(RebuildAndPaintAfterADeletion)->Unit(benchmark::kMillisecond);

} // namespace

namespace {

void PaintOnly(benchmark::State& state) {
    Pane pane;
    pane.bar.OnDataReceived(Reply(8, 40));
    for (auto _ : state)
        benchmark::DoNotOptimize(pane.bar.Graph()->Render());
}
BENCHMARK(PaintOnly)->Unit(benchmark::kMillisecond);

} // namespace
