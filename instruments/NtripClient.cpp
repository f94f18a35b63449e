#include "instruments/NtripClient.h"

#include "instruments/CRecepThreadInfo.h"
#include "instruments/NtripStream.h"
#include "instruments/StatusMessages.h"
#include "platform/io/TcpSocket.h"
#include "platform/system/Event.h"
#include "platform/text/Text.h"
#include "settings/XBase64.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <mutex>
#include <sstream>

namespace {

constexpr unsigned int kIconInformation = 0x40;
constexpr std::size_t kPiece = 2047;
constexpr std::size_t kMaxTable = 16u << 20;
constexpr int kConnectMs = 10000;
constexpr int kSilenceMs = 10000;
constexpr int kCasterAnswerMs = 10000;
constexpr char kAgent[] = "NTRIP NtripQuorvaneClient";
constexpr char kAgentVersion[] = "$Revision: 1.14 $";
constexpr char kCasterAccepts[] = "ICY 200 OK";
constexpr std::size_t kShortestAnswer = 12;
constexpr std::size_t kRefusalShown = 511;
// Once the answer began, a caster that sends nothing more for this long has
// said all it had to say.
constexpr int kAnswerPauseMs = 1000;
// The order that sets a receiver's serial interface: positions wait for it.
constexpr std::uint16_t kCmdInterfaceRS232 = 152;
constexpr std::int32_t kPositionsPerSend = 5;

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

// Any route of the machine's own table that is up: without one, nothing
// beyond the machine itself can be reached (the loopback is not listed).
bool HasNetworkRoute() {
    std::ifstream routes("/proc/net/route");
    if (!routes) return true;
    std::string line;
    std::getline(routes, line);
    while (std::getline(routes, line)) {
        std::istringstream fields(line);
        std::string name, destination, gateway;
        unsigned long flags = 0;
        if (fields >> name >> destination >> gateway >> std::hex >> flags && (flags & 0x1)) return true;
    }
    return false;
}

} // namespace

CasterReach JudgeCasterFailure(bool unresolved, int connectError, bool hasNetwork) {
    if (!hasNetwork || connectError == ENETUNREACH || connectError == ENETDOWN)
        return CasterReach::kNoNetwork;
    return unresolved ? CasterReach::kUnknownHost : CasterReach::kDown;
}

CasterReach ReachCaster(const std::string& host, int port, int& error) {
    error = 0;
    if (host.empty() || port <= 0 || port > 65535) {
        error = EINVAL;
        return CasterReach::kUnknownHost;
    }
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (::getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found) != 0 || !found) {
        if (found) ::freeaddrinfo(found);
        error = EHOSTUNREACH;
        return JudgeCasterFailure(true, 0, HasNetworkRoute());
    }
    // The system is asked for a route to the caster without a packet sent.
    int routeError = 0;
    if (const int probe = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0); probe >= 0) {
        if (::connect(probe, found->ai_addr, found->ai_addrlen) != 0) routeError = errno;
        ::close(probe);
    }
    char dotted[INET_ADDRSTRLEN] = {};
    ::inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in*>(found->ai_addr)->sin_addr, dotted,
                sizeof dotted);
    ::freeaddrinfo(found);
    if (routeError == ENETUNREACH || routeError == ENETDOWN) {
        error = routeError;
        return CasterReach::kNoNetwork;
    }
    platform::io::TcpSocket socket;
    if (socket.Connect(dotted, static_cast<std::uint16_t>(port), kConnectMs)) return CasterReach::kReached;
    error = socket.Error();
    return JudgeCasterFailure(false, error, true);
}

std::string CasterErrorText(int error) {
    switch (error) {
    case ECONNREFUSED:
        return "connexion refusée";
    case ETIMEDOUT:
        return "délai de réponse dépassé";
    case ECONNRESET:
        return "connexion interrompue par le caster";
    case EPIPE:
    case ENOTCONN:
        return "connexion fermée";
    case ENETUNREACH:
        return "réseau inaccessible";
    case ENETDOWN:
        return "réseau hors service";
    case EHOSTUNREACH:
        return "hôte inaccessible";
    case EINVAL:
        return "adresse ou port invalide";
    case EIO:
        return "erreur d'entrée-sortie";
    case ECANCELED:
        return "connexion abandonnée";
    default:
        return platform::text::Format("erreur système %d", error);
    }
}

std::string CasterUnreachableText(CasterReach reach, const std::string& host, int port, int error) {
    switch (reach) {
    case CasterReach::kReached:
        return {};
    case CasterReach::kNoNetwork:
        return "Votre tablette n'est pas connectée à Internet, la liaison avec le caster ne pourra pas se "
               "faire.\nEtablissez Internet sur la tablette";
    case CasterReach::kUnknownHost:
        return platform::text::Format("Caster %s introuvable: vérifiez son adresse dans les paramètres GPS",
                                      host.c_str());
    case CasterReach::kDown:
        break;
    }
    return platform::text::Format("Le caster %s:%d ne répond pas (%s): il est peut-être arrêté, vérifiez son "
                                  "adresse et son port ou réessayez plus tard",
                                  host.c_str(), port, CasterErrorText(error).c_str());
}

