#include "settings/FieldTabletSections.h"

#include "platform/text/Text.h"
#include "settings/SectionValues.h"
#include "settings/SettingsStore.h"

using settings::ReadSectionLong;
using settings::ReadSectionText;
using settings::SectionPath;

namespace {
enum PathId : std::uint32_t {
    kDossierConfigure = 53656,
    kSlatevHt = 53657,
    kSlatevNumpt = 53658,
    kLeicaCodeSt = 53879,
    kLeicaCodeHp = 53880,
    kLeicaCodeHpTmp = 53881,
    kLeicaCodeExc = 53882,
    kLeicaCodeAjoutDist = 53883,
    kGeoradioAppareil = 53900,
    kGeoradioSlatev = 53901,
    kGeoradioCanal = 53902,
};
} // namespace

void ReadKeyDossier(std::uint16_t& configure) {
    configure = static_cast<std::uint16_t>(ReadSectionLong(SectionPath(kDossierConfigure), 0));
}

void WriteKeyDossier(std::uint16_t configure) {
    WriteKeyString(SectionPath(kDossierConfigure), configure != 0 ? "1" : "0");
}

void ReadKeyGEORADIO(std::int32_t& instrument, std::int32_t& tablet, std::int32_t& channel) {
    instrument = static_cast<std::int32_t>(ReadSectionLong(SectionPath(kGeoradioAppareil), 1));
    tablet = static_cast<std::int32_t>(ReadSectionLong(SectionPath(kGeoradioSlatev), 1));
    channel = static_cast<std::int32_t>(ReadSectionLong(SectionPath(kGeoradioCanal), 1));
}

void WriteKeyGEORADIO(std::int32_t instrument, std::int32_t tablet, std::int32_t channel) {
    WriteKeyLong(SectionPath(kGeoradioAppareil), instrument);
    WriteKeyLong(SectionPath(kGeoradioSlatev), tablet);
    WriteKeyLong(SectionPath(kGeoradioCanal), channel);
}

void ReadKeyLEICA(std::string& station, std::string& prismHeight, std::string& tempPrismHeight,
                  std::string& offset, std::string& distanceAddition) {
    station = ReadSectionText(SectionPath(kLeicaCodeSt)).value_or("");
    prismHeight = ReadSectionText(SectionPath(kLeicaCodeHp)).value_or("");
    tempPrismHeight = ReadSectionText(SectionPath(kLeicaCodeHpTmp)).value_or("");
    offset = ReadSectionText(SectionPath(kLeicaCodeExc)).value_or("");
    distanceAddition = ReadSectionText(SectionPath(kLeicaCodeAjoutDist)).value_or("");
}

void WriteKeyLEICA(const std::string& station, const std::string& prismHeight,
                   const std::string& tempPrismHeight, const std::string& offset,
                   const std::string& distanceAddition) {
    WriteKeyString(SectionPath(kLeicaCodeSt), station);
    WriteKeyString(SectionPath(kLeicaCodeHp), prismHeight);
    WriteKeyString(SectionPath(kLeicaCodeHpTmp), tempPrismHeight);
    WriteKeyString(SectionPath(kLeicaCodeExc), offset);
    WriteKeyString(SectionPath(kLeicaCodeAjoutDist), distanceAddition);
}

void ReadKeySlatev(double& height, std::string& pointNumber) {
    height = settings::ReadSectionDouble(SectionPath(kSlatevHt), 1.5);
    if (!(height > 0)) height = 1.5; // a NaN as well
    pointNumber = ReadSectionText(SectionPath(kSlatevNumpt)).value_or("200");
}

void WriteKeySlatev(double height, const std::string& pointNumber) {
    WriteKeyString(SectionPath(kSlatevHt), platform::text::Format("%.3lf", height));
    WriteKeyString(SectionPath(kSlatevNumpt), pointNumber);
}
