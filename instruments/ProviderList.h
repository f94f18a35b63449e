// The provider lists shipped beside the program, "GSM.cfg" (mobile-data
// providers) and "Caster.cfg" (correction casters): one entry a line, four
// texts cut at ';', which fill the receiver parameters' access fields.
//
// A line makes an entry when it holds at least three ';' with something
// after the first and after the second; the fourth text runs to a fourth
// ';' (empty without one) and what follows is ignored. Nothing is trimmed
// and there are no comments. The files are Windows-1252; a line longer than
// kMaxProviderLine bytes is skipped, so a damaged file cannot grow an entry
// without bound.
#pragma once

#include <array>
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

inline constexpr std::size_t kMaxProviderLine = 4096;

// GSM: provider, access point, user, password. Caster: name, address, port,
// mount point.
struct XProviderEntry {
    std::array<std::string, 4> fields;
    bool operator==(const XProviderEntry&) const = default;
};

// The entries of a file's bytes, in file order (texts in UTF-8).
std::vector<XProviderEntry> ParseProviderList(std::string_view bytes);
// The entries of a file; false (and nothing) when it cannot be opened.
bool ReadProviderList(const std::filesystem::path& file, std::vector<XProviderEntry>& entries);
// "GSM.cfg" or "Caster.cfg" in the program folder.
std::filesystem::path ProviderListPath(std::string_view name);
