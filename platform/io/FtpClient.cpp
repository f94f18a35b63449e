#include "platform/io/FtpClient.h"

#include "platform/io/FtpsSession.h"
#include "platform/io/XFtpCurl.h"
#include "platform/io/XFtps.h"
#include "platform/system/LoadedModules.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace platform::io {

namespace {

std::string Lower(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// A size of decimal digits only; false when empty, not digits or too large.
bool ParseSize(std::string_view text, std::uint64_t& size) {
    if (text.empty() || text.size() > 20) return false;
    std::uint64_t n = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        const std::uint64_t digit = static_cast<std::uint64_t>(c - '0');
        if (n > (UINT64_MAX - digit) / 10) return false;
        n = n * 10 + digit;
    }
    size = n;
    return true;
}

// Calls line for each line of the text (a "\r" before "\n" dropped).
template <class F> void ForEachLine(std::string_view text, F line) {
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view l = text.substr(0, end);
        if (!l.empty() && l.back() == '\r') l.remove_suffix(1);
        if (!line(l)) return;
        if (end == std::string_view::npos) return;
        text.remove_prefix(end + 1);
    }
}

// The next blank-separated word of the line, the line moving past it.
std::string_view NextWord(std::string_view& line) {
    std::size_t start = 0;
    while (start < line.size() && (line[start] == ' ' || line[start] == '\t'))
        ++start;
    std::size_t end = start;
    while (end < line.size() && line[end] != ' ' && line[end] != '\t')
        ++end;
    const std::string_view word = line.substr(start, end - start);
    line.remove_prefix(end);
    return word;
}

std::string_view SkipBlanks(std::string_view line) {
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t'))
        line.remove_prefix(1);
    return line;
}

void Keep(std::vector<FtpEntry>& entries, std::string_view name, std::uint64_t size, bool isFile) {
    if (!IsPlainFileName(name)) return;
    entries.push_back({std::string(name), size, isFile});
}

} // namespace

bool IsPlainFileName(std::string_view name) {
    if (name.empty() || name == "." || name == "..") return false;
    for (char c : name) {
        const auto u = static_cast<unsigned char>(c);
        if (c == '/' || c == '\\' || u < 0x20 || u == 0x7F) return false;
    }
    return true;
}

std::vector<FtpEntry> ParseMlsdListing(std::string_view text) {
    std::vector<FtpEntry> entries;
    ForEachLine(text, [&](std::string_view line) {
        // The facts end at the first blank; the name is all that follows it.
        const std::size_t blank = line.find(' ');
        if (blank == std::string_view::npos) return true;
        std::string_view facts = line.substr(0, blank);
        const std::string_view name = line.substr(blank + 1);
        std::string type;
        std::uint64_t size = 0;
        bool sized = false;
        while (!facts.empty()) {
            const std::size_t semi = facts.find(';');
            const std::string_view fact = facts.substr(0, semi);
            facts.remove_prefix(semi == std::string_view::npos ? facts.size() : semi + 1);
            const std::size_t eq = fact.find('=');
            if (eq == std::string_view::npos) continue;
            const std::string key = Lower(fact.substr(0, eq));
            const std::string_view value = fact.substr(eq + 1);
            if (key == "type")
                type = Lower(value);
            else if (key == "size")
                sized = ParseSize(value, size);
        }
        if (type == "file" && sized)
            Keep(entries, name, size, true);
        else if (type == "dir")
            Keep(entries, name, 0, false);
        return entries.size() < kMaxListingEntries;
    });
    return entries;
}

