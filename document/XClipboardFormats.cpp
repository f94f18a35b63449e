/*
 * Keeps a name table under a mutex, where a name's place gives its id, and an array of atomic ids
 * for the built-in formats. RegisterAll fills the array through RegisterFormat, and GetId reads it
 * without the lock.
 */
#include "document/XClipboardFormats.h"

#include "settings/Texts.h"

#include <atomic>
#include <mutex>
#include <vector>

namespace {

constexpr std::uint16_t kFirstId = 0xC000;

std::mutex g_mutex;
std::vector<std::string> g_names; // index + kFirstId is the id
std::array<std::atomic<std::uint16_t>, XClipboardFormats::kCount> g_ids{};

std::string FormatName(int format) {
    // The first seven come from the string table so that a translation may
    // rename them; the last two are fixed.
    if (format == XClipboardFormats::Statistique) return "Kestrane: statistique";
    if (format == XClipboardFormats::ShapeData) return "Kestrane: shapeData";
    // The string number follows the enum order: Station, value 1, reads 54140.
    return GetString(54139 + format);
}

} // namespace

std::uint16_t XClipboardFormats::RegisterFormat(const std::string& name) {
    std::lock_guard lock(g_mutex);
    for (size_t i = 0; i < g_names.size(); ++i)
        if (g_names[i] == name) return static_cast<std::uint16_t>(kFirstId + i);
    // Names are only appended, so ids already given stay valid.
    g_names.push_back(name);
    return static_cast<std::uint16_t>(kFirstId + g_names.size() - 1);
}

void XClipboardFormats::RegisterAll() {
    // Two threads may both see 0 here, yet they store the same id because RegisterFormat looks the
    // name up under the lock.
    for (int f = 0; f < kCount; ++f)
        if (g_ids[f].load() == 0) g_ids[f].store(RegisterFormat(FormatName(f)));
}

std::uint16_t XClipboardFormats::GetId(Format format) {
    return g_ids.at(format).load();
}

std::string XClipboardFormats::GetFormatName(std::uint16_t id) {
    std::lock_guard lock(g_mutex);
    if (id < kFirstId || id - kFirstId >= static_cast<int>(g_names.size())) return {};
    return g_names[id - kFirstId];
}

int XClipboardFormats::RegisteredCount() {
    std::lock_guard lock(g_mutex);
    return static_cast<int>(g_names.size());
}
