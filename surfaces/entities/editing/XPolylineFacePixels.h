// A shaded face written straight into a 32-bit picture: the pixels the
// painter fills for a triangle of whole-pixel corners drawn without a pen,
// at a fraction of the painter's cost per face.
#pragma once

#include "entities/XDeviceContext.h"

#include <cstdint>

class QImage;

// Clipped to the picture's rows; colour is 0xAARRGGBB. False, with nothing
// drawn, when a corner lies left or right of the picture or far above or
// below it: the painter, which cuts such edges its own way, fills those.
bool FillTrianglePixels(QImage& image, const XDevicePoint corners[3], std::uint32_t colour);
