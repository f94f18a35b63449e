#include "instruments/StonexPages.h"

#include <iterator>

namespace {

constexpr XStonexQuery kDevice[] = {
    {"GET,DEVICE.STATUS", 24538, true},
    {"GET,DEVICE.SYS_MODE", 24539, false},
    {"GET,DEVICE.CUR_DATALINK", 24540, false},
    {"GET,DEVICE.AVAILABLE_DATALINK", 24541, false},
    {"GET,DEVICE.POWER_LEVEL", 24542, false},
    {"GET,DEVICE.INFO.SERIAL", 24543, false},
    {"GET,DEVICE.INFO.MODEL", 24544, false},
    {"GET,DEVICE.INFO.HARDWARE_VER", 24545, false},
    {"GET,DEVICE.INFO.BIOS_VER", 24546, false},
    {"GET,DEVICE.INFO.OS_VER", 24547, false},
    {"GET,DEVICE.INFO.FIRMWARE_VER", 24548, false},
    {"GET,DEVICE.INFO.MANUFACTURE_DATE", 24549, false},
    {"GET,DEVICE.INFO.GPSBOARD", 24550, false},
    {"GET,DEVICE.INFO.CPLD_VER", 24551, false},
    {"GET,DEVICE.INFO.MCU_VER", 24552, false},
};

constexpr XStonexQuery kGps[] = {
    {"GET,DEVICE.RTK.STATUS", 24563, true},
    {"GET,GPS.RTKFIXMODE", 24564, false},
    {"GET,GPS.ARTK", 24565, false},
    {"GET,GPS.ELE_MASK", 24590, false},
    {"GET,GPS.INFO.SERIAL", 24566, false},
    {"GET,GPS.INFO.MODEL", 24567, false},
    {"GET,GPS.INFO.HARDWARE_VER", 24568, false},
    {"GET,GPS.INFO.BIOS_VER", 24569, false},
    {"GET,GPS.INFO.FIRMWARE_VER", 24570, false},
};

constexpr XStonexQuery kNetwork[] = {
    {"GET,NETWORK.STATUS", 24572, true},
    {"GET,NETWORK.SIGNAL_LEVEL", 24573, false},
    {"GET,NETWORK.ERRORCODE", 24574, true},
    {"GET,NETWORK.MODE", 24575, false},
    {"GET,NETWORK.APN", 24579, false},
    {"GET,NETWORK.APNUSER", 24580, false},
    {"GET,NETWORK.GPRS_NETTYPE", 24581, false},
    {"GET,NETWORK.ADDR", 24576, false},
    {"GET,NETWORK.PORT", 24577, false},
    {"GET,NETWORK.MOUNTPOINT", 24578, false},
    {kStonexCasterLogin, 24571, false},
    {"GET,NETWORK.INFO.MODEL", 24582, false},
    {"GET,NETWORK.INFO.FIRMWARE_VER", 24584, false},
    {"GET,NETWORK.INFO.IMEI", 24583, false},
};

constexpr XStonexQuery kRadio[] = {
    {"GET,RADIO.FREQ_UPPER_LIMIT", 24553, false},
    {"GET,RADIO.FREQ_LOWER_LIMIT", 24554, false},
    {"GET,RADIO.CHANNEL_SPACING", 24555, false},
    {"GET,RADIO.AVAILABLE_MODE", 24556, false},
    {"GET,RADIO.MODE", 24557, false},
    {"GET,RADIO.STATUS", 24558, true},
    {"GET,RADIO.FREQUENCY", 24559, false},
    {"GET,RADIO.CHANNEL", 24560, false},
    {"GET,RADIO.POWER", 24561, false},
    {"GET,RADIO.FEC", 24562, false},
    {"GET,RADIO.INFO.SERIAL", 24585, false},
    {"GET,RADIO.INFO.MODEL", 24586, false},
    {"GET,RADIO.INFO.HARDWARE_VER", 24587, false},
    {"GET,RADIO.INFO.BIOS_VER", 24588, false},
    {"GET,RADIO.INFO.FIRMWARE_VER", 24589, false},
};

} // namespace

std::span<const XStonexQuery> StonexPageQueries(XStonexPage page) {
    switch (page) {
    case XStonexPage::kDevice:
        return kDevice;
    case XStonexPage::kGps:
        return kGps;
    case XStonexPage::kNetwork:
        return kNetwork;
    case XStonexPage::kRadio:
        return kRadio;
    }
    return {};
}

std::string MaskStonexSecrets(std::string text) {
    // The key without its verb: the receiver's reply and a command that
    // sets the login both carry it.
    static constexpr std::string_view kPath = "NETWORK.MOUNTPOINTUSERPASS,";
    for (std::size_t at = text.find(kPath); at != std::string::npos; at = text.find(kPath, at + 1)) {
        std::size_t from = at + kPath.size();
        // A reply gives its status first; an error's text is no secret.
        if (text.compare(from, 3, "OK,") == 0)
            from += 3;
        else if (text.compare(from, 2, "OK") == 0 || text.compare(from, 3, "ERR") == 0)
            continue;
        std::size_t end = text.find_first_of("*\r\n", from);
        if (end == std::string::npos) end = text.size();
        for (std::size_t i = from; i < end; ++i)
            text[i] = '*';
    }
    return text;
}
