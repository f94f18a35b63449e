// Reading and writing a million delimited lines of eight fields through a
// text format and a dictionary: the cost of a large import or export.
#include "grids/data/XTextFormat.h"
#include "settings/XDico.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace {

// WriteFile leaves a file in the temporary folder that ReadFile then reads and deletes, so the two
// must run in that order. Both pass values through a Record, whose dictionary ties column names to
// its fields, and both set up their format with Columns.
constexpr int kLines = 1000000;

struct Record {
    std::string nom, code;
    double x = 0, y = 0, z = 0, h = 0;
    std::int32_t n = 0, m = 0;
    XDico dico;
    // The dictionary is given the addresses of the fields, so a Record must stay where it was
    // built while its dictionary is in use.
    Record() {
        dico.AddOwnString("NOM", &nom, 0);
        dico.AddOwnString("CODE", &code, 0);
        dico.AddOwnDouble("X", &x);
        dico.AddOwnDouble("Y", &y);
        dico.AddOwnDouble("Z", &z);
        dico.AddOwnDouble("H", &h);
        dico.AddOwnLong("N", &n);
        dico.AddOwnLong("M", &m);
    }
};

void Columns(XTextFormat& f) {
    // This is the order in the file; fields are matched by name, so CODE can be fifth here and
    // second in Record.
    const char* names[] = {"NOM", "X", "Y", "Z", "CODE", "H", "N", "M"};
    for (int i = 0; i < 8; ++i)
        f.m_columns[i].m_strName = names[i];
    f.m_nSeparators = XTextFormat::kSemicolon;
}

std::string Path() {
    return (std::filesystem::temp_directory_path() / "kst-bench-textformat.txt").string();
}

void WriteFile(benchmark::State& state) {
    Record r;
    XTextFormat f("txt");
    Columns(f);
    for (auto _ : state) {
        f.OpenFile(Path(), false);
        for (int i = 0; i < kLines; ++i) {
            r.nom = "P" + std::to_string(i);
            r.code = "BORNE";
            r.x = 1000.0 + i * 0.001;
            // Falls to 0.002 at the last line, so y stays positive.
            r.y = 2000.0 - i * 0.002;
            r.z = 100.25;
            r.h = 1.5;
            r.n = i;
            r.m = 7;
            f.WriteRecord(r.dico, nullptr);
        }
        f.CloseFile();
    }
    state.SetItemsProcessed(state.iterations() * kLines);
}

void ReadFile(benchmark::State& state) {
    Record r;
    XTextFormat f("txt");
    Columns(f);
    for (auto _ : state) {
        f.OpenFile(Path(), true);
        int lines = 0;
        while (f.ReadRecord(r.dico))
            ++lines;
        f.CloseFile();
        // A miscount fails the run instead of passing off a short read as a fast one.
        if (lines != kLines) state.SkipWithError("lines lost");
    }
    state.SetItemsProcessed(state.iterations() * kLines);
    std::remove(Path().c_str());
}

} // namespace

BENCHMARK(WriteFile)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(ReadFile)->Unit(benchmark::kMillisecond)->Iterations(1);
