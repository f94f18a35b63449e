#include "settings/FloorPlanSections.h"

#include "platform/text/Text.h"
#include "settings/SectionValues.h"
#include "settings/SettingsStore.h"

using settings::ReadSectionDouble;
using settings::ReadSectionLong;
using settings::ReadSectionText;
using settings::SectionPath;

namespace {

enum PathId : std::uint32_t {
    kPlanFleches = 53827,
    kPlanDistance = 53828,
    kFlecheDroite = 53829,
    kFlecheGauche = 53830,
    kStyle = 53831,
    kDeport = 53832,
    kValeur = 53833,
    kFleche = 53834,
    kFlag = 53835,
    kEcartDistance = 53836,
    kEcartAngle = 53837,
    kSeuilCalcul = 53838,
};

const char kStyleCotation[] = ".\\Initialisation\\contrainte\\styleCotation";
const char kLots[] = ".\\Initialisation\\ExtractionLots\\";

// A text of at most n characters, empty when missing.
std::string Text(const std::string& path, std::size_t n, std::size_t buffer = settings::kSectionBuffer) {
    std::string text = ReadSectionText(path, buffer).value_or(std::string());
    std::size_t pos = 0;
    for (std::size_t i = 0; i < n && pos < text.size(); ++i)
        platform::text::NextCodePoint(text, pos);
    return text.substr(0, pos);
}

std::int32_t Switch(std::uint32_t id) {
    const long v = ReadSectionLong(SectionPath(id), 0);
    return v < 1 ? 0 : static_cast<std::int32_t>(v > 0x7fffffffL ? 0x7fffffffL : v);
}

} // namespace

void ReadKeyContrainteCalcul(std::int32_t& flag, double& ecartDistance, double& ecartAngle,
                             double& seuilCalcul) {
    flag = settings::TruncateToInt32(double(ReadSectionLong(SectionPath(kFlag), 255)));
    ecartDistance = ReadSectionDouble(SectionPath(kEcartDistance), 0.05);
    ecartAngle = ReadSectionDouble(SectionPath(kEcartAngle), 0.1);
    seuilCalcul = ReadSectionDouble(SectionPath(kSeuilCalcul), 0.0025);
}

void WriteKeyContrainteCalcul(std::int32_t flag, double ecartDistance, double ecartAngle,
                              double seuilCalcul) {
    using platform::text::Format;
    WriteKeyString(SectionPath(kFlag), Format("%d", flag));
    WriteKeyString(SectionPath(kEcartDistance), Format("%.3lf", ecartDistance));
    WriteKeyString(SectionPath(kEcartAngle), Format("%.4lf", ecartAngle));
    WriteKeyString(SectionPath(kSeuilCalcul), Format("%.4lf", seuilCalcul));
}

void ReadKeyContrainteCotation(std::string& style, std::string& arrowLayer, std::string& distanceLayer,
                               std::string& leftArrow, std::string& rightArrow, double& offset,
                               std::int32_t& value, std::int32_t& arrows) {
    offset = ReadSectionDouble(SectionPath(kDeport), 2.5);
    if (!(offset > 0)) offset = 2.5;
    value = Switch(kValeur);
    arrows = Switch(kFleche);
    arrowLayer = Text(SectionPath(kPlanFleches), 19);
    distanceLayer = Text(SectionPath(kPlanDistance), 19);
    rightArrow = Text(SectionPath(kFlecheDroite), 19);
    leftArrow = Text(SectionPath(kFlecheGauche), 19);
    style = Text(SectionPath(kStyle), 19);
}

void WriteKeyContrainteCotation(const std::string& style, const std::string& arrowLayer,
                                const std::string& distanceLayer, const std::string& leftArrow,
                                const std::string& rightArrow, double offset, std::int32_t value,
                                std::int32_t arrows) {
    using platform::text::Format;
    WriteKeyString(SectionPath(kDeport), Format("%.2lf", offset));
    WriteKeyString(SectionPath(kValeur), Format("%d", value));
    WriteKeyString(SectionPath(kFleche), Format("%d", arrows));
    WriteKeyString(SectionPath(kPlanFleches), arrowLayer);
    WriteKeyString(SectionPath(kPlanDistance), distanceLayer);
    WriteKeyString(SectionPath(kFlecheDroite), rightArrow);
    WriteKeyString(SectionPath(kFlecheGauche), leftArrow);
    WriteKeyString(SectionPath(kStyle), style);
}

void ReadKeyContrainte(std::string& style) {
    style = ReadSectionText(kStyleCotation).value_or(std::string());
}

void WriteKeyContrainte(const std::string& style) {
    WriteKeyString(kStyleCotation, style);
}

void ReadKeyExtractionLots(std::string& apartments, std::string& apartmentNames, std::string& rooms,
                           std::string& roomNames) {
    const std::string base = kLots;
    auto read = [&](const char* name) { return ReadSectionText(base + name, 200).value_or(std::string()); };
    apartments = read("AppartementLayer");
    apartmentNames = read("NomAppartementLayer");
    rooms = read("PieceLayer");
    roomNames = read("NomPieceLayer");
}

void WriteKeyExtractionLots(const std::string& apartments, const std::string& apartmentNames,
                            const std::string& rooms, const std::string& roomNames) {
    const std::string base = kLots;
    WriteKeyString(base + "AppartementLayer", apartments);
    WriteKeyString(base + "NomAppartementLayer", apartmentNames);
    WriteKeyString(base + "PieceLayer", rooms);
    WriteKeyString(base + "NomPieceLayer", roomNames);
}
