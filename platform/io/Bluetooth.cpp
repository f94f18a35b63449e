#include "platform/io/Bluetooth.h"

#include <bluetooth/bluetooth.h>
#include <bluetooth/hci.h>
#include <bluetooth/hci_lib.h>
#include <bluetooth/rfcomm.h>
#include <bluetooth/sdp.h>
#include <bluetooth/sdp_lib.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace platform::io {
namespace {

bool ParseAddress(const std::string& text, bdaddr_t& out) {
    const std::string address = BluetoothAddressOf(text);
    if (address.size() != 17 || bachk(address.c_str()) < 0) return false;
    return str2ba(address.c_str(), &out) == 0;
}

} // namespace

std::string BluetoothAddressOf(const std::string& text) {
    auto open = text.find('(');
    auto close = open == std::string::npos ? std::string::npos : text.find(')', open + 1);
    if (close == std::string::npos) return text;
    return text.substr(open + 1, std::min<std::size_t>(close - open - 1, 18));
}

std::unique_ptr<BluetoothSocket> BluetoothSocket::Create(const std::string& address, int channel,
                                                         StatusHandler status) {
    if (channel < 1) throw BluetoothException("Le canal bluetooth doit être une valeur positive");
    return std::unique_ptr<BluetoothSocket>(new BluetoothSocket(address, channel, std::move(status)));
}

BluetoothSocket::BluetoothSocket(std::string address, int channel, StatusHandler status)
    : m_address(std::move(address)), m_channel(channel), m_status(std::move(status)) {}

BluetoothSocket::~BluetoothSocket() {
    Close();
}

void BluetoothSocket::Connect() {
    Close();
    if (m_address.size() > kMaxBluetoothAddress)
        throw BluetoothException("La taille de l'adresse est invalide");
    sockaddr_rc remote{};
    remote.rc_family = AF_BLUETOOTH;
    remote.rc_channel = static_cast<std::uint8_t>(m_channel);
    if (!ParseAddress(m_address, remote.rc_bdaddr)) {
        if (m_status) m_status("Adresse bluetooth invalide: " + m_address);
        throw BluetoothException("Impossible de se connecter: " + FormatSystemError(EINVAL), EINVAL);
    }
    int error = 0;
    for (int attempt = 0; attempt < 2; ++attempt) {
        m_fd = ::socket(AF_BLUETOOTH, SOCK_STREAM | SOCK_CLOEXEC, BTPROTO_RFCOMM);
        if (m_fd < 0) {
            error = errno;
            if (m_status) m_status("Impossible de créer le socket");
            break;
        }
        if (::connect(m_fd, reinterpret_cast<sockaddr*>(&remote), sizeof remote) == 0) {
            ::fcntl(m_fd, F_SETFL, ::fcntl(m_fd, F_GETFL) | O_NONBLOCK);
            return;
        }
        error = errno;
        Close();
    }
    Close();
    throw BluetoothException("Impossible de se connecter: " + FormatSystemError(error), error);
}

void BluetoothSocket::Write(const char* buffer, std::size_t length) {
    if (!buffer) throw BluetoothException("Erreur interne : tampon nul");
    if (length == 0) return;
    if (m_fd < 0) throw BluetoothException("Tentative d'écrire sur une connexion fermée");
    std::size_t done = 0;
    while (done < length) {
        ssize_t n = ::send(m_fd, buffer + done, length - done, MSG_NOSIGNAL);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno == EAGAIN) {
            pollfd p{m_fd, POLLOUT, 0};
            if (::poll(&p, 1, 5000) > 0) continue;
        }
        throw BluetoothException("Problème d'écriture sur le port socket", n < 0 ? errno : 0);
    }
}

void BluetoothSocket::Close() {
    if (m_fd >= 0) ::close(m_fd);
    m_fd = -1;
}

bool HasBluetoothAdapter() {
    return hci_get_route(nullptr) >= 0;
}

std::vector<BluetoothDevice> InquireBluetoothDevices() {
    std::vector<BluetoothDevice> devices;
    const int adapter = hci_get_route(nullptr);
    if (adapter < 0) return devices; // no adapter: nothing in reach, not an error
    const int sock = hci_open_dev(adapter);
    if (sock < 0) throw BluetoothException(FormatSystemError(errno), errno);
    constexpr int kMaxDevices = 255;
    inquiry_info* found = nullptr;
    // About 10 s, the cache flushed so that a fresh inquiry runs.
    const int n = hci_inquiry(adapter, 8, kMaxDevices, nullptr, &found, IREQ_CACHE_FLUSH);
    if (n < 0) {
        int error = errno;
        ::close(sock);
        throw BluetoothException(FormatSystemError(error), error);
    }
    for (int i = 0; i < n; ++i) {
        char address[19] = {};
        ba2str(&found[i].bdaddr, address);
        char name[249] = {};
        if (hci_read_remote_name(sock, &found[i].bdaddr, sizeof name - 1, name, 5000) < 0) name[0] = 0;
        BluetoothDevice d;
        d.name = name;
        d.address = address;
        devices.push_back(std::move(d));
    }
    bt_free(found);
    ::close(sock);
    return devices;
}

int FindSerialPortChannel(const std::string& address) {
    if (address.size() > kMaxBluetoothAddress) throw BluetoothException("Taille de l'adresse invalide");
    bdaddr_t target{};
    if (!ParseAddress(address, target)) return -1;
    bdaddr_t any{};
    sdp_session_t* session = sdp_connect(&any, &target, SDP_RETRY_IF_BUSY);
    if (!session) return -1;
    uuid_t serial;
    sdp_uuid16_create(&serial, SERIAL_PORT_SVCLASS_ID);
    sdp_list_t* search = sdp_list_append(nullptr, &serial);
    uint32_t range = 0x0000ffff;
    sdp_list_t* attributes = sdp_list_append(nullptr, &range);
    sdp_list_t* records = nullptr;
    int channel = -1;
    if (sdp_service_search_attr_req(session, search, SDP_ATTR_REQ_RANGE, attributes, &records) == 0) {
        for (sdp_list_t* r = records; r && channel < 0; r = r->next) {
            auto* record = static_cast<sdp_record_t*>(r->data);
            sdp_list_t* protos = nullptr;
            if (sdp_get_access_protos(record, &protos) == 0) {
                int port = sdp_get_proto_port(protos, RFCOMM_UUID);
                if (port > 0) channel = port;
                for (sdp_list_t* p = protos; p; p = p->next)
                    sdp_list_free(static_cast<sdp_list_t*>(p->data), nullptr);
                sdp_list_free(protos, nullptr);
            }
            sdp_record_free(record);
        }
        sdp_list_free(records, nullptr);
    }
    sdp_list_free(search, nullptr);
    sdp_list_free(attributes, nullptr);
    sdp_close(session);
    return channel;
}

} // namespace platform::io
