#include "app/XGlobalTexts.h"

#include "settings/Texts.h"

#include <cstdint>

namespace {

std::array<std::string, 5> g_parityNames;
std::array<std::string, 4> g_handshakeNames;
std::array<std::string, 3> g_sideNames;

template <size_t N> void Fill(std::array<std::string, N>& table, std::uint32_t firstId, size_t count) {
    for (size_t i = 0; i < count; ++i)
        XLoadStringMessage(firstId + static_cast<std::uint32_t>(i), table[i]);
}

} // namespace

const std::array<std::string, 5>& ParityNames() {
    return g_parityNames;
}

const std::array<std::string, 4>& HandshakeNames() {
    return g_handshakeNames;
}

const std::array<std::string, 3>& SideNames() {
    return g_sideNames;
}

bool LoadGlobalTexts() {
    Fill(g_parityNames, 53589, g_parityNames.size());
    Fill(g_handshakeNames, 54016, g_handshakeNames.size());
    LoadCalculTypeNames();
    Fill(g_sideNames, 58826, g_sideNames.size());
    return true;
}
