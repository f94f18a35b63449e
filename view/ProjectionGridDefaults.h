// The grids a coordinate system of the change-of-system dialog suggests
// when it is chosen, by the beginning of its name: false when the name
// suggests none (the lists keep their choice).
#pragma once

#include <string>

bool ProjectionGridDefaults(const std::string& projection, std::string& grid, std::string& geoid);
