// The gas detector's replies and measures.
#include "fielddata/GasTracker.h"

#include "instruments/StatusMessages.h"
#include "platform/text/Text.h"

namespace {

using platform::text::Format;

// A missing parameter reads as 0, so a short reply is still handled. Eight digits can give a
// negative: FFFFFFFF is -1.
std::int32_t Param(const fielddata::XGasReply& r, std::size_t i) {
    return i < r.parameters.size() ? static_cast<std::int32_t>(r.parameters[i]) : 0;
}

// Both bounds belong to the middle colour: 29 is red, 30 and 60 are yellow, 61 is green.
std::uint32_t ColourOf(std::int32_t quality) {
    if (quality < 30) return 0xFF0000;
    if (quality <= 60) return 0xFFFF00;
    return 0x00FF00;
}

} // namespace

// Each reply is handled before the next request goes out. HandleReply files the version, battery,
// mode and gain under codes 20, 12, 5 and 8, and what was filed before a missing reply stays.
bool CGasTracker::Start() {
    for (int code : {19, 11, 4, 7}) {
        const std::string reply = sendWait ? sendWait(fielddata::BuildGasCommand(code)) : std::string();
        if (reply.empty()) return false;
        OnDataReceived(reply);
    }
    m_bStarted = true;
    return true;
}

void CGasTracker::OnDataReceived(const std::string& text) {
    // The error is dropped: replies ahead of a faulty frame have taken effect, those behind it are
    // not seen.
    fielddata::SplitGasFrames(text, [this](const fielddata::XGasReply& r) { HandleReply(r); });
}

void CGasTracker::HandleReply(const fielddata::XGasReply& r) {
    // Indexed by reply code; a null entry is not echoed. The range is tested before the lookup
    // because HandleReply can also be called directly.
    static const char* const kEcho[21] = {
        nullptr,      nullptr, nullptr,      "mode: %d", "getmode",       nullptr,       "set gain: %d",
        "getgain",    nullptr, "get status", nullptr,    "get bat level", nullptr,       "do mesure",
        "get mesure", nullptr, "inc gain",   "dec gain", "send off",      "get version", nullptr};
    if (r.code >= 0 && r.code <= 20 && kEcho[r.code]) SlatevMsgText(kEcho[r.code], Param(r, 0));
    switch (r.code) {
    case 2: {
        std::string text = r.text;
        // While measuring, a "nack" becomes a progress line: "Mesure:." first, then "Mesure:.." in
        // its place, one dot more each time. Another message in between starts a new line. Before
        // any status report m_nMeasuring is -1, and the text is kept as it came.
        if (m_nMeasuring > 0 && text.find("nack") != std::string::npos) {
            if (!m_messages.empty() && m_messages.back().find("Mesure:") != std::string::npos) {
                text = m_messages.back() + ".";
                m_messages.pop_back();
            } else {
                text = "Mesure:.";
            }
        }
        m_messages.push_back(text);
        break;
    }
    case 3:
    case 5:
        m_nMode = Param(r, 0);
        break;
    case 6:
        m_nGain = Param(r, 0);
        break;
    case 8:
        m_nGain = Param(r, 0);
        m_strGain = Format("Gain: %d", m_nGain);
        // Bars() scales by the current gain, so the graph must be redrawn when it is reported.
        if (onRebuild) onRebuild();
        break;
    case 10:
        m_nMeasuring = Param(r, 0);
        m_nLevel = Param(r, 1);
        if (onStatus) onStatus();
        // Each status report with a non-zero first parameter asks for a measure; its reply comes
        // in as code 15. The state is stored and told before the request goes out.
        if (m_nMeasuring != 0 && send) send(fielddata::BuildGasCommand(14));
        break;
    case 12:
        m_nBattery = Param(r, 0);
        m_strBattery = Format("Bat: %d%%", m_nBattery);
        break;
    case 15: {
        CGasTrackerMeasure m;
        m.time = std::time(nullptr);
        m.value = Param(r, 0);
        m.quality = Param(r, 1);
        m.saturation = Param(r, 2);
        // The gain in force at this moment, still -1 when none was reported. Bars() needs it to
        // rescale the measure later.
        m.gain = m_nGain;
        m_measures.push_back(m);
        // Counted after the push: the message numbers measures from 1, the callback gets the index
        // from 0.
        const int number = static_cast<int>(m_measures.size());
        SlatevMsg("Mesure %d: valeur %d - qualité %d - saturation %d", number, m.value, m.quality,
                  m.saturation);
        if (onNewMeasure) onNewMeasure(number - 1);
        break;
    }
    case 20:
        m_nVersion = Param(r, 0);
        // The high four bits are the major number, the low four the minor: 0x23 shows as "Version:
        // 2.3".
        m_strVersion = Format("Version: %d.%d", (m_nVersion >> 4) & 0xF, m_nVersion & 0xF);
        break;
    default:
        break;
    }
}

std::vector<CGasTracker::Bar> CGasTracker::Bars() const {
    std::vector<Bar> bars;
    for (const CGasTrackerMeasure& m : m_measures) {
        // A measure of gain 0 (or before any gain report) is shown as taken.
        const int value = m.gain > 0 && m_nGain > 0
                              ? static_cast<int>(static_cast<long long>(m.value) * m_nGain / m.gain)
                              : m.value;
        bars.push_back({value, ColourOf(m.quality), m.saturation >= 11});
    }
    return bars;
}

// Gives the values as taken, each with its own gain, not scaled as in Bars(). The line break goes
// between measures, so none ends the text.
std::string CGasTracker::GetMeasuresText() const {
    std::string text;
    for (const CGasTrackerMeasure& m : m_measures) {
        if (!text.empty()) text += "\r\n";
        text += Format("GAIN=%d CO=%d%% S/B=%d%% SAT=%d%%", m.gain, m.value, m.quality, m.saturation);
    }
    return text;
}
