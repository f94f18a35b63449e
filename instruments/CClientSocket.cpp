#include "instruments/CClientSocket.h"

#include "instruments/CRecepThreadInfo.h"
#include "instruments/CommandTemplate.h"
#include "instruments/LinkKinds.h"
#include "instruments/LinkTrace.h"
#include "instruments/StatusMessages.h"
#include "platform/system/WindowPost.h"
#include "platform/text/Text.h"

#include <QSocketNotifier>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {
constexpr std::uint32_t kMsgBattery = platform::kWmUser + 25;
constexpr unsigned int kSoundWarning = 0x30;
constexpr std::size_t kReceiveMax = 999;

std::string Trim(const std::string& s) {
    const auto b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos) return {};
    return s.substr(b, s.find_last_not_of(" \t\r\n") - b + 1);
}

std::vector<std::string> Items(const std::string& line) {
    std::vector<std::string> items;
    std::size_t start = 0;
    for (;;) {
        const auto comma = line.find(',', start);
        std::string item =
            Trim(line.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (!item.empty()) items.push_back(std::move(item));
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return items;
}

// A companion text longer than this is no text of its: it is given up
// rather than held for ever.
constexpr std::size_t kCompanionTextMax = 1 << 20;

} // namespace

std::vector<std::string> TakeCompanionTexts(std::string& bytes) {
    std::vector<std::string> texts;
    std::size_t at = 0;
    const auto between = [](char c) {
        return c == '\x04' || c == ' ' || c == '\t' || c == '\r' || c == '\n';
    };
    for (;;) {
        while (at < bytes.size() && between(bytes[at]))
            ++at;
        if (at >= bytes.size()) break;
        std::size_t end = std::string::npos;
        if (bytes[at] == '{') {
            int depth = 0;
            bool quoted = false, escaped = false;
            for (std::size_t i = at; i < bytes.size(); ++i) {
                const char c = bytes[i];
                if (quoted) {
                    if (escaped)
                        escaped = false;
                    else if (c == '\\')
                        escaped = true;
                    else if (c == '"')
                        quoted = false;
                } else if (c == '"') {
                    quoted = true;
                } else if (c == '{') {
                    ++depth;
                } else if (c == '}' && --depth == 0) {
                    end = i + 1;
                    break;
                }
            }
            if (end == std::string::npos) break; // the rest is still on its way
        } else {
            end = bytes.find_first_of(std::string_view("\x04{", 2), at);
            if (end == std::string::npos) end = bytes.size();
        }
        texts.push_back(bytes.substr(at, end - at));
        at = end;
    }
    bytes.erase(0, at);
    return texts;
}

double ReadJsonNumber(const std::string& text, const char* key, bool* found) {
    if (found) *found = false;
    const std::string quoted = std::string("\"") + key + "\"";
    const auto at = text.find(quoted);
    if (at == std::string::npos) return 0;
    auto pos = text.find_first_not_of(" \t\r\n", at + quoted.size());
    if (pos == std::string::npos || text[pos] != ':') return 0;
    pos = text.find_first_not_of(" \t\r\n", pos + 1);
    if (pos != std::string::npos && text[pos] == '"') ++pos;
    if (pos == std::string::npos || pos >= text.size()) return 0;
    // The number is read from a bounded copy: the text need not end in NUL
    // where the number ends.
    const std::string digits = text.substr(pos, 64);
    char* end = nullptr;
    const double value = std::strtod(digits.c_str(), &end);
    if (end == digits.c_str()) return 0;
    if (found) *found = true;
    return value;
}

CClientSocket::CClientSocket() = default;
CClientSocket::~CClientSocket() = default;

bool CClientSocket::Connect(const std::string& host, std::uint16_t port, int timeoutMs) {
    m_notifier.reset();
    m_companionBytes.clear();
    if (!m_socket.Connect(host, port, timeoutMs)) return false;
    StartNotifications();
    return true;
}

void CClientSocket::StartNotifications() {
    m_notifier = std::make_unique<QSocketNotifier>(m_socket.Descriptor(), QSocketNotifier::Read);
    QObject::connect(m_notifier.get(), &QSocketNotifier::activated, [this] { OnReceive(); });
}

void CClientSocket::OnReceive() {
    char buffer[kReceiveMax];
    const long n = m_socket.Receive(buffer, sizeof buffer);
    if (n == 0) {
        // The peer left: nothing more will come on this connection.
        if (m_notifier) m_notifier->setEnabled(false);
        m_socket.Close();
        if (m_pOwner) m_pOwner->m_bConnected = false;
        return;
    }
    const std::string text = n > 0 ? std::string(buffer, static_cast<std::size_t>(n)) : std::string();
    if (!m_pOwner) return;
    switch (m_pOwner->FormatFichier) {
    case links::kFamilyTopcon:
        HandleAtLines(text);
        break;
    case links::kFamilyPendrake: {
        // Several texts may come in one read, and one text over several.
        m_companionBytes += text;
        for (const std::string& whole : TakeCompanionTexts(m_companionBytes))
            HandleJsonText(whole);
        if (m_companionBytes.size() > kCompanionTextMax) {
            SlatevMsg("Texte du compagnon ignoré : plus de %zu octets sans fin de texte", kCompanionTextMax);
            m_companionBytes.clear();
        }
        break;
    }
    default:
        m_pOwner->SetRecepText(text);
        m_pOwner->Post(CRecepThreadInfo::kMsgReceived, 0);
        break;
    }
}

bool CClientSocket::SendText(const char* text) {
    std::string out(text ? text : "");
    const auto marker = out.find("#BCC#", 1);
    if (marker != std::string::npos && marker >= 1) {
        out.resize(marker);
        out += ComputeSocketBCC(out);
        out += '\r';
    }
    std::lock_guard lock(m_sendLock);
    if (!m_socket.Send(out.data(), out.size())) {
        std::fprintf(stderr, "kestrane: a socket send failed (%d)\n", m_socket.Error());
        return false;
    }
    return true;
}

bool CClientSocket::HandleAtLines(const std::string& text) {
    if (!m_pOwner) return false;
    CRecepThreadInfo& link = *m_pOwner;
    bool handled = false;
    std::size_t start = 0;
    std::size_t cr = text.find('\r', 1);
    while (cr != std::string::npos) {
        const std::string line = text.substr(start, cr - start);
        start = cr;
        cr = text.find('\r', cr + 1);
        if (IsLinkTrace()) LinkReport("\n>> " + line);
        const auto items = Items(line);
        if (items.size() < 2 || items[0][0] != '@') continue;
        handled = true;
        if (items[1][0] == 6) {
            if (items[0] == "@IWCCS") {
                SendText("@MFILD,2,2,#BCC#0xDH");
                SendText("@MBATT,#BCC#0xDH");
            }
            continue;
        }
        if (items[1][0] == 21) {
            SlatevMsg("Erreur sur commande: %s", items[0].c_str());
            continue;
        }
        bool overflow = false;
        {
            std::lock_guard lock(link.RecepLock);
            overflow = !link.RecepText.empty();
            if (!overflow && items[0] == "@MFILD") link.RecepText = line.substr(line.find('@'));
        }
        if (overflow) {
            link.Post(CRecepThreadInfo::kMsgOverflow, 0);
            continue;
        }
        if (items[0] == "@MFILD") {
            if (link.hReceivedEvent) link.hReceivedEvent->Set();
        } else if (items[0] == "@MBATT") {
            switch (std::atoi(items[1].c_str())) {
            case 0:
            case 1:
                link.BatteryPercent = 0;
                SlatevMsgEx(kSoundWarning, "Batterie faible");
                break;
            case 2:
                link.BatteryPercent = 5;
                break;
            case 3:
                link.BatteryPercent = 10;
                break;
            case 4:
                link.BatteryPercent = 50;
                break;
            case 5:
                link.BatteryPercent = 90;
                break;
            default:
                break;
            }
            platform::PostToWindow(link.hNotifyWnd, kMsgBattery);
        } else if (items[0] == "@ONUMB" && items.size() >= 9) {
            static const char* const labels[] = {
                "Modèle:",     "N° série:",     "Version DCPU:",  "Version EDM:",
                "Version MD:", "Version TIPU:", "Version SLCPU:", "Version FPGA:"};
            for (int i = 0; i < 8; ++i)
                link.InfoLines.push_back(std::string(labels[i]) + "\t" +
                                         items[static_cast<std::size_t>(i) + 1]);
        } else if (items[0] == "@OCOND" && items.size() >= 6) {
            static const char* const labels[] = {
                "Status DCPU:", "Status EDM:", "Status MD:", "Status TIPU:", "Status SLCPU:"};
            for (int i = 0; i < 5; ++i)
                link.InfoLines.push_back(std::string(labels[i]) + "\t" +
                                         items[static_cast<std::size_t>(i) + 1]);
        }
    }
    return handled;
}

std::int32_t CClientSocket::HandleJsonText(const std::string& text) {
    if (!m_pOwner) return 0;
    bool upper = false;
    double epsg = ReadJsonNumber(text, "EPSG", &upper);
    if (!upper) epsg = ReadJsonNumber(text, "epsg");
    const double x = ReadJsonNumber(text, "x");
    // A code is whole; the fraction a sender may add is dropped, and a value
    // far outside any code must not be converted to an integer at all.
    if (x != 0 && std::trunc(epsg) != 4326.0) {
        SlatevMsg("L'EPSG sélectionné doit être 4326");
        return 0;
    }
    // Behind the text still being handled, never over it.
    m_pOwner->QueueRecepText(text);
    return 1;
}

void CClientSocket::ShutdownAndClose() {
    m_notifier.reset();
    m_companionBytes.clear();
    m_socket.Shutdown();
    m_socket.Close();
}

CServerSocket::CServerSocket() = default;
CServerSocket::~CServerSocket() = default;

bool CServerSocket::Listen(std::uint16_t port, const std::string& allowedPeer, int backlog) {
    m_allowed = allowedPeer.empty() ? "127.0.0.1" : allowedPeer;
    const std::string local = m_allowed.compare(0, 4, "127.") == 0 ? "127.0.0.1" : "0.0.0.0";
    if (!m_socket.Listen(local, port, backlog)) return false;
    m_notifier = std::make_unique<QSocketNotifier>(m_socket.Descriptor(), QSocketNotifier::Read);
    QObject::connect(m_notifier.get(), &QSocketNotifier::activated, [this] { OnAccept(); });
    return true;
}

void CServerSocket::OnAccept() {
    if (!m_pClient) return;
    platform::io::TcpSocket incoming;
    std::string peer;
    if (!m_socket.Accept(incoming, m_allowed, &peer)) {
        if (!peer.empty()) std::fprintf(stderr, "kestrane: a connection from %s was refused\n", peer.c_str());
        return;
    }
    SlatevMsg("Client Request Connection");
    m_pClient->ShutdownAndClose();
    m_pClient->Socket().TakeFrom(incoming);
    m_pClient->StartNotifications();
}

void CServerSocket::Close() {
    m_notifier.reset();
    m_socket.Close();
}

std::uint32_t CRecepThreadInfo::SendJsonSync(JSONCommand action, const CVisee* observation,
                                             const std::string& entityJson) {
    std::string text;
    switch (action) {
    case kJsonDelete:
        text = entityJson + "\"command\": \"delete\"\n}\n";
        break;
    case kJsonMesure:
        if (observation)
            // The observation's address is its identity while the program runs.
            text = platform::text::Format(R"({ "type": "aucun", "command" : "mesure", "fromvisee" : %lu })",
                                          static_cast<unsigned long>(static_cast<std::uint32_t>(
                                              reinterpret_cast<std::uintptr_t>(observation) >> 3)));
        else
            text = R"({ "type": "aucun", "command" : "mesure" })";
        break;
    case kJsonStopInsertion:
        text = R"({ "type": "aucun", "command" : "stopInsertion" })";
        break;
    default:
        return 0;
    }
    if (text.empty()) return 1;
    return SendCommand(text + "\x04", nullptr, 0, nullptr, nullptr);
}
