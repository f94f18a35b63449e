// The device families and flux protocols of the main link that the field
// work tells apart.
#pragma once

#include <cstdint>

namespace fieldwork {
inline constexpr std::uint16_t kFamilyGeotronics = 0;
inline constexpr std::uint16_t kFamilySokkia = 1;
inline constexpr std::uint16_t kFamilyGps = 10;
inline constexpr std::uint16_t kFamilyTsm = 12;
inline constexpr std::uint16_t kFamilyTrimbleSdk = 13;
inline constexpr std::uint16_t kFamilyPendrake = 18;
inline constexpr std::uint16_t kProtocolGril = 8;
inline constexpr std::uint16_t kProtocolStreaming = 10;
inline constexpr std::uint16_t kProtocolProgram = 13;
inline constexpr std::uint16_t kProtocolSocket = 16;
} // namespace fieldwork
