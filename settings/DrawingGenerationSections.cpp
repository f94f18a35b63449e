/*
 * Loads and saves the values of seven drawing commands, each group below its own prefix in the
 * settings store. A reader builds each path from the prefix and a key name, and picks the helper
 * that decides what a missing, empty or too small value becomes; the matching writer uses the same
 * keys and stores every value as text. The choice of helper is therefore the real rule for each
 * value. No state is shared beyond the constant prefixes, and each reader can be called without
 * the others.
 */
#include "settings/DrawingGenerationSections.h"

#include "platform/text/Text.h"
#include "settings/SectionValues.h"
#include "settings/SettingsStore.h"

using platform::text::Format;
using settings::ReadSectionAtLeastOne;
using settings::ReadSectionDouble;
using settings::ReadSectionLong;
using settings::ReadSectionPositive;
using settings::ReadSectionShortText;
using settings::ReadSectionText;
using settings::ReadSectionTextKept;

namespace {

// Each prefix ends in a separator because the key names are appended as they are. The groups reuse
// names such as "Plan", "Hauteur" and "Taille", and only the prefix keeps those values apart.
const std::string kProfilTravers = ".\\Initialisation\\ProfilTravers\\";
const std::string kCoordonnees = ".\\Initialisation\\Coordonnees\\";
const std::string kTeinte = ".\\Initialisation\\Teinte\\";
const std::string kTexte = ".\\Initialisation\\Texte\\";
const std::string kSurface = ".\\Initialisation\\Surface\\";
const std::string kRfu = ".\\Initialisation\\RFU\\";
const std::string kRegeneration = ".\\Initialisation\\Regeneration\\";

// The flag of the regeneration is read through 20 characters.
constexpr std::size_t kFlagBuffer = 20;

// Two decimals are kept: 0.2 becomes 0.20 and 2.345 loses its third decimal. A length that rounds
// to 0.00 is then replaced by its default wherever it is read with ReadSectionPositive.
void WriteReal(const std::string& path, double v) {
    WriteKeyString(path, Format("%.2lf", v));
}

// The long parameter takes the 16-bit and 32-bit fields of the writers below without loss.
void WriteInt(const std::string& path, long v) {
    WriteKeyString(path, platform::text::FromInt(v));
}

// The default stands in only for a missing value. A text stored empty is returned empty, which is
// where this differs from Title.
std::string Text(const std::string& path, const char* def) {
    return ReadSectionText(path).value_or(def);
}

// A short text that an empty value does not clear.
std::string Title(const std::string& path, const char* def) {
    std::string text = ReadSectionShortText(path, def);
    // ReadSectionShortText already gives the default for a missing value, so this test is for one
    // stored empty: an empty "X" key gives the title "X" again, and a stored "Est" stays "Est".
    return text.empty() ? def : text;
}

} // namespace

void ReadKeyProfilTravers(std::int32_t& scaleX, std::int32_t& scaleZ, double& lineHeight, double& width,
                          double& heightCartouche, double& heightDistance, double& heightAltitude,
                          std::string& styleCartouche, std::string& styleDistance, std::string& styleAltitude,
                          std::string& layer) {
    // A reference, so the prefix is not copied; each k + "..." makes a new string and leaves the
    // constant alone.
    const std::string& k = kProfilTravers;
    // A scale stored as 0 reads as 50, so the caller gets at least 1 from a stored value or the
    // default.
    scaleX = static_cast<std::int32_t>(ReadSectionAtLeastOne(k + "EchelleX", 50));
    scaleZ = static_cast<std::int32_t>(ReadSectionAtLeastOne(k + "EchelleZ", 50));
    lineHeight = ReadSectionPositive(k + "Hauteur", 1.2);
    width = ReadSectionPositive(k + "Largeur", 5.0);
    heightCartouche = ReadSectionPositive(k + "HauteurCartouche", 6.0);
    heightDistance = ReadSectionPositive(k + "HauteurDistance", 4.0);
    heightAltitude = ReadSectionPositive(k + "HauteurAltitude", 2.3);
    styleCartouche = ReadSectionShortText(k + "StCartouche", "");
    styleDistance = ReadSectionShortText(k + "StDistance", "");
    styleAltitude = ReadSectionShortText(k + "StAltitude", "");
    layer = ReadSectionShortText(k + "Plan", "");
}

