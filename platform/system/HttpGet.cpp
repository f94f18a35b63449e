/*
 * Builds a service's address and passes each GET to the HTTP module, which is opened at the first
 * request.
 */
#include "platform/system/HttpGet.h"

#include "platform/system/LoadedModules.h"
#include "platform/system/XHttp.h"

namespace platform {

std::string ServiceUrl(const std::string& host, const std::string& pathAndQuery) {
    std::string base = host;
    while (!base.empty() && base.back() == '/')
        base.pop_back();
    if (base.find("://") == std::string::npos) base = "https://" + base;
    return base + pathAndQuery;
}

XHttp* Http(std::string& error) {
    return LoadedModule<XHttp>("libkst_platform_http.so", error);
}

std::optional<std::string> HttpGet(const std::string& url, int timeoutMs, std::string* error,
                                   std::size_t maxBytes, bool* tooLong) {
    // Cleared before the module is looked for, so that a missing module is not taken for a body
    // too long.
    if (tooLong) *tooLong = false;
    std::string missing;
    XHttp* http = Http(missing);
    if (!http) {
        if (error) *error = missing;
        return std::nullopt;
    }
    return http->Get(url, timeoutMs, error, maxBytes, tooLong);
}

} // namespace platform
