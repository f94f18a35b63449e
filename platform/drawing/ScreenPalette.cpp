/*
 * Hands palette realisation to one process-wide handler; while none is set, or after an empty one
 * is set, the answer is 0.
 */
#include "platform/drawing/ScreenPalette.h"

#include <utility>

namespace platform::drawing {

namespace {
PaletteRealizer& Realizer() {
    static PaletteRealizer realizer;
    return realizer;
}
} // namespace

void SetPaletteRealizer(PaletteRealizer realizer) {
    Realizer() = std::move(realizer);
}

int RealizeScreenPalette(const std::vector<std::uint32_t>& colours, bool background) {
    return Realizer() ? Realizer()(colours, background) : 0;
}

} // namespace platform::drawing
