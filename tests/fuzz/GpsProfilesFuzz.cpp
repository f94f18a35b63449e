// The GNSS profile list "GPSProfils.lst".
#include "instruments/CGPSParam.h"
#include "platform/archive/Archive.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    kst::fuzz::ScratchFolder();
    platform::Archive ar(std::string(reinterpret_cast<const char*>(data), size));
    std::vector<CGPSParam> profiles;
    try {
        ReadGpsProfiles(ar, profiles);
    } catch (const std::exception&) {
    }
    return 0;
}
