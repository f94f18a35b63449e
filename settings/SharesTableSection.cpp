#include "settings/SharesTableSection.h"

#include "platform/text/Text.h"
#include "settings/SectionValues.h"
#include "settings/SettingsStore.h"

using settings::ReadSectionDouble;
using settings::ReadSectionLong;
using settings::ReadSectionText;

namespace {

const std::string kTantieme = ".\\Initialisation\\Tantieme\\";

std::string Text(const std::string& key, const char* def) {
    return ReadSectionText(kTantieme + key).value_or(def);
}

void WriteReal(const std::string& key, double v) {
    WriteKeyString(kTantieme + key, platform::text::Format("%.2lf", v));
}

void WriteInt(const std::string& key, long v) {
    WriteKeyString(kTantieme + key, platform::text::FromInt(v));
}

void ReadColumn(const std::string& kind, XTantiemeColumnFormat& column) {
    const std::string k = kind + "\\";
    column.m_strStyle = Text(k + "style", "STANDARD");
    column.m_dTaille = ReadSectionDouble(kTantieme + k + "taille", 3.0);
    column.m_strFormat = Text(k + "format", "");
    column.m_dLargeur = ReadSectionDouble(kTantieme + k + "largeur", 40.0);
    column.m_dMarge = ReadSectionDouble(kTantieme + k + "marge", 3.0);
    column.m_nJustification = static_cast<std::int32_t>(ReadSectionLong(kTantieme + k + "justification", 0));
}

void WriteColumn(const std::string& kind, const XTantiemeColumnFormat& column) {
    const std::string k = kind + "\\";
    WriteKeyString(kTantieme + k + "style", column.m_strStyle);
    WriteReal(k + "taille", column.m_dTaille);
    WriteKeyString(kTantieme + k + "format", column.m_strFormat);
    WriteReal(k + "largeur", column.m_dLargeur);
    WriteReal(k + "marge", column.m_dMarge);
    WriteInt(k + "justification", column.m_nJustification);
}

// Drawn unless a value below 1 is stored.
std::int32_t ColumnSwitch(const std::string& kind) {
    return ReadSectionLong(kTantieme + kind + "\\column", 1) >= 1 ? 1 : 0;
}

} // namespace

void ReadKeyTantieme(XTantiemeColumnFormat& lot, XTantiemeColumnFormat& description,
                     XTantiemeColumnFormat& surface, XTantiemeColumnFormat& tantieme,
                     XTantiemeColumnFormat& coeff, XTantiemeColumnFormat& titre,
                     XTantiemeColumnFormat& batiment, XTantiemeColumnFormat& etage, std::string& colLot,
                     std::string& colDescription, std::string& colSurfB, std::string& colCoeff,
                     std::string& colSurfP, std::string& colTantieme, std::string& colBatiment,
                     std::string& colEtage, std::int32_t& batimentColumn, std::int32_t& etageColumn,
                     double& hauteur, std::string& plan, std::string& planTeinte, std::int32_t& bTeinte,
                     double& epContour) {
    ReadColumn("lot", lot);
    ReadColumn("Description", description);
    batimentColumn = ColumnSwitch("Batiment");
    ReadColumn("Batiment", batiment);
    etageColumn = ColumnSwitch("Etage");
    ReadColumn("Etage", etage);
    ReadColumn("Surface", surface);
    ReadColumn("Tantieme", tantieme);
    ReadColumn("Coeff", coeff);
    ReadColumn("Titre", titre);
    colLot = Text("ColLot", "Lot");
    colDescription = Text("ColDescription", "Description");
    colBatiment = Text("ColBatiment", "Bat.");
    colEtage = Text("ColEtage", "Etage");
    colSurfB = Text("ColSurfB", "S. Brute");
    colCoeff = Text("ColCoeff", "Coeff");
    colSurfP = Text("ColSurfP", "S. Pond.");
    colTantieme = Text("ColTantieme", "Tantième");
    hauteur = ReadSectionDouble(kTantieme + "Hauteur", 12.0);
    plan = Text("Plan", "0");
    planTeinte = Text("PlanTeinte", "0");
    bTeinte = static_cast<std::int32_t>(ReadSectionLong(kTantieme + "bTeinte", 1));
    epContour = ReadSectionDouble(kTantieme + "EpContour", 0.7);
}

void WriteKeyTantieme(const XTantiemeColumnFormat& lot, const XTantiemeColumnFormat& description,
                      const XTantiemeColumnFormat& surface, const XTantiemeColumnFormat& tantieme,
                      const XTantiemeColumnFormat& coeff, const XTantiemeColumnFormat& titre,
                      const XTantiemeColumnFormat& batiment, const XTantiemeColumnFormat& etage,
                      const std::string& colLot, const std::string& colDescription,
                      const std::string& colSurfB, const std::string& colCoeff, const std::string& colSurfP,
                      const std::string& colTantieme, const std::string& colBatiment,
                      const std::string& colEtage, std::int32_t batimentColumn, std::int32_t etageColumn,
                      double hauteur, const std::string& plan, const std::string& planTeinte,
                      std::int32_t bTeinte, double epContour) {
    WriteColumn("lot", lot);
    WriteColumn("Description", description);
    WriteInt("Batiment\\column", batimentColumn);
    WriteColumn("Batiment", batiment);
    WriteInt("Etage\\column", etageColumn);
    WriteColumn("Etage", etage);
    WriteColumn("Surface", surface);
    WriteColumn("Tantieme", tantieme);
    WriteColumn("Coeff", coeff);
    WriteColumn("Titre", titre);
    WriteKeyString(kTantieme + "ColLot", colLot);
    WriteKeyString(kTantieme + "ColDescription", colDescription);
    WriteKeyString(kTantieme + "ColBatiment", colBatiment);
    WriteKeyString(kTantieme + "ColEtage", colEtage);
    WriteKeyString(kTantieme + "ColSurfB", colSurfB);
    WriteKeyString(kTantieme + "ColCoeff", colCoeff);
    WriteKeyString(kTantieme + "ColSurfP", colSurfP);
    WriteKeyString(kTantieme + "ColTantieme", colTantieme);
    WriteReal("Hauteur", hauteur);
    WriteKeyString(kTantieme + "Plan", plan);
    WriteKeyString(kTantieme + "PlanTeinte", planTeinte);
    WriteInt("bTeinte", bTeinte);
    WriteReal("EpContour", epContour);
}
