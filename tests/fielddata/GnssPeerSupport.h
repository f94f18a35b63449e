// What the tests that take gpsd as their GNSS peer share: NMEA sentences
// with their checksum, gpsfake's replay of a log (its echoed sentences and
// JSON reports, in order), and a GPS driver's link that receives a text
// through a pseudo-terminal pair.
#pragma once

#include "instruments/CRecepThreadInfo.h"
#include "settings/SettingsStore.h"
#include "tests/instruments/LinkTestSupport.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>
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

// gpsfake feeds gpsd at its own pace and gpsd takes the client's watch when
// it can: on a loaded machine, or while another test's gpsd comes up, a
// replay may pass before it does. The log is replayed until what came back
// is enough, for a minute at most; the last replay is returned.
template <class Enough> std::vector<std::string> RunGpsfakeUntil(const std::string& log, Enough enough) {
    using namespace std::chrono_literals;
    const auto deadline = std::chrono::steady_clock::now() + 60s;
    for (;;) {
        std::vector<std::string> out = RunGpsfake(log);
        if (enough(out) || std::chrono::steady_clock::now() >= deadline) return out;
        std::this_thread::sleep_for(200ms);
    }
}

// How many sentences a replay echoed.
inline std::size_t EchoedSentences(const std::vector<std::string>& out) {
    return static_cast<std::size_t>(
        std::count_if(out.begin(), out.end(), [](const std::string& line) { return line.starts_with("$"); }));
}

inline QJsonObject Json(const std::string& line) {
    return QJsonDocument::fromJson(QByteArray::fromStdString(line)).object();
}

// The link, a GPS driver on the near side of the pair, runs its driver while
// the far side sends the text; what the link handed over as received comes
// back (the window's data messages, in order).
inline std::string ReceiveOnGpsLink(CRecepThreadInfo& link, PtyPair& pty, RecordingWindow& window,
                                    const std::string& sent) {
    using namespace std::chrono_literals;
    WriteKeyString(".\\Initialisation\\Ports\\COM7", pty.Near());
    link.CreateEvents(0x7FFF, false);
    link.Port.PortName = "COM7";
    link.FormatFichier = 10;
    link.hNotifyWnd = window.Handle();
    const std::uint32_t ids[6] = {0x408, 0x406, 0x402, 0x403, 0x409, 0x401};
    std::copy(std::begin(ids), std::end(ids), link.MsgIds);
    std::mutex mutex;
    std::string received;
    window.onPost = [&](std::uint32_t message, std::uintptr_t) {
        if (message != 0x402) return;
        std::string text;
        link.GetRecepText(text, true);
        std::lock_guard lock(mutex);
        received += text;
    };
    InstrumentEmulator receiver(pty.Far());
    if (!receiver.IsOpen() || !link.Port.Open(false, &link)) {
        window.onPost = {};
        return {};
    }
    link.m_bRunning = true;
    std::thread driver([&] { link.RunDriver(); });
    for (const auto ready = std::chrono::steady_clock::now() + 30s;
         !link.pAppareil.load() && std::chrono::steady_clock::now() < ready;)
        std::this_thread::sleep_for(1ms);
    receiver.Send(sent);
    for (const auto deadline = std::chrono::steady_clock::now() + 30s;
         std::chrono::steady_clock::now() < deadline;) {
        {
            std::lock_guard lock(mutex);
            if (received.size() >= sent.size()) break;
        }
        std::this_thread::sleep_for(2ms);
    }
    link.hStopEvent->Set();
    driver.join();
    link.m_bRunning = false;
    link.Port.Close();
    window.onPost = {};
    std::lock_guard lock(mutex);
    return received;
}

} // namespace kst::test
