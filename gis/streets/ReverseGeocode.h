// The address at a WGS84 position, asked of an online reverse-geocoding
// service: one HTTP GET whose answer is an XML document.
//
// The service's scheme and host are the setting
// ".\Initialisation\StreetName\ServeurGeocodage" (HTTPS when no scheme is
// given); the path and query are the service's own. Every failure shows one
// message (error icon) and gives an incomplete address; an answer that lacks
// a part gives an incomplete address without a message.
#pragma once

#include <string>
#include <string_view>

struct GeocodedAddress {
    std::string street;     // escapes decoded
    std::string postalCode; // as received
    std::string locality;   // escapes decoded
    double latitude = 0;    // degrees, 0 when absent
    double longitude = 0;
    bool complete = false;
};

namespace streets {

// The request's path and query, degrees with seven decimals.
std::string GeocodeQuery(double latitudeDegrees, double longitudeDegrees);

// What an answer says.
enum class GeocodeStatus {
    kOk,
    kNotXml,
    kZeroResults,
    kOverQueryLimit,
    kRequestDenied,
    kInvalidRequest,
    kOther
};
// Reads an answer into address (its fields are only overwritten by what the
// answer carries) and sets its complete flag.
GeocodeStatus ReadGeocodeAnswer(std::string_view answer, GeocodedAddress& address);

// The host setting.
std::string GeocodeHost();
// Time-out of the request, in milliseconds.
inline constexpr int kGeocodeTimeoutMs = 15000;

} // namespace streets

// Latitude and longitude in radians. The caller keeps the wait cursor.
GeocodedAddress ReverseGeocode(double latitude, double longitude, GeocodedAddress& address,
                               int timeoutMs = streets::kGeocodeTimeoutMs);
