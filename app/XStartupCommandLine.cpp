#include "app/XStartupCommandLine.h"

#include "platform/text/Text.h"

#include <cctype>
#include <string_view>

namespace {

bool IsBlank(char c) {
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}

// The first "/dwg" (or "/dgn") standing as an argument of its own: blanks or
// the ends of the text on both sides, and outside double quotes, so that a
// site path holding the four characters keeps them.
size_t FindSwitch(const std::string& line, std::string_view name) {
    bool quoted = false;
    for (size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '"') {
            quoted = !quoted;
            continue;
        }
        if (quoted || line.compare(i, name.size(), name) != 0) continue;
        const size_t end = i + name.size();
        if ((i == 0 || IsBlank(line[i - 1])) && (end == line.size() || IsBlank(line[end]))) return i;
    }
    return std::string::npos;
}

} // namespace

std::vector<std::string> SplitCommandLine(const std::string& text) {
    std::vector<std::string> args;
    std::string current;
    for (char c : text) {
        if (IsBlank(c)) {
            if (!current.empty()) args.push_back(std::move(current));
            current.clear();
        } else {
            current += c;
        }
    }
    if (!current.empty()) args.push_back(std::move(current));
    return args;
}

bool TakeBackEndSwitch(std::string& commandLine, std::int16_t& dgnSetting) {
    if (commandLine.empty()) return false;
    std::int16_t setting = 0;
    size_t at = FindSwitch(commandLine, "/dwg");
    if (at == std::string::npos) {
        at = FindSwitch(commandLine, "/dgn");
        setting = 1;
    }
    if (at == std::string::npos) return false;
    dgnSetting = setting;
    commandLine = std::string(platform::text::Trim(commandLine.substr(0, at) + commandLine.substr(at + 4)));
    return true;
}

std::string SitePathOf(const std::string& commandLine) {
    std::string path = commandLine;
    if (!path.empty() && path.front() == '"') path.erase(0, 1);
    if (!path.empty() && path.back() == '"') path.pop_back();
    return path;
}
