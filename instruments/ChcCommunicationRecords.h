// The records the CHC library's item readers fill, only the fields the program
// reads: those of the communication messages (group 3).
#pragma once

#include <cstdint>
#include <string>

struct ChcWifiInfo {
    std::string ssid, password; // 20 bytes each in the library
    std::int32_t passwordType = 0;
};
struct ChcModemDialParams {
    std::string dialNumber, user, password, apn;
};
// Times, status and error of a dial-up, a CSD call or a network login.
struct ChcDialStatus {
    std::int32_t times = 0, status = 0, error = 0;
};
struct ChcModemSignal {
    std::int32_t snr = 0, grade = 0;
};
struct ChcCsdInfo {
    std::string phoneNumber;
    std::int32_t mode = 0;
};
