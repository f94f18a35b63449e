#include "ui/fields/ColourCombo.h"

#include "settings/Texts.h"

#include <QPixmap>

namespace {

// The first text of the colour names in the string table.
constexpr std::uint32_t kFirstColourNameId = 54477;
// The names as the program ships them, for a table that lacks them.
constexpr const char* kBuiltInNames[16] = {
    "Noir", "Rouge foncé", "Vert foncé", "Moutarde", "Bleu foncé", "Violet", "Turquoise foncé",
    "Gris", "Gris foncé",  "Rouge",      "Vert",     "Jaune",      "Bleu",   "Rose",
    "Cyan", "Blanc"};

QColor ToQColor(std::uint32_t c) {
    return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}

} // namespace

std::string StandardColourName(std::uint32_t colour) {
    for (int i = 0; i < 16; ++i) {
        if (kStandardColours[i] != colour) continue;
        const std::string& text = GetString(kFirstColourNameId + static_cast<std::uint32_t>(i));
        return text.empty() ? kBuiltInNames[i] : text;
    }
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
    return itemData(index).toUInt();
}
