#include "settings/DrawingViewSections.h"

#include "platform/text/Text.h"
#include "settings/SectionValues.h"
#include "settings/SettingsStore.h"

using platform::text::Format;
using settings::ReadSectionLong;
using settings::SectionPath;

namespace {

enum PathId : std::uint32_t {
    kAccrochageType = 53822,
    kAccrochageExclusif = 53823,
    kImpressionParametre = 53839,
    kImpressionEchelle = 53840,
    kImpressionXmin = 53841,
    kImpressionYmin = 53842,
    kImpressionXmax = 53843,
    kImpressionYmax = 53844,
    kCmdCodeTop = 53970,
    kCmdCodeBottom = 53971,
    kCmdCodeLeft = 53972,
    kCmdCodeRight = 53973,
    kCmdCodeVisible = 53974,
};

const std::string kAffichage = ".\\Initialisation\\Affichage\\";
const char kResolution3D[] = ".\\Initialisation\\Accrochage\\resolution3D";
constexpr std::size_t kAffichageBuffer = 512;

std::int32_t Long32(std::string_view path, long def, std::size_t buffer = settings::kSectionBuffer) {
    return static_cast<std::int32_t>(ReadSectionLong(path, def, buffer));
}

// A window corner is stored with four decimals and read back with them.
void ReadCorner(std::string_view path, double& dest) {
    if (auto text = settings::ReadSectionText(path)) dest = platform::text::ToDouble(*text);
}

// 1 when the stored integer is above 0; missing keeps dest.
void ReadPositiveFlag(std::string_view path, std::int16_t& dest) {
    long v = 0;
    if (settings::ReadSectionLongKept(path, v)) dest = v > 0 ? 1 : 0;
}

} // namespace

void ReadKeyAffichage(std::int32_t& numptVisee, std::int32_t& numptPoint, std::int32_t& numptStation,
                      std::int32_t& altiVisee, std::int32_t& altiPoint, std::int32_t& altiStation,
                      std::int32_t& codeVisee) {
    numptVisee = Long32(kAffichage + "NumptVisee", 1, kAffichageBuffer);
    numptPoint = Long32(kAffichage + "NumptPoint", 1, kAffichageBuffer);
    numptStation = Long32(kAffichage + "NumptStation", 1, kAffichageBuffer);
    altiVisee = Long32(kAffichage + "AltiVisee", 0, kAffichageBuffer);
    altiPoint = Long32(kAffichage + "AltiPoint", 0, kAffichageBuffer);
    altiStation = Long32(kAffichage + "AltiStation", 0, kAffichageBuffer);
    codeVisee = Long32(kAffichage + "CodeVisee", 0, kAffichageBuffer);
}

void WriteKeyAffichage(std::int32_t numptVisee, std::int32_t numptPoint, std::int32_t numptStation,
                       std::int32_t altiVisee, std::int32_t altiPoint, std::int32_t altiStation,
                       std::int32_t codeVisee) {
    auto put = [](const char* name, std::int32_t v) { WriteKeyString(kAffichage + name, Format("%d", v)); };
    put("NumptVisee", numptVisee);
    put("NumptPoint", numptPoint);
    put("NumptStation", numptStation);
    put("AltiVisee", altiVisee);
    put("AltiPoint", altiPoint);
    put("AltiStation", altiStation);
    put("CodeVisee", codeVisee);
}

void ReadKeyCmdCode(XWindowRect& rect, std::uint8_t& visible) {
    rect.left = Long32(SectionPath(kCmdCodeLeft), 0);
    rect.top = Long32(SectionPath(kCmdCodeTop), 0);
    rect.right = Long32(SectionPath(kCmdCodeRight), 100);
    rect.bottom = Long32(SectionPath(kCmdCodeBottom), 480);
    visible = Long32(SectionPath(kCmdCodeVisible), 1) == 1 ? 1 : 0;
}

void ReadKeyImpression(std::int32_t& parameters, std::int32_t& scale, double& xMin, double& yMin,
                       double& xMax, double& yMax) {
    parameters = Long32(SectionPath(kImpressionParametre), 9);
    scale = Long32(SectionPath(kImpressionEchelle), 100);
    ReadCorner(SectionPath(kImpressionXmin), xMin);
    ReadCorner(SectionPath(kImpressionYmin), yMin);
    ReadCorner(SectionPath(kImpressionXmax), xMax);
    ReadCorner(SectionPath(kImpressionYmax), yMax);
}

void WriteKeyImpression(std::int32_t parameters, std::int32_t scale, double xMin, double yMin, double xMax,
                        double yMax) {
    WriteKeyString(SectionPath(kImpressionParametre), Format("%d", parameters));
    WriteKeyString(SectionPath(kImpressionEchelle), Format("%d", scale));
    WriteKeyString(SectionPath(kImpressionXmin), Format("%.4lf", xMin));
    WriteKeyString(SectionPath(kImpressionYmin), Format("%.4lf", yMin));
    WriteKeyString(SectionPath(kImpressionXmax), Format("%.4lf", xMax));
    WriteKeyString(SectionPath(kImpressionYmax), Format("%.4lf", yMax));
}

void ReadKeyAccrochage(std::uint16_t& type, std::int16_t& exclusive, std::int16_t& resolution3D) {
    settings::ReadSectionLongKept(SectionPath(kAccrochageType), type);
    ReadPositiveFlag(SectionPath(kAccrochageExclusif), exclusive);
    ReadPositiveFlag(kResolution3D, resolution3D);
}

void WriteKeyAccrochage(std::uint16_t type, std::int16_t exclusive, std::int16_t resolution3D) {
    // Each as "%d" of its 16-bit field.
    WriteKeyString(SectionPath(kAccrochageType), Format("%d", type));
    WriteKeyString(SectionPath(kAccrochageExclusif), Format("%d", exclusive));
    WriteKeyString(kResolution3D, Format("%d", resolution3D));
}
