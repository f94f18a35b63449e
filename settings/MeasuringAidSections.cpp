#include "settings/MeasuringAidSections.h"

#include "settings/SectionValues.h"
#include "settings/SettingsStore.h"

using settings::ReadSectionLong;
using settings::ReadSectionLongKept;
using settings::SectionPath;

namespace {

enum PathId : std::uint32_t {
    kHorizontal = 53897,
    kVertical = 53898,
    kDzCentre = 53899,
    kEcartTypeApp = 53855,
};

const char kJoystickSpeed[] = ".\\Initialisation\\Trimble\\JoystickSpeed";
const char kHtDisto[] = ".\\Initialisation\\Disto\\htDisto";
const char kHpChoices[] = ".\\Initialisation\\Hp\\Valeurs";
const std::string kHpFont = ".\\Initialisation\\Hp\\police\\";
const char kDefaultHpChoices[] =
    "1.45|1.50|1.55|1.60|1.65|1.70|1.75|1.80|1.85|1.90|1.95|2.00|2.05|2.10|2.15|2.20|2.25";

} // namespace

void ReadKeyPlageRechercheAppareil(std::int32_t& horizontal, std::int32_t& vertical) {
    ReadSectionLongKept(SectionPath(kHorizontal), horizontal);
    ReadSectionLongKept(SectionPath(kVertical), vertical);
}

void WriteKeyPlageRechercheAppareil(std::int32_t horizontal, std::int32_t vertical) {
    WriteKeyLong(SectionPath(kHorizontal), horizontal);
    WriteKeyLong(SectionPath(kVertical), vertical);
}

void ReadKeyPlageRecherche(std::int32_t& horizontal, std::int32_t& vertical, std::int32_t& centre) {
    ReadKeyPlageRechercheAppareil(horizontal, vertical);
    centre = static_cast<std::int32_t>(ReadSectionLong(SectionPath(kDzCentre), 100));
}

void WriteKeyPlageRecherche(std::int32_t horizontal, std::int32_t vertical, std::int32_t centre) {
    WriteKeyPlageRechercheAppareil(horizontal, vertical);
    WriteKeyLong(SectionPath(kDzCentre), centre);
}

std::uint16_t ReadKeyJoystickTrimbleDialog(std::uint16_t& speed) {
    long v = ReadSectionLong(kJoystickSpeed, 70);
    speed = static_cast<std::uint16_t>(v >= 1 && v <= 100 ? v : 70);
    return speed;
}

void WriteKeyJoystickTrimbleDialog(std::uint16_t speed) {
    WriteKeyLong(kJoystickSpeed, speed);
}

void ReadKeyDisto(double& height) {
    height = settings::ReadSectionPositive(kHtDisto, 1.0);
}

void WriteKeyDisto(double height) {
    WriteKeyDouble(kHtDisto, height);
}

void ReadKeyHpFont(XLogicalFont& font, std::string& choices) {
    settings::ReadSectionFont(kHpFont, font, XLogicalFont::Regular(-38, "Arial black"));
    choices = settings::ReadSectionText(kHpChoices).value_or(kDefaultHpChoices);
}

void WriteKeyHpFont(const XLogicalFont& font, const std::string& choices) {
    settings::WriteSectionFont(kHpFont, font);
    WriteKeyString(kHpChoices, choices);
}

void ReadKeyEcartTypeApp(double& deviation) {
    deviation = settings::ReadSectionPositive(SectionPath(kEcartTypeApp), 1.5);
}

void WriteKeyEcartTypeApp(double deviation) {
    WriteKeyDouble(SectionPath(kEcartTypeApp), deviation);
}
