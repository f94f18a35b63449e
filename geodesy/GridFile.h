// Opening of the grid files, shared by the geoid and datum-shift readers.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Resolves a bare name against the geodesy data folder (fileName becomes the
// full path) and reads the whole file. When it cannot be opened: message
// 54517 with the path, and nothing.
std::optional<std::vector<std::uint8_t>> OpenGridFile(std::string& fileName);
