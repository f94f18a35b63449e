// A geodetic projection record run over 100,000 GNSS-positioned sights into
// Lambert 93, beside PROJ's cs2cs converting the same positions in the same
// run (a child process reading them from a file, its start included); and
// the coordinate tool at 10,000 points beside cs2cs.
#include "compute/CCalculVavo.h"
#include "compute/CStationDocument.h"
#include "compute/CalculPoints.h"
#include "fieldbook/CVisee.h"

#include <benchmark/benchmark.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <numbers>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include <unistd.h>

namespace {

// Places are kept in degrees because cs2cs reads them so; the record's latitude and longitude are
// filled in radians, 45 becoming 0.785398.
constexpr double kDeg = std::numbers::pi / 180.0;
// Must not fall below kToolPoints: ToolInput takes its points from the front of the same table
// with no bounds check.
constexpr std::size_t kSights = 100000;
constexpr const char* kCs2cs = "/usr/bin/cs2cs";

struct Place {
    double lat, lon, h;
};

// Filled on the first call and kept. The fixed seed gives the same positions in every run, and
// sharing one table is what lets the record, the tool and cs2cs be compared on equal input.
const std::vector<Place>& Places() {
    static std::vector<Place> places;
    if (places.empty()) {
        std::mt19937 rng(7);
        // The ranges stay over and around mainland France, the area Lambert 93 is made for.
        std::uniform_real_distribution<double> lat(43.0, 50.0), lon(-1.5, 7.0), h(0, 1500);
        places.resize(kSights);
        for (Place& p : places)
            p = {lat(rng), lon(rng), h(rng)};
    }
    return places;
}

// The smallest document the calculation can run on: it owns the sights, hands them out as bare
// pointers, draws nothing, and answers 1 to messages and reports so that nothing waits for a user.
class Site : public CStationDocument {
public:
    std::vector<std::unique_ptr<CVisee>> visees;
    std::size_t GetViseeCount() const override { return visees.size(); }
    CVisee* GetViseeAt(std::size_t i) const override { return visees[i].get(); }
    void UpdateDrawing(CStationVavo&) override {}
    Tolerances GetTolerances() const override { return {0.01, 0.01, 0.02, 0.01, 0.01, 1.5}; }
    int ShowViseeMessage(const std::string&, unsigned) const override { return 1; }
    int VPrintReport(int, const char*, va_list) override { return 1; }
};

// "*" names every observation of the book, in order.
bool ReadAll(const CStationDocument& document, std::string_view text, PointList& list) {
    // Any other text is refused before the list is touched.
    if (text != "*") return false;
    for (std::size_t i = 0, n = document.GetViseeCount(); i < n; ++i)
        list.points.push_back(document.GetViseeAt(i));
    return true;
}

// The reader is registered and the sights are built before the loop, so only Execute is timed.
void ProjectionRecord(benchmark::State& state) {
    SetPointListReader(&ReadAll);
    Site site;
    for (std::size_t i = 0; i < kSights; ++i) {
        auto v = std::make_unique<CVisee>();
        v->SetDocument(&site);
        v->m_strPoint = "P" + std::to_string(i);
        v->m_dLatitude = Places()[i].lat * kDeg;
        v->m_dLongitude = Places()[i].lon * kDeg;
        v->m_dHauteur = Places()[i].h;
        v->m_dHp = 2.0;
        site.visees.push_back(std::move(v));
    }
    // Declared after site, whose address it takes, so it is destroyed first.
    CCalculVavo record(&site);
    record.m_nType = 14;
    record.m_wFlags = 0;
    // The projection name is the one the tool benchmarks pass on their command line, and "*" is
    // the one list text ReadAll accepts.
    record.m_strFormule = "!RGF93 - Lambert 93||!*!0!";
    for (auto _ : state)
        if (record.Execute() != kCalculDone) state.SkipWithError("the record did not run");
    // Turns the time into sights per second: 4 iterations in 2 s make 200,000 per second.
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(kSights));
}

