#include "instruments/DistoBleLink.h"

#include "instruments/CRecepThreadInfo.h"
#include "instruments/StatusMessages.h"
#include "instruments/XQtLinks.h"
#include "platform/system/Event.h"
#include "platform/text/Text.h"
#include "settings/SettingsStore.h"
#include "settings/XMessageHook.h"

#include <bit>
#include <cmath>
#include <cstring>

namespace links {

namespace {

// Beyond any meter's reach: a value that large is a damaged one.
constexpr double kLongestDistance = 10000.0;

void Tell(const std::string& why) {
    LinkMessage(kMbOk | kMbIconInformation, "Distancemètre Bluetooth: " + why);
}

std::string SettingText(const char* key) {
    std::string text;
    ReadKeyString(key, text, 64, "");
    return text;
}

// Each value the meter notifies becomes a line the link received.
class MeterEvents : public XLinkEvents {
public:
    explicit MeterEvents(CRecepThreadInfo& link) : m_link(link) {}
    bool Stopped() override { return !m_link.hStopEvent || m_link.hStopEvent->IsSet(); }
    void Tell(const std::string& why) override { links::Tell(why); }
    void Value(const std::uint8_t* bytes, std::size_t size) override {
        const auto line = DistoBleReadingLine(bytes, size);
        if (!line) return;
        m_link.SetRecepText(*line);
        m_link.Post(CRecepThreadInfo::kMsgReceived, line->size());
    }
    void Sentence(const char*, std::size_t) override {}
    void Position(const SourcePosition&) override {}

private:
    CRecepThreadInfo& m_link;
};

} // namespace

bool IsBlePort(std::string_view portName) {
    return portName.starts_with(kBlePortPrefix);
}

bool FindBleAdapter(std::string& why) {
    XQtLinks* qt = QtLinks(why);
    if (!qt) return false;
    if (qt->HasBleAdapter()) return true;
    why = "aucun adaptateur Bluetooth n'est présent sur cette machine";
    return false;
}

std::optional<std::string> DistoBleReadingLine(const std::uint8_t* bytes, std::size_t size) {
    if (!bytes || size < 4) return std::nullopt;
    std::uint32_t word = 0;
    for (int i = 3; i >= 0; --i)
        word = word << 8 | bytes[i];
    const double metres = std::bit_cast<float>(word);
    // Below a tenth of a millimetre the sentence would read 0.0000: no meter
    // measures that, and the line reader rightly takes it for no reading.
    if (!std::isfinite(metres) || metres < 0.0001 || metres > kLongestDistance) return std::nullopt;
    // The serial meters' sentence, the distance both as horizontal and as
    // slope distance: a meter that gives no inclination gives no reduction.
    const std::string d = platform::text::Format("%.4f", metres);
    return "$PLTIT,HV," + d + ",M,0.0,D,0.0,D," + d + ",M\r\n";
}

void RunDistoBleLoop(CRecepThreadInfo& link) {
    std::string why;
    if (!FindBleAdapter(why)) {
        Tell(why);
        return;
    }
    const BleMeter meter{link.Port.PortName.substr(kBlePortPrefix.size()), SettingText(kDistoBleServiceKey),
                         SettingText(kDistoBleCharacteristicKey)};
    MeterEvents events(link);
    QtLinks(why)->RunBle(meter, events);
}

} // namespace links
