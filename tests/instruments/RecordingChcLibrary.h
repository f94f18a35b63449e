// The CHC library's place in the tests: it hands out scripted messages one
// per parse, answers each item reader from the current message's records and
// records every call by name.
#pragma once

#include "instruments/XChcLibrary.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

namespace kst::test {

class RecordingChcLibrary : public XChcLibrary {
public:
    struct Message {
        std::uint32_t group = 0, items = 0;
        double dops[4] = {};
        ChcEBubbleInfo bubble;
        int bubbleResult = 0;
        ChcIOData io;
        std::string gga;
        std::vector<ChcNmeaOutput> nmea;
        std::vector<CHC_tagCMD> init, communicationType, query, tilt;
        ChcReceiverInfo info;
        std::int32_t magneticSupport = 0;
        ChcWifiInfo wifi;
        ChcModemDialParams modem;
        ChcCorsInfo cors;
    };

    std::deque<Message> script;

    std::vector<std::string> Calls() const {
        std::lock_guard lock(m_mutex);
        return m_calls;
    }
    bool Called(const std::string& name) const {
        const auto calls = Calls();
        return std::find(calls.begin(), calls.end(), name) != calls.end();
    }

    int CHCGetInstance(std::uint64_t& handle, const std::string&, int, int) override {
        handle = 7;
        return 0;
    }
    void CHCReleaseInstance(std::uint64_t& handle) override { handle = 0; }
    int CHCUpdateConnectionMethod(std::uint64_t, int) override { return 0; }
    int CHCReceiveData(std::uint64_t, const char*, std::size_t) override { return Call("CHCReceiveData"); }
    int CHCParseData(std::uint64_t) override {
        std::lock_guard lock(m_mutex);
        if (script.empty()) return 0;
        m_current = script.front();
        script.pop_front();
        return 1;
    }
    int CHCGetMessageInfo(std::uint64_t, std::uint32_t& group, std::uint32_t& items) override {
        group = m_current.group;
        items = m_current.items;
        return 0;
    }
    void CHCReleaseLPCMD(std::vector<CHC_tagCMD>& commands) override {
        Call("CHCReleaseLPCMD");
        commands.clear();
    }

    int CHCGetCmdInitReceiver(std::uint64_t, std::vector<CHC_tagCMD>& c) override {
        c = m_current.init;
        return Call("CHCGetCmdInitReceiver");
    }
    int CHCGetCmdUpdateCommunicationType(std::uint64_t, int, std::vector<CHC_tagCMD>& c) override {
        c = m_current.communicationType;
        return Call("CHCGetCmdUpdateCommunicationType");
    }
    int CHCGetCmdQueryReceiverInfo(std::uint64_t, std::vector<CHC_tagCMD>& c) override {
        c = m_current.query;
        return Call("CHCGetCmdQueryReceiverInfo");
    }
    int CHCGetCmdStartNoneMagneticTiltEx(std::uint64_t, double, int, int,
                                         std::vector<CHC_tagCMD>& c) override {
        c = m_current.tilt;
        return Call("CHCGetCmdStartNoneMagneticTiltEx");
    }
    int CHCGetGNSSDops(std::uint64_t, double (&dops)[4]) override {
        std::memcpy(dops, m_current.dops, sizeof dops);
        return Call("CHCGetGNSSDops");
    }
    int CHCGetEBubbleInfo(std::uint64_t, ChcEBubbleInfo& b) override {
        b = m_current.bubble;
        Call("CHCGetEBubbleInfo");
        return m_current.bubbleResult;
    }
    int CHCGetIOData(std::uint64_t, ChcIOData& io) override {
        io = m_current.io;
        return Call("CHCGetIOData");
    }
    int CHCGetGPGGAData(std::uint64_t, char* buffer, std::size_t size) override {
        std::memcpy(buffer, m_current.gga.data(), std::min(size, m_current.gga.size()));
        return Call("CHCGetGPGGAData");
    }
    int CHCGetNMEAOutputList(std::uint64_t, std::vector<ChcNmeaOutput>& list) override {
        list = m_current.nmea;
        return Call("CHCGetNMEAOutputList");
    }
    int CHCGetReceiverInfo(std::uint64_t, ChcReceiverInfo& info) override {
        info = m_current.info;
        return Call("CHCGetReceiverInfo");
    }
    int CHCGetNoneMagneticSupportedEx(std::uint64_t, std::int32_t& support) override {
        support = m_current.magneticSupport;
        return Call("CHCGetNoneMagneticSupportedEx");
    }
    int CHCGetWIFIInfo(std::uint64_t, ChcWifiInfo& w) override {
        w = m_current.wifi;
        return Call("CHCGetWIFIInfo");
    }
    int CHCGetModemAutoDialParams(std::uint64_t, ChcModemDialParams& m) override {
        m = m_current.modem;
        return Call("CHCGetModemAutoDialParams");
    }
    int CHCGetCORSInfo(std::uint64_t, ChcCorsInfo& c) override {
        c = m_current.cors;
        return Call("CHCGetCORSInfo");
    }

private:
    int Call(const char* name) {
        std::lock_guard lock(m_mutex);
        m_calls.emplace_back(name);
        return 0;
    }

    mutable std::mutex m_mutex;
    std::vector<std::string> m_calls;
    Message m_current;
};

} // namespace kst::test