void Cs2csSamePositions(benchmark::State& state) {
    // Ends with a stated reason instead of timing a shell that cannot find the program.
    if (!std::filesystem::exists(kCs2cs)) {
        state.SkipWithError("cs2cs (package proj-bin) is not installed");
        return;
    }
    // The process id keeps two runs at the same time from writing to one file.
    const std::filesystem::path input =
        std::filesystem::temp_directory_path() / ("kst-gnss-bench-" + std::to_string(::getpid()) + ".txt");
    {
        // The stream lives in its own block so that it is flushed and closed before cs2cs opens
        // the file; otherwise the last positions could still be in its buffer.
        std::ofstream out(input);
        // Twelve significant digits leave ten decimals on a latitude such as 45.1234567890, about
        // a hundredth of a millimetre on the ground.
        out.precision(12);
        for (const Place& p : Places())
            out << p.lat << ' ' << p.lon << ' ' << p.h << '\n';
    }
    // EPSG:4326 takes latitude first, hence the column order written above; EPSG:2154 is Lambert
    // 93. The quotes keep a temporary folder with spaces in one piece.
    const std::string command =
        std::string(kCs2cs) + " -f %.4f EPSG:4326 EPSG:2154 < '" + input.string() + "' > /dev/null";
    for (auto _ : state)
        if (std::system(command.c_str()) != 0) state.SkipWithError("cs2cs failed");
    std::filesystem::remove(input);
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(kSights));
}

} // namespace

// The coordinate tool at 10,000 points, through the program's own chain and
// through the system's EPSG code (PROJ, without GDAL), beside cs2cs converting the same
// points: each a process of its own, its start included.
constexpr std::size_t kToolPoints = 10000;

// Writes the first kToolPoints places and returns the path, which the caller removes. The two
// column orders get different file names. The stream closes on return, before any command reads
// the file.
std::string ToolInput(bool lonFirst) {
    const std::filesystem::path input =
        std::filesystem::temp_directory_path() /
        ("kst-gnss-tool-" + std::to_string(::getpid()) + (lonFirst ? "-lon" : "-lat") + ".txt");
    std::ofstream out(input);
    out.precision(12);
    for (std::size_t i = 0; i < kToolPoints; ++i) {
        const Place& p = Places()[i];
        if (lonFirst)
            out << p.lon << ' ' << p.lat << ' ' << p.h << '\n';
        else
            out << p.lat << ' ' << p.lon << ' ' << p.h << '\n';
    }
    return input.string();
}

// Each iteration starts one shell and one process. The command must convert exactly kToolPoints
// points, since the rate is worked out from that number.
void RunEach(benchmark::State& state, const std::string& command) {
    for (auto _ : state)
        if (std::system(command.c_str()) != 0) state.SkipWithError(("failed: " + command).c_str());
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(kToolPoints));
}

// KST_GEOCONVERT has to be a string defined by the build, the path of the tool. The tool gets
// longitude first, unlike cs2cs; "--own" is the only difference from the command of ToolEpsg.
void ToolOwnChain(benchmark::State& state) {
    const std::string input = ToolInput(true);
    RunEach(state,
            std::string("'") + KST_GEOCONVERT + "' --own 'RGF93 - Lambert 93' < '" + input + "' > /dev/null");
    std::filesystem::remove(input);
}

void ToolEpsg(benchmark::State& state) {
    const std::string input = ToolInput(true);
    RunEach(state,
            std::string("'") + KST_GEOCONVERT + "' 'RGF93 - Lambert 93' < '" + input + "' > /dev/null");
    std::filesystem::remove(input);
}

// Latitude first here, as EPSG:4326 asks, with the same points as the two tool runs.
void Cs2csToolPoints(benchmark::State& state) {
    if (!std::filesystem::exists(kCs2cs)) {
        state.SkipWithError("cs2cs (package proj-bin) is not installed");
        return;
    }
    const std::string input = ToolInput(false);
    RunEach(state, std::string(kCs2cs) + " -f %.4f EPSG:4326 EPSG:2154 < '" + input + "' > /dev/null");
    std::filesystem::remove(input);
}

// One process per repetition, five times, so the spread between starts is reported as well. Real
// time is needed because the work is done in a child process, whose CPU time is not counted in
// this one.
BENCHMARK(ToolOwnChain)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5)->UseRealTime();
BENCHMARK(ToolEpsg)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5)->UseRealTime();
BENCHMARK(Cs2csToolPoints)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5)->UseRealTime();

// Here the library chooses the number of iterations, going on until about two seconds have been
// measured.
BENCHMARK(ProjectionRecord)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(Cs2csSamePositions)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
