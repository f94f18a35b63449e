// The general options read about 170 values at start-up and write them back
// at exit, one store access per value.
#include "settings/SettingsStore.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

static void BM_WriteThenRead170Values(benchmark::State& state) {
    auto dir = std::filesystem::temp_directory_path() / "kst-bench-settings";
    setenv("XDG_CONFIG_HOME", dir.c_str(), 1);
    std::string text;
    for (auto _ : state) {
        for (int i = 0; i < 170; ++i) WriteKeyLong(".\\Initialisation\\Bench\\V" + std::to_string(i), i);
        for (int i = 0; i < 170; ++i) ReadKeyString(".\\Initialisation\\Bench\\V" + std::to_string(i), text, 80, "");
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_WriteThenRead170Values)->Unit(benchmark::kMillisecond);
