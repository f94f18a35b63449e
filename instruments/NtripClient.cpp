#include "instruments/NtripClient.h"

#include "instruments/StatusMessages.h"
#include "platform/io/TcpSocket.h"

#include <poll.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace {

constexpr unsigned int kIconInformation = 0x40;
constexpr std::size_t kPiece = 2047;
constexpr std::size_t kMaxTable = 16u << 20;
constexpr int kConnectMs = 10000;
constexpr int kSilenceMs = 10000;
constexpr int kCasterAnswerMs = 10000;
constexpr char kAgent[] = "NTRIP NtripQuorvaneClient";
constexpr char kAgentVersion[] = "$Revision: 1.14 $";
constexpr char kCasterAccepts[] = "ICY 200 OK\r\n";

XSourceTableChooser& TheChooser() {
    static XSourceTableChooser chooser;
    return chooser;
}

// The second ";"-separated field, or nothing when the line has fewer than
// two ";".
bool MountPointOf(const std::string& line, std::string& out) {
    const auto first = line.find(';');
    if (first == std::string::npos) return false;
    const auto second = line.find(';', first + 1);
    if (second == std::string::npos) return false;
    out = line.substr(first + 1, second - first - 1);
    return true;
}

} // namespace

bool GetNtripSourceTable(const std::string& host, const std::string& port, std::vector<std::string>& lines) {
    char* end = nullptr;
    const long number = std::strtol(port.c_str(), &end, 10);
    platform::io::TcpSocket socket;
    auto fail = [&](int error) {
        LinkMessage(kIconInformation, std::strerror(error ? error : ECONNREFUSED));
        return false;
    };
    if (end == port.c_str() || *end != '\0' || number <= 0 || number > 65535) return fail(EINVAL);
    if (!socket.Connect(host, static_cast<std::uint16_t>(number), kConnectMs)) return fail(socket.Error());
    const std::string request = std::string("GET / HTTP/1.0\r\nUser-Agent: ") + kAgent + "/" + kAgentVersion +
                                "\r\nAccept: */*\r\nConnection: close\r\n\r\n";
    if (!socket.Send(request.data(), request.size())) return fail(socket.Error());
    std::size_t total = 0;
    char buffer[kPiece];
    for (;;) {
        pollfd p{socket.Descriptor(), POLLIN, 0};
        // A caster that goes silent without closing ends the table too.
        if (::poll(&p, 1, kSilenceMs) <= 0) break;
        const long n = socket.Receive(buffer, sizeof buffer);
        if (n < 0 && socket.Error() == EAGAIN) continue;
        if (n <= 0) break;
        lines.emplace_back(buffer, static_cast<std::size_t>(n));
        total += static_cast<std::size_t>(n);
        if (total >= kMaxTable) break;
    }
    socket.Close();
    return true;
}

std::size_t EncodeNtripCredentials(char* output, std::size_t size, const std::string& user,
                                   const std::string& password) {
    static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    const std::string text = user.empty() && password.empty() ? std::string() : user + ":" + password;
    std::string encoded;
    for (std::size_t i = 0; i < text.size(); i += 3) {
        std::uint32_t v = static_cast<std::uint8_t>(text[i]) << 16;
        if (i + 1 < text.size()) v |= static_cast<std::uint8_t>(text[i + 1]) << 8;
        if (i + 2 < text.size()) v |= static_cast<std::uint8_t>(text[i + 2]);
        encoded += kAlphabet[(v >> 18) & 63];
        encoded += kAlphabet[(v >> 12) & 63];
        encoded += i + 1 < text.size() ? kAlphabet[(v >> 6) & 63] : '=';
        encoded += i + 2 < text.size() ? kAlphabet[v & 63] : '=';
    }
    if (output && size > 0) {
        const std::size_t n = std::min(encoded.size(), size - 1);
        std::memcpy(output, encoded.data(), n);
        output[n] = '\0';
    }
    return encoded.size();
}

void MakeCasterDayCodes(int dayOfMonth, int dayOfWeek, std::string& first, std::string& second) {
    auto letter = [](int value, int factor, int offset) {
        const int n = ((value * factor + offset) % 26 + 26) % 26;
        return static_cast<char>('A' + n);
    };
    first = {letter(dayOfMonth, 7, 3), letter(dayOfWeek, 11, 5)};
    second = {letter(dayOfMonth, 5, 17), letter(dayOfWeek, 3, 19)};
}