void WriteKeyProfilTravers(std::int32_t scaleX, std::int32_t scaleZ, double lineHeight, double width,
                           double heightCartouche, double heightDistance, double heightAltitude,
                           const std::string& styleCartouche, const std::string& styleDistance,
                           const std::string& styleAltitude, const std::string& layer) {
    const std::string& k = kProfilTravers;
    // Nothing is checked on writing. Scales and lengths outside their limits are stored as they
    // come and replaced only when they are read.
    WriteInt(k + "EchelleX", scaleX);
    WriteInt(k + "EchelleZ", scaleZ);
    WriteReal(k + "Hauteur", lineHeight);
    WriteReal(k + "Largeur", width);
    WriteReal(k + "HauteurCartouche", heightCartouche);
    WriteReal(k + "HauteurDistance", heightDistance);
    WriteReal(k + "HauteurAltitude", heightAltitude);
    WriteKeyString(k + "StCartouche", styleCartouche);
    WriteKeyString(k + "StDistance", styleDistance);
    WriteKeyString(k + "StAltitude", styleAltitude);
    WriteKeyString(k + "Plan", layer);
}

// Most parameters are pure output, but titreEntete and titrePied must hold the caller's own titles
// before the call. Many neighbours share a type, so a swapped pair compiles; the order matches
// WriteKeyCoordonnees.
void ReadKeyCoordonnees(double& largeur, double& hauteur, std::string& stNumero, std::string& stCoordonnees,
                        std::string& stTitres, std::string& numero, std::string& x, std::string& y,
                        std::string& z, std::string& plan, std::string& titreEntete, std::string& titrePied,
                        double& tailleNumpt, double& tailleCoord, double& tailleCol, double& tailleTEntete,
                        double& tailleTPied, std::int32_t& nbChiffre, std::int32_t& saisieDessin) {
    const std::string& k = kCoordonnees;
    largeur = ReadSectionPositive(k + "Largeur", 2.5);
    hauteur = ReadSectionPositive(k + "Hauteur", 0.5);
    stNumero = ReadSectionShortText(k + "StNumero", "");
    stCoordonnees = ReadSectionShortText(k + "StCoordonnees", "");
    stTitres = ReadSectionShortText(k + "StTitres", "");
    // The first text is the key and the second the default title, so only the title carries the
    // accent. Changing the key would leave titles already stored under it unread.
    numero = Title(k + "Numero", "Numéro");
    x = Title(k + "X", "X");
    y = Title(k + "Y", "Y");
    z = Title(k + "Z", "Z");
    // The layer is read without Title, so an empty one stays empty, unlike the four column titles
    // above.
    plan = ReadSectionShortText(k + "Plan", "");
    ReadSectionTextKept(k + "TitreEntete", titreEntete);
    ReadSectionTextKept(k + "TitrePied", titrePied);
    // These five sizes default to 0.0 and are not read with ReadSectionPositive, so a stored 0 is
    // not swapped for another size as it is for largeur and hauteur.
    tailleNumpt = ReadSectionDouble(k + "TailleNumpt", 0.0);
    tailleCoord = ReadSectionDouble(k + "TailleCoord", 0.0);
    tailleCol = ReadSectionDouble(k + "TailleCol", 0.0);
    tailleTEntete = ReadSectionDouble(k + "TailleTEntete", 0.0);
    tailleTPied = ReadSectionDouble(k + "TailleTPied", 0.0);
    nbChiffre = static_cast<std::int32_t>(ReadSectionLong(k + "NbChiffre", 2));
    saisieDessin = static_cast<std::int32_t>(ReadSectionLong(k + "SaisieDessin", 1));
}

void WriteKeyCoordonnees(double largeur, double hauteur, const std::string& stNumero,
                         const std::string& stCoordonnees, const std::string& stTitres,
                         const std::string& numero, const std::string& x, const std::string& y,
                         const std::string& z, const std::string& plan, const std::string& titreEntete,
                         const std::string& titrePied, double tailleNumpt, double tailleCoord,
                         double tailleCol, double tailleTEntete, double tailleTPied, std::int32_t nbChiffre,
                         std::int32_t saisieDessin) {
    const std::string& k = kCoordonnees;
    WriteReal(k + "Largeur", largeur);
    WriteReal(k + "Hauteur", hauteur);
    WriteKeyString(k + "StNumero", stNumero);
    WriteKeyString(k + "StCoordonnees", stCoordonnees);
    WriteKeyString(k + "StTitres", stTitres);
    // A column title cleared by the user is stored empty, and the next read gives its default
    // again.
    WriteKeyString(k + "Numero", numero);
    WriteKeyString(k + "X", x);
    WriteKeyString(k + "Y", y);
    WriteKeyString(k + "Z", z);
    WriteKeyString(k + "Plan", plan);
    WriteKeyString(k + "TitreEntete", titreEntete);
    WriteKeyString(k + "TitrePied", titrePied);
    WriteReal(k + "TailleNumpt", tailleNumpt);
    WriteReal(k + "TailleCoord", tailleCoord);
    WriteReal(k + "TailleCol", tailleCol);
    WriteReal(k + "TailleTEntete", tailleTEntete);
    WriteReal(k + "TailleTPied", tailleTPied);
    WriteInt(k + "NbChiffre", nbChiffre);
    WriteInt(k + "SaisieDessin", saisieDessin);
}

