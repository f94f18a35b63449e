// What the FTP client asks of libcurl: the escaping of names in an address
// and the transfers of an account without TLS. Served by the module
// libkst_platform_curl.so (FtpCurl() below), so that the program starts
// without libcurl and the twenty libraries it brings.
#pragma once

#include "platform/io/FtpClient.h"

#include <cstdint>
#include <string>

namespace platform::io {

struct FtpCurlResult {
    FtpStatus status = FtpStatus::kFailed;
    int error = 0; // the library's code of the failure
    int reply = 0; // the server's last reply code
};

class XFtpCurl {
public:
    virtual ~XFtpCurl() = default;
    // The text with every byte but letters, digits and "-._~" as %XX; false
    // when it cannot be escaped.
    virtual bool Escape(const std::string& text, std::string& escaped) = 0;
    // One listing (listCommand "MLSD" or "LIST") or download of url, as
    // FtpClient describes them; tls asks the server for explicit TLS.
    virtual FtpCurlResult Transfer(const std::string& url, const char* listCommand, const FtpAccount& account,
                                   bool tls, bool isListing, const FtpClient::Sink& sink,
                                   std::uint64_t maxBytes) = 0;
};

// The module, opened on first use; null when it is missing, with error set to
// the French message.
XFtpCurl* FtpCurl(std::string& error);

} // namespace platform::io
