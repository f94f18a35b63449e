#include "app/XGlobalTexts.h"

#include "settings/Texts.h"

#include <cstdint>

std::array<std::string, 5> ParityNames;
std::array<std::string, 4> HandshakeNames;
std::array<std::string, 3> SideNames;

namespace {

template <size_t N> void Fill(std::array<std::string, N>& table, std::uint32_t firstId, size_t count) {
    for (size_t i = 0; i < count; ++i)
        XLoadStringMessage(firstId + static_cast<std::uint32_t>(i), table[i]);
}

} // namespace

bool LoadGlobalTexts() {
    Fill(ParityNames, 53589, ParityNames.size());
    Fill(HandshakeNames, 54016, HandshakeNames.size());
    Fill(CalculTypeNames, 57469, 17);
    Fill(SideNames, 58826, SideNames.size());
    return true;
}
