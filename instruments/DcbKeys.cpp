#include "instruments/DcbKeys.h"

#include "instruments/CRS232.h"
#include "platform/text/Text.h"
#include "settings/SectionValues.h"
#include "settings/SettingsStore.h"

namespace instruments {

using settings::ReadSectionLong;

XDcb ReadDcbKeys(const std::string& folder, std::uint32_t defaultBaud, bool parityCheckFollowsParity) {
    XDcb dcb = XDcb::Cleared();
    auto key = [&](const char* name, long def) { return ReadSectionLong(folder + name, def); };
    dcb.BaudRate = static_cast<std::uint32_t>(key("Baud", defaultBaud));
    dcb.Parity = static_cast<std::uint8_t>(key("Parite", 0));
    if (parityCheckFollowsParity) dcb.fParity = dcb.Parity != 0;
    dcb.ByteSize = static_cast<std::uint8_t>(key("NbBits", 8));
    dcb.StopBits = static_cast<std::uint8_t>(key("StopBits", 0));
    dcb.fDtrControl = key("DtrControl", 0) & 3;
    dcb.fRtsControl = key("RtsControl", 0) & 3;
    dcb.fOutxCtsFlow = key("OutxCtsFlow", 0) & 1;
    dcb.fOutxDsrFlow = key("OutxDsrFlow", 0) & 1;
    dcb.fDsrSensitivity = key("DsrSensitivity", 0) & 1;
    dcb.fOutX = key("OutX", 0) & 1;
    dcb.fInX = key("InX", 0) & 1;
    dcb.fTXContinueOnXoff = key("TXContinueOnXoff", 0) & 1;
    dcb.XonChar = static_cast<std::int8_t>(key("XonChar", 17));
    dcb.XoffChar = static_cast<std::int8_t>(key("XoffChar", 19));
    dcb.XonLim = static_cast<std::uint16_t>(key("XonLim", 0));
    dcb.XoffLim = static_cast<std::uint16_t>(key("XoffLim", 0));
    return dcb;
}

void WriteDcbKeys(const std::string& folder, const XDcb& dcb) {
    auto put = [&](const char* name, long value) {
        WriteKeyString(folder + name, platform::text::FromInt(value));
    };
    put("Baud", dcb.BaudRate);
    put("Parite", dcb.Parity);
    put("NbBits", dcb.ByteSize);
    put("StopBits", dcb.StopBits);
    put("DtrControl", dcb.fDtrControl);
    put("RtsControl", dcb.fRtsControl);
    put("OutxCtsFlow", dcb.fOutxCtsFlow);
    put("OutxDsrFlow", dcb.fOutxDsrFlow);
    put("DsrSensitivity", dcb.fDsrSensitivity);
    put("OutX", dcb.fOutX);
    put("InX", dcb.fInX);
    put("TXContinueOnXoff", dcb.fTXContinueOnXoff);
    put("XonChar", dcb.XonChar);
    put("XoffChar", dcb.XoffChar);
    put("XonLim", dcb.XonLim);
    put("XoffLim", dcb.XoffLim);
}

std::string ReadPortKey(const std::string& folder, const char* def) {
    std::string port;
    ReadKeyString(folder + "Port", port, CRS232::kMaxPortName + 1, def);
    return port;
}

} // namespace instruments
