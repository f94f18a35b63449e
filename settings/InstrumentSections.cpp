#include "settings/InstrumentSections.h"

#include "platform/text/Text.h"
#include "settings/SectionValues.h"
#include "settings/SettingsStore.h"

using platform::text::Format;
using settings::ReadSectionLong;
using settings::ReadSectionText;

namespace {

const std::string kInit = ".\\Initialisation\\";
constexpr std::size_t kGridBuffer = 512;

// The keys of the twelve values, in the order the functions take them.
const std::string kZeissFolder = kInit + "ZEISS\\";
const char* const kZeissKeys[] = {"NumeroDe",   "NumeroA", "CodeDe", "CodeA", "HpDe", "HpA",
                                  "Tabulation", "Tab1",    "Tab2",   "Tab3",  "Tab4", "Tab5"};

void ReadTsm(const char* window, XWindowRect& rect) {
    const std::string folder = kInit + "TSM\\" + window + "\\";
    settings::ReadSectionLongKept(folder + "top", rect.top);
    settings::ReadSectionLongKept(folder + "left", rect.left);
}

void WriteTsm(const char* window, const XWindowRect& rect) {
    const std::string folder = kInit + "TSM\\" + window + "\\";
    WriteKeyString(folder + "top", Format("%d", rect.top));
    WriteKeyString(folder + "left", Format("%d", rect.left));
}

} // namespace

void ReadKeySOKKIA(std::int16_t& postNote) {
    postNote =
        static_cast<std::int16_t>(settings::TruncateToInt32(ReadKeyDouble(kInit + "SOKKIA\\PostNote")));
}

void WriteKeySOKKIA(std::int16_t postNote) {
    WriteKeyString(kInit + "SOKKIA\\PostNote", Format("%d", postNote));
}

void ReadKeyTRIMBLE(XInstrumentOptions& options) {
    options.m_dEcartTypeTrimble = ReadKeyDouble(kInit + "TRIMBLE\\EcartType");
}

void WriteKeyTRIMBLE(const XInstrumentOptions& options) {
    WriteKeyDouble(kInit + "TRIMBLE\\EcartType", options.m_dEcartTypeTrimble);
}

void ReadKeyZEISS(std::int32_t& numeroDe, std::int32_t& numeroA, std::int32_t& codeDe, std::int32_t& codeA,
                  std::int32_t& hpDe, std::int32_t& hpA, std::int32_t& tabulation, std::int32_t& tab1,
                  std::int32_t& tab2, std::int32_t& tab3, std::int32_t& tab4, std::int32_t& tab5) {
    std::int32_t* const dests[] = {&numeroDe,   &numeroA, &codeDe, &codeA, &hpDe, &hpA,
                                   &tabulation, &tab1,    &tab2,   &tab3,  &tab4, &tab5};
    for (std::size_t i = 0; i < std::size(kZeissKeys); ++i)
        *dests[i] = static_cast<std::int32_t>(ReadSectionLong(kZeissFolder + kZeissKeys[i], 0));
}

void WriteKeyZEISS(std::int32_t numeroDe, std::int32_t numeroA, std::int32_t codeDe, std::int32_t codeA,
                   std::int32_t hpDe, std::int32_t hpA, std::int32_t tabulation, std::int32_t tab1,
                   std::int32_t tab2, std::int32_t tab3, std::int32_t tab4, std::int32_t tab5) {
    const std::int32_t values[] = {numeroDe,   numeroA, codeDe, codeA, hpDe, hpA,
                                   tabulation, tab1,    tab2,   tab3,  tab4, tab5};
    for (std::size_t i = 0; i < std::size(kZeissKeys); ++i)
        WriteKeyLong(kZeissFolder + kZeissKeys[i], values[i]);
}

void ReadKeyZEISS(XInstrumentOptions& o) {
    ReadKeyZEISS(o.m_nZeissNumeroDe, o.m_nZeissNumeroA, o.m_nZeissCodeDe, o.m_nZeissCodeA, o.m_nZeissHpDe,
                 o.m_nZeissHpA, o.m_nZeissTabulation, o.m_nZeissTab1, o.m_nZeissTab2, o.m_nZeissTab3,
                 o.m_nZeissTab4, o.m_nZeissTab5);
}

void WriteKeyZEISS(const XInstrumentOptions& o) {
    WriteKeyZEISS(o.m_nZeissNumeroDe, o.m_nZeissNumeroA, o.m_nZeissCodeDe, o.m_nZeissCodeA, o.m_nZeissHpDe,
                  o.m_nZeissHpA, o.m_nZeissTabulation, o.m_nZeissTab1, o.m_nZeissTab2, o.m_nZeissTab3,
                  o.m_nZeissTab4, o.m_nZeissTab5);
}

void ReadKeyVitesseRotation(std::int32_t& percentage) {
    percentage = static_cast<std::int32_t>(ReadSectionLong(kInit + "VitesseRotation\\pourcentage", 70));
}

void WriteKeyVitesseRotation(std::int32_t percentage) {
    WriteKeyLong(kInit + "VitesseRotation\\pourcentage", percentage);
}

void ReadKeyTSMDevice(XWindowRect& rect) {
    ReadTsm("Device", rect);
}
void ReadKeyTSMGPS(XWindowRect& rect) {
    ReadTsm("GPS", rect);
}
void ReadKeyTSMNTRIP(XWindowRect& rect) {
    ReadTsm("NTRIP", rect);
}
void ReadKeyTSMPHONE(XWindowRect& rect) {
    ReadTsm("PHONE", rect);
}
void ReadKeyTSMTS(XWindowRect& rect) {
    ReadTsm("TS", rect);
}
void WriteKeyTSMDevice(const XWindowRect& rect) {
    WriteTsm("Device", rect);
}
void WriteKeyTSMGPS(const XWindowRect& rect) {
    WriteTsm("GPS", rect);
}
void WriteKeyTSMNTRIP(const XWindowRect& rect) {
    WriteTsm("NTRIP", rect);
}
void WriteKeyTSMPHONE(const XWindowRect& rect) {
    WriteTsm("PHONE", rect);
}
void WriteKeyTSMTS(const XWindowRect& rect) {
    WriteTsm("TS", rect);
}

void ReadKeyGPSGrilles(std::string& transformation, std::string& shiftGrid, std::string& geoidGrid) {
    transformation = ReadSectionText(kInit + "GPS\\TransformationLatLon", kGridBuffer).value_or("");
    shiftGrid = ReadSectionText(kInit + "GPS\\GrilleTransformation", kGridBuffer).value_or("");
    geoidGrid = ReadSectionText(kInit + "GPS\\GrilleGeoide", kGridBuffer).value_or("");
}

void WriteKeyGPSGrilles(const std::string& transformation, const std::string& shiftGrid,
                        const std::string& geoidGrid) {
    WriteKeyString(kInit + "GPS\\TransformationLatLon", transformation);
    WriteKeyString(kInit + "GPS\\GrilleTransformation", shiftGrid);
    WriteKeyString(kInit + "GPS\\GrilleGeoide", geoidGrid);
}
