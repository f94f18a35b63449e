// One synchronous HTTP GET to an online service, for the look-ups that wait
// for their answer (street names, addresses).
//
// Certificates are verified against the system's store, redirects never
// lead to a less safe scheme, and a service that does not answer ends the
// request after the time-out. The caller shows its own wait cursor.
#pragma once

#include <optional>
#include <string>

namespace platform {

// A service host as a setting holds it, with or without its scheme (HTTPS
// when none), followed by the path and query.
std::string ServiceUrl(const std::string& host, const std::string& pathAndQuery);

// The body of a successful reply, none otherwise (error says why).
std::optional<std::string> HttpGet(const std::string& url, int timeoutMs, std::string* error = nullptr);

} // namespace platform