void ReadKeyTeinte(std::string& layer, double& border, double& altitude) {
    layer = ReadSectionShortText(kTeinte + "Plan", "");
    border = ReadSectionPositive(kTeinte + "Deport", 2.5);
    // Read with ReadSectionDouble because the altitude is normally negative: ReadSectionPositive
    // would replace a stored -3.00 by the default.
    altitude = ReadSectionDouble(kTeinte + "Hauteur", -2.0);
}

void WriteKeyTeinte(const std::string& layer, double border, double altitude) {
    WriteKeyString(kTeinte + "Plan", layer);
    WriteReal(kTeinte + "Deport", border);
    WriteReal(kTeinte + "Hauteur", altitude);
}

void ReadKeyTexte(std::string& style, double& size) {
    // An empty default means that a missing style and a style stored empty look the same to the
    // caller.
    style = Text(kTexte + "Style", "");
    size = ReadSectionDouble(kTexte + "Taille", 2.0);
}

void WriteKeyTexte(const std::string& style, double size) {
    WriteKeyString(kTexte + "Style", style);
    WriteReal(kTexte + "Taille", size);
}

void ReadKeySurface(std::string& style, std::string& layer, double& size, std::int16_t& decimals) {
    // "STANDARD" and "0" apply only when the key is missing; a style or layer saved as an empty
    // text comes back empty.
    style = Text(kSurface + "Style", "STANDARD");
    layer = Text(kSurface + "Layer", "0");
    size = ReadSectionDouble(kSurface + "Taille", 3.0);
    decimals = static_cast<std::int16_t>(ReadSectionLong(kSurface + "Precision", 0));
}

void WriteKeySurface(const std::string& style, const std::string& layer, double size, std::int16_t decimals) {
    WriteKeyString(kSurface + "Style", style);
    WriteKeyString(kSurface + "Layer", layer);
    WriteReal(kSurface + "Taille", size);
    WriteInt(kSurface + "Precision", decimals);
}

void ReadKeyRFU(std::string& layer, std::int32_t& colour, double& width, std::string& projection,
                std::string& surveyor) {
    // Layer and projection have usable defaults, while the surveyor starts empty. As these go
    // through Text, saving an empty projection does not bring "RGF93CC43" back.
    layer = Text(kRfu + "Couche", "0");
    colour = static_cast<std::int32_t>(ReadSectionLong(kRfu + "Couleur", 10));
    width = ReadSectionDouble(kRfu + "Epaisseur", 0.2);
    projection = Text(kRfu + "Projection", "RGF93CC43");
    surveyor = Text(kRfu + "Geometre", "");
}

void WriteKeyRFU(const std::string& layer, std::int32_t colour, double width, const std::string& projection,
                 const std::string& surveyor) {
    WriteKeyString(kRfu + "Couche", layer);
    WriteInt(kRfu + "Couleur", colour);
    WriteReal(kRfu + "Epaisseur", width);
    WriteKeyString(kRfu + "Projection", projection);
    WriteKeyString(kRfu + "Geometre", surveyor);
}

void ReadKeyRegeneration(std::int16_t& limited, std::int16_t& count) {
    // Whatever number is stored, the caller gets exactly 0 or 1: a stored 5 gives 1, and a missing
    // flag gives 0.
    limited = ReadSectionLong(kRegeneration + "bSeuil", 0, kFlagBuffer) != 0 ? 1 : 0;
    // The count is read even when the flag is 0, so the last number chosen survives while the
    // limit is off.
    count = static_cast<std::int16_t>(ReadSectionLong(kRegeneration + "nbVisees", 100));
}

void WriteKeyRegeneration(std::int16_t limited, std::int16_t count) {
    // The flag is stored as passed; reducing it to 0 or 1 is left to the reader.
    WriteInt(kRegeneration + "bSeuil", limited);
    WriteInt(kRegeneration + "nbVisees", count);
}
