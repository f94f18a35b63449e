// An object palette file read from disk: pages and items come out of any
// bytes, and what the writer makes of them reads again.
#include "properties/palette/PaletteFile.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto path = kst::fuzz::PutFile(data, size, "palette.ini");
    std::string face = "Arial";
    std::int32_t height = 16, bold = 0;
    PalettePages pages;
    ReadPaletteFile(path, face, height, bold, pages, 0);
    PaletteFont stack;
    ReadPaletteFont(path, stack);
    PalettePages keys;
    ReadPaletteFile(path, face, height, bold, keys, 4);

    // What the writer makes of any palette reads again without harm.
    PaletteFont font;
    PalettePages again;
    ParsePalette(FormatPalette({face, height, bold}, pages), font, again, 0);
    return 0;
}
