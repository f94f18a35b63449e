// One FTP session over explicit TLS (AUTH TLS, PBSZ 0, PROT P) for the FTP
// client's accounts that ask for TLS: the control connection and each data
// connection are encrypted, the server's certificate and name are verified,
// and a data connection's TLS starts only once the server has answered its
// transfer command (the order servers that open the data channel lazily
// expect), reusing the control connection's TLS session.
#pragma once

#include "platform/io/FtpClient.h"

#include <cctype>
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

namespace ftps_replies {
// The port of an EPSV answer "229 ... (|||port|)", 0 when it has none.
inline int EpsvPort(std::string_view line) {
    const std::size_t open = line.find("(|||");
    if (open == std::string::npos) return 0;
    int port = 0;
    for (std::size_t i = open + 4; i < line.size() && line[i] != '|'; ++i) {
        if (!std::isdigit(static_cast<unsigned char>(line[i])) || port > 65535) return 0;
        port = port * 10 + (line[i] - '0');
    }
    return port > 0 && port <= 65535 ? port : 0;
}

// The port of a PASV answer "227 ... (h1,h2,h3,h4,p1,p2)", 0 when it has
// none; its address is not used (the data goes to the control's server).
inline int PasvPort(std::string_view line) {
    const std::size_t open = line.find('(');
    if (open == std::string::npos) return 0;
    int numbers[6] = {};
    int count = 0;
    std::size_t i = open + 1;
    while (count < 6 && i < line.size()) {
        int n = -1;
        while (i < line.size() && std::isdigit(static_cast<unsigned char>(line[i]))) {
            n = (n < 0 ? 0 : n) * 10 + (line[i] - '0');
            if (n > 255) return 0;
            ++i;
        }
        if (n < 0) return 0;
        numbers[count++] = n;
        if (i < line.size() && line[i] == ',') ++i;
    }
    if (count != 6) return 0;
    const int port = numbers[4] * 256 + numbers[5];
    return port > 0 ? port : 0;
}
} // namespace ftps_replies

// The data port of a passive-mode answer, "229 ... (|||port|)" or
// "227 ... (h1,h2,h3,h4,p1,p2)"; 0 for any other line. The address of a 227
// answer is never used: data goes to the control connection's server.
// (Here, for the session's module reads the replies too.)
inline int PassivePort(std::string_view reply) {
    if (reply.rfind("229", 0) == 0) return ftps_replies::EpsvPort(reply);
    if (reply.rfind("227", 0) == 0) return ftps_replies::PasvPort(reply);
    return 0;
}

// The transfer, through the session's module (XFtps.h): kNoModule when it
// is missing.
FtpsResult RunFtpsTransfer(const FtpAccount& account, const FtpsRequest& request, const FtpClient::Sink& sink,
                           std::uint64_t maxBytes);

} // namespace platform::io
