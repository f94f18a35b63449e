// One instrument link as the survey document holds it: its driver events,
// the events of its NTRIP correction stream, the lock its worker thread takes,
// and the few driver values the document reads.
//
// The document creates the events when it is built and the link owns them
// from then on: they live as long as the link and are released with it. The
// worker thread of the link touches the link's state only under m_lock.
#pragma once

#include "platform/system/Event.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

class CRecepThreadInfo {
public:
    static constexpr int kDriverEventCount = 15;
    static constexpr int kNtripEventCount = 6;
    // Device family of the companion map program.
    static constexpr int kFamilleCompagnon = 18;

    CRecepThreadInfo() = default;
    CRecepThreadInfo(const CRecepThreadInfo&) = delete;
    CRecepThreadInfo& operator=(const CRecepThreadInfo&) = delete;

    // Creates the driver events whose mask bit is set (bit i: event i) and,
    // with ntrip, the six stream events; auto-reset and unsignalled.
    void CreateEvents(std::uint32_t driverMask, bool ntrip);
    int CountEvents() const;

    // Null for an event the link does not use.
    platform::Event* GetDriverEvent(int index) const { return m_driverEvents.at(index).get(); }
    platform::Event* GetNtripEvent(int index) const { return m_ntripEvents.at(index).get(); }

    std::mutex m_lock;
    std::int32_t m_nFamille = 0;   // driver value "format fichier"
    std::int32_t m_nProtocole = 0; // driver value "FluxProtocol"
    std::atomic<bool> m_bConnected{false};
    // The link's worker thread exists and runs.
    std::atomic<bool> m_bRunning{false};
    // Held at 1 while the site file is written, so that measurements
    // arriving meanwhile are not turned into observations.
    std::atomic<int> m_nMeasureBusy{0};

private:
    std::array<std::unique_ptr<platform::Event>, kDriverEventCount> m_driverEvents;
    std::array<std::unique_ptr<platform::Event>, kNtripEventCount> m_ntripEvents;
};
