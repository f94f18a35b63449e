#include "instruments/ProviderList.h"

#include "platform/text/Text.h"
#include "settings/ProgramFolders.h"

#include <fstream>
#include <iterator>

namespace {

// The line's entry, or false when the line makes none.
bool CutLine(std::string_view line, XProviderEntry& entry) {
    const auto first = line.find(';');
    if (first == std::string_view::npos) return false;
    const auto second = line.find(';', first + 1);
    if (second == std::string_view::npos || second == first + 1) return false;
    const auto third = line.find(';', second + 1);
    if (third == std::string_view::npos || third == second + 1) return false;
    const auto fourth = line.find(';', third + 1);
    entry.fields[0] = platform::text::FromCp1252(line.substr(0, first));
    entry.fields[1] = platform::text::FromCp1252(line.substr(first + 1, second - first - 1));
    entry.fields[2] = platform::text::FromCp1252(line.substr(second + 1, third - second - 1));
    entry.fields[3] = fourth == std::string_view::npos
                          ? std::string()
                          : platform::text::FromCp1252(line.substr(third + 1, fourth - third - 1));
    return true;
}

} // namespace

std::vector<XProviderEntry> ParseProviderList(std::string_view bytes) {
    std::vector<XProviderEntry> entries;
    std::size_t start = 0;
    while (start < bytes.size()) {
        std::size_t end = bytes.find('\n', start);
        if (end == std::string_view::npos) end = bytes.size();
        std::string_view line = bytes.substr(start, end - start);
        // A text file read on this system keeps the CR of its CR-LF pairs.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        XProviderEntry entry;
        if (line.size() <= kMaxProviderLine && CutLine(line, entry)) entries.push_back(std::move(entry));
        start = end + 1;
    }
    return entries;
}

bool ReadProviderList(const std::filesystem::path& file, std::vector<XProviderEntry>& entries) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    entries = ParseProviderList(bytes);
    return true;
}

std::filesystem::path ProviderListPath(std::string_view name) {
    return std::filesystem::path(GetModulePath()) / std::string(name);
}
