/*
 * Loads and stores the survey group in two passes over constant tables, with the caller's
 * XGeneralOptions as the only thing filled or read. Rows of the plain table go through the shared
 * ReadOptionKeys and WriteOptionKeys. Rows of the shaped table are handled here: on loading, a
 * stored text is passed through ShapeRead and an absent one is replaced by DefaultOf. Storing
 * applies ShapeRead again, so both directions obey the same length limits.
 */
#include "settings/XGeneralOptionsSurvey.h"

#include "settings/ProgramFolders.h"
#include "settings/SectionValues.h"
#include "settings/SettingsStore.h"
#include "settings/Texts.h"
#include "settings/XMessageHook.h"
#include "settings/XOptionKey.h"

#include <optional>
#include <string>

namespace {

using O = XGeneralOptions;
using R = XOptionRule;

// clang-format off
const XOptionKey kSurveyKeys[] = {
    {".\\Initialisation\\Visees\\Moyennage", 53674, &O::m_bMoyennage, 0},
    {".\\Initialisation\\Visees\\MoyennageAuto", 0, &O::m_bMoyennageAuto, 0},
    {".\\Initialisation\\Visees\\MoyennageDeclencheAuto", 0, &O::m_bMoyennageDeclencheAuto, 0},
    {".\\Initialisation\\Visees\\MoyennageNbPoints", 0, &O::m_wMoyennageNbPoints, 3},
    {".\\Initialisation\\Visees\\MoyennageEcartXY", 0, &O::m_dMoyennageEcartXY, 1.0, "", "%.3lf"},
    {".\\Initialisation\\Visees\\MoyennageEcartZ", 0, &O::m_dMoyennageEcartZ, 3.0, "", "%.3lf"},

    {".\\Initialisation\\Tracage\\TracageTemps", 0, &O::m_bTracageTemps, 1},
    {".\\Initialisation\\Tracage\\EcartSecondes", 0, &O::m_nTracageEcartSecondes, 10},
    {".\\Initialisation\\Tracage\\EcartMetres", 0, &O::m_dTracageEcartMetres, 1.0, "", "%.3lf"},

    {".\\Initialisation\\localisation\\filtreSat", 53705, &O::m_wFiltreSat, 4},
    {".\\Initialisation\\localisation\\filtreHDOP", 53706, &O::m_dFiltreHDOP, 50.0, "", "%.2lf"},
    {".\\Initialisation\\localisation\\validationBulle", 0, &O::m_bValidationBulle, 1},
    {".\\Initialisation\\localisation\\declenchementBulle", 0, &O::m_bDeclenchementBulle, 0},
    {".\\Initialisation\\localisation\\correctionBulle", 0, &O::m_bCorrectionBulle, 1},
    {".\\Initialisation\\localisation\\compasTablette", 0, &O::m_bCompasTablette, 0},
    {".\\Initialisation\\localisation\\filtreEcartTypeAngulaire", 0, &O::m_dFiltreEcartTypeAngulaire, 10.0, "", "%.2lf"},

    {".\\GPS\\Regions", 0, &O::m_nGpsRegion, 1},
    {".\\GPS\\bGPSDecimetrique", 0, &O::m_bGpsDecimetrique, 0},

    {".\\Initialisation\\Calcul\\CalculPonderationGPS", 0, &O::m_dPonderationGPS, 1.0, "", "%.4lf"},
    {".\\Initialisation\\Calcul\\CalculPonderationPtDouble", 0, &O::m_dPonderationPtDouble, 0.1, "", "%.4lf"},
    {".\\Initialisation\\Calcul\\ErreurCalculApproche", 0, &O::m_bErreurCalculApproche, 0},
    {".\\Initialisation\\Calcul\\CalculMoyennagePointDouble", 0, &O::m_bMoyennagePointDouble, 1},
    {".\\Initialisation\\Calcul\\CalculDoRegen", 0, &O::m_bCalculDoRegen, 1},
    {".\\Initialisation\\Calcul\\PointDetail", 53678, &O::m_bCalculPointDetail, 1},

    {".\\Initialisation\\Implantation\\TypePivot", 0, &O::m_nTypePivot, 1},
    {".\\Tolerance\\ModificateurImplantation", 0, &O::m_dModificateurImplantation, 0.33, "", "%.2lf"},
    {".\\Initialisation\\Vérification\\Carnet", 53677, &O::m_bVerifierCarnet, 1},

    {".\\Codification\\bCodeAffichageDescriptionOnly", 0, &O::m_bCodeDescriptionOnly, 0},
    {".\\Codification\\bCodeTriParCategorie", 0, &O::m_bCodeTriParCategorie, 1},
    {".\\Codification\\bCodeAffichageGrandsIcones", 0, &O::m_bCodeGrandsIcones, 1},
    {".\\Codification\\bCodeCanMove", 0, &O::m_bCodeCanMove, 1},
    {".\\Codification\\bCodeSensLeve", 0, &O::m_bCodeSensLeve, 1},
    {".\\Codification\\bCodeAlignementADroite", 0, &O::m_bCodeAlignementADroite, 1},
    {".\\Codification\\bOperateurContextuel", 0, &O::m_bOperateurContextuel, 1},
    {".\\Initialisation\\Codification\\ThemesMultiples", 0, &O::m_bThemesMultiples, 1},

    {".\\Initialisation\\Detection\\SPAR-PointAuSol", 0, &O::m_bSparPointAuSol, 1},
    {".\\Initialisation\\Detection\\delai", 0, &O::m_wDetectionDelai, 0},
    {".\\Initialisation\\TSM\\AcquisitionCoordonneesGPS", 0, &O::m_bTsmAcquisitionCoordonneesGPS, 0},
    {".\\Initialisation\\TOPCON\\LiaisonRC2", 53707, &O::m_bTopconLiaisonRC2, 0},
    {".\\Initialisation\\Slatev\\TempsValidite", 53695, &O::m_nSlatevTempsValidite, 2000},

    {".\\Multimedia\\NomFichier", 0, &O::m_strMultimediaNomFichier, 0, ""},
    {".\\Multimedia\\ValidationNomFichier", 0, &O::m_bMultimediaValidationNom, 0},
    {".\\Multimedia\\MultimediaPictureSize", 0, &O::m_dMultimediaLargeur, 12.5, "", "%.2lf"},
    {".\\Multimedia\\MultimediaEcartX", 0, &O::m_dMultimediaEcartX, 2.5, "", "%.2lf"},
    {".\\Multimedia\\MultimediaEcartY", 0, &O::m_dMultimediaEcartY, 2.5, "", "%.2lf"},
    {".\\Multimedia\\DecalageEntreImages", 0, &O::m_dMultimediaDecalage, 1.2, "", "%.2lf"},

    {".\\Initialisation\\ODBC\\FANTOIR", 0, &O::m_nFantoir, 0, "", "", R::kLow16},
    {".\\Initialisation\\ODBC\\ExportShapeCreateDir", 0, &O::m_bExportShapeCreateDir, 1},
    {".\\Initialisation\\ODBC\\ExportShapeCreatePrj", 0, &O::m_bExportShapeCreatePrj, 0},

    {".\\Initialisation\\Backup\\NbVisees", 53697, &O::m_nBackupNbVisees, 10, "", "", R::kLow16},
    {".\\Initialisation\\Backup\\NbFichiers", 53698, &O::m_nBackupNbFichiers, 2, "", "", R::kLow16},

    {".\\Initialisation\\Update\\MAJ", 0, &O::m_bMiseAJour, 0},
    {".\\Initialisation\\DGN\\ConfigurationDGN", 0, &O::m_bConfigurationDGN, 0},
    {".\\Initialisation\\DGN\\Remplissage", 0, &O::m_bDgnRemplissage, 1},
    {".\\Initialisation\\DGN\\VAR_MS_SYMBRSRC", 0, &O::m_strDgnSymbRsrc, 0, ""},
    {".\\Initialisation\\DGN\\VAR_MS_RSRC", 0, &O::m_strDgnRsrc, 0, ""},
};
// clang-format on

// The texts shaped on reading.
enum class Shape { kFirstChar, kThreeChars, kBackupFolder, kDefaultFromText };

// One text option that the plain table cannot describe. Rows are filled by position, so the order
// of the members matters, and the two defaulted ones stay last so that rows can omit them.
struct ShapedKey {
    const char* path;
    std::uint32_t textId;
    // A pointer to member, bound to a record only at the moment of use through options.*key.field,
    // so one constant table serves any options object. It can only name std::string fields.
    std::string O::*field;
    Shape shape;
    // Used as it stands by the two cutting shapes and as the fallback of kDefaultFromText;
    // kBackupFolder ignores it.
    const char* defaultText = "";
    // Read only for kDefaultFromText, so the other rows leave it at 0.
    std::uint32_t defaultTextId = 0;
};

// clang-format off
const ShapedKey kShapedKeys[] = {
    {".\\Initialisation\\Calcul\\Separateur", 53679, &O::m_szSeparateurFormule, Shape::kFirstChar, "!"},
    {".\\Initialisation\\ODBC\\Numero", 53659, &O::m_strColonneNumero, Shape::kDefaultFromText, "NUMERO", 53708},
    {".\\Initialisation\\ODBC\\X", 53660, &O::m_strColonneX, Shape::kDefaultFromText, "X", 53709},
    {".\\Initialisation\\ODBC\\Y", 53661, &O::m_strColonneY, Shape::kDefaultFromText, "Y", 53710},
    {".\\Initialisation\\ODBC\\Z", 53662, &O::m_strColonneZ, Shape::kDefaultFromText, "Z", 53711},
    {".\\Initialisation\\Extension\\Plan", 53682, &O::m_szExtensionPlan, Shape::kThreeChars, "dwg"},
    {".\\Initialisation\\Extension\\Rapport", 53683, &O::m_szExtensionRapport, Shape::kThreeChars, "doc"},
    {".\\Initialisation\\Extension\\Autre", 53684, &O::m_szExtensionAutre, Shape::kThreeChars, "*"},
    {".\\Initialisation\\Backup\\Chemin", 53696, &O::m_strBackupChemin, Shape::kBackupFolder},
};
// clang-format on

std::string PathOf(const ShapedKey& key) {
    // Loading and storing both take the path from here. If one of them used key.path directly, it
    // could address another value than its counterpart.
    return settings::SectionPathOr(key.textId, key.path);
}

// Called only when no value is stored. The result does not pass through ShapeRead, so a literal
// default must already fit its shape: "!" is one character and "dwg" is three.
std::string DefaultOf(const ShapedKey& key) {
    switch (key.shape) {
    case Shape::kBackupFolder:
        // Worked out at each call, not held in the table; the row has no default text, so without
        // this case the folder would come out empty.
        return GetDefaultBackupPath();
    case Shape::kDefaultFromText: {
        std::string text;
        // The column names prefer the message text: for Numero, message 53708 is tried first and
        // "NUMERO" is used when the lookup reports failure.
        return XLoadStringMessage(key.defaultTextId, text) ? text : std::string(key.defaultText);
    }
    default:
        return key.defaultText;
    }
}

// Cutting a text that is already cut changes nothing, so running this on both loading and storing
// is harmless. With kThreeChars a stored "docx" becomes "doc"; with kFirstChar ";;" becomes ";".
std::string ShapeRead(const ShapedKey& key, const std::string& stored) {
    switch (key.shape) {
    case Shape::kFirstChar:
        return CutToChars(stored, 1);
    case Shape::kThreeChars:
        return CutToChars(stored, 3);
    default:
        // The backup folder and the column names have a special default only; a stored value is
        // kept whole.
        return stored;
    }
}

} // namespace

