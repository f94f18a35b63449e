/*
 * Loads and saves, as separate named values in the settings store, what three drawing commands
 * last used. Each reader fills the caller's references one value at a time, and its writer puts
 * the same values back under the same keys, so a key changed in one must be changed in the other.
 * Two of the groups find their paths by number through SectionPath, while the long profile appends
 * key names to a fixed prefix. No value is cached here between calls, and the writers return
 * nothing to the caller.
 */
#include "settings/DimensionedDrawingSections.h"

#include "platform/text/Text.h"
#include "settings/SectionValues.h"
#include "settings/SettingsStore.h"

using platform::text::Format;
using settings::ReadSectionAtLeastOne;
using settings::ReadSectionDouble;
using settings::ReadSectionPositive;
using settings::ReadSectionShortText;
using settings::ReadSectionTextKept;
using settings::SectionPath;

namespace {

// Each number is handed to SectionPath to get the path of one stored value. The numbers are
// written out, so an enumerator added in the middle does not shift the others. The right arrow
// comes before the left one here, the reverse of the parameter order below.
enum PathId : std::uint32_t {
    kPolyCotePlanPolyligne = 53642,
    kPolyCotePlanFleches = 53643,
    kPolyCotePlanDistance = 53644,
    kPolyCoteFlecheDroite = 53645,
    kPolyCoteFlecheGauche = 53646,
    kPolyCoteStyle = 53647,
    kPolyCoteDeport = 53648,
    kPolyCoteEpaisseur = 53649,
    kPolyCoteTaille = 53650,
    kCotGeneratricePlan = 53651,
    kCotGeneratriceLineaire = 53652,
    kCotGeneratriceNoeud = 53653,
    kCotGeneratriceChute = 53654,
};

// Key names are appended directly, so the closing separator must stay: with "Plan" the path ends
// in ProfilLong\Plan.
const std::string kProfilLong = ".\\Initialisation\\ProfilLong\\";

// A missing name comes back empty, so the caller cannot tell it from a name that was stored empty.
std::string Name(std::uint32_t id) {
    return ReadSectionShortText(SectionPath(id), "");
}

// Keeps two decimals, so a number read back may differ from the one written: 1.2 is stored as
// 1.20, but 0.126 as 0.13.
void WriteReal(const std::string& path, double v) {
    WriteKeyString(path, Format("%.2lf", v));
}

} // namespace

// Six texts and then three numbers stand side by side with the same types, so two swapped
// arguments still compile. The order is the same as in WriteKeyPolyCote; keep the two alike.
void ReadKeyPolyCote(std::string& style, std::string& polylineLayer, std::string& arrowLayer,
                     std::string& distanceLayer, std::string& leftArrow, std::string& rightArrow,
                     double& offset, double& thickness, double& size) {
    offset = ReadSectionPositive(SectionPath(kPolyCoteDeport), 2.5);
    // Unlike the offset and the thickness, the size does not pass through ReadSectionPositive; 0.0
    // is only its default.
    size = ReadSectionDouble(SectionPath(kPolyCoteTaille), 0.0);
    thickness = ReadSectionPositive(SectionPath(kPolyCoteEpaisseur), 0.0);
    polylineLayer = Name(kPolyCotePlanPolyligne);
    arrowLayer = Name(kPolyCotePlanFleches);
    distanceLayer = Name(kPolyCotePlanDistance);
    rightArrow = Name(kPolyCoteFlecheDroite);
    leftArrow = Name(kPolyCoteFlecheGauche);
    style = Name(kPolyCoteStyle);
}

void WriteKeyPolyCote(const std::string& style, const std::string& polylineLayer,
                      const std::string& arrowLayer, const std::string& distanceLayer,
                      const std::string& leftArrow, const std::string& rightArrow, double offset,
                      double thickness, double size) {
    // The rounding acts together with the reader's lower limit: an offset of 0.004 is stored as
    // 0.00, which then reads as 2.5.
    WriteReal(SectionPath(kPolyCoteDeport), offset);
    WriteReal(SectionPath(kPolyCoteTaille), size);
    WriteReal(SectionPath(kPolyCoteEpaisseur), thickness);
    WriteKeyString(SectionPath(kPolyCotePlanPolyligne), polylineLayer);
    WriteKeyString(SectionPath(kPolyCotePlanFleches), arrowLayer);
    WriteKeyString(SectionPath(kPolyCotePlanDistance), distanceLayer);
    WriteKeyString(SectionPath(kPolyCoteFlecheDroite), rightArrow);
    WriteKeyString(SectionPath(kPolyCoteFlecheGauche), leftArrow);
    WriteKeyString(SectionPath(kPolyCoteStyle), style);
}

