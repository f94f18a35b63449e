#include "settings/CodeGenerationSections.h"

#include "platform/text/Text.h"
#include "settings/SectionValues.h"
#include "settings/SettingsStore.h"

using platform::text::Format;
using settings::ReadSectionDouble;
using settings::ReadSectionLong;
using settings::ReadSectionText;
using settings::SectionPath;

namespace {

enum PathId : std::uint32_t {
    kExtractionCode = 53794,
    kPointX = 53845,
    kPointY = 53846,
    kAltiX = 53847,
    kAltiY = 53848,
    kPrecZ = 53849,
    kSeuilZ = 53850,
    kFlag = 53851,
    kPlanExclusion = 53852,
    kThemeAll = 33395,
};

const char kTheme[] = ".\\Initialisation\\Codification\\Theme";
const char kSens[] = ".\\Initialisation\\Codification\\Sens";

} // namespace

void ReadKeyGenerer(std::string& excludedLayer, std::int32_t& flags, double& pointX, double& pointY,
                    double& altiX, double& altiY, std::int32_t& precZ, double& seuilZ) {
    excludedLayer = ReadSectionText(SectionPath(kPlanExclusion)).value_or("");
    flags = static_cast<std::int32_t>(ReadSectionLong(SectionPath(kFlag), -1));
    pointX = ReadSectionDouble(SectionPath(kPointX), 1.5);
    pointY = ReadSectionDouble(SectionPath(kPointY), 1.5);
    altiX = ReadSectionDouble(SectionPath(kAltiX), 1.5);
    altiY = ReadSectionDouble(SectionPath(kAltiY), 0.0);
    precZ = static_cast<std::int32_t>(ReadSectionLong(SectionPath(kPrecZ), 2));
    seuilZ = ReadSectionDouble(SectionPath(kSeuilZ), 0.0);
}

void WriteKeyGenerer(const std::string& excludedLayer, std::int32_t flags, double pointX, double pointY,
                     double altiX, double altiY, std::int32_t precZ, double seuilZ) {
    WriteKeyString(SectionPath(kPlanExclusion), excludedLayer);
    WriteKeyString(SectionPath(kFlag), Format("%ld", static_cast<long>(flags)));
    WriteKeyString(SectionPath(kPointX), Format("%.2lf", pointX));
    WriteKeyString(SectionPath(kPointY), Format("%.2lf", pointY));
    WriteKeyString(SectionPath(kAltiX), Format("%.2lf", altiX));
    WriteKeyString(SectionPath(kAltiY), Format("%.2lf", altiY));
    WriteKeyString(SectionPath(kPrecZ), Format("%d", precZ));
    WriteKeyString(SectionPath(kSeuilZ), Format("%.3lf", seuilZ));
}

void ReadKeyGenererForDocument(std::int32_t& flags, std::string& excludedLayer) {
    double pointX, pointY, altiX, altiY, seuilZ;
    std::int32_t precZ;
    ReadKeyGenerer(excludedLayer, flags, pointX, pointY, altiX, altiY, precZ, seuilZ);
    if (flags != -1) return;
    flags = kDefaultGenererFlags;
    WriteKeyGenerer(excludedLayer, flags, pointX, pointY, altiX, altiY, precZ, seuilZ);
}

void ReadKeyCodificationTheme(std::string& theme, std::int32_t& order) {
    theme = ReadSectionText(kTheme, 512).value_or(SectionPath(kThemeAll));
    // Cut toward zero: 2.9 is 2, -1.5 is -1.
    order = settings::TruncateToInt32(ReadSectionDouble(kSens, 0.0));
}

void WriteKeyCodificationTheme(const std::string& theme, std::int32_t order) {
    WriteKeyString(kTheme, theme);
    WriteKeyString(kSens, Format("%d", order));
}

void ReadKeyExtraction(std::string& code) {
    code = ReadSectionText(SectionPath(kExtractionCode)).value_or("");
}

void WriteKeyExtraction(const std::string& code) {
    WriteKeyString(SectionPath(kExtractionCode), code);
}
