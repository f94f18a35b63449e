// The module of the FTP client's own FTPS session: its sockets and OpenSSL
// calls (XFtps).
#include "platform/io/XFtps.h"
#include "platform/system/LoadedModules.h"

#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <memory>

namespace platform::io {

namespace {

constexpr int kConnectMs = 10000;
// Applies to each single wait for the peer, through the socket's receive and send timeouts, so a
// long transfer goes on as long as bytes keep coming.
constexpr int kSilenceSeconds = 30;
// Bounds what may pile up without a line end. The size is tested before each read of up to 2048
// bytes, so the buffer can reach 10240 bytes before the reply is given up.
constexpr std::size_t kMaxReplyLine = 8192;

// SIGPIPE of a write to a connection the server closed is kept from the
// program while the session runs: it becomes the write's own error.
class QuietPipe {
public:
    // MSG_NOSIGNAL covers the plain sends only, while OpenSSL writes to the socket without it, so
    // the signal is blocked for this thread. A SIGPIPE already pending is noted first, since it
    // must survive the destructor.
    QuietPipe() {
        sigemptyset(&m_pipe);
        sigaddset(&m_pipe, SIGPIPE);
        sigset_t pending;
        sigpending(&pending);
        m_wasPending = sigismember(&pending, SIGPIPE) == 1;
        pthread_sigmask(SIG_BLOCK, &m_pipe, &m_old);
    }
    ~QuietPipe() {
        // A SIGPIPE raised meanwhile is taken off with a zero wait before the old mask returns; in
        // the other order the signal would be delivered and could end the program.
        if (!m_wasPending) {
            const timespec none{0, 0};
            while (sigtimedwait(&m_pipe, nullptr, &none) > 0) {
            }
        }
        pthread_sigmask(SIG_SETMASK, &m_old, nullptr);
    }
    QuietPipe(const QuietPipe&) = delete;
    QuietPipe& operator=(const QuietPipe&) = delete;

private:
    sigset_t m_pipe, m_old;
    bool m_wasPending = false;
};

struct SslFree {
    void operator()(SSL* s) const { SSL_free(s); }
    void operator()(SSL_CTX* c) const { SSL_CTX_free(c); }
    void operator()(SSL_SESSION* s) const { SSL_SESSION_free(s); }
};

// A connected socket, then its TLS layer; reads keep what follows a line.
class Channel {
public:
    Channel() = default;
    Channel(const Channel&) = delete;
    Channel& operator=(const Channel&) = delete;
    ~Channel() { Close(); }

