#include "settings/SectionValues.h"

#include "platform/text/Text.h"
#include "settings/SettingsStore.h"
#include "settings/Texts.h"

#include <cstdint>

namespace settings {

std::optional<std::string> ReadSectionText(std::string_view path, std::size_t bufferSize) {
    std::string text;
    if (!ReadKeyString(path, text, bufferSize, "")) return std::nullopt;
    return text;
}

std::string ReadSectionShortText(std::string_view path, std::string_view def, std::size_t maxChars) {
    auto text = ReadSectionText(path);
    return FirstChars(text ? std::string_view(*text) : def, maxChars);
}

std::string FirstChars(std::string_view text, std::size_t maxChars) {
    std::size_t pos = 0;
    for (std::size_t i = 0; i < maxChars && pos < text.size(); ++i)
        platform::text::NextCodePoint(text, pos);
    return std::string(text.substr(0, pos));
}

long ReadSectionLong(std::string_view path, long def, std::size_t bufferSize) {
    auto text = ReadSectionText(path, bufferSize);
    return text ? ParseSectionLong(*text) : def;
}

double ReadSectionDouble(std::string_view path, double def, std::size_t bufferSize) {
    auto text = ReadSectionText(path, bufferSize);
    return text ? platform::text::ToDouble(*text) : def;
}

double ReadSectionPositive(std::string_view path, double def, std::size_t bufferSize) {
    const double v = ReadSectionDouble(path, def, bufferSize);
    return v > 0 ? v : def;
}

long ReadSectionAtLeastOne(std::string_view path, long def, std::size_t bufferSize) {
    const long v = ReadSectionLong(path, def, bufferSize);
    return v >= 1 ? v : def;
}

bool ReadSectionTextKept(std::string_view path, std::string& dest, std::size_t bufferSize) {
    auto text = ReadSectionText(path, bufferSize);
    if (text) dest = std::move(*text);
    return text.has_value();
}

long ParseSectionLong(std::string_view text) {
    return platform::text::ToLong(text);
}

std::int32_t TruncateToInt32(double value) {
    if (!(value == value)) return 0;
    if (value <= -2147483648.0) return INT32_MIN;
    if (value >= 2147483647.0) return INT32_MAX;
    return static_cast<std::int32_t>(value);
}

std::string SectionPath(std::uint32_t id) {
    return GetString(id);
}

std::string SectionPathOr(std::uint32_t id, std::string_view fixed) {
    std::string path;
    return id != 0 && XLoadStringMessage(id, path) ? path : std::string(fixed);
}

} // namespace settings
