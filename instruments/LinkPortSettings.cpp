// The small services the driver dialogs ask of a link: its receiver models,
// the port settings text of its driver and the picture of its instrument.
#include "instruments/CRecepThreadInfo.h"

#include "platform/text/Text.h"
#include "settings/ProgramFolders.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <filesystem>
#include <optional>

namespace {

// A whole decimal number, nothing before or after it.
template <typename T> std::optional<T> WholeNumber(std::string_view text) {
    T value{};
    const char* end = text.data() + text.size();
    const auto [at, ec] = std::from_chars(text.data(), end, value);
    if (text.empty() || ec != std::errc() || at != end) return std::nullopt;
    return value;
}

std::optional<std::uint8_t> ParityCode(std::string_view letter) {
    if (letter.size() != 1) return std::nullopt;
    switch (letter[0]) {
    case 'E':
        return XDcb::kEvenParity;
    case 'M':
        return XDcb::kMarkParity;
    case 'N':
        return XDcb::kNoParity;
    case 'O':
        return XDcb::kOddParity;
    case 'S':
        return XDcb::kSpaceParity;
    }
    return std::nullopt;
}

std::optional<std::uint8_t> StopBitsCode(std::string_view text) {
    if (text == "1") return XDcb::kOneStopBit;
    if (text == "1.5") return XDcb::kOne5StopBits;
    if (text == "2") return XDcb::kTwoStopBits;
    return std::nullopt;
}

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

} // namespace

void CRecepThreadInfo::ParseReceiverList(std::vector<CReceiverModel>& models) const {
    std::string_view list = Command("CMDreceiverList");
    while (!list.empty()) {
        const std::size_t bar = list.find('|');
        const std::string_view item = platform::text::Trim(list.substr(0, bar));
        list = bar == std::string_view::npos ? std::string_view() : list.substr(bar + 1);
        if (item.empty()) continue;
        CReceiverModel model;
        if (const std::size_t blank = item.find(' '); blank != std::string_view::npos) {
            model.name = std::string(item.substr(0, blank));
            model.antennaConstant = platform::text::ToDouble(item.substr(blank + 1));
        }
        models.push_back(std::move(model));
    }
}

std::int32_t CRecepThreadInfo::ApplyPortSettings(bool alternative) {
    const std::string_view text = alternative ? PortSettingsAlt : PortSettings;
    if (text.empty()) return 0;
    const std::size_t colon = text.find(':');
    if (colon == 0 || colon == std::string_view::npos) return 0;
    std::string_view fields[4];
    std::string_view rest = text.substr(colon + 1);
    for (int i = 0; i < 4; ++i) {
        const std::size_t comma = rest.find(',');
        if ((i < 3) == (comma == std::string_view::npos)) return 0;
        fields[i] = rest.substr(0, comma);
        rest = i < 3 ? rest.substr(comma + 1) : std::string_view();
    }
    const auto baud = WholeNumber<std::uint32_t>(fields[0]);
    const auto parity = ParityCode(fields[1]);
    const auto dataBits = WholeNumber<std::uint8_t>(fields[2]);
    const auto stopBits = StopBitsCode(fields[3]);
    if (!baud || !parity || !dataBits || !stopBits) return 0;
    Port.PortName = std::string(text.substr(0, colon));
    Port.Dcb.BaudRate = *baud;
    Port.Dcb.Parity = *parity;
    Port.Dcb.ByteSize = *dataBits;
    Port.Dcb.StopBits = *stopBits;
    return 1;
}

bool CRecepThreadInfo::FindInstrumentPicture(std::string& path) const {
    const std::string folder = GetSymbStaPath();
    const std::size_t dot = PilotFileName.rfind('.');
    if (dot == std::string::npos || dot == 0) return false;
    const std::string base = Lower(PilotFileName.substr(0, dot));
    std::string best;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (!it->is_regular_file(ec)) continue;
        const std::string file = it->path().filename().string();
        if (file.size() < 4 || !platform::text::EqualsNoCase(file.substr(file.size() - 4), ".bmp")) continue;
        const std::string name = file.substr(0, file.size() - 4);
        const std::string lower = Lower(name);
        if (lower == base) {
            best = name;
            break;
        }
        if (base.compare(0, lower.size(), lower) == 0 && lower.size() > best.size()) best = name;
    }
    path = folder + (best.empty() ? (IsGPS() ? "gps" : "station") : best) + ".bmp";
    return std::filesystem::is_regular_file(path, ec);
}
