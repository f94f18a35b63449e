// Trimble receivers are configured with data-collector packets of type 0x64
// (application file) that carry configuration records.
#include "instruments/CAppareil.h"

#include <chrono>
#include <thread>

bool CAppareil::SendDataCollectorPacket(const std::uint8_t* records, std::uint32_t n, std::uint8_t flag) {
    // The length byte counts from the transmission number to the checksum.
    if (n > 255 - 7) return false;
    std::string packet = {'\x02', '\x00', '\x64', static_cast<char>(n + 7), '\x00', '\x00', '\x00',
                          '\x03', '\x00', '\x01', static_cast<char>(flag)};
    packet.append(reinterpret_cast<const char*>(records), n);
    std::uint8_t sum = 0;
    for (std::size_t i = 1; i < packet.size(); ++i)
        sum = static_cast<std::uint8_t>(sum + static_cast<std::uint8_t>(packet[i]));
    packet += static_cast<char>(sum);
    packet += '\x03';
    CSendMessage message;
    message.Command = std::move(packet);
    message.TimeOut = 2000;
    message.Tries = 1;
    message.WaitReply = 1;
    return SendCommandMessage(message, false, false, nullptr) != 0;
}

bool CAppareil::TrimbleOutputsOff() {
    static const std::uint8_t kOff[] = {0x07, 0x08, 0xFF, 0, 0, 0, 0, 0, 0, 0};
    return SendDataCollectorPacket(kOff, sizeof kOff, 0);
}

bool CAppareil::TrimbleSetOutputs() {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    std::uint8_t records[50] = {};
    const std::uint8_t kOutputs[5][2] = {{0xFF, 0}, {0x06, 3}, {0x0D, 3}, {0x12, 5}, {0x26, 5}};
    for (int i = 0; i < 5; ++i) {
        std::uint8_t* r = records + 10 * i;
        r[0] = 0x07;
        r[1] = 0x08;
        r[2] = kOutputs[i][0];
        r[3] = 0; // port
        r[4] = kOutputs[i][1];
    }
    return SendDataCollectorPacket(records, sizeof records, 0);
}

bool CAppareil::TrimbleSetupRecords(bool a, bool b, bool c, bool d, std::uint8_t e) {
    const std::uint8_t A = a, B = b, C = c, D3 = d ? 3 : 0, E = e;
    std::uint8_t r[142] = {0x4C, 0x30,
                           0x00, 0x01,
                           0x00, 0x06,
                           0x00, 0x00,
                           0x00, 0x21,
                           0x00, 0x07,
                           0x00, 0x06,
                           0x00, A,
                           0x00, A,
                           0x00, A,
                           0x00, A,
                           0x00, static_cast<std::uint8_t>(C + 14),
                           0x00, static_cast<std::uint8_t>(C + 6),
                           0x00, static_cast<std::uint8_t>(C + 6),
                           0x00, 0x07,
                           0x00, B,
                           0x00, B,
                           0x00, 0x00,
                           0x00, E,
                           0x00, E,
                           0x00, 0x06,
                           0x00, static_cast<std::uint8_t>(E + 6),
                           0x00, static_cast<std::uint8_t>(E + 6),
                           0x00, 0x00,
                           0x00, 0x06,
                           0x16, 0x2C,
                           0x02, 0x00,
                           0x00, 0x00,
                           0x00};
    std::fill(r + 57, r + 96, 0x01);
    const std::uint8_t second[] = {0x16, 0x2C, D3, 0x00, 0x00, 0x00, 0x00};
    std::copy(std::begin(second), std::end(second), r + 96);
    std::fill(r + 103, r + 142, 0x01);
    return SendDataCollectorPacket(r, sizeof r, 0);
}
