#include "settings/ShapeDataSection.h"

#include "platform/text/Text.h"
#include "settings/SectionValues.h"
#include "settings/SettingsStore.h"

namespace {
constexpr const char* kHauteur = ".\\Initialisation\\ShapeData\\hauteur";
} // namespace

std::int32_t ReadKeyShapeData() {
    return static_cast<std::int32_t>(settings::ReadSectionLong(kHauteur, 28));
}

void WriteKeyShapeDataHauteur(std::int32_t height) {
    WriteKeyString(kHauteur, platform::text::FromInt(height));
}
