// The gas detector's state as its bar shows it: the values it reported,
// the measures taken (raw, with the gain of each), the message list, and
// the start-up sequence of requests. The bar window draws from it; the
// replies of the detector come in through HandleReply.
#pragma once

#include "fielddata/GasFrames.h"

#include <cstdint>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

// One measure of the gas detector.
struct CGasTrackerMeasure {
    std::time_t time = 0;
    std::int32_t value = 0, quality = 0, saturation = 0, gain = 0;
};

class CGasTracker {
public:
    // Sends a command frame and waits for the reply (empty: none came).
    std::function<std::string(const std::string& frame)> sendWait;
    // Sends a command frame without waiting.
    std::function<void(const std::string& frame)> send;

    // The device state, -1 until reported.
    std::int32_t m_nGain = -1, m_nMode = -1, m_nBattery = -1, m_nVersion = -1, m_nLevel = -1,
                 m_nMeasuring = -1;
    std::vector<CGasTrackerMeasure> m_measures;
    std::vector<std::string> m_messages;
    bool m_bStarted = false;
    // The texts the bar shows, as the last reports set them.
    std::string m_strGain, m_strBattery, m_strVersion;

    // Requests 19, 11, 4 and 7 in turn; a missing reply ends there. True
    // (started) after the fourth reply: the bar then starts its timers.
    bool Start();
    // Every frame of a received text.
    void OnDataReceived(const std::string& text);
    void HandleReply(const fielddata::XGasReply& reply);
    // The bars of the graph: each measure scaled to the current gain.
    struct Bar {
        int value;
        std::uint32_t rgb;
        bool hatched;
    };
    std::vector<Bar> Bars() const;
    // The measures' text for the observation that takes them.
    std::string GetMeasuresText() const;
    // Called after a new measure (index), a gain or mode report.
    std::function<void(int index)> onNewMeasure;
    std::function<void()> onRebuild;
    std::function<void()> onStatus;
};
