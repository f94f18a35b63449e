// What HttpGet (HttpGet.h) asks of Qt's network access: one GET. Served by
// the module libkst_platform_http.so (Http() below), so that the program
// starts without loading Qt Network and the Kerberos libraries it brings.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace platform {

class XHttp {
public:
    virtual ~XHttp() = default;
    // As HttpGet, the url whole.
    virtual std::optional<std::string> Get(const std::string& url, int timeoutMs, std::string* error,
                                           std::size_t maxBytes, bool* tooLong) = 0;
};

// The module, opened on first use; null when it is missing, with error set to
// the French message.
XHttp* Http(std::string& error);

} // namespace platform
