// The module of the FTP client's libcurl calls (XFtpCurl).
#include "platform/io/XFtpCurl.h"
#include "platform/system/LoadedModules.h"

#include <curl/curl.h>

#include <memory>

namespace platform::io {
namespace {

// What OnData needs during one transfer and what Status reads afterwards. received never exceeds
// maxBytes.
struct TransferState {
    const FtpClient::Sink* sink = nullptr;
    std::uint64_t maxBytes = 0;
    std::uint64_t received = 0;
    bool cancelled = false;
    bool tooLarge = false;
};

// libcurl's write callback. Returning fewer bytes than were given makes libcurl abort the transfer
// with a write error; the flag set beforehand keeps the reason.
size_t OnData(char* bytes, size_t size, size_t count, void* user) {
    auto& state = *static_cast<TransferState*>(user);
    const size_t n = size * count;
    // Subtracting cannot wrap, as received stays within maxBytes, while adding n to received
    // could. With maxBytes 100 and 90 received, a block of 10 passes and one of 11 is refused
    // whole, before the sink sees any of it.
    if (n > state.maxBytes - state.received) {
        state.tooLarge = true;
        return 0;
    }
    state.received += n;
    if (!(*state.sink)(bytes, n)) {
        state.cancelled = true;
        return 0;
    }
    return n;
}

class FtpCurlCalls : public XFtpCurl {
public:
    // Runs once, when KstModule builds its static object, and so before any handle is made.
    FtpCurlCalls() { curl_global_init(CURL_GLOBAL_DEFAULT); }

    bool Escape(const std::string& text, std::string& escaped) override {
        char* out = curl_easy_escape(nullptr, text.c_str(), static_cast<int>(text.size()));
        if (!out) return false;
        // Copied first, since the buffer belongs to libcurl and must go back through curl_free.
        escaped = out;
        curl_free(out);
        return true;
    }

    FtpCurlResult Transfer(const std::string& url, const char* listCommand, const FtpAccount& account,
                           bool tls, bool isListing, const FtpClient::Sink& sink,
                           std::uint64_t maxBytes) override {
        FtpCurlResult result;
        std::unique_ptr<CURL, void (*)(CURL*)> curl(curl_easy_init(), curl_easy_cleanup);
        if (!curl) return result;
        CURL* h = curl.get();
        // Lives on the stack, which is enough because curl_easy_perform returns only when the
        // transfer is over.
        TransferState state{&sink, maxBytes, 0, false, false};
        curl_easy_setopt(h, CURLOPT_URL, url.c_str());
        // Explicit TLS starts on a plain ftp connection, so an address with any other scheme, ftps
        // included, is refused and ends as kFailed.
        curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "ftp");
        curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT, 10L);
        curl_easy_setopt(h, CURLOPT_SERVER_RESPONSE_TIMEOUT, 30L);
        // Less than 1 byte per second over 30 s ends the transfer as timed out, which Status
        // reports as kNoAnswer.
        curl_easy_setopt(h, CURLOPT_LOW_SPEED_LIMIT, 1L);
        curl_easy_setopt(h, CURLOPT_LOW_SPEED_TIME, 30L);
        curl_easy_setopt(h, CURLOPT_FTP_USE_EPSV, 1L);
        curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, OnData);
        curl_easy_setopt(h, CURLOPT_WRITEDATA, &state);
        if (!account.user.empty()) curl_easy_setopt(h, CURLOPT_USERNAME, account.user.c_str());
        if (!account.password.empty()) curl_easy_setopt(h, CURLOPT_PASSWORD, account.password.c_str());
        if (tls) {
            // ALL demands TLS for both the control and the data connections. A weaker level such
            // as CURLUSESSL_TRY would carry on in the clear when the server refuses; here that
            // gives CURLE_USE_SSL_FAILED, hence kPlainServer.
            curl_easy_setopt(h, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_ALL));
            curl_easy_setopt(h, CURLOPT_FTPSSLAUTH, static_cast<long>(CURLFTPAUTH_TLS));
            curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
            curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
            if (!account.caFile.empty()) curl_easy_setopt(h, CURLOPT_CAINFO, account.caFile.c_str());
        }
        // Replaces the command libcurl would send for a folder; null leaves its default.
        if (listCommand) curl_easy_setopt(h, CURLOPT_CUSTOMREQUEST, listCommand);
        if (!isListing) curl_easy_setopt(h, CURLOPT_TRANSFERTEXT, 0L);

        const CURLcode code = curl_easy_perform(h);
        long reply = 0;
        curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &reply);
        result.reply = static_cast<int>(reply);
        result.error = static_cast<int>(code);
        result.status = Status(code, state, isListing);
        return result;
    }

private:
    static FtpStatus Status(CURLcode code, const TransferState& state, bool isListing) {
        if (code == CURLE_OK) return FtpStatus::kOk;
        // The flags come before the code: a stop from OnData reaches here as a write error, which
        // the switch would report as kNotConnected.
        if (state.cancelled) return FtpStatus::kCancelled;
        if (state.tooLarge) return FtpStatus::kTooLarge;
        switch (code) {
        case CURLE_USE_SSL_FAILED:
            return FtpStatus::kPlainServer;
        case CURLE_REMOTE_ACCESS_DENIED:
            return FtpStatus::kNoFolder;
        case CURLE_FTP_COULDNT_RETR_FILE:
        case CURLE_REMOTE_FILE_NOT_FOUND:
        case CURLE_FTP_WEIRD_PASV_REPLY:
        case CURLE_FTP_WEIRD_227_FORMAT:
        case CURLE_FTP_CANT_GET_HOST:
        case CURLE_FTP_PORT_FAILED:
        case CURLE_FTP_ACCEPT_FAILED:
        case CURLE_FTP_ACCEPT_TIMEOUT:
            return isListing ? FtpStatus::kListingFailed : FtpStatus::kFileFailed;
        case CURLE_URL_MALFORMAT:
        case CURLE_UNSUPPORTED_PROTOCOL:
            return FtpStatus::kFailed;
        case CURLE_COULDNT_CONNECT:
        case CURLE_OPERATION_TIMEDOUT:
        case CURLE_GOT_NOTHING:
            return FtpStatus::kNoAnswer;
        // Takes in a refused log-in and a refused certificate, along with every code not listed
        // above.
        default:
            return FtpStatus::kNotConnected;
        }
    }
};

} // namespace
} // namespace platform::io

KST_MODULE_EXPORT void* KstModule() {
    static platform::io::FtpCurlCalls module;
    // Converted to the interface before it becomes void*, because a void* may only be cast back to
    // the type it was made from.
    return static_cast<platform::io::XFtpCurl*>(&module);
}
