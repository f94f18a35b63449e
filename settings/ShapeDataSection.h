// The section of the shape data entry: the height, in pixels, of the font
// of its field list, choice list and entry.
#pragma once

#include <cstdint>

// 28 when missing; a present value as its integer, whatever it is.
std::int32_t ReadKeyShapeData();
// Written as "%ld".
void WriteKeyShapeDataHauteur(std::int32_t height);
