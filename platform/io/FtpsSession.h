// One FTP session over explicit TLS (AUTH TLS, PBSZ 0, PROT P) for the FTP
// client's accounts that ask for TLS: the control connection and each data
// connection are encrypted, the server's certificate and name are verified,
// and a data connection's TLS starts only once the server has answered its
// transfer command (the order servers that open the data channel lazily
// expect), reusing the control connection's TLS session.
#pragma once

#include "platform/io/FtpClient.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform::io {

struct FtpsRequest {
    std::string host;
    int port = 21;
    std::vector<std::string> folders; // entered one by one after the log-in
    std::string command;              // "MLSD", "LIST" or "RETR <name>"
    bool isListing = true;
};

struct FtpsResult {
    FtpStatus status = FtpStatus::kFailed;
    int reply = 0; // the server's last reply code
    int error = 0; // the system's error number of a failed connection, 0 when none
};

// The data port of a passive-mode answer, "229 ... (|||port|)" or
// "227 ... (h1,h2,h3,h4,p1,p2)"; 0 for any other line. The address of a 227
// answer is never used: data goes to the control connection's server.
int PassivePort(std::string_view reply);

FtpsResult RunFtpsTransfer(const FtpAccount& account, const FtpsRequest& request, const FtpClient::Sink& sink,
                           std::uint64_t maxBytes);

} // namespace platform::io
