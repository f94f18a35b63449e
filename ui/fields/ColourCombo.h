// The combo box of a colour field: the sixteen standard colours by name, each
// item carrying its colour value.
#pragma once

#include <QComboBox>

#include <cstdint>
#include <string>

// The sixteen standard colours (RGB, red in the low byte), in list order.
inline constexpr std::uint32_t kStandardColours[16] = {
    0x000000, 0x000080, 0x008000, 0x008080, 0x800000, 0x800080, 0x808000, 0xC0C0C0,
    0x808080, 0x0000FF, 0x00FF00, 0x00FFFF, 0xFF0000, 0xFF00FF, 0xFFFF00, 0xFFFFFF};

// The name of a standard colour, empty for any other value.
std::string StandardColourName(std::uint32_t colour);

class ColourCombo : public QComboBox {
public:
    using QComboBox::QComboBox;
    // Adds the sixteen colours in order.
    void Fill();
    std::uint32_t ColourAt(int index) const;
};