void ReadKeyProfilLong(std::int32_t& scaleX, std::int32_t& scaleZ, double& lineHeight, double& width,
                       double& heightCartouche, double& heightDistance, double& heightAltitude,
                       double& heightNumero, double& heightPente, std::string& styleCartouche,
                       std::string& styleDistance, std::string& styleAltitude, std::string& styleNumero,
                       std::string& stylePente, std::string& layer) {
    // Both lambdas add the prefix, so the calls below name only the last part of the key. A height
    // stored as 0.00 under "Hauteur" therefore comes back as 1.2, not as 0.
    auto real = [](const char* key, double def) { return ReadSectionPositive(kProfilLong + key, def); };
    auto name = [](const char* key) { return ReadSectionShortText(kProfilLong + key, ""); };
    // The limit keeps a scale of 0 or less from reaching the caller: a stored 0 gives 50, while a
    // stored 200 stays 200.
    scaleX = static_cast<std::int32_t>(ReadSectionAtLeastOne(kProfilLong + "EchelleX", 50));
    scaleZ = static_cast<std::int32_t>(ReadSectionAtLeastOne(kProfilLong + "EchelleZ", 50));
    lineHeight = real("Hauteur", 1.2);
    // Paper millimetres, as the long-profile entity reads the same value.
    width = real("Largeur", 50.0);
    heightCartouche = real("HauteurCartouche", 6.0);
    heightDistance = real("HauteurDistance", 4.0);
    heightAltitude = real("HauteurAltitude", 1.2);
    heightNumero = real("HauteurNumero", 6.0);
    heightPente = real("HauteurPente", 1.8);
    styleCartouche = name("StCartouche");
    styleDistance = name("StDistance");
    styleAltitude = name("StAltitude");
    styleNumero = name("StNumero");
    stylePente = name("StPente");
    layer = name("Plan");
}

void WriteKeyProfilLong(std::int32_t scaleX, std::int32_t scaleZ, double lineHeight, double width,
                        double heightCartouche, double heightDistance, double heightAltitude,
                        double heightNumero, double heightPente, const std::string& styleCartouche,
                        const std::string& styleDistance, const std::string& styleAltitude,
                        const std::string& styleNumero, const std::string& stylePente,
                        const std::string& layer) {
    // Scales are written as given, since the lower limit is applied only on reading: a 0 written
    // here is read back as 50.
    WriteKeyString(kProfilLong + "EchelleX", Format("%d", scaleX));
    WriteKeyString(kProfilLong + "EchelleZ", Format("%d", scaleZ));
    WriteReal(kProfilLong + "Hauteur", lineHeight);
    WriteReal(kProfilLong + "Largeur", width);
    WriteReal(kProfilLong + "HauteurCartouche", heightCartouche);
    WriteReal(kProfilLong + "HauteurDistance", heightDistance);
    WriteReal(kProfilLong + "HauteurAltitude", heightAltitude);
    WriteReal(kProfilLong + "HauteurNumero", heightNumero);
    WriteReal(kProfilLong + "HauteurPente", heightPente);
    WriteKeyString(kProfilLong + "StCartouche", styleCartouche);
    WriteKeyString(kProfilLong + "StDistance", styleDistance);
    WriteKeyString(kProfilLong + "StAltitude", styleAltitude);
    WriteKeyString(kProfilLong + "StNumero", styleNumero);
    WriteKeyString(kProfilLong + "StPente", stylePente);
    WriteKeyString(kProfilLong + "Plan", layer);
}

// The four texts are input as well as output, so the caller fills them with its own defaults
// first. If layer holds "COTES" and nothing is stored for it, it still holds "COTES" afterwards.
void ReadKeyCotGeneratrice(std::string& layer, std::string& linearBlock, std::string& nodeBlock,
                           std::string& dropBlock) {
    ReadSectionTextKept(SectionPath(kCotGeneratricePlan), layer);
    ReadSectionTextKept(SectionPath(kCotGeneratriceLineaire), linearBlock);
    ReadSectionTextKept(SectionPath(kCotGeneratriceNoeud), nodeBlock);
    ReadSectionTextKept(SectionPath(kCotGeneratriceChute), dropBlock);
}

void WriteKeyCotGeneratrice(const std::string& layer, const std::string& linearBlock,
                            const std::string& nodeBlock, const std::string& dropBlock) {
    WriteKeyString(SectionPath(kCotGeneratricePlan), layer);
    WriteKeyString(SectionPath(kCotGeneratriceLineaire), linearBlock);
    WriteKeyString(SectionPath(kCotGeneratriceNoeud), nodeBlock);
    WriteKeyString(SectionPath(kCotGeneratriceChute), dropBlock);
}
