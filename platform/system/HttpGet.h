// One synchronous HTTP GET to an online service, for the look-ups that wait
// for their answer (street names, addresses).
//
// Certificates are verified against the system's store, redirects never
// lead to a less safe scheme, and a service that does not answer ends the
// request after the time-out. The caller shows its own wait cursor.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace platform {

// A service host as a setting holds it, with or without its scheme (HTTPS
// when none), followed by the path and query.
std::string ServiceUrl(const std::string& host, const std::string& pathAndQuery);

// The longest body read by default: the look-ups' answers take a few
// kilobytes, and a service that sends without end must not fill the memory.
inline constexpr std::size_t kMaxHttpBodyBytes = 4u << 20;

// The body of a successful reply, none otherwise (error says why, in
// French). A body longer than maxBytes is not read past that: the request
// ends there, and tooLong, when given, tells that this was the reason.
std::optional<std::string> HttpGet(const std::string& url, int timeoutMs, std::string* error = nullptr,
                                   std::size_t maxBytes = kMaxHttpBodyBytes, bool* tooLong = nullptr);

} // namespace platform