std::vector<FtpEntry> ParseListListing(std::string_view text) {
    std::vector<FtpEntry> entries;
    ForEachLine(text, [&](std::string_view line) {
        std::string_view rest = line;
        const std::string_view first = NextWord(rest);
        if (first.empty()) return true;
        const bool isDos = std::isdigit(static_cast<unsigned char>(first.front())) != 0;
        if (isDos) {
            // "12-20-26  10:31PM  <DIR>|size  name"
            if (NextWord(rest).empty()) return true;
            const std::string_view what = NextWord(rest);
            const std::string_view name = SkipBlanks(rest);
            std::uint64_t size = 0;
            if (what == "<DIR>")
                Keep(entries, name, 0, false);
            else if (ParseSize(what, size))
                Keep(entries, name, size, true);
        } else {
            // "-rw-r--r-- 1 owner group size month day time|year name"
            if (first.size() < 10) return true;
            std::string_view words[7];
            for (std::string_view& w : words)
                if ((w = NextWord(rest)).empty()) return true;
            const std::string_view name = SkipBlanks(rest);
            std::uint64_t size = 0;
            if (first.front() == '-' && ParseSize(words[3], size))
                Keep(entries, name, size, true);
            else if (first.front() == 'd')
                Keep(entries, name, 0, false);
        }
        return entries.size() < kMaxListingEntries;
    });
    return entries;
}

FtpClient::FtpClient(FtpAccount account) : m_account(std::move(account)) {
    const std::string& address = m_account.address;
    const std::string scheme = Lower(address.substr(0, address.find("://")));
    if ((scheme != "ftp" && scheme != "ftps") || address.find("://") == std::string::npos) return;
    const std::string rest = address.substr(scheme.size() + 3);
    const std::size_t slash = rest.find('/');
    const std::string authority = rest.substr(0, slash);
    // Credentials come from the account alone, never from the address.
    if (authority.empty() || authority.find('@') != std::string::npos) return;
    std::string path = slash == std::string::npos ? "/" : rest.substr(slash);
    if (path.back() != '/') path += '/';
    // Explicit TLS on the FTP port, whichever scheme the address names.
    m_base = "ftp://" + authority + path;
    m_bTls = scheme == "ftps" || !m_account.password.empty();
    m_bValid = true;
}

FtpClient::~FtpClient() = default;

bool FtpClient::RequiresTls() const {
    return m_bTls;
}

bool FtpClient::Server(std::string& host, int& port) const {
    if (!m_bValid) return false;
    std::string authority = m_base.substr(6, m_base.find('/', 6) - 6);
    port = 21;
    std::string name = authority;
    if (!authority.empty() && authority.front() == '[') {
        const std::size_t close = authority.find(']');
        if (close == std::string::npos) return false;
        name = authority.substr(1, close - 1);
        authority = authority.substr(close + 1);
        if (!authority.empty() && authority.front() == ':') {
            std::uint64_t n = 0;
            if (!ParseSize(authority.substr(1), n) || n == 0 || n > 65535) return false;
            port = static_cast<int>(n);
        }
    } else if (const std::size_t colon = authority.rfind(':'); colon != std::string::npos) {
        name = authority.substr(0, colon);
        std::uint64_t n = 0;
        if (!ParseSize(authority.substr(colon + 1), n) || n == 0 || n > 65535) return false;
        port = static_cast<int>(n);
    }
    if (name.empty()) return false;
    host = name;
    return true;
}

XFtpCurl* FtpCurl(std::string& error) {
    return LoadedModule<XFtpCurl>("libkst_platform_curl.so", error);
}

std::string FtpModuleError() {
    std::string error;
    if (FtpCurl(error)) Ftps(error);
    return error;
}

// The address of the folder, and of the file of that name in it when name
// is given; empty when a name cannot be escaped.
std::string FtpClient::Url(XFtpCurl& curl, const std::string& folder, const std::string* name) const {
    std::string url = m_base;
    std::string escaped;
    if (!folder.empty()) {
        if (!curl.Escape(folder, escaped)) return {};
        url += escaped + "/";
    }
    if (name) {
        if (!curl.Escape(*name, escaped)) return {};
        url += escaped;
    }
    return url;
}

