// Saving and opening a site of 100,000 observations and 1,000 stations: the
// whole archive written through the atomic save, then read back; beside them
// in the same run, the raw write-and-flush and the raw read of the same
// bytes (into cold and into warm memory), and the read and check of the
// bytes alone. And filing 100,000
// observations one by one into 1,000 stations.
#include "document/CKestDoc.h"
#include "document/SiteCheckValue.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <sys/mman.h>
#include <unistd.h>

namespace {

std::filesystem::path BenchFolder() {
    auto dir = std::filesystem::temp_directory_path() / "kst-bench-site";
    std::filesystem::create_directories(dir);
    setenv("XDG_CONFIG_HOME", (dir / "config").c_str(), 1);
    return dir;
}

void AddStations(CKestDoc& doc) {
    for (int s = 0; s < 1000; ++s) {
        auto station = std::make_unique<CStationVavo>(&doc);
        station->m_strNumSt = "S" + std::to_string(s);
        station->m_dXst = 1000.0 + s;
        doc.m_arrStations.Add(std::move(station));
    }
}

std::unique_ptr<CVisee> MakeVisee(int i) {
    auto v = std::make_unique<CVisee>();
    v->m_strStation = "S" + std::to_string(i % 1000);
    v->m_strPoint = std::to_string(i + 1);
    v->m_strCode = "BORD";
    v->m_dAz = i * 0.004;
    v->m_dDz = 100.0;
    v->m_dDsp = 25.0 + i * 1e-4;
    return v;
}

void FillSite(CKestDoc& doc) {
    doc.OnNewDocument();
    AddStations(doc);
    for (int i = 0; i < 100000; ++i) {
        auto v = MakeVisee(i);
        v->SetDocument(&doc);
        doc.m_arrVisees.Add(std::move(v));
    }
}

// The site file, written once for the benchmarks that read it.
const std::string& SitePath() {
    static const std::string path = [] {
        const std::string p = (BenchFolder() / "Grand.kst").string();
        CKestDoc doc;
        FillSite(doc);
        doc.m_header.m_bBackup = 0;
        doc.OnSaveDocument(p);
        return p;
    }();
    return path;
}

std::string ReadWhole(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::string bytes(std::filesystem::file_size(path), '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return bytes;
}

void BM_SaveSite(benchmark::State& state) {
    CKestDoc doc;
    FillSite(doc);
    doc.m_header.m_bBackup = 0;
    const std::string path = (BenchFolder() / "Enregistre.kst").string();
    for (auto _ : state)
        benchmark::DoNotOptimize(doc.OnSaveDocument(path));
    state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(path));
}
BENCHMARK(BM_SaveSite)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The same bytes written and flushed to a new file, with nothing else.
void BM_RawWriteAndFlush(benchmark::State& state) {
    const std::string bytes = ReadWhole(SitePath());
    const std::string path = (BenchFolder() / "Brut.bin").string();
    for (auto _ : state) {
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        for (std::size_t done = 0; done < bytes.size();) {
            const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
            if (n <= 0) break;
            done += static_cast<std::size_t>(n);
        }
        ::fsync(fd);
        ::close(fd);
    }
    state.counters["bytes"] = static_cast<double>(bytes.size());
}
BENCHMARK(BM_RawWriteAndFlush)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The document made and the site opened; its closing, outside the timing,
// is not part of opening it.
void BM_OpenSite(benchmark::State& state) {
    const std::string& path = SitePath();
    for (auto _ : state) {
        auto doc = std::make_unique<CKestDoc>();
        benchmark::DoNotOptimize(doc->OpenSiteFile(path));
        state.PauseTiming();
        doc.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenSite)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The read alone: the empty document is made and the site closed outside the timing.
void BM_OpenSiteReadOnly(benchmark::State& state) {
    const std::string& path = SitePath();
    for (auto _ : state) {
        state.PauseTiming();
        auto doc = std::make_unique<CKestDoc>();
        state.ResumeTiming();
        benchmark::DoNotOptimize(doc->OpenSiteFile(path));
        state.PauseTiming();
        doc.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenSiteReadOnly)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The bytes read and checked, as the opening does before any record.
void BM_ReadCheckedSite(benchmark::State& state) {
    const std::string& path = SitePath();
    for (auto _ : state) {
        auto bytes = kst::document::ReadCheckedSiteFile(path);
        benchmark::DoNotOptimize(bytes->check.computed);
        state.PauseTiming();
        bytes.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ReadCheckedSite)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The same bytes read into memory from the page cache, as the opening reads
// them, in the two states memory can be in: warm, into room made and
// touched once before (the steady state of a process that read a site
// already); cold, into room the process has never touched, mapped afresh
// for every read and given back outside the timing (the first read, which
// pays for every page it fills). Taken from the heap, the same read would
// land in either state depending on what the heap did before it.
std::size_t ReadInto(const std::string& path, char* room, std::size_t size) {
    const int fd = ::open(path.c_str(), O_RDONLY);
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = ::read(fd, room + done, size - done);
        if (n <= 0) break;
        done += static_cast<std::size_t>(n);
    }
    ::close(fd);
    return done;
}

void BM_RawRead(benchmark::State& state, bool cold) {
    const std::string& path = SitePath();
    const std::size_t size = std::filesystem::file_size(path);
    std::string warm = cold ? std::string() : ReadWhole(path);
    for (auto _ : state) {
        char* room = warm.data();
        if (cold) {
            state.PauseTiming();
            void* fresh = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
            state.ResumeTiming();
            if (fresh == MAP_FAILED) {
                state.SkipWithError("no room");
                return;
            }
            room = static_cast<char*>(fresh);
        }
        benchmark::DoNotOptimize(ReadInto(path, room, size));
        benchmark::ClobberMemory();
        if (cold) {
            state.PauseTiming();
            ::munmap(room, size);
            state.ResumeTiming();
        }
    }
}
BENCHMARK_CAPTURE(BM_RawRead, cold, true)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK_CAPTURE(BM_RawRead, warm, false)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// 100,000 observations filed one by one, as a field-book import does, into
// a site of 1,000 stations.
void BM_FileVisees(benchmark::State& state) {
    BenchFolder();
    for (auto _ : state) {
        state.PauseTiming();
        auto doc = std::make_unique<CKestDoc>();
        doc->OnNewDocument();
        AddStations(*doc);
        state.ResumeTiming();
        for (int i = 0; i < 100000; ++i) {
            auto v = MakeVisee(i);
            doc->AddVisee(v, -1);
        }
        state.PauseTiming();
        doc.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_FileVisees)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace
