// A laser distance meter reached over Bluetooth low energy, as the
// distance-meter link: the link's port names the meter ("BLE:" and its
// address), the link thread subscribes to the meter's distance
// characteristic through Qt Bluetooth, and each value it notifies becomes a
// line the link received, read by CDistoNotify as a serial meter's.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

class CRecepThreadInfo;

namespace links {

inline constexpr std::string_view kBlePortPrefix = "BLE:";
// The meter's service and distance characteristic (UUIDs in braces or not);
// empty: the first characteristic that notifies, in the first service that
// is not one of Bluetooth's own.
inline constexpr const char* kDistoBleServiceKey = ".\\Initialisation\\Disto\\ServiceBLE";
inline constexpr const char* kDistoBleCharacteristicKey = ".\\Initialisation\\Disto\\CaracteristiqueBLE";

bool IsBlePort(std::string_view portName);

// False, with the French reason, when this machine has no Bluetooth
// adapter to reach the meter.
bool FindBleAdapter(std::string& why);

// The value of the distance characteristic (metres as a little-endian
// 32-bit float) as the line a serial meter would send; nullopt for a value
// that is no distance.
std::optional<std::string> DistoBleReadingLine(const std::uint8_t* bytes, std::size_t size);

// The link thread's loop: connects, subscribes and hands each reading over
// until the link's stop event or the meter's loss (said in French).
void RunDistoBleLoop(CRecepThreadInfo& link);

} // namespace links
