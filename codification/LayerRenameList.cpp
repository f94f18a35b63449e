/*
 * Reads the renamings into a flat list where each old name is directly followed by its new one, so
 * the list grows by two strings for each pair counted.
 */
#include "codification/LayerRenameList.h"

#include "platform/text/Text.h"

int ReadLayerRenameList(std::string_view bytes, std::vector<std::string>& list) {
    int pairs = 0;
    std::size_t start = 0;
    while (start < bytes.size()) {
        std::size_t end = bytes.find('\n', start);
        if (end == std::string_view::npos) end = bytes.size();
        std::string_view line = bytes.substr(start, end - start);
        start = end + 1;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        // With a ';' in the line, a comma belongs to the names: "A,B;C" renames "A,B" to "C".
        const char separator = line.find(';') != std::string_view::npos ? ';' : ',';
        const std::size_t cut = line.find(separator);
        if (cut == std::string_view::npos) continue;
        std::string_view second = line.substr(cut + 1);
        // Whatever follows a second separator is ignored: "a;b;c" gives the pair a, b.
        second = second.substr(0, second.find(separator));
        const std::string oldName = platform::text::FromCp1252(platform::text::Trim(line.substr(0, cut)));
        const std::string newName = platform::text::FromCp1252(platform::text::Trim(second));
        if (oldName.empty() || newName.empty()) continue;
        list.push_back(oldName);
        list.push_back(newName);
        ++pairs;
    }
    return pairs;
}
