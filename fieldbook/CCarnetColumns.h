// The column sets of the field book and of the dialogs that embed it, by
// table kind: title, dictionary variable, display format, entry picture,
// width in pixels and flags (0x01 shown, 0x08 not removable, 0x20 not
// editable).
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

struct XCarnetColumn {
    const char* title;
    const char* variable;
    const char* format;
    const char* picture;
    int width;
    std::uint32_t flags;
};

// The columns of a table kind ("VISEE", "VISEEV0", "COORDONNEES",
// "MISEENSTATION", "CALIBRATION") in their order; empty for any other kind.
const std::vector<XCarnetColumn>& GetCarnetColumns(std::string_view kind);
