/*
 * Keeps one format level for the whole process in an atomic that starts at the current level.
 */
#include "document/CadFormatVersion.h"

#include <atomic>

namespace {
std::atomic<std::int32_t> g_cadFormatVersion{kCadFormatVersionCurrent};
} // namespace

std::int32_t GetCadFormatVersion() {
    return g_cadFormatVersion.load();
}

void SetCadFormatVersion(std::int32_t version) {
    g_cadFormatVersion.store(version);
}
