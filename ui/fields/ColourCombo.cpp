/*
 * Fills a combo box with the standard colours, each item pairing a swatch and name with the raw
 * value that ColourAt reads back.
 */
#include "ui/fields/ColourCombo.h"

#include "settings/XColourNames.h"

#include <QPixmap>

namespace {

// Red is the low byte: 0x0000FF is pure red, 0xFF0000 pure blue.
QColor ToQColor(std::uint32_t c) {
    return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}

} // namespace

std::string StandardColourName(std::uint32_t colour) {
    for (int i = 0; i < kColourNameCount; ++i)
        if (kStandardColours[i] == colour) return GetColourName(i);
    return {};
}

void ColourCombo::Fill() {
    for (std::uint32_t c : kStandardColours) {
        QPixmap swatch(12, 12);
        swatch.fill(ToQColor(c));
        addItem(QIcon(swatch), QString::fromStdString(StandardColourName(c)), QVariant::fromValue(c));
    }
}

std::uint32_t ColourCombo::ColourAt(int index) const {
    // An index without an item gives 0.
    return itemData(index).toUInt();
}
