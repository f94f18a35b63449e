// Bluetooth RFCOMM connections to instruments, over the BlueZ sockets of the
// Linux kernel: the device inquiry, the lookup of a device's serial-port
// service channel, and one stream connection that the link writes and its
// reception thread reads.
//
// Addresses are texts "XX:XX:XX:XX:XX:XX"; a text holding the address in
// parentheses (a name before it) stands for the address inside. Every
// failure is a BluetoothException whose text is shown to the user as it is.
#pragma once

#include "platform/io/IoError.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform::io {

class BluetoothException : public IoError {
public:
    using IoError::IoError;
};

struct BluetoothDevice {
    std::string name;
    std::string address;
    bool connected = false;
};

class BluetoothSocket {
public:
    // Status texts of a connection attempt that is not yet a failure.
    using StatusHandler = std::function<void(const std::string&)>;

    // A socket that is not connected yet. Throws "Le canal bluetooth doit
    // être une valeur positive" for a channel below 1.
    static std::unique_ptr<BluetoothSocket> Create(const std::string& address, int channel,
                                                   StatusHandler status = {});
    ~BluetoothSocket();
    BluetoothSocket(const BluetoothSocket&) = delete;
    BluetoothSocket& operator=(const BluetoothSocket&) = delete;

    // Connects (again, closing an open connection first); a failed attempt
    // is tried once more at once. Non-blocking once connected.
    void Connect();
    // Sends every byte; throws on a closed or broken connection.
    void Write(const char* buffer, std::size_t length);
    // Never throws.
    void Close();
    // The socket descriptor, -1 when closed.
    int GetHandle() const { return m_fd; }
    const std::string& Address() const { return m_address; }
    int Channel() const { return m_channel; }

private:
    BluetoothSocket(std::string address, int channel, StatusHandler status);
    int m_fd = -1;
    std::string m_address;
    int m_channel;
    StatusHandler m_status;
};

// The longest address text accepted, as the link's field holds it.
inline constexpr std::size_t kMaxBluetoothAddress = 39;

// The address inside parentheses, else the text itself.
std::string BluetoothAddressOf(const std::string& text);

// The devices in reach, in the order the adapter reports them; an empty list
// when the machine has no Bluetooth adapter or the kernel no Bluetooth.
std::vector<BluetoothDevice> InquireBluetoothDevices();
// True when a Bluetooth adapter is present and up.
bool HasBluetoothAdapter();
// The RFCOMM channel of the device's serial-port service, -1 when none.
// Throws "Taille de l'adresse invalide" for an address of 40 characters or
// more.
int FindSerialPortChannel(const std::string& address);

} // namespace platform::io
