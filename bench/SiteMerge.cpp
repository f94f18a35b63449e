// A site of 100,000 observations merged into an open one of 100,000 whose
// stations and point names all collide (every merged name is changed), and
// a Vantrel point file of 100,000 records with a figure file over the
// points a figure can name, imported into an empty site.
#include "bench/BenchAppServices.h"
#include "compute/CStationVavo.h"
#include "document/CKestDoc.h"
#include "fieldbook/CVisee.h"
#include "fielddata/DocumentMerge.h"
#include "fielddata/FieldBookReaders.h"
#include "platform/archive/Archive.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace {

// 100,000 sights over 100 stations give 1,000 sights per station; Fill relies on this exact
// division to name the stations.
constexpr int kSights = 100000;
constexpr int kStations = 100;

const std::filesystem::path& BenchFolder() {
    // The static initialiser runs once, on first use, so the folder and the configuration path are
    // set before any file is written there.
    static const std::filesystem::path dir = [] {
        auto d = std::filesystem::temp_directory_path() / "kst-bench-site-merge";
        std::filesystem::create_directories(d);
        setenv("XDG_CONFIG_HOME", (d / "config").c_str(), 1);
        return d;
    }();
    return dir;
}

// Fills both the open site and the merged one. Because the two fillings are identical, station
// names ST1 to ST100 and point names 1 to 100000 all meet their double in the merge.
void Fill(CKestDoc& doc) {
    doc.OnNewDocument();
    // Accepts the text, drops it and reports success.
    doc.m_appendToPad = [](const std::string&) { return true; };
    doc.BeginFieldBookImport();
    for (int s = 1; s <= kStations; ++s) {
        auto station = std::make_unique<CStationVavo>(&doc);
        station->m_strNumSt = "ST" + std::to_string(s);
        doc.AddStation(station, -1, false);
    }
    for (int i = 1; i <= kSights; ++i) {
        auto v = std::make_unique<CVisee>();
        // Sights come in blocks of 1,000: sight 1000 gives 1 + 999 / 1000 = 1, so ST1; sight 1001
        // gives ST2; sight 100000 gives ST100. No sight names a station that was not added above.
        v->m_strStation = "ST" + std::to_string(1 + (i - 1) / (kSights / kStations));
        v->m_strPoint = std::to_string(i);
        v->m_dAz = i % 400;
        v->m_dDsp = 10;
        doc.AddVisee(v, -1);
    }
    doc.EndFieldBookImport();
}

const std::string& MergedSite() {
    static const std::string path = [] {
        BenchAppServices app;
        CKestDoc doc;
        Fill(doc);
        platform::Archive archive;
        doc.Serialize(archive);
        const std::string p = (BenchFolder() / "merged.kst").string();
        // The stream is a temporary, closed at the end of this statement, so the file is complete
        // when its path is returned.
        std::ofstream(p, std::ios::binary) << archive.Bytes();
        return p;
    }();
    return path;
}

void BM_MergeCollidingSite(benchmark::State& state) {
    // Called before the services below are made: on first use it creates its own and destroys them
    // before returning.
    const std::string& path = MergedSite();
    BenchAppServices app;
    for (auto _ : state) {
        state.PauseTiming();
        // The merge changes the open document, so each pass needs a newly filled one, made outside
        // the timing.
        auto doc = std::make_unique<CKestDoc>();
        Fill(*doc);
        state.ResumeTiming();
        if (MergeDocument(*doc, path, false) != 1) state.SkipWithError("not merged");
        state.PauseTiming();
        if (doc->m_arrVisees.GetCount() != 2 * kSights) state.SkipWithError("sights missing");
        doc.reset();
        state.ResumeTiming();
    }
    // Counts the incoming sights only, not the 200,000 present after the merge.
    state.SetItemsProcessed(state.iterations() * kSights);
}

