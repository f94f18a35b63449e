// What the FTP client asks of its own FTPS session (FtpsSession.h): one
// transfer over explicit TLS. Served by the module libkst_platform_ftps.so
// (Ftps() below), so that the program starts without loading OpenSSL.
#pragma once

#include "platform/io/FtpsSession.h"

#include <string>

namespace platform::io {

class XFtps {
public:
    virtual ~XFtps() = default;
    virtual FtpsResult Run(const FtpAccount& account, const FtpsRequest& request, const FtpClient::Sink& sink,
                           std::uint64_t maxBytes) = 0;
};

// The module, opened on first use; null when it is missing, with error set to
// the French message.
XFtps* Ftps(std::string& error);

} // namespace platform::io
