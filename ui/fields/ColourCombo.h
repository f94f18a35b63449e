// The combo box of a colour field: the sixteen standard colours by name, each
// item carrying its colour value.
#pragma once

#include <QComboBox>

#include <cstdint>
#include <string>

// The name of a standard colour, empty for any other value.
std::string StandardColourName(std::uint32_t colour);

class ColourCombo : public QComboBox {
public:
    using QComboBox::QComboBox;
    // Adds the sixteen colours in order.
    void Fill();
    std::uint32_t ColourAt(int index) const;
};
