// A locator line as the detection link received it: a text message or a
// binary MRT record. Nothing may be read past the line or the record.
#include "fieldbook/CVisee.h"
#include "fielddata/LocatorLine.h"
#include "tests/fuzz/FuzzSupport.h"

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // A copy of exactly the line's bytes, so that a read past it is caught.
    const std::string line(reinterpret_cast<const char*>(data), size);
    CVisee observation;
    fielddata::XDetectorGnss status;
    const int result = fielddata::DecodeLocatorLine(status, line, observation);
    if (result != 0 && result != 1) __builtin_trap();
    return 0;
}