void MakeCasterDayCodes(std::string& first, std::string& second) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    MakeCasterDayCodes(local.tm_mday, local.tm_wday, first, second);
}

std::string BuildMountPointRequest(const std::string& mountPoint, const std::string& user,
                                   const std::string& password, const std::string& extra) {
    std::string credentials(EncodeNtripCredentials(nullptr, 0, user, password) + 1, '\0');
    EncodeNtripCredentials(credentials.data(), credentials.size(), user, password);
    credentials.pop_back();
    return "GET /" + mountPoint + " HTTP/1.0\r\nUser-Agent: " + kAgent + "/" + kAgentVersion +
           "\r\nAccept: */*\r\nConnection: close\r\nAuthorization: Basic " + credentials + "\r\n\r\n" +
           extra + "\r\n";
}

bool OpenCasterConnection(platform::io::TcpSocket& socket, const std::string& host, int port,
                          const std::string& request, std::string& errorOut) {
    auto fail = [&](const std::string& why) {
        socket.Close();
        errorOut = why;
        return false;
    };
    socket.Close();
    if (host.empty() || port <= 0 || port > 65535) return fail("Adresse ou port du caster invalide");
    if (!socket.Connect(host, static_cast<std::uint16_t>(port), kConnectMs))
        return fail(std::string("Connexion au caster impossible: ") + std::strerror(socket.Error()));
    if (!socket.Send(request.data(), request.size()))
        return fail(std::string("Envoi au caster impossible: ") + std::strerror(socket.Error()));
    // Only the status line is read: the corrections that follow it belong
    // to the stream.
    constexpr std::size_t kLongestAnswer = 256;
    std::string answer;
    while (answer.size() < kLongestAnswer) {
        pollfd p{socket.Descriptor(), POLLIN, 0};
        if (::poll(&p, 1, kCasterAnswerMs) <= 0) return fail("Le caster ne répond pas");
        char c = 0;
        const long n = socket.Receive(&c, 1);
        if (n < 0 && socket.Error() == EAGAIN) continue;
        if (n <= 0) break;
        answer += c;
        if (c == '\n') break;
    }
    if (answer != kCasterAccepts) {
        while (!answer.empty() && (answer.back() == '\n' || answer.back() == '\r')) answer.pop_back();
        return fail("Le caster refuse la connexion: " + (answer.empty() ? std::string("pas de réponse") : answer));
    }
    return true;
}

std::vector<std::string> SourceTableLines(const std::vector<std::string>& chunks) {
    std::vector<std::string> lines;
    for (const std::string& chunk : chunks) {
        std::size_t start = 0;
        for (std::size_t lf = chunk.find('\n'); lf != std::string::npos; lf = chunk.find('\n', start)) {
            std::size_t stop = lf;
            if (stop > start && chunk[stop - 1] == '\r') --stop;
            if (stop > start) lines.push_back(chunk.substr(start, stop - start));
            start = lf + 1;
        }
        if (start < chunk.size()) lines.push_back(chunk.substr(start));
    }
    return lines;
}

void SetSourceTableChooser(XSourceTableChooser chooser) {
    TheChooser() = std::move(chooser);
}

bool CheckMountPoint(std::string& mountPoint, const std::vector<std::string>& chunks) {
    const std::vector<std::string> lines = SourceTableLines(chunks);
    std::string name;
    for (const std::string& line : lines)
        if (MountPointOf(line, name) && name == mountPoint) return true;
    const int chosen = TheChooser() ? TheChooser()(lines) : -1;
    if (chosen < 0 || static_cast<std::size_t>(chosen) >= lines.size()) return false;
    // A line without the field gives an empty mount point, as chosen.
    name.clear();
    MountPointOf(lines[static_cast<std::size_t>(chosen)], name);
    mountPoint = name;
    return true;
}

std::uint32_t Crc32Update(std::uint32_t crc, std::uint8_t byte) {
    std::uint32_t step = (crc ^ byte) & 0xFF;
    for (int i = 0; i < 8; ++i)
        step = step & 1 ? (step >> 1) ^ 0xEDB88320u : step >> 1;
    return step ^ (crc >> 8);
}

std::uint32_t Crc32(std::size_t count, const std::uint8_t* bytes) {
    std::uint32_t crc = 0;
    for (std::size_t i = 0; i < count; ++i)
        crc = Crc32Update(crc, bytes[i]);
    return crc;
}
