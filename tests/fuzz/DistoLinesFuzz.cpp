// Lines of the distance meter's link: word-format readings and "$PLTIT"
// sentences decoded into a reading, which is left and taken once.
#include "instruments/CDistoNotify.h"
#include "instruments/CRecepThreadInfo.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static CRecepThreadInfo link;
    const std::string text(reinterpret_cast<const char*>(data), size);
    if (const auto reading = CDistoNotify::Decode(text)) {
        CDistoNotify::SetReading(link, *reading);
        if (!CDistoNotify::TakeReading(link) || CDistoNotify::TakeReading(link)) __builtin_trap();
    }
    return 0;
}
