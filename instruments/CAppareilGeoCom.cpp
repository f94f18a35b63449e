// The replies of a receiver's "SET" and "GET" commands: the status, the text
// that follows it and the English messages of the receiver's error codes.
#include "instruments/CAppareil.h"

#include <cstdlib>
#include <utility>

namespace {

constexpr const char* kInvalidResponse = "invalid response";

constexpr std::pair<int, const char*> kCodeTexts[] = {
    {1, "Incorrect command."},
    {2, "Incorrect path."},
    {3, "Unsupported command on path."},
    {4, "Unsupported command in current mode."},
    {5, "Incorrect argument."},
    {6, "command fail."},
    {7, "Previous command under process"},
    {8, "Command do not support in current model"},
    {101, "disk initiation error."},
    {102, "measurement engine init error."},
    {103, "radio init error."},
    {104, "gprs module error."},
    {120, "logging in progress cannot start new logging."},
    {121, "postioning requirement not met."},
    {122, "no logging in progress."},
    {201, "Disk error."},
    {202, "file initiation error."},
    {203, "file system not ready."},
    {204, "file do not exist."},
    {205, "path not exist."},
    {206, "invalid name."},
    {207, "operation denied."},
    {208, "file already exist."},
    {209, "invalid file object."},
    {210, "write protected."},
    {211, "invalid drive."},
    {212, "filesystem disabled."},
    {213, "no filesystem."},
    {214, "format aborted."},
    {215, "operation timeout."},
    {216, "filesystem locked."},
    {217, "not enough space."},
    {218, "too many open files."},
    {300, "radio OK"},
    {301, "insupported radio."},
    {302, "radio init fail."},
    {303, "radio not ready."},
    {304, "pending for a command process."},
    {305, "command timeout."},
    {306, "command error."},
    {307, "unknown command."},
    {308, "buffer overflow."},
    {309, "error transmitting."},
    {310, "task error."},
    {311, "Frequency out of range"},
    {401, "gprs initiation error."},
    {402, "GPRS not ready."},
    {403, "sim card not ready."},
    {404, "GPRS network error."},
    {405, "GPRS register error."},
    {406, "command in process."},
    {407, "command error."},
    {408, "unknown command."},
    {409, "connecting server."},
    {410, "error connecting server."},
    {411, "connection timeout."},
    {412, "error sending data."},
    {413, "GPRS network not ready."},
    {414, "SMS error."},
    {415, "setmode fail."},
    {416, "setmode error."},
    {417, "no Mount Point List available"},
    {418, "CONNECTED"},
    {419, "RECONNECT"},
    {420, "NTRIP UNAUTHORIZED"},
    {421, "MOUNTPOINT UNACCEPTED"},
    {422, "NETWORK_ROAMING_FORBID"},
    {423, "Network busy"},
    {430, "Module initiating"},
    {431, "Module ready"},
    {432, "Module initiation fail"},
    {433, "Establishing connection"},
    {434, "Connection fail"},
    {435, "Socket connected"},
    {436, "Protocol error"},
    {437, "Transfering"},
    {440, "Module off"},
    {501, "no data logging."},
    {502, "in data logging."},
    {503, "waiting to start data logging."},
    {504, "no dynamic data logging."},
    {505, "in dynamic data logging."},
    {506, "waiting to start dynamic data logging."},
    {507, "error when logging data."},
    {508, "Upgrade needed for 10Hz / 20Hz rate"},
    {509, "PDOP requirement no reach"},
    {510, "File name unvalid"},
    {601, "base mode pending to start"},
    {602, "base mode transmitting"},
    {603, "base mode stopped"},
    {604, "rover single"},
    {605, "rover fix"},
    {610, "pdop threshold not meet when base start"},
    {611, "empty antenna type"},
    {612, "Calibration file not found"},
    {613, "unknown antenna type"},
};

} // namespace

std::string CAppareil::ReplyCodeText(const std::string& text) {
    const int code = std::atoi(text.c_str());
    for (const auto& [number, message] : kCodeTexts)
        if (number == code) return message;
    return text;
}

bool CAppareil::ReadSetGetReply(const std::string& keyword, std::string& reply, bool translate) {
    const auto found = keyword.empty() ? std::string::npos : reply.find(keyword);
    // The status starts after the keyword and the separator that follows it.
    const auto status = found == std::string::npos ? std::string::npos : found + keyword.size() + 1;
    if (status == std::string::npos || status >= reply.size()) {
        reply = kInvalidResponse;
        return false;
    }
    const auto star = reply.find('*', status);
    // A "SET" that succeeded has no text: its status runs to the "*".
    const bool plainSet = keyword[0] == 'S' && reply[status] == 'O';
    const auto comma = plainSet ? star : reply.find(',', status);
    if (star == std::string::npos || comma == std::string::npos || comma > star) {
        reply = kInvalidResponse;
        return false;
    }
    const bool ok = reply.compare(status, comma - status, "OK") == 0 && comma - status == 2;
    std::string text = plainSet ? std::string() : reply.substr(comma + 1, star - comma - 1);
    if (translate) text = ReplyCodeText(text);
    reply = std::move(text);
    return ok;
}
