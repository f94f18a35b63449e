#include "app/XStartupCommandLine.h"

#include "platform/text/Text.h"

#include <cctype>

namespace {

bool IsBlank(char c) {
    return std::isspace(static_cast<unsigned char>(c)) != 0;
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
    size_t at = commandLine.find("/dwg");
    if (at == std::string::npos) {
        at = commandLine.find("/dgn");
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
