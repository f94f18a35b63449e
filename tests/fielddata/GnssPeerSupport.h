// What the tests that take gpsd as their GNSS peer share: NMEA sentences
// with their checksum, and gpsfake's replay of a log (its echoed sentences
// and JSON reports, in order).
#pragma once

#include <QJsonDocument>
#include <QJsonObject>

#include <cstdio>
#include <string>
#include <vector>

namespace kst::test {

inline std::string Nmea(const std::string& body) {
    unsigned sum = 0;
    for (unsigned char ch : body)
        sum ^= ch;
    char tail[8];
    std::snprintf(tail, sizeof tail, "*%02X\r\n", sum);
    return "$" + body + tail;
}

// gpsfake's standard output: echoed sentences and JSON reports, in order.
inline std::vector<std::string> RunGpsfake(const std::string& log) {
    std::vector<std::string> lines;
    const std::string command = "/usr/bin/gpsfake -1 -p '" + log + "' 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return lines;
    char buffer[8192];
    while (std::fgets(buffer, sizeof buffer, pipe)) {
        std::string line = buffer;
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
            line.pop_back();
        lines.push_back(line);
    }
    pclose(pipe);
    return lines;
}

inline QJsonObject Json(const std::string& line) {
    return QJsonDocument::fromJson(QByteArray::fromStdString(line)).object();
}

} // namespace kst::test
