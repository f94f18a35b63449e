// A driver script file as the command engine reads it before a run.
#include "instruments/CDrvScript.h"
#include "tests/fuzz/FuzzSupport.h"

#include <fstream>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::filesystem::path file = std::filesystem::path(kst::fuzz::ScratchFolder()) / "input.scr";
    std::ofstream(file, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data),
                                                                  static_cast<std::streamsize>(size));
    CDrvScript script;
    try {
        script.Load(file);
    } catch (const std::exception&) {
        return 0;
    }
    for (const auto& step : script.m_steps)
        if (step) CDrvScript::Lines(step->DRVPOSITIVEACTION);
    return 0;
}
