// The format level of the drawing-object records in a site file: set from
// the file while one is read, 11 otherwise. The layer, line-type and style
// records and the entity records gate their fields on it.
#pragma once

#include <cstdint>

inline constexpr std::int32_t kCadFormatVersionCurrent = 11;

std::int32_t GetCadFormatVersion();
void SetCadFormatVersion(std::int32_t version);
