// A reply of the address service: the street, city code and city read from
// any bytes, the street made a code text, nothing crashes.
#include "tests/fuzz/FuzzSupport.h"
#include "tools/XStreetLookup.h"

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const street::Reply reply = street::ParseReply(std::string(reinterpret_cast<const char*>(data), size));
    if (reply.street) {
        const std::string text = street::CodeText(*reply.street);
        if (text.find('!') != std::string::npos) __builtin_trap();
    }
    return 0;
}