FtpStatus FtpClient::Transfer(const std::string& folder, const std::string* name, const char* listCommand,
                              const Sink& sink, std::uint64_t maxBytes, bool isListing) {
    m_error = 0;
    m_reply = 0;
    if (!m_bValid) return FtpStatus::kFailed;
    // Only a transfer without TLS loads libcurl.
    std::string missing;
    XFtpCurl* curl = FtpCurl(missing);
    if (!curl) return FtpStatus::kNoModule;
    const std::string url = Url(*curl, folder, name);
    if (url.empty()) return FtpStatus::kFailed;
    const FtpCurlResult result =
        curl->Transfer(url, listCommand, m_account, m_bTls, isListing, sink, maxBytes);
    m_reply = result.reply;
    m_error = result.error;
    return result.status;
}

FtpStatus FtpClient::TlsTransfer(const std::string& folder, const std::string& command, const Sink& sink,
                                 std::uint64_t maxBytes, bool isListing) {
    m_error = 0;
    m_reply = 0;
    FtpsRequest request;
    if (!m_bValid || !Server(request.host, request.port)) return FtpStatus::kFailed;
    // The address's own folders, then the one asked for.
    const std::size_t path = m_base.find('/', 6);
    std::string_view rest = std::string_view(m_base).substr(path == std::string::npos ? m_base.size() : path);
    while (!rest.empty()) {
        const std::size_t slash = rest.find('/');
        const std::string_view part = rest.substr(0, slash);
        if (!part.empty()) request.folders.emplace_back(part);
        rest.remove_prefix(slash == std::string_view::npos ? rest.size() : slash + 1);
    }
    if (!folder.empty()) request.folders.push_back(folder);
    request.command = command;
    request.isListing = isListing;
    const FtpsResult result = RunFtpsTransfer(m_account, request, sink, maxBytes);
    m_reply = result.reply > 0 ? result.reply : 0;
    m_error = result.error;
    return result.status;
}

FtpStatus FtpClient::List(const std::string& folder, std::vector<FtpEntry>& entries) {
    entries.clear();
    if (!folder.empty() && !IsPlainFileName(folder)) return FtpStatus::kNoFolder;
    std::string text;
    // A listing past the limit keeps what came; its last line may be cut.
    bool cut = false;
    const Sink collect = [&](const char* bytes, std::size_t count) {
        const std::size_t room = kMaxListingBytes - text.size();
        text.append(bytes, std::min(room, count));
        if (count > room) cut = true;
        return !cut;
    };
    auto list = [&](const char* command) {
        return m_bTls ? TlsTransfer(folder, command, collect, UINT64_MAX, true)
                      : Transfer(folder, nullptr, command, collect, UINT64_MAX, true);
    };
    FtpStatus status = list("MLSD");
    bool mlsd = true;
    // A server without MLSD answers 500, 501 or 502 to it: LIST then.
    if (status == FtpStatus::kListingFailed && m_reply >= 500 && m_reply <= 504) {
        text.clear();
        mlsd = false;
        status = list("LIST");
    }
    if (status == FtpStatus::kCancelled && cut) {
        text.erase(text.rfind('\n') == std::string::npos ? 0 : text.rfind('\n') + 1);
        status = FtpStatus::kOk;
    }
    if (status != FtpStatus::kOk) return status;
    entries = mlsd ? ParseMlsdListing(text) : ParseListListing(text);
    return FtpStatus::kOk;
}

FtpStatus FtpClient::Download(const std::string& folder, const std::string& name, const Sink& sink,
                              std::uint64_t maxBytes) {
    if (!IsPlainFileName(name) || (!folder.empty() && !IsPlainFileName(folder)))
        return FtpStatus::kFileFailed;
    if (m_bTls) return TlsTransfer(folder, "RETR " + name, sink, maxBytes, false);
    return Transfer(folder, &name, nullptr, sink, maxBytes, false);
}

} // namespace platform::io
