// A code replacement list from any bytes: its lines load, save and load
// back the same.
#include "view/CodeReplacementList.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::filesystem::path dir = [] {
        auto d = std::filesystem::temp_directory_path() / ("kst-fuzz-cco-" + std::to_string(getpid()));
        std::filesystem::create_directories(d);
        return d;
    }();
    const auto input = dir / "input.cco";
    {
        std::ofstream out(input, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    std::vector<std::string> lines;
    if (!kst::view::LoadReplacementList(input, lines)) return 0;
    if (!kst::view::SaveReplacementList(dir, "copie", lines)) __builtin_trap();
    std::vector<std::string> again;
    if (!kst::view::LoadReplacementList(dir / "copie.cco", again) || again != lines) __builtin_trap();
    return 0;
}
