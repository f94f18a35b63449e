// The internet side of the street lookup and the street view: the request
// to the reverse-geocoding service, its reply, and the street-view address.
// Service hosts are settings; a host may carry its scheme ("http://..."),
// else HTTPS is used.
#pragma once

#include <optional>
#include <string>

namespace street {

// Settings of the two services (".\Initialisation\StreetName\").
std::string AddressHost();
std::string StreetViewHost();

// "/reverse/?lon=%.7lf&lat=%.7lf", degrees.
std::string ReverseQuery(double longitude, double latitude);
// "/maps?q=&layer=c&cbll=%.10lf,%.10lf&cbp=11,%.10lf,0,0,5", degrees.
std::string StreetViewQuery(double latitude, double longitude, double heading);

// platform::HttpGet under a wait cursor.
std::optional<std::string> HttpGet(const std::string& url, int timeoutMs, std::string* error = nullptr);

// The address as the browser gets it, percent-encoded.
std::string EncodedUrl(const std::string& url);

struct Reply {
    std::optional<std::string> street, cityCode, city, postCode;
    bool Complete() const { return street && cityCode && city; }
};
// The values of a JSON reply (escapes decoded by the parser); the postal
// code is not needed for a complete reply.
Reply ParseReply(const std::string& json);

// The street as the text of a code: the characters that would end the text
// between "!" or that the code parser reads as structure become blanks.
std::string CodeText(const std::string& street);

} // namespace street
