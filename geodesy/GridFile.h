// Opening of the grid files, shared by the geoid and datum-shift readers.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

// Resolves a bare name against the geodesy data folder (fileName becomes the
// full path) and reads the whole file. When it cannot be opened: message
// 54517 with the path, and nothing.
std::optional<std::string> OpenGridFile(std::string& fileName);

// Nodes along one axis from its bounds and step in degrees; false when the
// header cannot describe a grid on the globe.
bool GridNodeCount(double minValue, double maxValue, double step, std::int32_t& count);
