// Realising a logical palette on the main window's screen.
//
// A palette screen maps the program's colours through a system palette that
// the windows share; realising a logical palette may change entries of it,
// and the windows must then redraw. The screens the program runs on are
// true-colour and keep no such palette, so realisation changes nothing
// unless a handler says otherwise.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace platform::drawing {

// colours are 0x00BBGGRR; background realises behind the foreground
// palette of the window that has the focus. The answer is the number of
// system palette entries that changed.
using PaletteRealizer = std::function<int(const std::vector<std::uint32_t>& colours, bool background)>;
void SetPaletteRealizer(PaletteRealizer realizer);
int RealizeScreenPalette(const std::vector<std::uint32_t>& colours, bool background);

} // namespace platform::drawing
