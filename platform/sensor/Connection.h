// How a sensor connects, and the states of its connection.
#pragma once

#include <string>
#include <vector>

namespace platform::sensor {

// SDK connection states, as the back-end numbers them.
enum class ConnectionState {
    Connected = 0,
    Connecting = 1,
    Disconnected = 2,
    Disconnecting = 3,
    LinkDown = 4
};

enum class ParameterKind { Radio = 4, Serial = 5, Ip = 6, BluetoothSocket = 8 };

struct ConnectionParameter {
    ParameterKind kind = ParameterKind::Serial;
    int port = 0;      // serial port number, Bluetooth setting
    int channel = 0;   // radio
    int networkId = 0; // radio
    std::string host;  // IP
    int ipPort = 0;    // IP
};

struct ConnectionSettings {
    // 0 USB; 2 Bluetooth socket; 3 serial or Bluetooth; 5 radio by serial
    // port; 7 radio by Bluetooth; 13 IP network.
    int type = 0;
    std::vector<ConnectionParameter> parameters;
};

} // namespace platform::sensor
