/*
 * Passes a TLS transfer to the FTPS module loaded at run time, and answers kNoModule without
 * trying any connection when that module cannot be had.
 */
#include "platform/io/FtpsSession.h"

#include "platform/io/XFtps.h"
#include "platform/system/LoadedModules.h"

namespace platform::io {

XFtps* Ftps(std::string& error) {
    return LoadedModule<XFtps>("libkst_platform_ftps.so", error);
}

FtpsResult RunFtpsTransfer(const FtpAccount& account, const FtpsRequest& request, const FtpClient::Sink& sink,
                           std::uint64_t maxBytes) {
    std::string error;
    XFtps* ftps = Ftps(error);
    if (!ftps) {
        // reply and error stay 0; the loader's message is not passed on.
        FtpsResult missing;
        missing.status = FtpStatus::kNoModule;
        return missing;
    }
    return ftps->Run(account, request, sink, maxBytes);
}

} // namespace platform::io
