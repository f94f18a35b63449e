// One instrument link as the survey document holds it: its serial line and
// driver file name, its driver events, the events of its NTRIP correction
// stream, the lock its worker thread takes, and the few driver values the
// document reads.
//
// The document creates the events when it is built and the link owns them
// from then on: they live as long as the link and are released with it. The
// worker thread of the link touches the link's state only under m_lock.
#pragma once

#include "instruments/CRS232.h"
#include "platform/system/Event.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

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

    // Mutable so that a link can be saved through a const reference.
    mutable std::mutex m_lock;
    // The link's line; a new link starts from the "RS232" section.
    CRS232 Port;
    // Name of the driver file the link loads from the drivers folder.
    std::string m_strFormat;
    std::int32_t m_nFamille = 0;   // driver value "format fichier"
    std::int32_t m_nProtocole = 0; // driver value "FluxProtocol"
    std::atomic<bool> m_bConnected{false};
    // The link's worker thread exists and runs.
    std::atomic<bool> m_bRunning{false};
    // Held at 1 while the site file is written, so that measurements
    // arriving meanwhile are not turned into observations.
    std::atomic<int> m_nMeasureBusy{0};

    // A command for the instrument: its bytes with how long to wait for the
    // reply and whether one is expected.
    struct CSendMessage {
        std::string bytes;
        int replyTimeoutMs = 2000;
        bool expectReply = false;
    };
    // Queue a command for the worker thread to send (any thread). The text
    // road stops at the first zero byte, as a text does.
    void SendCommandStr(std::string_view text);
    void SendCommandMessage(const CSendMessage& message);
    // The commands queued and not yet taken by the worker.
    std::deque<CSendMessage> TakeQueuedCommands();

private:
    std::deque<CSendMessage> m_outgoing; // under m_lock
    std::array<std::unique_ptr<platform::Event>, kDriverEventCount> m_driverEvents;
    std::array<std::unique_ptr<platform::Event>, kNtripEventCount> m_ntripEvents;
};

// The named link section (".\Initialisation\COMM\<name>\...") read into a link
// and written from it: port name, line settings, end-of-message times and
// driver file name. Both take the link's lock only while they copy, never
// while the store is read or written, so the caller must not hold it.
void ReadKeyCOMM(std::string_view name, CRecepThreadInfo& link);
void WriteKeyCOMM(std::string_view name, const CRecepThreadInfo& link);
