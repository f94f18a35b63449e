// The answer of the reverse-geocoding service: read into an address whose
// complete flag agrees with its parts, and which a refusal leaves empty.
#include "gis/streets/ReverseGeocode.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view answer(reinterpret_cast<const char*>(data), size);
    GeocodedAddress address;
    const streets::GeocodeStatus status = streets::ReadGeocodeAnswer(answer, address);
    const bool parts = !address.street.empty() && !address.postalCode.empty() && !address.locality.empty();
    if (address.complete != parts) __builtin_trap();
    if (status != streets::GeocodeStatus::kOk && (address.complete || !address.street.empty())) __builtin_trap();
    return 0;
}