// Covers the plain rows only. Code that walks this span alone misses the nine texts of
// kShapedKeys, which need the read and write functions below.
std::span<const XOptionKey> SurveyOptionKeys() {
    return kSurveyKeys;
}

// Every shaped field is assigned in one branch or the other, so whatever the record held for it
// before the call is lost.
void ReadKeySurveyOptions(XGeneralOptions& options) {
    ReadOptionKeys(options, SurveyOptionKeys());
    for (const ShapedKey& key : kShapedKeys) {
        // The test is whether a value came back, not whether it has any text: an empty string
        // returned here is kept and does not bring the default in.
        if (const auto value = settings::ReadSectionText(PathOf(key)))
            options.*key.field = ShapeRead(key, *value);
        else
            options.*key.field = DefaultOf(key);
    }
}

// Defaults are stored like any other value. After a load that found no backup folder, a save
// writes the computed one, and later loads find it stored and no longer call DefaultOf for it. The
// same holds for the column names taken from messages.
void WriteKeySurveyOptions(const XGeneralOptions& options) {
    WriteOptionKeys(options, SurveyOptionKeys());
    // The fields are ordinary strings that other code may fill with longer text, hence the cut
    // before writing. The record itself is const and stays uncut: it can hold "jpeg" while "jpe"
    // is stored, until the next load.
    for (const ShapedKey& key : kShapedKeys)
        WriteKeyString(PathOf(key), ShapeRead(key, options.*key.field), settings::kCurrentUser);
}
