// A ".reg" file imported into the settings store (UTF-16 text): values of
// the program's own keys are stored, the rest refused, nothing crashes.
#include "settings/RegFileImport.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    ImportRegFile(std::filesystem::path(kst::fuzz::PutFile(data, size, "import.reg")));
    return 0;
}