std::string NtripFailureText(const CRecepThreadInfo& link) {
    if (const std::uint32_t gone = link.NtripCounters[0]; gone != 0) {
        if (gone == kCasterClosed || gone == ECONNRESET || gone == EPIPE)
            return "Le caster a fermé la connexion: les corrections ne sont plus reçues";
        if (gone == kCasterRefused)
            return "Le caster refuse à présent l'abonnement (identifiant, mot de passe ou point de montage): "
                   "les corrections ne sont plus reçues";
        if (gone == kCasterSilent)
            return platform::text::Format("Le caster ne répond plus: aucune correction depuis %d s",
                                          static_cast<int>(kCasterSilenceMs / 1000));
        return "Connexion au caster perdue: " + CasterErrorText(static_cast<int>(gone));
    }
    if (const std::uint32_t write = link.NtripCounters[1]; write != 0)
        return "Envoi des corrections au récepteur impossible: " + CasterErrorText(static_cast<int>(write));
    if (const std::uint32_t send = link.NtripCounters[2]; send != 0)
        return "Envoi de la position au caster impossible: " + CasterErrorText(static_cast<int>(send));
    return {};
}

bool QueuePositionForCaster(CRecepThreadInfo& link) {
    if (link.m_nGGACount <= kPositionsPerSend || link.m_strLastGGA.empty()) return false;
    link.m_nGGACount = 0;
    {
        std::lock_guard lock(link.NtripLock);
        link.NtripTexts[1] = link.m_strLastGGA;
    }
    if (link.CurrentAction != kCmdInterfaceRS232)
        if (platform::Event* send = link.GetNtripEvent(kNtripSend)) send->Set();
    return true;
}