    // Connects to the address within the deadline; false with the system's error.
    bool Connect(const sockaddr* address, socklen_t length, int& error) {
        // The socket starts non-blocking so that connect returns at once with EINPROGRESS and poll
        // can hold the deadline.
        m_fd = ::socket(address->sa_family, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        if (m_fd < 0) {
            error = errno;
            return false;
        }
        if (::connect(m_fd, address, length) != 0) {
            if (errno != EINPROGRESS) {
                error = errno;
                Close();
                return false;
            }
            pollfd p{m_fd, POLLOUT, 0};
            const int ready = ::poll(&p, 1, kConnectMs);
            // poll tells only that the attempt is over, as a refused socket wakes it too. SO_ERROR
            // gives the outcome, 0 for a connection; no event in time counts as ETIMEDOUT.
            int soError = ready == 0 ? ETIMEDOUT : 0;
            socklen_t size = sizeof soError;
            if (ready > 0) ::getsockopt(m_fd, SOL_SOCKET, SO_ERROR, &soError, &size);
            if (ready < 0) soError = errno;
            if (soError != 0) {
                error = soError;
                Close();
                return false;
            }
        }
        ::fcntl(m_fd, F_SETFL, ::fcntl(m_fd, F_GETFL) & ~O_NONBLOCK);
        // Reads and writes block from here on, and a wait beyond the limit ends with EAGAIN, which
        // ReadSocket turns into timedOut.
        const timeval silence{kSilenceSeconds, 0};
        ::setsockopt(m_fd, SOL_SOCKET, SO_RCVTIMEO, &silence, sizeof silence);
        ::setsockopt(m_fd, SOL_SOCKET, SO_SNDTIMEO, &silence, sizeof silence);
        return true;
    }

    // TLS over the connection, the server's certificate verified for host.
    bool StartTls(SSL_CTX* context, const std::string& host, SSL_SESSION* reuse) {
        m_ssl.reset(SSL_new(context));
        if (!m_ssl || SSL_set_fd(m_ssl.get(), m_fd) != 1) return false;
        // An address is matched against the certificate's IP entries and a name against its host
        // names, so each needs its own call. SNI carries names only. Both are set before the
        // handshake, which does the matching.
        unsigned char ip[16];
        if (inet_pton(AF_INET, host.c_str(), ip) == 1 || inet_pton(AF_INET6, host.c_str(), ip) == 1) {
            if (X509_VERIFY_PARAM_set1_ip_asc(SSL_get0_param(m_ssl.get()), host.c_str()) != 1) return false;
        } else {
            if (SSL_set1_host(m_ssl.get(), host.c_str()) != 1) return false;
            SSL_set_tlsext_host_name(m_ssl.get(), host.c_str());
        }
        if (reuse) SSL_set_session(m_ssl.get(), reuse);
        if (SSL_connect(m_ssl.get()) != 1) {
            ERR_clear_error();
            m_ssl.reset();
            return false;
        }
        return SSL_get_verify_result(m_ssl.get()) == X509_V_OK;
    }

    // Adds the line end itself, so callers pass the bare command. A send may take only part of the
    // bytes, and the loop goes on from there.
    bool Send(const std::string& line) {
        const std::string bytes = line + "\r\n";
        std::size_t done = 0;
        while (done < bytes.size()) {
            const char* at = bytes.data() + done;
            const std::size_t left = bytes.size() - done;
            const int n = m_ssl ? SSL_write(m_ssl.get(), at, static_cast<int>(left))
                                : static_cast<int>(::send(m_fd, at, left, MSG_NOSIGNAL));
            if (n <= 0) {
                if (!m_ssl && n < 0 && errno == EINTR) continue;
                ERR_clear_error();
                return false;
            }
            done += static_cast<std::size_t>(n);
        }
        return true;
    }

    // Some bytes: > 0 read, 0 at the end, -1 on failure (timedOut set when
    // the peer said nothing in time).
    int Read(char* buffer, int size, bool& timedOut) {
        timedOut = false;
        // Bytes that ReadLine fetched beyond its line are handed out before the socket is asked,
        // which keeps them in order.
        if (!m_buffer.empty()) {
            const int n = std::min<int>(size, static_cast<int>(m_buffer.size()));
            std::memcpy(buffer, m_buffer.data(), static_cast<std::size_t>(n));
            m_buffer.erase(0, static_cast<std::size_t>(n));
            return n;
        }
        return ReadSocket(buffer, size, timedOut);
    }

    // The code of the server's next reply (its last line when it has many),
    // -1 when none came (timedOut set when the server kept silent).
    int Reply(bool& timedOut) {
        // The lines "230-Welcome", "150 files here", "230 Done" give 230: the first code is kept,
        // the middle line carries another code, and the last has no hyphen in fourth place. Lines
        // without three leading digits are skipped.
        int code = -1;
        for (;;) {
            std::string line;
            if (!ReadLine(line, timedOut)) return -1;
            if (line.size() < 3 || !std::isdigit(static_cast<unsigned char>(line[0])) ||
                !std::isdigit(static_cast<unsigned char>(line[1])) ||
                !std::isdigit(static_cast<unsigned char>(line[2])))
                continue;
            const int c = (line[0] - '0') * 100 + (line[1] - '0') * 10 + (line[2] - '0');
            if (code < 0) code = c;
            if (c == code && (line.size() == 3 || line[3] != '-')) {
                m_lastLine = line;
                return code;
            }
        }
    }

    // Holds until the next complete reply, so a port must be read from it before another command
    // is asked.
    const std::string& LastLine() const { return m_lastLine; }
    SSL* Ssl() const { return m_ssl.get(); }

    // Can be called again without effect, as the destructor does, because both handles are reset.
    // The TLS shutdown comes first since its closing notice needs the open socket.
    void Close() {
        if (m_ssl) {
            SSL_shutdown(m_ssl.get());
            ERR_clear_error();
            m_ssl.reset();
        }
        if (m_fd >= 0) ::close(m_fd);
        m_fd = -1;
    }

private:
    int ReadSocket(char* buffer, int size, bool& timedOut) {
        timedOut = false;
        for (;;) {
            if (m_ssl) {
                const int n = SSL_read(m_ssl.get(), buffer, size);
                if (n > 0) return n;
                // SSL_get_error looks at the error queue and errno, so it comes directly after the
                // read, and errno is saved before the queue is cleared. Entries left in the queue
                // would distort the verdict on a later call.
                const int e = SSL_get_error(m_ssl.get(), n);
                const int saved = errno;
                ERR_clear_error();
                if (e == SSL_ERROR_ZERO_RETURN) return 0;
                if (e == SSL_ERROR_SYSCALL && saved == EINTR) continue;
                if (e == SSL_ERROR_WANT_READ || e == SSL_ERROR_WANT_WRITE ||
                    (e == SSL_ERROR_SYSCALL && (saved == EAGAIN || saved == EWOULDBLOCK)))
                    timedOut = true;
                return -1;
            }
            const ssize_t n = ::recv(m_fd, buffer, static_cast<std::size_t>(size), 0);
            if (n >= 0) return static_cast<int>(n);
            if (errno == EINTR) continue;
            timedOut = errno == EAGAIN || errno == EWOULDBLOCK;
            return -1;
        }
    }

    bool ReadLine(std::string& line, bool& timedOut) {
        for (;;) {
            const std::size_t end = m_buffer.find('\n');
            if (end != std::string::npos) {
                line = m_buffer.substr(0, end);
                m_buffer.erase(0, end + 1);
                if (!line.empty() && line.back() == '\r') line.pop_back();
                return true;
            }
            if (m_buffer.size() > kMaxReplyLine) return false;
            char chunk[2048];
            const int n = ReadSocket(chunk, sizeof chunk, timedOut);
            if (n <= 0) return false;
            m_buffer.append(chunk, static_cast<std::size_t>(n));
        }
    }

    int m_fd = -1;
    std::unique_ptr<SSL, SslFree> m_ssl;
    std::string m_buffer;
    std::string m_lastLine;
};

FtpsResult Transfer(const FtpAccount& account, const FtpsRequest& request, const FtpClient::Sink& sink,
                    std::uint64_t maxBytes) {
    // Declared first so that it is destroyed last: the channels' destructors may still write a TLS
    // closing notice.
    QuietPipe quiet;
    FtpsResult result;
    const FtpStatus transferFailed = request.isListing ? FtpStatus::kListingFailed : FtpStatus::kFileFailed;
    // Each way out passes here, so the caller gets the last reply code and socket error along with
    // the status.
    auto end = [&](FtpStatus status) {
        result.status = status;
        return result;
    };

    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (::getaddrinfo(request.host.c_str(), std::to_string(request.port).c_str(), &hints, &found) != 0 ||
        !found)
        return end(FtpStatus::kNoAnswer);
    std::unique_ptr<addrinfo, void (*)(addrinfo*)> addresses(found, freeaddrinfo);

    Channel control;
    // The address that answered is kept because the data connection goes to the same one with only
    // the port changed; an address named in a PASV reply is not used.
    sockaddr_storage server{};
    socklen_t serverLength = 0;
    for (const addrinfo* a = found; a && serverLength == 0; a = a->ai_next)
        if (control.Connect(a->ai_addr, a->ai_addrlen, result.error)) {
            std::memcpy(&server, a->ai_addr, a->ai_addrlen);
            serverLength = a->ai_addrlen;
            result.error = 0;
        }
    if (serverLength == 0) return end(FtpStatus::kNoAnswer);

    bool timedOut = false;
    auto ask = [&](const std::string& command) {
        result.reply = control.Send(command) ? control.Reply(timedOut) : -1;
        return result.reply;
    };
    // Silence outranks the step that failed: after a timeout the status is kNoAnswer, whatever the
    // caller proposed.
    auto lost = [&](FtpStatus otherwise) { return end(timedOut ? FtpStatus::kNoAnswer : otherwise); };
    result.reply = control.Reply(timedOut);
    if (result.reply < 0) return end(FtpStatus::kNoAnswer);
    if (result.reply != 220) return end(FtpStatus::kNotConnected);
    // The account goes only inside TLS: a server that refuses it hears
    // nothing of the account.
    const int auth = ask("AUTH TLS");
    if (auth < 0) return lost(FtpStatus::kNotConnected);
    if (auth != 234) return end(FtpStatus::kPlainServer);

    std::unique_ptr<SSL_CTX, SslFree> context(SSL_CTX_new(TLS_client_method()));
    if (!context) return end(FtpStatus::kFailed);
    SSL_CTX_set_min_proto_version(context.get(), TLS1_2_VERSION);
    SSL_CTX_set_verify(context.get(), SSL_VERIFY_PEER, nullptr);
    SSL_CTX_set_options(context.get(), SSL_OP_IGNORE_UNEXPECTED_EOF);
    SSL_CTX_set_session_cache_mode(context.get(), SSL_SESS_CACHE_CLIENT);
    // A CA file given with the account is loaded instead of the system's certificates, not in
    // addition to them.
    const bool trusted =
        account.caFile.empty()
            ? SSL_CTX_set_default_verify_paths(context.get()) == 1
            : SSL_CTX_load_verify_locations(context.get(), account.caFile.c_str(), nullptr) == 1;
    ERR_clear_error();
    if (!trusted || !control.StartTls(context.get(), request.host, nullptr))
        return end(FtpStatus::kNotConnected);

    const std::string user = account.user.empty() ? "anonymous" : account.user;
    int logged = ask("USER " + user);
    // 331 asks for the password; a server that answers USER with 230 at once is not sent one.
    if (logged == 331)
        logged = ask("PASS " + (account.user.empty() ? std::string("anonymous@") : account.password));
    if (logged != 230) return lost(FtpStatus::kNotConnected);
    if (ask("PBSZ 0") != 200 || ask("PROT P") != 200 || ask("TYPE I") != 200)
        return lost(FtpStatus::kNotConnected);
    // The division also covers a lost reply: 250 / 100 is 2, while -1 / 100 is 0.
    for (const std::string& folder : request.folders)
        if (ask("CWD " + folder) / 100 != 2) return lost(FtpStatus::kNoFolder);

    // EPSV serves IPv4 and IPv6 alike. PASV is tried when it yields no port, but not after a
    // silence, which would only cost a second full wait.
    int port = ask("EPSV") == 229 ? PassivePort(control.LastLine()) : 0;
    if (port == 0 && !timedOut && ask("PASV") == 227) port = PassivePort(control.LastLine());
    if (port == 0) return lost(transferFailed);
    if (server.ss_family == AF_INET)
        reinterpret_cast<sockaddr_in&>(server).sin_port = htons(static_cast<std::uint16_t>(port));
    else
        reinterpret_cast<sockaddr_in6&>(server).sin6_port = htons(static_cast<std::uint16_t>(port));
    Channel data;
    if (!data.Connect(reinterpret_cast<const sockaddr*>(&server), serverLength, result.error))
        return end(transferFailed);
    result.error = 0;

    // The command first, the data connection's TLS once it is answered.
    const int started = ask(request.command);
    if (started != 125 && started != 150) return lost(transferFailed);
    // Taken this late because under TLS 1.3 the session tickets arrive after the handshake, with
    // later reads of the control connection. Some servers insist that the data connection resumes
    // the control connection's session.
    std::unique_ptr<SSL_SESSION, SslFree> session(SSL_get1_session(control.Ssl()));
    if (!data.StartTls(context.get(), request.host, session.get())) return end(FtpStatus::kNotConnected);

    std::uint64_t received = 0;
    char buffer[16384];
    for (;;) {
        const int n = data.Read(buffer, sizeof buffer, timedOut);
        if (n == 0) break;
        if (n < 0) return lost(FtpStatus::kNotConnected);
        // received never exceeds maxBytes, so the subtraction cannot wrap. With maxBytes 100 and
        // 90 received, a piece of 16 is refused before the sink sees it, while one of 10 still
        // fits.
        if (static_cast<std::uint64_t>(n) > maxBytes - received) return end(FtpStatus::kTooLarge);
        received += static_cast<std::uint64_t>(n);
        if (!sink(buffer, static_cast<std::size_t>(n))) return end(FtpStatus::kCancelled);
    }
    // The end of the data is not yet success: the server confirms the transfer on the control
    // connection, so this side closes the data connection and then waits for a 2xx reply.
    data.Close();
    result.reply = control.Reply(timedOut);
    if (result.reply / 100 != 2) return lost(transferFailed);
    // No answer is awaited, so result.reply keeps the code that confirmed the transfer.
    control.Send("QUIT");
    return end(FtpStatus::kOk);
}

class FtpsCalls : public XFtps {
public:
    FtpsResult Run(const FtpAccount& account, const FtpsRequest& request, const FtpClient::Sink& sink,
                   std::uint64_t maxBytes) override {
        return Transfer(account, request, sink, maxBytes);
    }
};

} // namespace
} // namespace platform::io

KST_MODULE_EXPORT void* KstModule() {
    // One object serves all callers since it holds no state and each Run opens its own
    // connections. The cast to XFtps comes before the loss of type, so that the void pointer is
    // the address of the interface.
    static platform::io::FtpsCalls module;
    return static_cast<platform::io::XFtps*>(&module);
}
