/*
 * Keeps two display fonts and the scroll-bar size in the settings store. The fonts go whole to the
 * shared font reader and writer, while the scroll size is limited, written under several keys and
 * turned into pixels here.
 */
#include "settings/DisplaySections.h"

#include "platform/text/Text.h"
#include "settings/SectionValues.h"
#include "settings/SettingsStore.h"

namespace {

const std::string kPolice = ".\\Initialisation\\police\\";
const std::string kTooltipsPolice = ".\\Initialisation\\tooltips\\police\\";
// Not below ".\": the store keeps them as they stand under the user's root.
const char kScrollHeight[] = "Control Panel\\Desktop\\WindowMetrics\\ScrollHeight";
const char kScrollWidth[] = "Control Panel\\Desktop\\WindowMetrics\\ScrollWidth";
const char kScrollSizeSet[] = ".\\Initialisation\\Desktop\\scrollSize";

constexpr std::int32_t kDefaultScrollSize = -255;

} // namespace

void ReadKeyPolice(XLogicalFont& font) {
    settings::ReadSectionFont(kPolice, font, XLogicalFont::Regular(16, "Arial"));
}

void WriteKeyPolice(const XLogicalFont& font) {
    settings::WriteSectionFont(kPolice, font);
}

void ReadKeyTooltipsPolice(XLogicalFont& font) {
    settings::ReadSectionFont(kTooltipsPolice, font, XLogicalFont::Regular(20, "Arial"));
}

void WriteKeyTooltipsPolice(const XLogicalFont& font) {
    settings::WriteSectionFont(kTooltipsPolice, font);
}

bool ReadKeyScrollSize(std::int32_t& height) {
    // The height is filled whatever the function returns. The answer depends on the mark being
    // present, not on its content or on the height.
    height = static_cast<std::int32_t>(settings::ReadSectionLong(kScrollHeight, kDefaultScrollSize));
    return settings::ReadSectionText(kScrollSizeSet).has_value();
}

void WriteKeyScrollSize(std::int32_t value) {
    // The replacement lies inside the accepted range itself. For example, -50 is stored as -255,
    // for height and width alike.
    if (!ScrollSizeInRange(value)) value = kDefaultScrollSize;
    const std::string text = platform::text::Format("%d", value);
    WriteKeyString(kScrollHeight, text);
    WriteKeyString(kScrollWidth, text);
    WriteKeyString(kScrollSizeSet, "1");
}

bool ScrollSizeInRange(std::int32_t value) {
    return value >= -1000 && value <= -100;
}

std::int32_t ScrollSizePixels(std::int32_t height) {
    // Two negatives give a positive count: -100 / -15 is 6.67, cut to 6.
    return height / -15;
}
