// The camera's three filters on one 1280 x 720 BGR frame: at 30 frames a
// second a frame has 33 ms for everything, so together they must stay well
// under 10 ms.
#include "media/capture/VideoTransforms.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <cstdlib>
#include <vector>

namespace {

// Texts need the GUI application's fonts; off screen, as in the tests.
void EnsureApplication() {
    // Built at the first call and kept to the end of the process. QGuiApplication keeps references
    // to argc and argv, which is why these are static too. The 0 given to setenv leaves a platform
    // already chosen in the environment as it is.
    static QGuiApplication* application = [] {
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        static int argc = 1;
        static char name[] = "bench_CameraFilters";
        static char* argv[] = {name, nullptr};
        return new QGuiApplication(argc, argv);
    }();
    static_cast<void>(application);
}

// BGR (24 bits) unless asked for BGRx (32 bits).
struct Frame {
    explicit Frame(bool bgrx = false)
        : format{1280, 720, bgrx ? VideoPixelFormat::kRgb32 : VideoPixelFormat::kRgb24,
                 VideoRowStride(1280, bgrx ? VideoPixelFormat::kRgb32 : VideoPixelFormat::kRgb24)} {
        // Sized by the stride rather than by the width, since a row may be longer than its pixels;
        // 1280 BGR pixels alone take 3,840 bytes.
        bytes.assign(std::size_t(format.stride) * 720, 0);
        // The image wraps the frame's bytes without copying them, so the painting lands in the
        // buffer given to the filters. The painter is declared after the view and so ends before
        // it, as Qt requires.
        QImage view(bytes.data(), 1280, 720, format.stride,
                    bgrx ? QImage::Format_RGB32 : QImage::Format_BGR888);
        QPainter painter(&view);
        // Eight upright bars of 160 pixels fill the 1280, with hues from 0 to 315 in steps of 45.
        for (int i = 0; i < 8; ++i)
            painter.fillRect(i * 160, 0, 160, 720, QColor::fromHsv(i * 45, 200, 220));
    }
    VideoFrameFormat format;
    std::vector<std::uint8_t> bytes;
};

// The same buffer goes in at every pass without being painted again, so a pass works on what the
// one before left.
void BM_Zoom(benchmark::State& state) {
    Frame frame;
    ZoomTransform zoom;
    zoom.SetMediaType(frame.format);
    zoom.SetZoom(2.0);
    for (auto _ : state)
        zoom.Transform(frame.bytes.data(), frame.bytes.size());
}
BENCHMARK(BM_Zoom)->Unit(benchmark::kMillisecond);

void BM_Orientation(benchmark::State& state) {
    Frame frame;
    OrientationTransform orientation;
    orientation.SetMediaType(frame.format);
    // The value comes from the Arg list below, one separate run for each.
    orientation.SetOrientation(static_cast<std::int32_t>(state.range(0)));
    for (auto _ : state)
        orientation.Transform(frame.bytes.data(), frame.bytes.size());
}
BENCHMARK(BM_Orientation)->Arg(1)->Arg(2)->Arg(5)->Unit(benchmark::kMillisecond);

void BM_Text(benchmark::State& state) {
    EnsureApplication();
    Frame frame;
    TextOverlayTransform text;
    text.SetMediaType(frame.format);
    text.AddText("Chantier 12 - 20/12/26 19:30:00", 1, 4, 4, 1280, 720, 0xFFFFFF, 20);
    for (auto _ : state)
        text.Transform(frame.bytes.data(), frame.bytes.size());
}
BENCHMARK(BM_Text)->Unit(benchmark::kMillisecond);

// The three in the graph's order, as every frame meets them.
void BM_AllThree(benchmark::State& state) {
    EnsureApplication();
    // Only 32 selects BGRx; any other argument gives the 24-bit frame.
    Frame frame(state.range(0) == 32);
    ZoomTransform zoom;
    OrientationTransform orientation;
    TextOverlayTransform text;
    for (XVideoTransform* f : std::initializer_list<XVideoTransform*>{&zoom, &orientation, &text})
        f->SetMediaType(frame.format);
    zoom.SetZoom(2.0);
    orientation.SetOrientation(1);
    text.AddText("Chantier 12 - 20/12/26 19:30:00", 1, 4, 4, 1280, 720, 0xFFFFFF, 20);
    for (auto _ : state) {
        // Within a pass the text comes last, so it is written over the zoomed and turned picture
        // and is not itself transformed.
        zoom.Transform(frame.bytes.data(), frame.bytes.size());
        orientation.Transform(frame.bytes.data(), frame.bytes.size());
        text.Transform(frame.bytes.data(), frame.bytes.size());
    }
}
BENCHMARK(BM_AllThree)->Arg(24)->Arg(32)->Unit(benchmark::kMillisecond);

} // namespace
