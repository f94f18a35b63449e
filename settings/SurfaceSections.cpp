#include "settings/SurfaceSections.h"

#include "platform/text/Text.h"
#include "settings/SectionValues.h"
#include "settings/SettingsStore.h"

using settings::SectionPath;

namespace {

enum PathId : std::uint32_t {
    kPlan = 53873,
    kPlanCourbes = 53874,
    kPlanRuptures = 53875,
    kPoly3D = 53876,
    kSeuil = 53877,
};

// The dialogs hold layer names in 20-character buffers.
constexpr std::size_t kLayerChars = 19;

std::string Layer(std::uint32_t id, const char* def) {
    const std::string text = settings::ReadSectionText(SectionPath(id)).value_or(def);
    std::size_t pos = 0;
    for (std::size_t i = 0; i < kLayerChars && pos < text.size(); ++i)
        platform::text::NextCodePoint(text, pos);
    return text.substr(0, pos);
}

} // namespace

void ReadKeyMaillage(std::string& meshLayer, std::string& contourLayer, std::string& breaklineLayer,
                     std::int32_t& poly3d, double& threshold) {
    threshold = settings::ReadSectionDouble(SectionPath(kSeuil), 15.0);
    poly3d = static_cast<std::int32_t>(settings::ReadSectionLong(SectionPath(kPoly3D), 1));
    meshLayer = Layer(kPlan, "");
    contourLayer = Layer(kPlanCourbes, "");
    breaklineLayer = Layer(kPlanRuptures, "AUCUN");
}

void WriteKeyMaillage(const std::string& meshLayer, const std::string& contourLayer,
                      const std::string& breaklineLayer, std::int32_t poly3d, double threshold) {
    WriteKeyString(SectionPath(kSeuil), platform::text::Format("%.2lf", threshold));
    WriteKeyString(SectionPath(kPoly3D), platform::text::Format("%d", poly3d));
    WriteKeyString(SectionPath(kPlan), meshLayer);
    WriteKeyString(SectionPath(kPlanCourbes), contourLayer);
    WriteKeyString(SectionPath(kPlanRuptures), breaklineLayer);
}
