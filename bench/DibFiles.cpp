// A BMP file of 10,000 x 10,000 pixels at 8 bits (100 MB, as a scanned plan
// printed from the chart view) read whole, and read then drawn stretched
// onto a page of 2,000 x 2,000 pixels; beside them, in the same run, Pillow
// opening and loading the same file (python3-pil through /usr/bin/python3,
// its time taken inside the interpreter so that its start-up is not
// counted). The file stays in the page cache after its first reading, so
// every figure is the cost of the reader, not of the disk.
#include "ui/controls/XDib.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace {

constexpr int kSide = 10000;

struct BenchFile {
    std::filesystem::path dir = std::filesystem::temp_directory_path() / "kst-bench-dib";
    std::filesystem::path file = dir / "plan.bmp";
    BenchFile() {
        std::filesystem::create_directories(dir);
        XDib dib;
        if (!DibCreate(dib, 8, kSide, kSide)) std::abort();
        std::uint8_t* h = dib.block.data();
        // A grey ramp table and a pattern that is not one colour.
        for (int i = 0; i < 256; ++i) {
            std::uint8_t* e = h + kDibInfoHeaderSize + 4 * i;
            e[0] = e[1] = e[2] = std::uint8_t(i);
            e[3] = 0;
        }
        std::uint8_t* bits = DibBits(h);
        const std::uint32_t stride = DibRowBytes(kSide, 8);
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x)
                bits[std::size_t(y) * stride + x] = std::uint8_t((x ^ y) & 0xFF);
        if (!DibSaveFile(dib, file.string())) std::abort();
    }
    ~BenchFile() { std::filesystem::remove_all(dir); }
};

const BenchFile& File() {
    static int argc = 1;
    static char name[] = "bench_DibFiles";
    static char* argv[] = {name, nullptr};
    static const auto app = [] {
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        return std::make_unique<QGuiApplication>(argc, argv);
    }();
    static const BenchFile file;
    return file;
}

void SetBytes(benchmark::State& state) {
    state.SetBytesProcessed(std::int64_t(state.iterations()) *
                            std::int64_t(std::filesystem::file_size(File().file)));
}

void BM_DibRead(benchmark::State& state) {
    const std::string path = File().file.string();
    for (auto _ : state) {
        XDib dib;
        if (!DibLoadFile(dib, path)) state.SkipWithError("not read");
        benchmark::DoNotOptimize(dib.block.data());
    }
    SetBytes(state);
}

void BM_DibReadAndPaint(benchmark::State& state) {
    const std::string path = File().file.string();
    QImage page(2000, 2000, QImage::Format_RGB32);
    for (auto _ : state) {
        XDib dib;
        if (!DibLoadFile(dib, path)) state.SkipWithError("not read");
        QPainter painter(&page);
        if (!DibPaint(dib, painter, 0, 0, page.width(), page.height(), nullptr, 0, 0, -1, -1))
            state.SkipWithError("not drawn");
    }
    SetBytes(state);
}

// Pillow's own time, as it measures it, for one open and load; with a true
// argument also one copy of its pixels. Pillow maps an uncompressed file
// into memory and its load reads no pixel, which the copy then pays for.
void PillowTime(benchmark::State& state, bool copy) {
    const std::string command = "/usr/bin/python3 -W ignore -c \"import sys, time\n"
                                "from PIL import Image\n"
                                "Image.MAX_IMAGE_PIXELS = None\n"
                                "t = time.perf_counter()\n"
                                "im = Image.open(sys.argv[1])\n"
                                "im.load()\n"
                                "if sys.argv[2] == '1': im.tobytes()\n"
                                "print(time.perf_counter() - t)\" '" +
                                File().file.string() + "' " + (copy ? "1" : "0");
    for (auto _ : state) {
        FILE* p = ::popen(command.c_str(), "r");
        double seconds = -1;
        if (!p || std::fscanf(p, "%lf", &seconds) != 1) seconds = -1;
        if (p) ::pclose(p);
        if (seconds < 0) {
            state.SkipWithError("Pillow (python3-pil) did not answer");
            break;
        }
        state.SetIterationTime(seconds);
    }
    SetBytes(state);
}
void BM_PillowOpenLoad(benchmark::State& state) {
    PillowTime(state, false);
}
void BM_PillowOpenLoadCopy(benchmark::State& state) {
    PillowTime(state, true);
}

} // namespace

BENCHMARK(BM_DibRead)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_DibReadAndPaint)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_PillowOpenLoad)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
BENCHMARK(BM_PillowOpenLoadCopy)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
