// What the code tool asks of the object palette pane: whether it shows, and
// a code added to its current page as an item (the page then shown again
// and written to the palette file). The pane implements it; the frame tells
// the tool which pane it is.
#pragma once

#include <string>

class XCodePalette {
public:
    virtual ~XCodePalette() = default;
    virtual bool IsPaletteShown() const = 0;
    virtual void AddCodeItem(const std::string& code) = 0;
};
