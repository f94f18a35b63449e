#include "settings/Texts.h"

#include "platform/system/Folders.h"
#include "platform/text/Text.h"
#include "settings/StringTableData.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <fstream>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <unordered_map>

namespace {

using Table = std::unordered_map<std::uint32_t, std::string>;

// The translation table is replaced whole and read under a shared lock, so a
// lookup on a worker thread never sees it half loaded.
std::shared_mutex g_translationMutex;
std::shared_ptr<const Table> g_translation;
std::once_flag g_firstLookup;

const char* OwnText(std::uint32_t id) {
    using kst::strings::kOwnTable;
    const auto* end = kOwnTable + kst::strings::kOwnTableSize;
    const auto* it = std::lower_bound(
        kOwnTable, end, id, [](const kst::strings::StringEntry& e, std::uint32_t v) { return e.id < v; });
    return (it != end && it->id == id) ? it->text : nullptr;
}

std::shared_ptr<const Table> Translation() {
    // The first lookup of the process looks for the table beside the program,
    // unless the start-up has already loaded one.
    std::call_once(g_firstLookup, [] {
        if (!TranslationTableLoaded())
            LoadTranslationTable(platform::folders::ProgramData() / kTranslationFileName);
    });
    std::shared_lock lock(g_translationMutex);
    return g_translation;
}

std::string& NextRingSlot() {
    thread_local std::array<std::string, 20> ring;
    thread_local size_t index = ring.size() - 1;
    index = (index + 1) % ring.size();
    ring[index].clear();
    return ring[index];
}

} // namespace

bool LoadTranslationTable(const std::filesystem::path& file) {
    std::ifstream in(file);
    if (!in) {
        UnloadTranslationTable();
        return false;
    }
    auto table = std::make_shared<Table>();
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        auto tab = line.find('\t');
        if (line.empty() || line[0] == '#' || tab == std::string::npos || tab == 0) continue;
        try {
            size_t used = 0;
            unsigned long id = std::stoul(line.substr(0, tab), &used);
            if (used == tab)
                (*table)[static_cast<std::uint32_t>(id)] =
                    platform::text::UnescapeBackslashes(std::string_view(line).substr(tab + 1));
        } catch (const std::exception&) {
            // a line whose id is not a number is not a text
        }
    }
    std::unique_lock lock(g_translationMutex);
    g_translation = std::move(table);
    return true;
}

void UnloadTranslationTable() {
    std::unique_lock lock(g_translationMutex);
    g_translation.reset();
}

bool TranslationTableLoaded() {
    std::shared_lock lock(g_translationMutex);
    return g_translation != nullptr;
}

const std::string& GetString(std::uint32_t id, bool useOwnTable) {
    std::string& slot = NextRingSlot();
    if (!useOwnTable) {
        if (auto table = Translation()) {
            if (auto it = table->find(id); it != table->end() && !it->second.empty()) {
                slot = it->second;
                return slot;
            }
        }
    }
    if (const char* own = OwnText(id)) slot = own;
    return slot;
}

std::string FormatConversions(const std::string& format) {
    std::string out;
    for (size_t i = 0; i < format.size(); ++i) {
        if (format[i] != '%') continue;
        size_t j = i + 1;
        while (j < format.size() && std::strchr("-+ #0123456789.*lhzjtL", format[j]))
            ++j;
        if (j < format.size()) out += format[j];
        i = j;
    }
    return out;
}

std::string GetFormatString(std::uint32_t id) {
    std::string text = GetString(id);
    if (TranslationTableLoaded()) {
        const std::string own = GetString(id, true);
        if (!own.empty() && FormatConversions(own) != FormatConversions(text)) text = own;
    }
    return text;
}

bool XLoadStringMessage(std::uint32_t id, std::string& dest) {
    dest = GetString(id);
    return !dest.empty();
}

std::string FillText(const std::string& text, std::initializer_list<std::string> values) {
    std::string out;
    auto value = values.begin();
    for (size_t i = 0; i < text.size(); ++i) {
        size_t marker = 0;
        if (text[i] == '%' && value != values.end()) {
            if (text.compare(i, 3, "%lf") == 0)
                marker = 3;
            else if (text.compare(i, 2, "%s") == 0 || text.compare(i, 2, "%d") == 0)
                marker = 2;
        }
        if (marker) {
            out += *value++;
            i += marker - 1;
        } else {
            out += text[i];
        }
    }
    return out;
}
