/*
 * Builds, reads and writes code replacements held as plain strings of the form "from > to". The
 * caller owns the vector: adding and loading both append to it, and only adding looks for
 * duplicates. Saving checks the name first, then builds the whole text in memory and hands it over
 * in one call.
 */
#include "view/CodeReplacementList.h"

#include "platform/system/FileReplace.h"
#include "platform/text/Text.h"

#include <algorithm>
#include <fstream>

namespace kst::view {

bool AddReplacementPair(std::vector<std::string>& pairs, const std::string& oldCode, const std::string& newCode) {
    const std::string from(platform::text::Trim(oldCode)), to(platform::text::Trim(newCode));
    if (from.empty() || to.empty()) return false;
    // The duplicate test compares this finished text, so "A1 " and "B2" give "A1 > B2" and match a
    // pair already listed in that form.
    std::string pair = from + " > " + to;
    if (std::find(pairs.begin(), pairs.end(), pair) != pairs.end()) return false;
    pairs.push_back(std::move(pair));
    return true;
}

bool LoadReplacementList(const std::filesystem::path& file, std::vector<std::string>& pairs) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;
    std::string line;
    while (std::getline(in, line)) {
        // The stream is binary, so the carriage return of a CR LF line end is still there; kept,
        // it would be written twice on saving.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        pairs.push_back(platform::text::FromCp1252(line));
    }
    return true;
}

bool IsPlainListName(const std::string& name) {
    if (name.empty() || name == "." || name.find("..") != std::string::npos) return false;
    return std::none_of(name.begin(), name.end(), [](char ch) {
        // Where char is signed, the bytes of accented UTF-8 letters are negative and would pass
        // for control characters without this cast.
        const auto c = static_cast<unsigned char>(ch);
        return c < 0x20 || c == 0x7f || c == '/' || c == '\\' || c == ':';
    });
}

bool SaveReplacementList(const std::filesystem::path& folder, const std::string& name,
                         const std::vector<std::string>& pairs) {
    // The name becomes a path in the configuration folder: only a plain
    // file name may leave it there.
    if (!IsPlainListName(name)) return false;
    std::string bytes;
    for (const std::string& pair : pairs) bytes += platform::text::ToCp1252(pair) + "\r\n";
    try {
        platform::ReplaceFileContents(folder / (name + ".cco"), bytes);
    } catch (const std::exception&) {
        return false;
    }
    return true;
}

} // namespace kst::view
