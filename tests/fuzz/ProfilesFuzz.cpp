// "UserProfiles.rsc", the ribbon profiles: a damaged file drops the
// profiles; a file that was read writes again and reads back.
#include "frame/ribbon/CUserProfileDictionary.h"
#include "tests/fuzz/FuzzSupport.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    CUserProfileDictionary profiles;
    if (!profiles.ReadBytes(std::string(reinterpret_cast<const char*>(data), size))) return 0;
    if (profiles.m_bLaterVersion) return 0;
    CUserProfileDictionary again;
    if (!again.ReadBytes(profiles.WriteBytes())) std::abort();
    return 0;
}
