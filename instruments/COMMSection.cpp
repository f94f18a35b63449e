#include "instruments/COMMSection.h"

#include "instruments/DcbKeys.h"
#include "platform/text/Text.h"
#include "settings/SectionValues.h"
#include "settings/SettingsStore.h"

namespace {

std::string Folder(std::string_view name) {
    return ".\\Initialisation\\COMM\\" + std::string(name) + "\\";
}

} // namespace

void ReadKeyCOMM(std::string_view name, std::string& port, XDcb& dcb, std::uint16_t& timeOut1,
                 std::uint16_t& timeOut2, std::uint16_t& timeOut3, std::string& format) {
    const std::string folder = Folder(name);
    dcb = instruments::ReadDcbKeys(folder, 9600, true);
    timeOut1 = 65535;
    timeOut2 = 65535;
    timeOut3 = 100;
    if (auto text = settings::ReadSectionText(folder + "ReadTimeOut")) {
        // "20/30/250" is a driver file's form, which this section does not take.
        auto slash = text->find('/');
        if (slash == std::string::npos || slash == 0)
            timeOut3 = static_cast<std::uint16_t>(settings::ParseSectionLong(*text));
    }
    format = settings::ReadSectionText(folder + "Format").value_or("");
    port = instruments::ReadPortKey(folder, "COM2");
}

void WriteKeyCOMM(std::string_view name, std::string_view port, const XDcb& dcb, std::uint16_t, std::uint16_t,
                  std::uint16_t timeOut3, std::string_view format) {
    const std::string folder = Folder(name);
    instruments::WriteDcbKeys(folder, dcb);
    WriteKeyString(folder + "ReadTimeOut", platform::text::FromInt(timeOut3));
    WriteKeyString(folder + "Format", format);
    WriteKeyString(folder + "Port", port);
}
