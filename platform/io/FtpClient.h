// A small FTP client for the program's update server, over libcurl.
//
// Connections are passive, folders are listed with MLSD (LIST when the
// server has no MLSD), and a transfer gives up after 10 s without a
// connection or 30 s without data. A password travels only inside TLS: an
// account with a password, or an "ftps://" address, asks the server for
// explicit TLS (AUTH TLS) and verifies its certificate; a server that
// refuses is left before the user name is sent. Such an account's session
// is the client's own (FtpsSession), whose data connections start their TLS
// after the transfer command is answered; the others go through libcurl,
// loaded on the first such transfer (XFtpCurl.h). Listings come from outside
// and are read with care: at most kMaxListingEntries entries, and only plain
// file names (no folder part, no "." or "..", no control characters).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::io {

struct FtpEntry {
    std::string name;
    std::uint64_t size = 0;
    bool isFile = true;
};

inline constexpr std::size_t kMaxListingEntries = 10000;
// A listing longer than this is cut (its last, partial line dropped).
inline constexpr std::size_t kMaxListingBytes = 4u << 20;

// The entries of an MLSD answer ("fact=value;...; name" per line).
std::vector<FtpEntry> ParseMlsdListing(std::string_view text);
// The entries of a LIST answer, in the Unix "ls -l" form or the DOS form.
std::vector<FtpEntry> ParseListListing(std::string_view text);
// A name that names a file of the folder itself and nothing else.
bool IsPlainFileName(std::string_view name);

enum class FtpStatus {
    kOk,
    kPlainServer,   // a password was to be sent, the server has no TLS: nothing sent
    kNotConnected,  // log-in refused, certificate refused, a connection broken
    kNoAnswer,      // the server could not be reached or did not answer in time
    kNoFolder,      // the folder could not be entered
    kListingFailed, // the listing could not start
    kFileFailed,    // the file could not be opened on the server
    kCancelled,     // the receiver stopped the transfer
    kTooLarge,      // more bytes came than the caller allowed
    kNoModule,      // the program's transfer module is missing: FtpModuleError() says so
    kFailed,        // anything else (a malformed address, ...)
};

struct FtpAccount {
    // "ftp://host[:port]/folder/" or "ftps://host[:port]/folder/".
    std::string address;
    std::string user;
    std::string password;
    // The certificate authority of a server whose certificate is not signed
    // by one the system knows; empty for the system's.
    std::string caFile;
};

// The French message of a missing or broken transfer module; empty when it
// is there.
std::string FtpModuleError();

class XFtpCurl;

class FtpClient {
public:
    explicit FtpClient(FtpAccount account);
    ~FtpClient();
    FtpClient(const FtpClient&) = delete;
    FtpClient& operator=(const FtpClient&) = delete;

    // Whether the account asks for TLS (a password, or an "ftps://" address).
    bool RequiresTls() const;
    // The host and port of the address; false when it names no server.
    bool Server(std::string& host, int& port) const;

    // The entries of folder (below the address's folder; empty for itself).
    FtpStatus List(const std::string& folder, std::vector<FtpEntry>& entries);
    // Receives folder/name block by block; sink returns false to stop the
    // transfer (kCancelled). More than maxBytes gives kTooLarge.
    using Sink = std::function<bool(const char* bytes, std::size_t count)>;
    FtpStatus Download(const std::string& folder, const std::string& name, const Sink& sink,
                       std::uint64_t maxBytes = UINT64_MAX);

    // The library's code of the last failure (0 when none) and the server's
    // last reply code.
    int Error() const { return m_error; }
    int ReplyCode() const { return m_reply; }

private:
    // folder, or the file name in it, over libcurl.
    FtpStatus Transfer(const std::string& folder, const std::string* name, const char* listCommand,
                       const Sink& sink, std::uint64_t maxBytes, bool isListing);
    // The same over the client's own FTPS session, for an account that asks
    // for TLS.
    FtpStatus TlsTransfer(const std::string& folder, const std::string& command, const Sink& sink,
                          std::uint64_t maxBytes, bool isListing);
    std::string Url(XFtpCurl& curl, const std::string& folder, const std::string* name) const;

    FtpAccount m_account;
    std::string m_base; // "ftp://host:port/folder/" always with "/" at the end
    bool m_bTls = false;
    bool m_bValid = false;
    int m_error = 0;
    int m_reply = 0;
};

} // namespace platform::io
