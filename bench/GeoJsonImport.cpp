// A GeoJSON file of 1,000,000 points read through the GIS import, its peak
// memory beside the file's size (the import holds within four times it) and
// beside GDAL's own ogrinfo reading the same file.
#include "gis/XOgrExchange.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

constexpr int kPoints = 1'000'000;

struct Quiet : XGisExchangeServices {
    void ShowMessage(const std::string&, Icon) override {}
    bool AskYesNo(const std::string&) override { return false; }
    void StatusText(const std::string&) override {}
};

// Written once, removed when the program ends.
struct GeoJsonFile {
    fs::path path;
    ~GeoJsonFile() {
        std::error_code ec;
        fs::remove(path, ec);
    }
};

const fs::path& File() {
    static const GeoJsonFile file{[] {
        const fs::path p =
            fs::temp_directory_path() / ("kst-bench-geojson-" + std::to_string(::getpid()) + ".geojson");
        std::ofstream out(p);
        out << "{\"type\":\"FeatureCollection\",\"features\":[\n";
        char line[256];
        for (int i = 0; i < kPoints; ++i) {
            const double x = 651000 + (i % 1000) * 0.5, y = 6862000 + (i / 1000) * 0.5;
            std::snprintf(line, sizeof line,
                          "%s{\"type\":\"Feature\",\"properties\":{\"NUM\":%d,\"NATURE\":\"%s\"},"
                          "\"geometry\":{\"type\":\"Point\",\"coordinates\":[%.3f,%.3f,%.3f]}}\n",
                          i ? "," : "", i, i % 2 ? "BORNE" : "ARBRE", x, y, 35.0 + (i % 7));
            out << line;
        }
        out << "]}\n";
        return p;
    }()};
    return file.path;
}

// The peak resident size of this process; a child made by fork starts its
// peak at what it shares.
long PeakKiB() {
    std::ifstream status("/proc/self/status");
    std::string key;
    long value = 0;
    while (status >> key)
        if (key == "VmHWM:" && status >> value) return value;
    return 0;
}

// The peak resident memory that reading adds, in a child of its own so that
// each run starts from the same heap.
void Import(benchmark::State& state) {
    const fs::path& file = File();
    double peakMiB = 0;
    for (auto _ : state) {
        int pipeFds[2];
        if (::pipe(pipeFds) != 0) return state.SkipWithError("pipe");
        const pid_t child = ::fork();
        if (child == 0) {
            ::close(pipeFds[0]);
            const long before = PeakKiB();
            Quiet q;
            std::vector<SOgrLayerRead> layers;
            const bool ok = ReadOgrFile(file.string(), layers, q) && layers.size() == 1 &&
                            layers[0].m_table.m_objects.size() == static_cast<std::size_t>(kPoints);
            const long added = ok ? PeakKiB() - before : -1;
            if (::write(pipeFds[1], &added, sizeof added) != sizeof added) _exit(2);
            _exit(0);
        }
        ::close(pipeFds[1]);
        long added = -1;
        if (::read(pipeFds[0], &added, sizeof added) != sizeof added) added = -1;
        ::close(pipeFds[0]);
        ::waitpid(child, nullptr, 0);
        if (added < 0) return state.SkipWithError("import failed");
        peakMiB = added / 1024.0;
    }
    const double fileMiB = static_cast<double>(fs::file_size(file)) / (1 << 20);
    state.counters["file_MiB"] = fileMiB;
    state.counters["peak_MiB"] = peakMiB;
    state.counters["peak_per_file"] = peakMiB / fileMiB;
}

// GDAL's ogrinfo reading every feature of the same file: its peak memory.
void Ogrinfo(benchmark::State& state) {
    const fs::path& file = File();
    double peakMiB = 0;
    for (auto _ : state) {
        const pid_t child = ::fork();
        if (child == 0) {
            std::freopen("/dev/null", "w", stdout);
            ::execl("/usr/bin/ogrinfo", "ogrinfo", "-al", "-q", file.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        int status = 0;
        rusage usage{};
        ::wait4(child, &status, 0, &usage);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return state.SkipWithError("ogrinfo failed");
        peakMiB = usage.ru_maxrss / 1024.0;
    }
    state.counters["file_MiB"] = static_cast<double>(fs::file_size(file)) / (1 << 20);
    state.counters["peak_MiB"] = peakMiB;
}

} // namespace

BENCHMARK(Import)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(Ogrinfo)->Unit(benchmark::kMillisecond)->Iterations(2);
