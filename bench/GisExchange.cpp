// GIS tables of 100,000 objects written to a GeoPackage and a shapefile and
// read back through GDAL, beside ogr2ogr converting the same files, so the
// cost of our conversion shows against GDAL's own.
#include "gis/XOgrExchange.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Writes one generated table through ExportOgrTable and reads it back through ReadOgrFile, once
// per driver, with ogr2ogr run on the same exported file for comparison. Quiet answers yes to
// every question and drops messages, so no pass waits for a user. Import and Ogr2ogr each export
// their own input before timing, so any benchmark can be run alone.
struct Quiet : XGisExchangeServices {
    void ShowMessage(const std::string&, Icon) override {}
    bool AskYesNo(const std::string&) override { return true; }
    void StatusText(const std::string&) override {}
};

// The process number in the name keeps two runs at the same time out of each other's files.
const fs::path& Folder() {
    static const fs::path folder = [] {
        fs::path p = fs::temp_directory_path() / ("kst-bench-gis-" + std::to_string(::getpid()));
        fs::create_directories(p);
        return p;
    }();
    return folder;
}

const SGisTable& Table() {
    static const SGisTable table = [] {
        SGisTable t;
        t.m_fields = {{"NUM", 0, 9, 0}, {"HAUTEUR", 2, 12, 3}, {"NATURE", 4, 40, 0}};
        t.m_objects.reserve(100000);
        for (int i = 0; i < 100000; ++i) {
            SGisObject o;
            o.m_geometryType = 2;
            o.m_values.resize(3);
            // One value per field, in the order of m_fields: the integer, the real and the text
            // member are filled to match NUM, HAUTEUR and NATURE.
            o.m_values[0].m_integer = i;
            o.m_values[1].m_real = i * 0.125;
            o.m_values[2].m_text = i % 2 ? "Bâti" : "BORNE";
            // Lays the objects out 300 to a row, 3 apart: object 301 starts at x 651003, y
            // 6862003. Each shape is only 1 wide, so neighbours never touch.
            const double x = 651000 + (i % 300) * 3.0, y = 6862000 + (i / 300) * 3.0;
            o.m_polylines = {{{{x, y, 0}, {x + 1, y, 0}, {x + 1, y + 1, 0}}, false}};
            t.m_objects.push_back(std::move(o));
        }
        return t;
    }();
    return table;
}

XOgrFormat FormatOf(const std::string& driver) {
    for (const auto& f : BuildShapeFormats(false))
        if (f.m_driver == driver) return f;
    // No format with that driver gives a default-built one, not an error.
    return {};
}

void Export(benchmark::State& state, const char* driver) {
    Quiet q;
    const auto format = FormatOf(driver);
    const auto& table = Table();
    for (auto _ : state) {
        // Every pass writes the same name in the same folder, so from the second pass on the
        // export meets its own earlier file.
        auto r = ExportOgrTable(format, Folder().string(), "t", table, 2154, q);
        if (!r.m_ok || r.m_written != 100000) state.SkipWithError("export failed");
    }
}

void Import(benchmark::State& state, const char* driver) {
    Quiet q;
    const auto format = FormatOf(driver);
    ExportOgrTable(format, Folder().string(), "t", Table(), 2154, q);
    const std::string path = (Folder() / ("t" + format.m_extension)).string();
    for (auto _ : state) {
        std::vector<SOgrLayerRead> layers;
        // The size is looked at only when the read succeeded, and at(0) throws if it gave no
        // layer.
        if (!ReadOgrFile(path, layers, q) || layers.at(0).m_table.m_objects.size() != 100000)
            state.SkipWithError("import failed");
    }
}

// ogr2ogr reading the file of that driver and writing it again in the same
// driver: one read and one write, as our export plus import.
void Ogr2ogr(benchmark::State& state, const char* driver) {
    Quiet q;
    const auto format = FormatOf(driver);
    ExportOgrTable(format, Folder().string(), "t", Table(), 2154, q);
    const fs::path in = Folder() / ("t" + format.m_extension);
    const fs::path out = Folder() / ("copy" + format.m_extension);
    // The driver is quoted because "ESRI Shapefile" holds a space, and -overwrite lets later
    // passes replace the copy left by the first.
    const std::string command = "/usr/bin/ogr2ogr -overwrite -f \"" + std::string(driver) + "\" " +
                                out.string() + " " + in.string() + " >/dev/null 2>&1";
    // The time includes starting a shell and the ogr2ogr process, which our own export and import
    // do not pay.
    for (auto _ : state)
        if (std::system(command.c_str()) != 0) state.SkipWithError("ogr2ogr failed");
}

} // namespace

BENCHMARK_CAPTURE(Export, GeoPackage, "GPKG")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Export, Shapefile, "ESRI Shapefile")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Import, GeoPackage, "GPKG")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Import, Shapefile, "ESRI Shapefile")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Ogr2ogr, GeoPackage, "GPKG")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Ogr2ogr, Shapefile, "ESRI Shapefile")->Unit(benchmark::kMillisecond);