bool GetNtripSourceTable(const std::string& host, const std::string& port, std::vector<std::string>& lines) {
    char* end = nullptr;
    const long number = std::strtol(port.c_str(), &end, 10);
    platform::io::TcpSocket socket;
    auto fail = [&](int error) {
        LinkMessage(kIconInformation,
                    "Table des points d'accès du caster: " + CasterErrorText(error ? error : ECONNREFUSED));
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

std::string Base64Encode(std::string_view bytes) {
    if (bytes.empty()) return {};
    XBase64 coder;
    return coder.Encode(bytes.data(), bytes.size());
}

std::size_t EncodeNtripCredentials(char* output, std::size_t size, const std::string& user,
                                   const std::string& password) {
    const std::string encoded =
        user.empty() && password.empty() ? std::string() : Base64Encode(user + ":" + password);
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

namespace {

// Sends the request and reads the caster's status line, each wait at most
// waitMs and cut short when cancelFd polls readable. Empty when the caster
// took the request, else why not (a socket error or the caster's refusal).
std::string Subscribe(platform::io::TcpSocket& socket, const std::string& request, int waitMs, int cancelFd,
                      int& socketError, bool* answered = nullptr) {
    socketError = 0;
    if (answered) *answered = false;
    if (!socket.Send(request.data(), request.size())) {
        socketError = socket.Error();
        return "Envoi au caster impossible: " + CasterErrorText(socketError);
    }
    // Only the status line is read: the corrections that follow it belong
    // to the stream.
    std::string answer;
    while (answer.size() < kPiece) {
        pollfd p[2] = {{socket.Descriptor(), POLLIN, 0}, {cancelFd, POLLIN, 0}};
        const int ready = ::poll(p, cancelFd >= 0 ? 2 : 1, answer.empty() ? waitMs : kAnswerPauseMs);
        if (ready < 0 && errno == EINTR) continue;
        if (ready > 0 && cancelFd >= 0 && (p[1].revents & POLLIN)) {
            socketError = ECANCELED;
            return CasterErrorText(ECANCELED);
        }
        if (ready <= 0) {
            if (!answer.empty()) break;
            socketError = ETIMEDOUT;
            return {};
        }
        char c = 0;
        const long n = socket.Receive(&c, 1);
        if (n < 0 && socket.Error() == EAGAIN) continue;
        if (n < 0 && answer.empty()) {
            socketError = socket.Error();
            return {};
        }
        if (n <= 0) break;
        answer += c;
        if (c == '\n') break;
    }
    if (answered) *answered = !answer.empty();
    if (!IsCasterAnswerAccepted(answer)) return CasterRefusalText(answer);
    return {};
}

} // namespace

bool OpenCasterConnection(platform::io::TcpSocket& socket, const std::string& host, int port,
                          const std::string& request, std::string& errorOut) {
    auto fail = [&](const std::string& why) {
        socket.Close();
        errorOut = why;
        return false;
    };
    socket.Close();
    if (host.empty() || port <= 0 || port > 65535) return fail("Adresse ou port du caster invalide");
    if (!socket.Connect(host, static_cast<std::uint16_t>(port), kConnectMs)) {
        // Told apart: no network on this machine, or a caster that is down.
        int error = socket.Error();
        CasterReach reach = ReachCaster(host, port, error);
        if (reach == CasterReach::kReached) {
            reach = CasterReach::kDown;
            error = socket.Error();
        }
        return fail(CasterUnreachableText(reach, host, port, error));
    }
    if (request.empty()) return true;
    int error = 0;
    std::string why = Subscribe(socket, request, kCasterAnswerMs, -1, error);
    if (why.empty() && error != 0) why = CasterUnreachableText(CasterReach::kDown, host, port, error);
    if (!why.empty()) return fail(why);
    return true;
}

std::string CasterRequest(const XNtripCasterAddress& caster, const std::string& position) {
    if (caster.mountPoint.empty()) return {};
    std::string user = caster.user, password = caster.password;
    if (caster.dayCodes) {
        std::string first, second;
        MakeCasterDayCodes(first, second);
        user.insert(0, first);
        password.insert(0, second);
    }
    return BuildMountPointRequest(caster.mountPoint, user, password, position);
}

bool ReopenCasterConnection(platform::io::TcpSocket& socket, const XNtripCasterAddress& caster,
                            const std::string& position, int cancelFd, std::string& errorOut, bool* refused) {
    if (refused) *refused = false;
    auto fail = [&](const std::string& why) {
        socket.Close();
        errorOut = why;
        return false;
    };
    socket.Close();
    if (caster.host.empty() || caster.port <= 0 || caster.port > 65535)
        return fail("Adresse ou port du caster invalide");
    if (!socket.Connect(caster.host, static_cast<std::uint16_t>(caster.port), kConnectMs, cancelFd))
        return fail(CasterErrorText(socket.Error()));
    const std::string request = CasterRequest(caster, position);
    if (request.empty()) return true;
    int error = 0;
    bool answered = false;
    std::string why = Subscribe(socket, request, kCasterAnswerMs, cancelFd, error, &answered);
    // A caster that closes without a word is not refusing: it is going.
    if (!why.empty() && error == 0 && answered && refused) *refused = true;
    if (why.empty() && error != 0) why = CasterErrorText(error);
    if (!why.empty()) return fail(why);
    return true;
}

bool IsCasterAnswerAccepted(std::string_view answer) {
    return answer.size() >= kShortestAnswer && answer.substr(0, sizeof kCasterAccepts - 1) == kCasterAccepts;
}

std::string CasterRefusalText(std::string_view answer) {
    while (!answer.empty() && (answer.back() == '\n' || answer.back() == '\r'))
        answer.remove_suffix(1);
    // A caster answers an unknown mount point with its source table and a
    // refused account with HTTP's 401 (or 403); the user is told which.
    const std::string_view status = answer.substr(0, answer.find('\n'));
    const auto hasCode = [&status](std::string_view code) {
        const auto space = status.find(' ');
        return space != std::string_view::npos && status.substr(space + 1, code.size()) == code;
    };
    std::string why = "réponse";
    if (status.substr(0, 11) == "SOURCETABLE" || hasCode("404"))
        why = ": point de montage inconnu";
    else if (hasCode("401") || hasCode("403"))
        why = ": identifiant ou mot de passe refusé";
    return "Abonnement au caster impossible " + why + "\n" + std::string(answer.substr(0, kRefusalShown));
}

std::vector<std::string> SourceTableLines(const std::vector<std::string>& chunks) {
    std::string whole;
    for (const std::string& chunk : chunks)
        whole += chunk;
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t lf = whole.find('\n'); lf != std::string::npos; lf = whole.find('\n', start)) {
        std::size_t stop = lf;
        if (stop > start && whole[stop - 1] == '\r') --stop;
        if (stop > start) lines.push_back(whole.substr(start, stop - start));
        start = lf + 1;
    }
    if (start < whole.size()) lines.push_back(whole.substr(start));
    return lines;
}

std::vector<std::string> SourceTableStreams(const std::vector<std::string>& chunks) {
    std::vector<std::string> rows;
    for (std::string& line : SourceTableLines(chunks))
        if (line.starts_with("STR;")) rows.push_back(std::move(line));
    return rows;
}

std::string StreamRowLabel(const std::string& row) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (int i = 0; i < 4; ++i) {
        const auto semi = row.find(';', start);
        fields.push_back(row.substr(start, semi == std::string::npos ? std::string::npos : semi - start));
        if (semi == std::string::npos) break;
        start = semi + 1;
    }
    std::string label = fields.size() > 1 ? fields[1] : row;
    for (std::size_t i = 2; i < fields.size(); ++i)
        if (!fields[i].empty()) label += " — " + fields[i];
    return label;
}

void SetSourceTableChooser(XSourceTableChooser chooser) {
    TheChooser() = std::move(chooser);
}

bool CheckMountPoint(std::string& mountPoint, const std::vector<std::string>& chunks) {
    const std::vector<std::string> lines = SourceTableStreams(chunks);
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
