#include "settings/MeasuringAidSections.h"

#include "platform/text/Text.h"
#include "settings/SectionValues.h"
#include "settings/SettingsStore.h"

using settings::ReadSectionDouble;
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

// A real that must be strictly positive (NaN included), else def.
double Positive(std::string_view path, double def) {
    double v = ReadSectionDouble(path, def);
    return v > 0 ? v : def;
}

// The first n characters of a UTF-8 text.
std::string FirstChars(const std::string& text, std::size_t n) {
    std::size_t pos = 0;
    for (std::size_t i = 0; i < n && pos < text.size(); ++i)
        platform::text::NextCodePoint(text, pos);
    return text.substr(0, pos);
}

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

void ReadKeyDisto(double& height) {
    height = Positive(kHtDisto, 1.0);
}

void WriteKeyDisto(double height) {
    WriteKeyDouble(kHtDisto, height);
}

void ReadKeyHpFont(XLogicalFont& font, std::string& choices) {
    auto number = [](const char* name, long def) { return ReadSectionLong(kHpFont + name, def); };
    font.lfHeight = static_cast<std::int32_t>(number("lfHeight", -38));
    font.lfWidth = static_cast<std::int32_t>(number("lfWidth", 0));
    font.lfEscapement = static_cast<std::int32_t>(number("lfEscapement", 0));
    font.lfOrientation = static_cast<std::int32_t>(number("lfOrientation", 0));
    font.lfWeight = static_cast<std::int32_t>(number("lfWeight", 400));
    font.lfItalic = static_cast<std::uint8_t>(number("lfItalic", 0));
    font.lfUnderline = static_cast<std::uint8_t>(number("lfUnderline", 0));
    font.lfStrikeOut = static_cast<std::uint8_t>(number("lfStrikeOut", 0));
    font.lfCharSet = static_cast<std::uint8_t>(number("lfCharSet", 1));
    font.lfOutPrecision = static_cast<std::uint8_t>(number("lfOutPrecision", 4));
    font.lfClipPrecision = static_cast<std::uint8_t>(number("lfClipPrecision", 0));
    font.lfQuality = static_cast<std::uint8_t>(number("lfQuality", 2));
    font.lfPitchAndFamily = static_cast<std::uint8_t>(number("lfPitchAndFamily", 0));
    font.lfFaceName = FirstChars(settings::ReadSectionText(kHpFont + "lfFaceName").value_or("Arial black"),
                                 XLogicalFont::kMaxFaceName);
    choices = settings::ReadSectionText(kHpChoices).value_or(kDefaultHpChoices);
}

void WriteKeyHpFont(const XLogicalFont& font, const std::string& choices) {
    auto put = [](const char* name, long v) { WriteKeyString(kHpFont + name, platform::text::FromInt(v)); };
    put("lfHeight", font.lfHeight);
    put("lfWidth", font.lfWidth);
    put("lfEscapement", font.lfEscapement);
    put("lfOrientation", font.lfOrientation);
    put("lfWeight", font.lfWeight);
    put("lfItalic", font.lfItalic);
    put("lfUnderline", font.lfUnderline);
    put("lfStrikeOut", font.lfStrikeOut);
    put("lfCharSet", font.lfCharSet);
    put("lfOutPrecision", font.lfOutPrecision);
    put("lfClipPrecision", font.lfClipPrecision);
    put("lfQuality", font.lfQuality);
    put("lfPitchAndFamily", font.lfPitchAndFamily);
    WriteKeyString(kHpFont + "lfFaceName", font.lfFaceName);
    WriteKeyString(kHpChoices, choices);
}

void ReadKeyEcartTypeApp(double& deviation) {
    deviation = Positive(SectionPath(kEcartTypeApp), 1.5);
}

void WriteKeyEcartTypeApp(double deviation) {
    WriteKeyDouble(SectionPath(kEcartTypeApp), deviation);
}