// The MBF form of a number, exponent byte last (bias 129), sign above the
// mantissa's top byte, the leading 1 hidden.
std::string Mbf(double value, std::size_t size) {
    std::string out(size, '\0');
    if (value == 0) return out;
    int e = 0;
    // frexp gives f in [0.5, 1), so f * 2 - 1 is the fraction left once the leading 1 is dropped.
    const double f = std::frexp(std::fabs(value), &e);
    // One byte goes to the exponent and one bit to the sign: 23 mantissa bits for 4 bytes, 55 for
    // 8. A double has 52, so the 8-byte form loses nothing.
    const int bits = static_cast<int>(size) * 8 - 9;
    auto m = static_cast<std::uint64_t>(std::llround((f * 2 - 1) * std::ldexp(1.0, bits)));
    // Low byte first, stopping short of the last byte, which is the exponent's. For 100 in 4
    // bytes, f = 0.78125 and e = 7, the mantissa is 0x480000 and the result reads 00 00 48 87.
    for (std::size_t i = 0; i + 1 < size; ++i)
        out[i] = static_cast<char>((m >> (8 * i)) & 0xff);
    if (value < 0) out[size - 2] = static_cast<char>(out[size - 2] | 0x80);
    out[size - 1] = static_cast<char>(e + 128);
    return out;
}

// Low byte first: 300 is 0x012C and gives 2C 01. Going through the unsigned type makes the right
// shift bring in zeros for a negative value too.
std::string Int16(int value) {
    const auto v = static_cast<std::uint16_t>(static_cast<std::int16_t>(value));
    return std::string{static_cast<char>(v & 0xff), static_cast<char>(v >> 8)};
}

const std::string& VantrelFile() {
    static const std::string path = [] {
        std::string points;
        points.reserve(static_cast<std::size_t>(kSights) * 22);
        // The modulo keeps the number within 16 signed bits, so numbers repeat: records 1, 30001,
        // 60001 and 90001 all carry 1.
        for (int k = 1; k <= kSights; ++k)
            points += Mbf(650000 + k * 0.5, 8) + Mbf(6860000 + k * 0.25, 8) + Mbf(100 + k % 50, 4) +
                      Int16(k % 30000);
        // Figures of 100 points over the numbers a slot can hold.
        std::string figures;
        // Firsts run from 1 to 31901, which makes 320 figures and ends at point 32000. Each takes
        // 2 + 2 + 4 + 200 + 48 = 256 bytes.
        for (int first = 1; first + 99 <= 32000; first += 100) {
            figures += Int16(100) + Int16(first % 300) + std::string(4, '\0');
            for (int p = first; p < first + 100; ++p)
                figures += Int16(p);
            figures += std::string(48, '\0');
        }
        const std::string p = (BenchFolder() / "P0001.jsr").string();
        std::ofstream(p, std::ios::binary) << points;
        // Written beside the point file; only the point file's path is returned and handed to the
        // import.
        std::ofstream((BenchFolder() / "F0001.jsr").string(), std::ios::binary) << figures;
        return p;
    }();
    return path;
}

void BM_ImportVantrel(benchmark::State& state) {
    const std::string& path = VantrelFile();
    BenchAppServices app;
    for (auto _ : state) {
        state.PauseTiming();
        auto doc = std::make_unique<CKestDoc>();
        doc->OnNewDocument();
        doc->m_appendToPad = [](const std::string&) { return true; };
        state.ResumeTiming();
        if (ImportCarnetVantrel(*doc, path) != 1) state.SkipWithError("not read");
        state.PauseTiming();
        // One sight is expected per record, even though the records share point numbers.
        if (doc->m_arrVisees.GetCount() != kSights) state.SkipWithError("points missing");
        doc.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kSights);
}

} // namespace

// Three fixed passes: left to a minimum time, the library could repeat the costly untimed filling
// many more times.
BENCHMARK(BM_MergeCollidingSite)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ImportVantrel)->Unit(benchmark::kMillisecond)->Iterations(3);
