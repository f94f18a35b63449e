// The names and pictures of the station's target types, by type number.
#pragma once

#include <cstdint>
#include <string>

inline constexpr int NB_OF_TRIMBLE_TARGETS = 17;
extern const char* const TRIMBLE_TARGET_NAMES[NB_OF_TRIMBLE_TARGETS];
// Bitmap resource ids, 0 for none (the question icon is shown).
extern const std::uint32_t TRIMBLE_TARGET_BITMAP_IDS[NB_OF_TRIMBLE_TARGETS];

// The name of a type; a type outside the table is shown as "Prism".
const char* TrimbleTargetName(int type);
std::uint32_t TrimbleTargetBitmap(int type);
// The types measured without a prism (the height is then put to 0).
bool IsReflectorlessTargetName(const std::string& name);
